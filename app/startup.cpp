#include "app/startup.h"

#include "data/app_state.h"
#include "data/store.h"
#include "platform/look.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "writing/drill_aids.h"
#include "writing/second_look.h"

#include <QApplication>
#include <QFont>
#include <QEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

namespace app {

void set_application_attributes()
{
    // Every point of a fast stroke reaches the board.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
}

void prepare_application(QApplication& application)
{
    application.setApplicationName(QStringLiteral("kanji3"));
    // The desktop finds the program's entry, and every window without an icon of its own
    // carries the program's.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    platform::install_program_style();
    application.setWindowIcon(platform::picture_icon(QStringLiteral(":/icons/kanji3")));
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));

    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);

    // The typefaces named in the settings and problem files, by the faces this system has.
    struct Substitute { const char16_t* windows_name; const char* face; const char* fallback; };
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
    for (const Substitute& s : substitutes)
        QFont::insertSubstitutions(QString::fromUtf16(s.windows_name),
                                   {QString::fromLatin1(s.face), QString::fromLatin1(s.fallback)});
}

QStringList load_shared_state(data::Store& store)
{
    data::AppState& s = data::app_state();
    s.set_settings(store.read_settings());
    const data::UserSettingsRead user = data::read_user_settings();
    s.use_records = user.values.use_records;
    platform::set_sound_folder(store.program_folder());
    writing::aid_sources().model_file = writing::model_file_in(store.program_folder());
    return user.message.isEmpty() ? QStringList() : QStringList{user.message};
}

namespace {

// Waits for the first paint of any widget, then runs the work queued behind that frame.
class FirstFrame final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [] { platform::prepare_sounds(); });
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void after_first_frame()
{
    qApp->installEventFilter(new FirstFrame);
}

} // namespace app
