/*
 * Brings the program up in three stages: event attributes while no QApplication exists yet, then
 * locale, translator and font substitutes once it does, and last the stored settings, the two
 * sounds and the title screen. The stages share no variables; what the last one reads goes into
 * AppState.
 */
#include "core/startup.h"

#include "core/folders.h"
#include "core/settings_store.h"
#include "core/windows.h"
#include "platform/platform.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace core {

void set_application_attributes()
{
    // Every point of a fast stroke reaches the board.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
}

void prepare_application(QApplication& application)
{
    application.setApplicationName(QStringLiteral("kanji3"));
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));

    // The application is its parent and deletes it. If no Japanese qtbase file loads, Qt's own
    // texts simply stay untranslated.
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);

    // The typefaces named in the settings and problem files, by the faces this system has.
    struct Substitute { const char16_t* windows_name; const char* face; const char* fallback; };
    // Each typeface is listed under its Japanese and its English name, as a lookup goes by the
    // name given.
    static constexpr Substitute substitutes[] = {
        {u"ＭＳ 明朝", "IPAMincho", "Noto Serif CJK JP"},
        {u"MS Mincho", "IPAMincho", "Noto Serif CJK JP"},
        {u"ＭＳ Ｐ明朝", "IPAPMincho", "Noto Serif CJK JP"},
        {u"MS PMincho", "IPAPMincho", "Noto Serif CJK JP"},
        {u"ＭＳ ゴシック", "IPAGothic", "Noto Sans CJK JP"},
        {u"MS Gothic", "IPAGothic", "Noto Sans CJK JP"},
        {u"ＭＳ Ｐゴシック", "IPAPGothic", "Noto Sans CJK JP"},
        {u"MS PGothic", "IPAPGothic", "Noto Sans CJK JP"},
    };
    // Order matters: without MS Gothic, Qt tries IPAGothic first, then Noto Sans CJK JP.
    for (const Substitute& s : substitutes)
        QFont::insertSubstitutions(QString::fromUtf16(s.windows_name),
                                   {QString::fromLatin1(s.face), QString::fromLatin1(s.fallback)});
}

void start_up()
{
    // A false return needs no handling, since the defaults then stand in AppState.
    load_settings_file();
    load_records_flag();
    platform::preload_sound(program_file(QString::fromLatin1(kSoundRight)));
    platform::preload_sound(program_file(QString::fromLatin1(kSoundWrong)));
    open_frmhyosi();
}

} // namespace core
