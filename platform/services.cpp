#include "platform/services.h"

#include "platform/font_dialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QDir>
#include <QSoundEffect>
#include <QUrl>

#include <chrono>
#include <random>

namespace platform {
namespace {

QString& sound_folder()
{
    static QString folder;
    return folder;
}

// The effect for a sound file, made on its first play.
QSoundEffect* sound_for(Sound sound)
{
    static QHash<int, QSoundEffect*> effects;
    auto it = effects.find(int(sound));
    if (it != effects.end())
        return *it;
    const QString path = QDir(sound_folder())
                             .filePath(QString::fromLatin1(sound == Sound::Right ? kSoundRightFile
                                                                                : kSoundWrongFile));
    if (sound_folder().isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    auto* effect = new QSoundEffect(qApp);
    effect->setSource(QUrl::fromLocalFile(path));
    effects.insert(int(sound), effect);
    return effect;
}

class DesktopServices final : public Services {
public:
    Answer message_box(QWidget* parent, const QString& text, const QString& title,
                       Buttons buttons) override
    {
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        QMessageBox box(buttons == Buttons::Ok ? QMessageBox::Information : QMessageBox::Question,
                        title, shown,
                        buttons == Buttons::Ok ? QMessageBox::Ok
                                               : (QMessageBox::Yes | QMessageBox::No),
                        parent);
        box.setTextFormat(Qt::PlainText);
        const int answer = box.exec();
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        return answer == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }

    std::optional<FontChoice> font_dialog(QWidget* parent, const FontChoice& initial) override
    {
        FontDialog dialog(initial, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.choice();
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
        QFileDialog dialog(parent, QString(), folder, dialog_filter(filter));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(default_ext);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }

    void play_sound(Sound sound) override
    {
        if (QSoundEffect* effect = sound_for(sound)) {
            effect->stop();
            effect->play();
        }
    }

    QDate today() override { return QDate::currentDate(); }

    double uniform_random() override
    {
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

} // namespace

Services& services()
{
    static DesktopServices desktop;
    return installed() ? *installed() : desktop;
}

void set_services(Services* replacement)
{
    installed() = replacement;
}

QString short_date()
{
    return services().today().toString(QStringLiteral("yy/MM/dd"));
}

QString dialog_filter(const QString& pairs)
{
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
    return filters.join(QStringLiteral(";;"));
}

void set_sound_folder(const QString& folder)
{
    sound_folder() = folder;
}

void show_messages(QWidget* parent, const QStringList& texts, const QString& title)
{
    for (const QString& text : texts)
        message_box(parent, text, title);
}

} // namespace platform
