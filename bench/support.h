#pragma once
// What the benchmark and its probe programs share: a program folder of their own, desktop
// services that answer the program's questions at once, and a watch for the first frame
// that a window paints.

#include "data/results.h"
#include "platform/services.h"

#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>

class QWidget;

namespace bench {

using Clock = std::chrono::steady_clock;

// Milliseconds between two instants, as a double.
inline double ms_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Chooses the offscreen platform with one 1920 × 1080 screen at 96 dpi, unless the caller
// set QT_QPA_PLATFORM itself (for example to run under an X server). Call before the
// QApplication is made; `folder` receives the screen description.
void choose_platform(const QString& folder);

// A temporary program folder holding copies of the data files of the built program folder
// (settings, learner list, results, sounds, problem sets), with the per-user settings
// pointed into it too.
class ProgramFolder {
public:
    explicit ProgramFolder(const QString& source);
    ~ProgramFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const;
    // The first problem set of the folder, by name.
    QString first_set() const;

private:
    QTemporaryDir m_dir;
};

// The desktop services with the user's answers given at once: every question is answered
// No and every message is closed as soon as it would show. Sounds, the date and the random
// numbers are the real ones. Installed for the object's lifetime.
class PromptServices final : public platform::Services {
public:
    PromptServices();
    ~PromptServices() override;

    platform::Answer message_box(QWidget*, const QString&, const QString&,
                                 platform::Buttons buttons) override;
    std::optional<platform::FontChoice> font_dialog(QWidget*, const platform::FontChoice&) override;
    std::optional<QColor> color_dialog(QWidget*, const QColor&) override;
    QString open_file_dialog(QWidget*, const QString&, const QString&) override;
    QString save_file_dialog(QWidget*, const QString&, const QString&, const QString&) override;
    void play_sound(platform::Sound sound) override { m_real.play_sound(sound); }
    QDate today() override { return m_real.today(); }
    double uniform_random() override { return m_real.uniform_random(); }
    void end_program() override { ++ended; }

    int messages = 0;
    int ended = 0;

private:
    platform::Services& m_real;
};

// Watches for the first paint event of a widget and for the end of the frame it belongs to
// (the widget's children painted and the frame handed to the screen). The widget is named by
// a test on it, since the window to watch is usually made inside the call being timed.
class FrameWatch : public QObject {
public:
    using Match = std::function<bool(QWidget*)>;
    explicit FrameWatch(Match match);
    ~FrameWatch() override;

    // Top-level windows by object name, or one given widget.
    static Match window_named(const QString& name);
    static Match widget(const QWidget* w);

    // Runs `after` once the frame is over, inside whatever event loop is running then (a
    // modal dialog's own loop, for one); `after` may close the window.
    void on_frame(std::function<void()> after) { m_after = std::move(after); }

    bool done() const { return m_done; }
    Clock::time_point frame_end() const { return m_end; }
    // Processes events until the frame is over; false when `timeout_ms` passes first.
    bool wait(int timeout_ms = 5000);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Match m_match;
    std::function<void()> m_after;
    bool m_seen = false;
    bool m_done = false;
    Clock::time_point m_end;
};

// The control of `window` with this object name; the benchmark stops when there is none.
QObject* named_object(QWidget* window, const char* name);
template <class T>
T* named(QWidget* window, const char* name)
{
    return static_cast<T*>(named_object(window, name));
}
// Clicks the named button of `window`.
void click(QWidget* window, const char* name);

// The open top-level window with this object name, or nullptr.
QWidget* top_window(const QString& name);
template <class Window>
Window* open_window(const QString& name)
{
    return qobject_cast<Window*>(top_window(name));
}

// Point `i` of a long stroke across a board of `size`: round and round a circle, 6 pixels
// from one point to the next, as a quick hand moves the mouse between two events.
QPointF stroke_point(QSize size, int i);

// Mouse events as the window system delivers them to the board, the left button held.
void press_on(QWidget* board, QPointF at);
void move_on(QWidget* board, QPointF to);
void release_on(QWidget* board, QPointF at);

// Processes every pending event, deferred deletions included, so that closed windows are
// gone before the next measurement.
void settle();

// `count` records of runs, as the score screen appends them.
QList<data::Record> sample_records(int count);

// VmHWM of this process in kilobytes: the most resident memory it has held.
long peak_resident_kb();

} // namespace bench
