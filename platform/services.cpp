/*
 * Carries out the services with Qt's dialogs and the sound thread, and lets a replacement take
 * their place. services() picks the replacement when one is set, else the single desktop() object;
 * show_messages() and short_date() ask through it, while set_sound_folder() and prepare_sounds()
 * work on the desktop object itself. The folder must be set before prepare_sounds(), or no sound
 * file is found to ready. The dialogs made here sit on the heap behind a QPointer, which turns
 * null if the parent takes the dialog with it while exec() runs.
 */
#include "platform/services.h"

#include "data/results.h"

#include "platform/font_dialog.h"
#include "platform/sound.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QDir>
#include <QPointer>

#include <chrono>
#include <random>

namespace platform {
namespace {

class DesktopServices final : public Services {
public:
    // The folder of the two sound files: the program folder, which start-up names.
    QString sound_folder;

    // The sound file's path; empty when there is no such file.
    QString sound_file(Sound sound) const
    {
        // QDir takes an empty path as the current directory, so without this the sounds would be
        // looked for wherever the program was started.
        if (sound_folder.isEmpty())
            return QString();
        const QString path = QDir(sound_folder).filePath(
            QString::fromLatin1(sound == Sound::Right ? kSoundRightFile : kSoundWrongFile));
        return QFileInfo(path).isFile() ? path : QString();
    }

    Answer message_box(QWidget* parent, const QString& text, const QString& title,
                       Buttons buttons) override
    {
        QString shown = text;
        // The pair goes first: "a\r\nb" becomes "a\nb". With the lone returns first it would
        // become two line breaks.
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        // On the heap: should its parent be deleted while it is up, it goes with the parent
        // and exec() returns, instead of a second delete of a box on the stack.
        QPointer<QMessageBox> box = new QMessageBox(
            buttons == Buttons::Ok ? QMessageBox::Information : QMessageBox::Question, title, shown,
            buttons == Buttons::Ok ? QMessageBox::Ok : (QMessageBox::Yes | QMessageBox::No), parent);
        // Keeps Qt from guessing the format and reading a text with tags as HTML.
        box->setTextFormat(Qt::PlainText);
        if (buttons == Buttons::YesNoDefaultNo)
            box->setDefaultButton(QMessageBox::No);
        const int answer = box->exec();
        // data() is null when the parent has already deleted the box, and deleting null does
        // nothing.
        delete box.data();
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        // Closing the box, or losing it with its parent, counts as No; a box with just Ok answers
        // Ok in these cases too.
        return answer == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }

    std::optional<FontChoice> font_dialog(QWidget* parent, const FontChoice& initial) override
    {
        QPointer<FontDialog> dialog = new FontDialog(initial, parent);
        // The order matters: exec() runs first, and `dialog` is tested after it, before choice()
        // is called on an object that may be gone.
        const bool chosen = dialog->exec() == QDialog::Accepted && dialog;
        // The choice is copied out before the dialog is deleted.
        const std::optional<FontChoice> choice = chosen ? std::optional(dialog->choice()) : std::nullopt;
        delete dialog.data();
        return choice;
    }

    std::optional<QColor> color_dialog(QWidget* parent, const QColor& initial) override
    {
        const QColor chosen = QColorDialog::getColor(initial, parent, QString(),
                                                     QColorDialog::DontUseNativeDialog);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    }

    QString open_file_dialog(QWidget* parent, const QString& folder,
                             const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, QString(), folder, dialog_filter(filter),
                                            nullptr, QFileDialog::DontUseNativeDialog);
    }

    QString save_file_dialog(QWidget* parent, const QString& folder, const QString& filter,
                             const QString& default_ext) override
    {
        QPointer<QFileDialog> dialog = new QFileDialog(parent, QString(), folder, dialog_filter(filter));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDefaultSuffix(default_ext);
        // Accepted, still alive, and with a file selected, tested in this order; if one fails, the
        // path is empty, which callers take as no file chosen.
        const bool chosen = dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty();
        const QString path = chosen ? dialog->selectedFiles().constFirst() : QString();
        delete dialog.data();
        return path;
    }

    void play_sound(Sound sound) override
    {
        const QString path = sound_file(sound);
        if (!path.isEmpty())
            play_sound_file(path);
    }

    QDate today() override { return QDate::currentDate(); }

    double uniform_random() override
    {
        // Seeded once, on the first call, so that later calls go on in one sequence instead of
        // starting anew from the clock.
        static std::mt19937 engine(static_cast<std::mt19937::result_type>(
            std::chrono::system_clock::now().time_since_epoch().count()));
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    }

    void end_program() override { QCoreApplication::exit(0); }
};

Services*& installed()
{
    static Services* replacement = nullptr;
    return replacement;
}

// Gives the concrete type, because the sound folder and sound_file() are not part of the Services
// interface.
DesktopServices& desktop()
{
    static DesktopServices services;
    return services;
}

} // namespace

Services& services()
{
    return installed() ? *installed() : desktop();
}

void set_services(Services* replacement)
{
    // The pointer is kept as it is: the replacement must live until another one or nullptr is set.
    installed() = replacement;
}

QString short_date()
{
    return data::record_date(services().today());
}

QString dialog_filter(const QString& pairs)
{
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    // Steps through whole pairs; a last part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
    return filters.join(QStringLiteral(";;"));
}

void set_sound_folder(const QString& folder)
{
    desktop().sound_folder = folder;
}

void prepare_sounds()
{
    // With a replacement in place the sound thread is not started and the plugin not loaded.
    if (installed())
        return;
    QStringList paths;
    for (Sound sound : {Sound::Right, Sound::Wrong}) {
        const QString path = desktop().sound_file(sound);
        if (!path.isEmpty())
            paths << path;
    }
    // With neither file there, the sound thread is not started either; with one, just that one is
    // readied.
    if (!paths.isEmpty())
        prepare_sound_files(paths);
}

void show_messages(QWidget* parent, const QStringList& texts, const QString& title)
{
    // message_box() waits for its answer, so the next box opens after the one before is closed.
    for (const QString& text : texts)
        message_box(parent, text, title);
}

} // namespace platform
