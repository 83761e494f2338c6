#include "app/startup.h"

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

data::Session read_session(const data::Store& store, data::Outcome& told)
{
    data::Session session;
    session.settings = store.read_settings();
    const data::UserSettingsRead user = data::read_user_settings();
    session.use_records = user.values.use_records;
    session.helps = user.values.helps;
    session.reading_helps = user.values.reading;
    told = user.outcome;
    platform::set_sound_folder(store.program_folder());
    return session;
}

writing::AidSources aid_sources(const data::Store& store)
{
    // Two small reads: the model's header and the stroke-order table, before any window.
    writing::AidSources sources;
    sources.looks = writing::look_sources_in(store.program_folder());
    return sources;
}

namespace {

// Waits for the first paint of any widget, then runs the work queued behind that frame.
class FirstFrame final : public QObject {
public:
    explicit FirstFrame(std::function<void()> then) : m_then(std::move(then)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [then = m_then] {
                platform::prepare_sounds();
                if (then)
                    then();
            });
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
};

} // namespace

void after_first_frame(std::function<void()> then)
{
    qApp->installEventFilter(new FirstFrame(std::move(then)));
}

} // namespace app
