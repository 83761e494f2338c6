/*
 * Supports benchmarks that work Qt windows without a user: it sets up a screen and a copied data
 * folder, answers dialogs at once, sends mouse input and clicks by object name, and notes when a
 * frame is drawn. The platform has to be chosen before the QApplication is constructed, while a
 * FrameWatch needs that application, whose events it filters. A watch is set up before the action
 * that brings a window up; once it has seen the frame, the window is looked up by name and
 * operated.
 */
#include "bench/support.h"


#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

void choose_platform(const QString& folder)
{
    // A platform set from outside wins, and then no screen file is written.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    const QString config = QDir(folder).filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(R"({"screens":[{"name":"s0","x":0,"y":0,"width":1920,"height":1080,)"
                   R"("logicalDpi":96,"dpr":1}]})");
        file.close();
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
}

ProgramFolder::ProgramFolder(const QString& source)
{
    const QDir from(source);
    for (const QFileInfo& entry : from.entryInfoList(QDir::Files)) {
        // The data files only: the executable stays where it is.
        if (entry.isExecutable() && entry.suffix().isEmpty())
            continue;
        // Entries come from QDir::Files alone, so subfolders and hidden files are not copied.
        QFile::copy(entry.filePath(), file(entry.fileName()));
    }
    const QString config = file(QStringLiteral(".config"));
    QDir().mkpath(config);
    // Both formats are redirected, so that user-scope settings opened from now on stay in this
    // folder; QSettings objects that already exist keep their old place.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
}

ProgramFolder::~ProgramFolder() = default;

QString ProgramFolder::file(const QString& name) const
{
    return QDir(path()).filePath(name);
}

QString ProgramFolder::first_set() const
{
    const QStringList sets = QDir(path()).entryList({QStringLiteral("*.ka3")}, QDir::Files,
                                                   QDir::Name);
    return sets.isEmpty() ? QString() : sets.first();
}

PromptServices::PromptServices() : m_real(platform::services())
{
    platform::set_services(this);
}

PromptServices::~PromptServices()
{
    platform::set_services(nullptr);
}

platform::Answer PromptServices::message_box(QWidget*, const QString&, const QString&,
                                             platform::Buttons buttons)
{
    ++messages;
    // A message with only an OK button gets Ok; every other set of buttons gets No, so a question
    // never stops the run.
    return buttons == platform::Buttons::Ok ? platform::Answer::Ok : platform::Answer::No;
}

std::optional<platform::FontChoice> PromptServices::font_dialog(QWidget*,
                                                                const platform::FontChoice&)
{
    return std::nullopt;
}

std::optional<QColor> PromptServices::color_dialog(QWidget*, const QColor&)
{
    return std::nullopt;
}

QString PromptServices::open_file_dialog(QWidget*, const QString&, const QString&)
{
    return {};
}

QString PromptServices::save_file_dialog(QWidget*, const QString&, const QString&,
                                         const QString&)
{
    return {};
}

FrameWatch::FrameWatch(Match match) : m_match(std::move(match))
{
    qApp->installEventFilter(this);
}

FrameWatch::~FrameWatch()
{
    qApp->removeEventFilter(this);
}

FrameWatch::Match FrameWatch::window_named(const QString& name)
{
    return [name](QWidget* w) { return w->isWindow() && w->objectName() == name; };
}

FrameWatch::Match FrameWatch::widget(const QWidget* target)
{
    return [target](QWidget* w) { return w == target; };
}

bool FrameWatch::eventFilter(QObject* watched, QEvent* event)
{
    // The type check comes before the match because it makes the cast valid. A watch fires once:
    // later paints find m_seen set.
    if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType()
        && m_match(static_cast<QWidget*>(watched))) {
        m_seen = true;
        // The paint event is one step of the frame: the rest of it (the widget's children,
        // the hand-over to the screen) runs in the same call, and this queued call runs as
        // soon as that call returns.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The time is taken before the follow-up runs, so its work is not counted. With
                // m_done already set, a wait() inside the follow-up returns at once.
                m_end = Clock::now();
                m_done = true;
                if (m_after)
                    m_after();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

bool FrameWatch::wait(int timeout_ms)
{
    const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!m_done) {
        if (Clock::now() > until)
            return false;
        // Without WaitForMoreEvents this returns when nothing is pending, so the deadline is still
        // checked if no event comes.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

QWidget* top_window(const QString& name)
{
    // The visibility check passes over a closed window that still carries the name while it awaits
    // deletion.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

QPointF stroke_point(QSize size, int i)
{
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const double radius = std::min(size.width(), size.height()) / 3.0;
    // Neighbouring points lie 6 pixels apart along the circle. A 300 x 300 board gives radius 100
    // and step 0.06, so point 0 is (250, 150) and a full turn takes about 105 points. The size
    // must not be empty, as the radius divides.
    const double step = 6.0 / radius;
    return centre + radius * QPointF(std::cos(i * step), std::sin(i * step));
}

namespace {
void send_mouse(QWidget* board, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    // Qt's convention: a move names no button as its cause, and the held ones stand in `buttons`,
    // which is already empty on release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, board->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(board, &event);
}
} // namespace

void press_on(QWidget* board, QPointF at)
{
    send_mouse(board, QEvent::MouseButtonPress, at, Qt::LeftButton);
}

void move_on(QWidget* board, QPointF to)
{
    send_mouse(board, QEvent::MouseMove, to, Qt::LeftButton);
}

void release_on(QWidget* board, QPointF at)
{
    send_mouse(board, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        // Deferred deletions are sent explicitly because processEvents alone may leave them
        // waiting. The rounds repeat since handling events can post more.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

QObject* named_object(QWidget* window, const char* name)
{
    QObject* found = window->findChild<QObject*>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s has no control named %s", qPrintable(window->objectName()), name);
    return found;
}

void click(QWidget* window, const char* name)
{
    auto* button = qobject_cast<QAbstractButton*>(named_object(window, name));
    if (!button)
        qFatal("%s is not a button", name);
    // The connected slots run directly, before this returns, and may close the window; a disabled
    // button does nothing.
    button->click();
}

QList<data::Record> sample_records(int count)
{
    QList<data::Record> records;
    // Days run from 01 to 28 and start again at i = 28; marks go from 0 to 100 in tens, so i = 10
    // gives 100 and i = 11 gives 0.
    for (int i = 0; i < count; ++i)
        records.append({QStringLiteral("たろう"), QStringLiteral("26/12/%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                        QStringLiteral("３年"), QStringLiteral("かく,01がっこう"),
                        QString::number(i % 11 * 10) + QStringLiteral("点")});
    return records;
}

long peak_resident_kb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace bench
