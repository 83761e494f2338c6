#pragma once
// A scripted stand-in for the desktop services: answers are queued in order, and every
// message, dialog, sound and ending is recorded for the test to check.

#include "platform/services.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <QQueue>
#include <QStringList>

namespace testing {

struct ShownMessage {
    QString text;
    QString title;
    platform::Buttons buttons;
    QPointer<QWidget> parent;  // the window it was shown over
};

class FakeServices final : public platform::Services {
public:
    FakeServices() { platform::set_services(this); }
    ~FakeServices() override { platform::set_services(nullptr); }

    platform::Answer message_box(QWidget*, const QString& text, const QString& title,
                                 platform::Buttons buttons) override;
    std::optional<platform::FontChoice> font_dialog(QWidget*, const platform::FontChoice& initial) override;
    std::optional<QColor> color_dialog(QWidget*, const QColor& initial) override;
    QString open_file_dialog(QWidget*, const QString& folder, const QString& filter) override;
    QString save_file_dialog(QWidget*, const QString& folder, const QString& filter,
                             const QString& default_ext) override;
    void play_sound(platform::Sound sound) override { sounds << sound; }
    QDate today() override { return date; }
    double uniform_random() override;
    void end_program() override { ++ended; }

    // Answers to Yes/No questions, in order; when empty, a question is answered No.
    QQueue<platform::Answer> answers;
    // Results of the font, colour and file dialogs, in order; when empty, the dialog is
    // cancelled (an empty file name for the file dialogs).
    QQueue<std::optional<platform::FontChoice>> fonts;
    QQueue<std::optional<QColor>> colors;
    QQueue<QString> files;
    // Random draws in order; when empty, 0.
    QQueue<double> randoms;
    QDate date{2026, 12, 20};

    QList<ShownMessage> messages;
    QList<platform::FontChoice> font_requests;
    struct FileRequest {
        bool save;
        QString folder, filter, default_ext;
    };
    QList<FileRequest> file_requests;
    QList<platform::Sound> sounds;
    int ended = 0;
};

} // namespace testing
