/*
 * Puts the desktop's dialogs, sounds, date, random numbers and program end behind one Services
 * object, and keeps string settings in INI files. services() gives the installed replacement if
 * there is one, else the DesktopServices made on the first call; short_date() asks through it, so
 * a replacement also decides the date. The file dialogs pass their filter through dialog_filter().
 * play_sound_async() and preload_sound() share the effects that sound_for() keeps by path, and
 * preload_sound() reaches them without going through services().
 */
#include "platform/platform.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHash>
#include <QMessageBox>
#include <QSettings>
#include <QSoundEffect>
#include <QUrl>

#include <chrono>
#include <random>

namespace platform {
namespace {

QSoundEffect* sound_for(const QString& path)
{
    static QHash<QString, QSoundEffect*> effects;
    auto it = effects.find(path);
    if (it != effects.end())
        return *it;
    // A missing file is not entered in the table, so the next call looks again and finds a file
    // that has appeared since.
    if (!QFileInfo(path).isFile())
        return nullptr;
    // The application owns the effect and deletes it at its end, while the table holds a bare
    // pointer: sounds may be asked for just while the application object lives.
    auto* effect = new QSoundEffect(qApp);
    effect->setSource(QUrl::fromLocalFile(path));
    effects.insert(path, effect);
    return effect;
}

class DesktopServices final : public Services {
public:
    Answer message_box(QWidget* parent, const QString& text, const QString& title,
                       Buttons buttons) override
    {
        QString shown = text;
        // The pair goes first: "a\r\nb\rc" becomes "a\nb\nc". Replacing the lone returns first
        // would make two line breaks of each pair.
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        QMessageBox box(buttons == Buttons::Ok ? QMessageBox::Information : QMessageBox::Question,
                        title, shown,
                        buttons == Buttons::Ok ? QMessageBox::Ok
                                               : (QMessageBox::Yes | QMessageBox::No),
                        parent);
        // Otherwise Qt guesses the format, and a text that looks like HTML would lose its tags.
        box.setTextFormat(Qt::PlainText);
        const int answer = box.exec();
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        // Closing the box without an answer counts as No.
        return answer == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }

    std::optional<FontChoice> font_dialog(QWidget* parent, const FontChoice& initial) override
    {
        QFont start(initial.name);
        start.setBold(initial.bold);
        start.setItalic(initial.italic);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, start, parent, QString(),
                                                  QFontDialog::DontUseNativeDialog);
        if (!ok)
            return std::nullopt;
        // The size picked in the dialog is dropped; a FontChoice has no place for it.
        return FontChoice{chosen.family(), chosen.bold(), chosen.italic()};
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
        // A dialog object instead of the static getSaveFileName(), which has no way to set a
        // default suffix: with "txt", the typed name "list" comes back as "list.txt".
        QFileDialog dialog(parent, QString(), folder, dialog_filter(filter));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(default_ext);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }

    void play_sound_async(const QString& path) override
    {
        if (QSoundEffect* effect = sound_for(path)) {
            // Stopped first, so that a sound still playing starts over from its beginning.
            effect->stop();
            effect->play();
        }
    }

    QDate today() override { return QDate::currentDate(); }

    double uniform_random() override
    {
        // Seeded once, on the first call; later calls go on in the same sequence. Seeding at each
        // call could repeat a number within one clock tick.
        static std::mt19937 engine(static_cast<std::mt19937::result_type>(
            std::chrono::system_clock::now().time_since_epoch().count()));
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    }

    // exit() returns to its caller: the code after the call still runs, and the program ends once
    // the event loop has control again.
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

QString get_setting(const QString& app, const QString& section, const QString& key,
                    const QString& fallback)
{
    // `app` stands in the organisation's place, so it names the INI file in the user's settings
    // folder. Section "Font" and key "Size" make "Font/Size", the entry Size under [Font].
    // `fallback` serves for a missing entry; one that is there but empty gives the empty text.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, app);
    return settings.value(section + u'/' + key, fallback).toString();
}

void save_setting(const QString& app, const QString& section, const QString& key,
                  const QString& value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, app);
    settings.setValue(section + u'/' + key, value);
    settings.sync();
}

QString dialog_filter(const QString& pairs)
{
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    // Takes the parts two by two: "Text|*.txt|All|*.*" gives "Text (*.txt);;All (*.*)". A last
    // part without a partner is dropped, and a text without '|' gives an empty filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
    return filters.join(QStringLiteral(";;"));
}

void preload_sound(const QString& path)
{
    sound_for(path);
}

} // namespace platform
