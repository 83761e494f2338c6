// The program's speed beside the fastest that Qt does on the same machine, in the same run:
// start-up, the window changes of a run, drawing on the board, the files, peak memory and
// the allocations on the drawing path. Each figure is the median of its samples; the table
// at the end sets each beside its floor. Two more have a goal of their own and no floor: a
// learner added to and deleted from a list of thousands with accessibility on, and the
// weak kanji opened from a tally of thousands of lines.
//
//   kanji_bench [Google Benchmark options]
//
// The windows are opened offscreen on one 1920 × 1080 screen unless QT_QPA_PLATFORM is set
// (scripts/bench.sh --x11 runs them under Xvfb).

#include "app/navigator.h"
#include "app/startup.h"
#include "bench/alloc_count.h"
#include "bench/line_widget.h"
#include "bench/support.h"
#include "data/cp932.h"
#include "data/store.h"
#include "data/store_worker.h"
#include "data/tally.h"
#include "learners/frmsiyousya.h"
#include "platform/layout.h"
#include "platform/plugins.h"
#include "records/frmkekka.h"
#include "records/frmtokuten.h"
#include "title/frmhyosi.h"
#include "widgets/picture_box.h"
#include "writing/frmkanjik.h"

#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// run_child passes this on to posix_spawn, so a child starts with the environment as it stands at
// that moment, including whatever main has put into it by then.
extern char** environ;

namespace {

using bench::Clock;
using bench::FrameWatch;

// The widest line, "もっとふとい", in design pixels of the writing drill.
constexpr int kWidestLine = 20;
// Moves per stroke and the divisor of the averages in drawing_allocations. The benchmark name
// draw/stroke1000 and a caption in print_table spell the number out, so they have to change with
// it.
constexpr int kStrokeEvents = 1000;

// The pointers own nothing: main keeps the objects on its stack, fills this in before the
// benchmarks run and outlives them all. A benchmark may therefore use the pointers without a null
// check, but only while main is inside RunSpecifiedBenchmarks.
struct Setup {
    QString app_dir;     // the built program folder
    QString probe;       // the program, started as a child
    QString floor;       // the bare window, started as a child
    QString child_folder;
    bench::ProgramFolder* folder = nullptr;
    bench::PromptServices* prompts = nullptr;
    data::StoreWorker* worker = nullptr;  // the navigator's store, on its own thread
    data::Store* store = nullptr;         // the benchmark's own look at the same files
    Navigator* navigator = nullptr;
};
Setup g;

// Samples are appended in the order they were taken and are not cleared. Where the number of
// iterations is left to Google Benchmark, it calls the function several times while it looks for a
// good count, and the samples of those calls are in here too. print_row finds its pair under one
// key with "/program" and "/floor" added.
std::map<std::string, std::vector<double>> g_samples;  // milliseconds, by benchmark name
// A later write replaces the earlier one, so a figure set inside a loop shows its last round. Some
// entries are also input: the drawing floors take the board's size and line width from here, so
// segment_program has to run before them.
std::map<std::string, double> g_values;                 // other figures, by name
// Filled by change() once the program's window has painted, and read by bare_change so that the
// bare window matches it. The program's benchmark must therefore run before its floor.
std::map<std::string, QSize> g_sizes;                   // window sizes, for the floors

void record(benchmark::State& state, const std::string& name, double ms)
{
    // Google Benchmark wants seconds: 16.7 ms goes in as 0.0167. A benchmark registered with
    // UseManualTime has no other clock, so each of its rounds must end here or in a direct call of
    // SetIterationTime.
    state.SetIterationTime(ms / 1000.0);
    g_samples[name].push_back(ms);
}

// Takes a copy on purpose: the sort must not disturb the stored samples, whose first element is
// printed as the first opening. For {3, 1, 10, 2} the sorted middle pair is 2 and 3, which gives
// 2.5; an empty list gives 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// --- start-up -----------------------------------------------------------------------------

struct ChildRun {
    bool ok = false;
    double ms = 0;  // from the start of the process to its line on standard output
    long kb = 0;    // the peak resident memory it reported
};

// Starts the program with its standard output on a pipe and stops the clock at the first line end,
// so the child's own shutdown is not timed. The child's line must hold a blank followed by its
// peak memory. When the pipe or the start fails, ok stays false and the other fields are 0.
ChildRun run_child(const QString& program, const QStringList& arguments)
{
    ChildRun run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    std::vector<QByteArray> args{program.toLocal8Bit()};
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    // These pointers lead into the byte arrays of args, so args must be complete before the first
    // is taken and must stay alive until posix_spawn has returned. The list ends with a null
    // pointer, as an argv must.
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output of the child becomes the pipe's writing end. The reading end is closed in
    // the child, so that this process is the only one holding it.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const auto start = Clock::now();
    // posix_spawn does not search PATH, so the program must be given as a path. The clock starts
    // just before the call and thus includes the creation of the process.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must let go of its writing end before it reads. Otherwise a child that dies
    // without printing a line would never bring the end of the file, and the read below would wait
    // forever.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::string line;
    char c;
    // Read byte by byte so that the clock can stop at the line end itself. The loop also ends when
    // the child closes its output or the read fails, and the line is then whatever came before.
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    const auto end = Clock::now();
    close(out[0]);
    int status = 0;
    // Collects the child's exit status, which ok needs, and keeps the finished child from staying
    // behind as a zombie.
    waitpid(pid, &status, 0);
    const auto blank = line.find(' ');
    // A child counts only if it ended by itself with status 0 and its line holds a blank. The
    // order matters for the next step: std::stol throws when no number follows, so it is reached
    // only with a line of the expected form.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && blank != std::string::npos;
    run.ms = bench::ms_between(start, end);
    // Everything after the first blank is read as the number: from a line "x 84512" the figure is
    // 84512. The text before the blank is not looked at.
    if (run.ok)
        run.kb = std::stol(line.substr(blank + 1));
    return run;
}

// One child process per round, the program's probe or the bare window. The peak memory of the
// rounds is gathered aside and its median stored after the loop under the benchmark's name, where
// print_table picks it up; a failed child ends the benchmark before that.
void startup(benchmark::State& state, const std::string& name, bool program)
{
    std::vector<double> kbs;
    for (auto _ : state) {
        const ChildRun run = program ? run_child(g.probe, {QStringLiteral("startup"), g.child_folder})
                                     : run_child(g.floor, {});
        if (!run.ok) {
            state.SkipWithError("the child did not paint its first frame");
            return;
        }
        record(state, name, run.ms);
        kbs.push_back(static_cast<double>(run.kb));
    }
    g_values[name + "/peak_kb"] = median(kbs);
}

// --- window changes -----------------------------------------------------------------------

void close_all()
{
    // topLevelWidgets returns a list of its own, so closing windows does not upset the loop.
    // Hidden windows are left as they are, and settle then lets the work that the closing has
    // posted be done before the next round.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    bench::settle();
}

// The watch is set up before open() runs, so a frame painted while the window is still opening is
// not missed. The window is then looked up by its object name; callers that can go on without it
// test the result for null.
template <class Window>
Window* opened(const char* name, const std::function<void()>& open)
{
    FrameWatch watch(FrameWatch::window_named(QString::fromLatin1(name)));
    open();
    watch.wait();
    bench::settle();
    return bench::open_window<Window>(QString::fromLatin1(name));
}

// Until every change asked of the store's thread has been answered.
bool store_settled(int timeout_ms = 10000)
{
    const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (g.worker->busy()) {
        if (Clock::now() > until)
            return false;
        // Sleeps until an event arrives but for no more than 50 ms, so an answer from the store's
        // thread is taken up at once and the time limit is still looked at when nothing happens.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// A title screen of its own, as the navigator opens it at the start.
frmhyosi* new_title()
{
    return opened<frmhyosi>("frmhyosi", [] { g.navigator->start(); });
}

// Brings the title screen to the point where a click on cmdok or cmdmondai is all that is left.
// The kind of drill is chosen first, then the first row of the set list, and the events of both
// are worked off here so that they do not fall into a timed step.
frmhyosi* title_with_set(bool writing)
{
    auto* title = new_title();
    bench::click(title, writing ? "opkaki" : "opyomi");
    bench::named<QListWidget>(title, "File1")->setCurrentRow(0);
    bench::settle();
    return title;
}

frmkanjik* drill_at_last_problem()
{
    frmhyosi* title = title_with_set(true);
    auto* drill = opened<frmkanjik>("frmkanjik", [title] { bench::click(title, "cmdok"); });
    // Nine clicks lead from the first problem to the tenth (1 + 9 = 10). The next click on
    // cmdtugi, left to the caller, is the one that ends the run.
    for (int i = 0; i < 9; ++i)
        bench::click(drill, "cmdtugi");
    bench::settle();
    return drill;
}

// The time from `act` to the end of the first frame of window `target`; `after_frame` runs
// once it is drawn (a modal window is closed there).
double change(const char* target, const std::function<void()>& act,
              const std::function<void(QWidget*)>& after_frame = {})
{
    // Must exist before act() is called, because the window may paint its first frame while act()
    // is still running.
    FrameWatch watch(FrameWatch::window_named(QString::fromLatin1(target)));
    // Runs as the frame ends. A window that keeps act() from returning until it is closed can be
    // closed only from here, since the code after act() would not be reached. Taking after_frame
    // by reference is sound because the watch does not outlive this call.
    watch.on_frame([target, &after_frame] {
        QWidget* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String(target) && top->isVisible())
                w = top;
        // Kept under the name of the target so that the bare window of the floor can be given the
        // same outer size, the window's frame included.
        if (w)
            g_sizes[target] = w->frameGeometry().size();
        if (after_frame && w)
            after_frame(w);
    });
    const auto start = Clock::now();
    act();
    // A negative result tells the caller that no frame came. Otherwise the time runs to the end of
    // the frame and not to the return of act(), so closing a modal window costs nothing in the
    // figure.
    if (!watch.wait())
        return -1;
    return bench::ms_between(start, watch.frame_end());
}

enum class Change { TitleToWriting, TitleToReading, DrillToScore, ScoreToResults, TitleToEditor };

// The object name of the window a change leads to. It serves twice: change() waits for a frame of
// the window so named, and bare_change finds under it the size to copy.
const char* target_of(Change c)
{
    switch (c) {
    case Change::TitleToWriting: return "frmkanjik";
    case Change::TitleToReading: return "frmkanjiy1";
    case Change::DrillToScore: return "frmtokuten";
    case Change::ScoreToResults: return "frmkekka";
    case Change::TitleToEditor: return "frmmondai";
    }
    // Reached by no enumerator, since each case above returns; it is here because the function
    // must return something on every path.
    return "";
}

// The session keeps results for everyone (see main).
void window_change(benchmark::State& state, const std::string& name, Change c)
{
    const QString results = g.folder->file(QString::fromLatin1(data::kSharedResultsFile));
    for (auto _ : state) {
        // Rewritten in every round, since a finished run adds a record: 99 and the new one make
        // 100, the count checked below. Left alone, the second round would start from the file the
        // first one changed.
        data::write_text_file(results, data::results_text(bench::sample_records(99)));
        std::function<void()> act;
        std::function<void(QWidget*)> after;
        // Each case walks to the window before the change, which is not timed, and leaves only the
        // last click in act. A new kind of change needs its entry here, in target_of and in the
        // list in register_all.
        switch (c) {
        case Change::TitleToWriting:
        case Change::TitleToReading: {
            frmhyosi* title = title_with_set(c == Change::TitleToWriting);
            act = [title] { bench::click(title, "cmdok"); };
            break;
        }
        case Change::DrillToScore: {
            frmkanjik* drill = drill_at_last_problem();
            // "つぎ" on the tenth problem; the question whether to look at the answers first
            // is answered No.
            act = [drill] { bench::click(drill, "cmdtugi"); };
            break;
        }
        case Change::ScoreToResults: {
            frmkanjik* drill = drill_at_last_problem();
            auto* score = opened<frmtokuten>("frmtokuten", [drill] { bench::click(drill, "cmdtugi"); });
            act = [score] { bench::click(score, "cmdkekka"); };
            // The results window is closed as soon as its frame is drawn. The cast is unchecked
            // and holds only as long as the target of this change is a QDialog.
            after = [](QWidget* w) { static_cast<QDialog*>(w)->reject(); };
            break;
        }
        case Change::TitleToEditor: {
            frmhyosi* title = title_with_set(false);
            act = [title] { bench::click(title, "cmdmondai"); };
            break;
        }
        }
        const double ms = change(target_of(c), act, after);
        if (ms < 0) {
            state.SkipWithError("the window did not paint");
            close_all();
            return;
        }
        // Recorded before the results file is checked, so the wait for the store's thread is not
        // part of the time.
        record(state, name, ms);
        // The run is recorded on the store's thread while the score screen opens.
        if (c == Change::DrillToScore
            && (!store_settled() || g.store->read_results(std::nullopt).records.size() != data::kMaxRecords)) {
            // Guards the figure itself: a score screen that opened without the run having been
            // stored would have been timed with less work than it stands for.
            state.SkipWithError("the run was not appended to the results file");
            close_all();
            return;
        }
        // The next round opens its own title screen, so this round's windows have to be gone by
        // then; window names are looked up among all visible top-level windows.
        close_all();
    }
}

QWidget* bare_window(const char* name, QSize size)
{
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    // The window deletes itself when it is closed. Callers must not delete it and must not use the
    // pointer after close().
    w->setAttribute(Qt::WA_DeleteOnClose);
    auto* label = new QLabel(QStringLiteral("もんだいをえらんでね"), w);
    label->setGeometry(20, 20, 400, 40);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Without a known size, or with the size of the screen, the window covers the screen. Any
    // other size is centred: 800 × 600 on a 1920 × 1080 screen begins at x = 560, y = 240.
    if (!size.isValid() || size == screen.size())
        w->setGeometry(screen);
    else
        w->setGeometry(QRect(QPoint((screen.width() - size.width()) / 2,
                                    (screen.height() - size.height()) / 2),
                             size));
    return w;
}

// Opening a bare window of the same size as the program's window, the one before it
// closing, as a main window does when it opens the next.
void bare_change(benchmark::State& state, const std::string& name, const char* target)
{
    // When the program's benchmark has not run, for instance because a filter left it out, the
    // size stays invalid and bare_window covers the whole screen.
    const QSize size = g_sizes.count(target) ? g_sizes[target] : QSize();
    for (auto _ : state) {
        QWidget* before = bare_window("bare", QGuiApplication::primaryScreen()->size());
        opened<QWidget>("bare", [before] { before->show(); });
        // Making the new window, showing it and closing the old one are all timed, just as they
        // are in the program's own change. The first window was opened and had settled before the
        // clock started.
        const double ms = change("bare_next", [before, size] {
            bare_window("bare_next", size)->show();
            before->close();
        });
        record(state, name, ms);
        close_all();
    }
}

// --- drawing ------------------------------------------------------------------------------

struct Board {
    frmkanjik* drill = nullptr;
    widgets::PictureBox* box = nullptr;
    // Index of the last stroke point sent. It only grows, also across rounds, so each move
    // continues the stroke from where the one before it ended.
    int point = 0;
};

// The drill's scale, from its board: 500 design pixels wide.
float board_scale(const Board& b)
{
    // A board 750 pixels wide gives 1.5, since 750 / 500 = 1.5.
    return static_cast<float>(b.box->width()) / 500.0f;
}

// The writing drill at 1920 × 1080 with the widest line, a stroke begun on its board.
Board open_board()
{
    Board b;
    frmhyosi* title = title_with_set(true);
    b.drill = opened<frmkanjik>("frmkanjik", [title] { bench::click(title, "cmdok"); });
    b.box = bench::named<widgets::PictureBox>(b.drill, "pickotae");
    // The width is given in design pixels and has to be brought to the board's scale, so the board
    // must have its final size by now, which is why the window is opened first.
    b.box->set_draw_width(platform::placed(board_scale(b), kWidestLine));
    // The moves that follow count as drawing only after a press. Point 0 is used up here, which
    // fits point = 0 in Board: the first move goes to point 1. The settling keeps the repaint of
    // the press out of the first sample.
    bench::press_on(b.box, bench::stroke_point(b.box->size(), 0));
    bench::settle();
    return b;
}

// Sends the given number of moves without returning to the event loop and then waits for one
// repaint of the board. With events = 1 the figure is mostly the way to the screen; with 1000 it
// is mostly the line drawing, the repaint being shared by all moves.
void segment_program(benchmark::State& state, const std::string& name, int events)
{
    Board b = open_board();
    // The floors build their image and their widget from these four figures, so they are stored
    // before the first round.
    g_values["board/width"] = b.box->width();
    g_values["board/height"] = b.box->height();
    g_values["board/line"] = b.box->draw_width();
    g_values["board/scale"] = board_scale(b);
    for (auto _ : state) {
        // A new watch for each round, made before the moves, so that the frame it reports is one
        // that this round's moves have caused.
        FrameWatch watch(FrameWatch::widget(b.box));
        const auto start = Clock::now();
        for (int i = 0; i < events; ++i)
            bench::move_on(b.box, bench::stroke_point(b.box->size(), ++b.point));
        watch.wait();
        record(state, name, bench::ms_between(start, watch.frame_end()));
    }
    close_all();
}

// A plain QPainter line with the board's pen on an image of the board's size.
void segment_floor(benchmark::State& state, const std::string& name, int events)
{
    const QSize size(static_cast<int>(g_values["board/width"]),
                     static_cast<int>(g_values["board/height"]));
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 0));
    // The painter stays open over all rounds. Opening it and setting up the pen are thus left out
    // of the floor, which holds nothing but the drawing of the lines.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, g_values["board/line"], Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    int point = 0;
    // Each line starts where the last one ended, as on the board, and the point is carried over
    // from round to round.
    QPointF from = bench::stroke_point(size, point);
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < events; ++i) {
            const QPointF to = bench::stroke_point(size, ++point);
            painter.drawLine(from, to);
            from = to;
        }
        record(state, name, bench::ms_between(start, Clock::now()));
    }
}

// A widget that takes the mouse moves and does nothing with them.
class Sink : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // An accepted event ends here. An ignored one would be offered to the parent window as well,
    // and that second delivery would be counted in the floor.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
};

// One line per round on a bare widget, timed to the end of the widget's repaint. It is set beside
// the same samples as draw/segment, but this floor includes Qt's way to the screen, which the line
// on an image does not.
void segment_widget_floor(benchmark::State& state, const std::string& name)
{
    const QSize size(static_cast<int>(g_values["board/width"]),
                     static_cast<int>(g_values["board/height"]));
    QWidget window;
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    // A child of the window above. Being declared after it, it is destroyed first and takes itself
    // off its parent, so the window does not delete it a second time.
    bench::LineWidget board(&window, size, g_values["board/line"]);
    opened<QWidget>("", [&window] { window.show(); });
    int point = 0;
    QPointF from = bench::stroke_point(size, point);
    for (auto _ : state) {
        FrameWatch watch(FrameWatch::widget(&board));
        const auto start = Clock::now();
        const QPointF to = bench::stroke_point(size, ++point);
        board.line(from, to);
        from = to;
        watch.wait();
        record(state, name, bench::ms_between(start, watch.frame_end()));
    }
}

// Allocations while mouse moves reach the board (the events themselves made beforehand),
// and while the frame they dirtied is repainted.
void drawing_allocations(benchmark::State& state)
{
    Board b = open_board();
    // A first stroke warms the painter's and the stroker's buffers.
    for (int i = 0; i < 200; ++i)
        bench::move_on(b.box, bench::stroke_point(b.box->size(), ++b.point));
    // The repaint of the warm-up stroke has to happen now; otherwise it would be counted in the
    // first round.
    bench::settle();
    for (auto _ : state) {
        std::vector<std::unique_ptr<QMouseEvent>> events;
        for (int i = 0; i < kStrokeEvents; ++i) {
            const QPointF to = bench::stroke_point(b.box->size(), ++b.point);
            events.push_back(std::make_unique<QMouseEvent>(
                QEvent::MouseMove, to, b.box->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                Qt::NoModifier));
        }
        // The watch is made before the first count is read, so its own allocations stay outside
        // the figures.
        FrameWatch watch(FrameWatch::widget(b.box));
        // The counts are read at the borders of the phases and later subtracted in pairs: moves,
        // direct lines, then the repaint. The counter covers the whole process, so anything put
        // between two readings lands in that phase's figure.
        const std::uint64_t before = bench::allocations();
        for (auto& e : events)
            QCoreApplication::sendEvent(b.box, e.get());
        const std::uint64_t after_events = bench::allocations();
        // The board's own line drawing, without Qt's event delivery.
        for (int i = 0; i < kStrokeEvents; ++i)
            b.box->line_to(bench::stroke_point(b.box->size(), ++b.point));
        const std::uint64_t after_lines = bench::allocations();
        watch.wait();
        // The phase that ends here holds the wait as well: whatever the event loop allocates until
        // the board has repainted belongs to the figure for the frame.
        const std::uint64_t after_frame = bench::allocations();
        // The same lines with a plain painter on an image of the board's size.
        QImage image(b.box->size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, b.box->draw_width(), Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        QPointF from = bench::stroke_point(b.box->size(), b.point);
        // The plain painter gets the same 200 lines to warm up as the board did, so that buffers
        // which grow once do not weigh on one side only.
        for (int i = 0; i < 200; ++i) {
            const QPointF to = bench::stroke_point(b.box->size(), ++b.point);
            painter.drawLine(from, to);
            from = to;
        }
        const std::uint64_t before_plain = bench::allocations();
        for (int i = 0; i < kStrokeEvents; ++i) {
            const QPointF to = bench::stroke_point(b.box->size(), ++b.point);
            painter.drawLine(from, to);
            from = to;
        }
        g_values["alloc/per_plain_line"] = double(bench::allocations() - before_plain) / kStrokeEvents;
        state.counters["allocs_per_plain_line"] = g_values["alloc/per_plain_line"];
        // The same mouse moves sent to a bare widget in a bare window, which takes them and
        // does nothing: what Qt's delivery of a mouse move costs before any handler runs.
        QWidget bare_window;
        bare_window.setGeometry(QGuiApplication::primaryScreen()->geometry());
        Sink bare(&bare_window);
        bare.setGeometry(b.box->geometry());
        opened<QWidget>("", [&bare_window] { bare_window.show(); });
        // The bare widget is pressed before the moves, as the board was, so that both take their
        // moves in the same state.
        bench::press_on(&bare, bench::stroke_point(b.box->size(), 0));
        std::vector<std::unique_ptr<QMouseEvent>> bare_events;
        for (int i = 0; i < kStrokeEvents; ++i) {
            const QPointF to = bench::stroke_point(b.box->size(), i);
            bare_events.push_back(std::make_unique<QMouseEvent>(
                QEvent::MouseMove, to, bare.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                Qt::NoModifier));
        }
        // Read only now, when the window is open, the press is delivered and the events are built.
        // What is left between this and the next reading is the delivery of the moves.
        const std::uint64_t before_bare = bench::allocations();
        for (auto& e : bare_events)
            QCoreApplication::sendEvent(&bare, e.get());
        g_values["alloc/per_bare_event"] = double(bench::allocations() - before_bare) / kStrokeEvents;
        state.counters["allocs_per_bare_event"] = g_values["alloc/per_bare_event"];
        // An average over the moves: 3000 allocations in 1000 moves give 3.0. The values are
        // replaced in every round, so the table shows those of the last one.
        g_values["alloc/per_event"] = double(after_events - before) / kStrokeEvents;
        g_values["alloc/per_line"] = double(after_lines - after_events) / kStrokeEvents;
        g_values["alloc/frame"] = double(after_frame - after_lines);
        state.counters["allocs_per_event"] = g_values["alloc/per_event"];
        state.counters["allocs_per_line"] = g_values["alloc/per_line"];
        state.counters["allocs_per_frame"] = g_values["alloc/frame"];
    }
    close_all();
}

// --- files --------------------------------------------------------------------------------

enum class FileWork { ReadSet, WriteSet, ReadResults, WriteResults };

// Times one kind of file work, either through the program's data functions or with a bare QFile on
// the same contents. The preparation writes both files first, so every kind finds its file in
// place whichever benchmark runs first.
void files(benchmark::State& state, const std::string& name, FileWork work, bool program)
{
    const QString set = g.folder->file(g.folder->first_set());
    // Writing is measured on a copy, so the set that other benchmarks open from the folder stays
    // as it was.
    const QString set_copy = g.folder->file(QStringLiteral("bench_copy.ka3"));
    const QString results = g.folder->file(QStringLiteral("k3bench.dat"));
    const QList<data::Record> hundred = bench::sample_records(data::kMaxRecords);
    data::write_text_file(results, data::results_text(hundred));
    // Taken without a check, as is the text made from it: the first set of the folder must be one
    // that can be read. main only makes sure that there is one.
    const data::ProblemSet loaded = *data::read_problem_set(set);
    data::write_text_file(set_copy, *data::problem_set_text(loaded));
    QByteArray bytes;
    {
        QFile f(work == FileWork::ReadSet || work == FileWork::WriteSet ? set_copy : results);
        f.open(QIODevice::ReadOnly);
        // The bytes as the program itself wrote them. The floor writes exactly these, so both
        // sides put the same amount into the file.
        bytes = f.readAll();
    }
    const QString target = work == FileWork::ReadSet || work == FileWork::WriteSet ? set_copy
                                                                                    : results;
    for (auto _ : state) {
        const auto start = Clock::now();
        bool ok = true;
        if (program) {
            switch (work) {
            case FileWork::ReadSet:
                ok = data::read_problem_set(set).has_value();
                break;
            case FileWork::WriteSet:
                ok = data::write_text_file(set_copy, *data::problem_set_text(loaded)) == data::WriteError::None;
                break;
            // The number of records is checked, so that a read which gave up early cannot pass for
            // a fast one.
            case FileWork::ReadResults:
                ok = data::parse_results(data::read_text_file(results, data::kMaxResultsFileBytes))
                         .records.size()
                    == data::kMaxRecords;
                break;
            case FileWork::WriteResults:
                ok = data::write_text_file(results, data::results_text(hundred)) == data::WriteError::None;
                break;
            }
        } else {
            QFile f(work == FileWork::ReadSet ? set : target);
            if (work == FileWork::ReadSet || work == FileWork::ReadResults) {
                ok = f.open(QIODevice::ReadOnly);
                // The contents are not used for anything else; this keeps the compiler from
                // dropping the result of the read.
                benchmark::DoNotOptimize(f.readAll());
            } else {
                ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate)
                    && f.write(bytes) == bytes.size();
                // QFile holds written bytes in a buffer, so closing is part of the work and lies
                // inside the timed stretch. It hands the data to the system, which is not yet the
                // same as having it on the disk.
                f.close();
            }
        }
        const auto end = Clock::now();
        if (!ok) {
            state.SkipWithError("the file could not be read or written");
            return;
        }
        record(state, name, bench::ms_between(start, end));
    }
}

// The learner list as the learner window reads it (Store::read_roster): 5,000 names, and a
// list whose second name is one line of 200 MB, which comes back damaged and is moved aside.
// The floor reads the same file whole with QFile.
enum class ListWork { FiveThousand, HugeLine };

// Works in a temporary folder with a store of its own, so neither the navigator's store nor the
// learner list of the other benchmarks is touched. The list is written once before the rounds and
// then only read.
void learner_list(benchmark::State& state, const std::string& name, ListWork work, bool program)
{
    QTemporaryDir dir;
    data::Store store(dir.path(), dir.path());
    const QString list = store.data_file(QString::fromLatin1(data::kLearnerListFile));
    const auto put = [&] {
        QFile f(list);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        if (work == ListWork::FiveThousand) {
            QStringList names;
            for (int i = 0; i < 5000; ++i)
                names << QStringLiteral("がくしゅうしゃ%1").arg(i);
            return f.write(*data::to_cp932(*data::roster_text(names))) > 0;
        }
        // The first line announces two names and the first name is sound; the second is 200 × 1024
        // × 1024 = 209,715,200 letters in a single line. The damage is therefore met only after a
        // good beginning.
        f.write(*data::to_cp932(QStringLiteral(" 2 \r\nたろう\r\n")));
        f.write(QByteArray(200 * 1024 * 1024, 'a'));
        return f.write("\r\n") == 2;
    };
    if (!put()) {
        state.SkipWithError("the learner list could not be written");
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        bool ok = true;
        if (program) {
            const data::RosterView view = store.read_roster();
            // Each list has its own proof of a right reading: all 5000 names, or no name at all
            // and exactly one note about the damaged list. A quick reading with any other outcome
            // does not count.
            ok = work == ListWork::FiveThousand ? view.names.size() == 5000
                                                : view.names.isEmpty() && view.notes.size() == 1;
        } else {
            QFile f(list);
            ok = f.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(f.readAll());
        }
        const auto end = Clock::now();
        if (!ok) {
            state.SkipWithError("the learner list did not read as it should");
            return;
        }
        // Putting the list back comes after this and is not timed. QFile::rename does not
        // overwrite, so it succeeds only if the reading really took the list away from its place.
        record(state, name, bench::ms_between(start, end));
        // The damaged list was moved aside: it goes back for the next round.
        if (program && work == ListWork::HugeLine
            && !QFile::rename(list + QStringLiteral(".old"), list)) {
            state.SkipWithError("the list moved aside could not be put back");
            return;
        }
    }
}

// --- memory -------------------------------------------------------------------------------

void memory(benchmark::State& state)
{
    for (auto _ : state) {
        // A single child runs through the whole road, and its peak covers everything it opened on
        // the way. No sample is recorded, since the table takes this figure from g_values and not
        // from a pair of sample lists.
        const ChildRun road = run_child(g.probe, {QStringLiteral("road"), g.child_folder});
        if (!road.ok) {
            state.SkipWithError("the road did not come to its end");
            return;
        }
        state.SetIterationTime(road.ms / 1000.0);
        g_values["memory/road_kb"] = static_cast<double>(road.kb);
        g_values["memory/road_ms"] = road.ms;
        state.counters["peak_kB"] = static_cast<double>(road.kb);
    }
}

// --- long lists -----------------------------------------------------------------------------

// Learners in the list, and lines in the kanji tally.
constexpr int kManyLearners = 5000;
// Both counts also stand as plain text in the captions of print_table, which have to follow a
// change here.
constexpr int kTallyLines = 5000;
const QString kNewLearner = QStringLiteral("あたらしいこ");

void write_roster(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("がくしゅうしゃ%1").arg(i);
    // Written straight to the file, past the navigator's store. The callers do this before they
    // open the window that will show the list.
    data::write_text_file(g.folder->file(QString::fromLatin1(data::kLearnerListFile)), *data::roster_text(names));
}

// Everyone's tally of `count` answers, each missed some times.
void write_tally(int count)
{
    const QString kanji = QStringLiteral(
        "一右雨円王音下火花貝学気九休玉金空月犬見五口校左三山子四糸字耳七車手十出女小上森人水正生青夕石赤千川先早草"
        "足村大男竹中虫町天田土二日入年白八百文木本名目立力林六引羽雲園遠何科夏家歌画回会海絵外角楽活間丸岩顔");
    QList<data::TallyEntry> entries;
    for (int i = 0; i < count; ++i) {
        // The figures vary but stay consistent: the second is below asked, the fourth not above
        // the third. For i = 5, asked is 6, the second 5 % 3 % 6 = 2, the third 0 and the fourth
        // min(1, 0) = 0.
        const int asked = 1 + i % 7;
        // Two kanji by place, like the digits of a number, so no two entries share the same pair
        // of places. The first index stays inside the string as long as count does not exceed the
        // square of its length.
        entries.append({QString(kanji[i / kanji.size()]) + kanji[i % kanji.size()], asked, i % 3 % asked,
                        i % 5, std::min(i % 2, i % 5)});
    }
    data::write_text_file(g.folder->file(QString::fromLatin1(data::kSharedTallyFile)), data::tally_text(entries));
}

// The question before a deletion answered はい; the rest as the benchmark answers them.
class DeletingServices final : public platform::Services {
public:
    // Installs itself for as long as it lives, and the destructor puts the former services back.
    // It must therefore be a local object whose life ends before that of the services it wraps.
    explicit DeletingServices(platform::Services& rest) : m_rest(rest) { platform::set_services(this); }
    ~DeletingServices() override { platform::set_services(&m_rest); }

    platform::Answer message_box(QWidget* parent, const QString& text, const QString& title,
                                 platform::Buttons buttons) override
    {
        // The question is known only by its buttons, not by its text. Every question with this set
        // of buttons is answered Yes while the object lives; all others go on to the wrapped
        // services.
        if (buttons == platform::Buttons::YesNoDefaultNo)
            return platform::Answer::Yes;
        return m_rest.message_box(parent, text, title, buttons);
    }
    std::optional<platform::FontChoice> font_dialog(QWidget* w, const platform::FontChoice& f) override
    {
        return m_rest.font_dialog(w, f);
    }
    std::optional<QColor> color_dialog(QWidget* w, const QColor& c) override { return m_rest.color_dialog(w, c); }
    QString open_file_dialog(QWidget* w, const QString& d, const QString& f) override
    {
        return m_rest.open_file_dialog(w, d, f);
    }
    QString save_file_dialog(QWidget* w, const QString& d, const QString& f, const QString& e) override
    {
        return m_rest.save_file_dialog(w, d, f, e);
    }
    void play_sound(platform::Sound sound) override { m_rest.play_sound(sound); }
    QDate today() override { return m_rest.today(); }
    double uniform_random() override { return m_rest.uniform_random(); }
    void end_program() override { m_rest.end_program(); }

private:
    // Not owned; it is called for everything not answered here and is installed again at the end.
    platform::Services& m_rest;
};

// From 決定 with a new name typed (adding), or 学習者を消す on the first learner (deleting),
// with kManyLearners listed and accessibility on where the platform has its bridge, to what
// the child sees of the answer: the
// window closed with the new learner chosen, or the end of the window's first frame
// without the deleted learner.
// Whether the platform's accessibility bridge is on, through which a screen reader is told
// of every change of the list: on X11 with an accessibility bus (AT-SPI) and a screen reader
// running, or QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1. It connects once the event loop runs.
bool accessibility_on()
{
    // Gives the bridge up to three seconds to connect while events are being processed. Where
    // there is none the full time passes, the answer is false, and the figures are still taken.
    const auto until = Clock::now() + std::chrono::seconds(3);
    while (!QAccessible::isActive() && Clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return QAccessible::isActive();
}

void learner_change(benchmark::State& state, const std::string& name, bool adding)
{
    // Stored as 1 or 0. print_table says with it under which condition the learner figures were
    // taken, since the same figures without the bridge mean less.
    g_values["learners/accessibility"] = accessibility_on();
    DeletingServices answers(*g.prompts);
    const QString new_results = g.folder->file(data::results_file_name(kNewLearner));
    for (auto _ : state) {
        // Each round adds or removes one learner, so the list is brought back to its full length
        // and the new learner's results file is taken away before the window opens.
        write_roster(kManyLearners);
        QFile::remove(new_results);
        frmhyosi* title = new_title();
        auto* window = opened<frmsiyousya>("frmsiyousya", [title] { bench::click(title, "cmdsiyosya"); });
        if (!window) {
            state.SkipWithError("the learner window did not open");
            // Leaves the loop and not the function, so that the steps after it still set the
            // choice back to everyone for the benchmarks that follow.
            break;
        }
        if (adding) {
            bench::click(window, "Option3");
            bench::named<QLineEdit>(window, "Text1")->setText(kNewLearner);
            bench::settle();
        }
        bool answered = false;
        Clock::time_point end;
        std::unique_ptr<FrameWatch> frame;
        QMetaObject::Connection connection;
        // Adding ends when the window closes, so its signal gives the end time directly. Deleting
        // leaves the window open: the removal of the row only starts a watch, and the end is the
        // next frame painted after it.
        if (adding)
            connection = QObject::connect(window, &QDialog::finished, [&] {
                answered = true;
                end = Clock::now();
            });
        else
            connection = QObject::connect(bench::named<QListWidget>(window, "List1")->model(),
                                          &QAbstractItemModel::rowsRemoved, [&, window] {
                                              answered = true;
                                              // Made inside the slot, so frames painted before the
                                              // row was gone do not count. A repaint of the window
                                              // itself or of anything within it is accepted,
                                              // because the list is a child of the window.
                                              frame = std::make_unique<FrameWatch>([window](QWidget* w) {
                                                  return w == window || window->isAncestorOf(w);
                                              });
                                          });
        const auto start = Clock::now();
        // The click may return before the store's thread has answered, so the loop below keeps the
        // events going until the signal arrives or ten seconds have passed since the start.
        bench::click(window, adding ? "Command2" : "cmddel");
        const auto until = start + std::chrono::seconds(10);
        while (!answered && Clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (frame && frame->wait())
            end = frame->frame_end();
        // The slot refers to local variables of this round, so it must be cut off before they go
        // and before close_all can set off another signal.
        QObject::disconnect(connection);
        // The order of the tests is needed: frame is null when adding, and also when no answer
        // came, and both cases are decided before it is used. The list is then read from the files
        // once the store's thread is done: 5001 names after adding, 4999 after deleting.
        const bool done = answered && (adding || frame->done()) && store_settled()
            && g.store->read_roster().names.size() == kManyLearners + (adding ? 1 : -1);
        close_all();
        if (!done) {
            state.SkipWithError(adding ? "the learner was not added" : "the learner was not deleted");
            break;
        }
        record(state, name, bench::ms_between(start, end));
    }
    // The learner added was chosen: the figures after these keep everyone's results again.
    frmhyosi* title = new_title();
    if (auto* window = opened<frmsiyousya>("frmsiyousya", [title] { bench::click(title, "cmdsiyosya"); })) {
        bench::click(window, "Option1");
        bench::click(window, "Command2");
    }
    close_all();
}

// From にがてなかんじ in the results window to the end of the first frame of the weak kanji's
// window, everyone's tally holding kTallyLines answers.
void weak_kanji_opening(benchmark::State& state, const std::string& name)
{
    // Written once for all rounds, since they only open and close windows, and removed at the end
    // so that later benchmarks do not work with the long tally.
    write_tally(kTallyLines);
    for (auto _ : state) {
        frmhyosi* title = new_title();
        auto* results = opened<frmkekka>("frmkekka", [title] { bench::click(title, "cmdseiseki"); });
        if (!results) {
            state.SkipWithError("the results window did not open");
            break;
        }
        const double ms = change(
            "frmnigate", [results] { bench::named<QAction>(results, "mnunigate")->trigger(); },
            [](QWidget* w) {
                // The rows have to be counted here, while the window still exists; the next step
                // closes it.
                g_values["weak_kanji/rows"] = bench::named<QTreeWidget>(w, "lstnigate")->topLevelItemCount();
                static_cast<QDialog*>(w)->reject();
            });
        // Done before the result is looked at, so the windows are closed on the failing path too.
        close_all();
        if (ms < 0) {
            state.SkipWithError("the weak kanji's window did not paint");
            break;
        }
        record(state, name, ms);
    }
    QFile::remove(g.folder->file(QString::fromLatin1(data::kSharedTallyFile)));
}

// --- the table ----------------------------------------------------------------------------

enum class Goal { Ratio, Frame, Under, None };

// Samples and millisecond limits are in milliseconds; unit_ms only changes what is printed. With
// 0.001 a median of 0.25 ms is shown as 250 us. A ratio limit has no unit.
void print_row(const char* figure, const std::string& key, const char* unit, double unit_ms,
               Goal goal, double limit)
{
    // The row needs both halves. When one was filtered out or was skipped before its first sample,
    // the row is left out and nothing takes its place.
    const auto p = g_samples.find(key + "/program");
    const auto f = g_samples.find(key + "/floor");
    if (p == g_samples.end() || f == g_samples.end() || p->second.empty() || f->second.empty())
        return;
    const double program = median(p->second);
    const double floor = median(f->second);
    const double ratio = floor > 0 ? program / floor : 0;
    const char* verdict = "";
    char goal_text[32] = "";
    // Ratio judges the program against its floor, Frame and Under judge its median alone in
    // milliseconds, and None prints the figures without a verdict. Frame differs from Under only
    // in the note on the first opening.
    if (goal == Goal::Ratio) {
        std::snprintf(goal_text, sizeof goal_text, "<= %.1f x", limit);
        verdict = ratio <= limit ? "met" : "MISSED";
    } else if (goal == Goal::Frame || goal == Goal::Under) {
        std::snprintf(goal_text, sizeof goal_text, "<= %.1f ms", limit);
        verdict = program <= limit ? "met" : "MISSED";
    }
    std::printf("%-44s %10.3f %-2s %10.3f %-2s %7.2f   %-11s %s", figure, program / unit_ms,
                unit, floor / unit_ms, unit, ratio, goal_text, verdict);
    // A window's first opening in the process meets its typefaces for the first time.
    if (goal == Goal::Frame)
        std::printf("   (first opening %.1f ms)", p->second.front() / unit_ms);
    std::printf("\n");
}

// A figure with a goal of its own and no floor.
void print_goal_row(const char* figure, const std::string& key, double limit_ms)
{
    // Looked up by the bare key, without "/program", since these benchmarks have no counterpart.
    // The slowest sample is printed too, because a median hides a single long wait.
    const auto p = g_samples.find(key);
    if (p == g_samples.end() || p->second.empty())
        return;
    const double program = median(p->second);
    char goal_text[32];
    std::snprintf(goal_text, sizeof goal_text, "<= %.0f ms", limit_ms);
    std::printf("%-44s %10.3f %-2s %13s %7s   %-11s %s   (first %.1f ms, slowest %.1f ms)\n", figure, program,
                "ms", "", "", goal_text, program <= limit_ms ? "met" : "MISSED", p->second.front(),
                *std::max_element(p->second.begin(), p->second.end()));
}

void print_table()
{
    std::printf("\nEach time is the median of its samples; the floor is measured in the same run.\n");
    if (g_values.count("board/width"))
        std::printf("Board: %.0f x %.0f pixels, scale %.3f, widest line %.0f pixels.\n",
                    g_values["board/width"], g_values["board/height"], g_values["board/scale"],
                    g_values["board/line"]);
    std::printf("\n");
    std::printf("%-44s %13s %13s %7s   %-11s\n", "figure", "program", "floor", "ratio", "goal");
    print_row("start-up to the title's first frame", "startup", "ms", 1, Goal::Ratio, 1.3);
    print_row("title -> writing drill", "change/title_writing", "ms", 1, Goal::Frame, 16.7);
    print_row("title -> reading drill (90 keys)", "change/title_reading", "ms", 1, Goal::Frame, 16.7);
    print_row("drill -> score screen, 99 + 1 records", "change/drill_score", "ms", 1, Goal::Frame, 16.7);
    print_row("score screen -> results window", "change/score_results", "ms", 1, Goal::Frame, 16.7);
    print_row("title -> problem editor", "change/title_editor", "ms", 1, Goal::Frame, 16.7);
    print_row("stroke segment to the repainted frame", "draw/segment", "us", 0.001, Goal::Ratio, 1.5);
    // The same segment beside a plain line drawn on a bare widget and repainted by Qt.
    if (g_samples.count("draw/segment/program"))
        g_samples["draw/segment_repaint/program"] = g_samples["draw/segment/program"];
    // print_row can only pair two lists under one key, so the program's samples were copied to the
    // name under which the widget's floor is stored.
    print_row("  the same beside a bare widget's repaint", "draw/segment_repaint", "us", 0.001, Goal::Ratio, 1.5);
    print_row("1000-event stroke to the repainted frame", "draw/stroke1000", "ms", 1, Goal::None, 0);
    print_row("problem set: read", "file/set_read", "us", 0.001, Goal::None, 0);
    print_row("problem set: write", "file/set_write", "us", 0.001, Goal::None, 0);
    print_row("results file, 100 records: read", "file/results_read", "us", 0.001, Goal::None, 0);
    print_row("results file, 100 records: write", "file/results_write", "us", 0.001, Goal::None, 0);
    print_goal_row("learner added, 5000 listed", "learners/add", 500);
    print_goal_row("learner deleted, 5000 listed", "learners/delete", 500);
    print_goal_row("weak kanji opened, 5000-line tally", "weak_kanji/open", 300);
    if (g_values.count("weak_kanji/rows"))
        std::printf("The weak kanji's window listed %.0f kanji.\n", g_values["weak_kanji/rows"]);
    if (g_values.count("learners/accessibility"))
        std::printf("%s\n", g_values["learners/accessibility"] > 0
                                ? "The learner figures ran with the accessibility bridge on (AT-SPI)."
                                : "The learner figures ran WITHOUT accessibility: this platform has no bridge on"
                                  " (offscreen has none; under X11 it needs an accessibility bus and"
                                  " QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).");
    print_row("learner list, 5,000 names: read", "file/list_read", "ms", 1, Goal::None, 0);
    print_row("learner list, a 200 MB line: found damaged", "file/list_huge_line", "ms", 1, Goal::Under, 100);

    // The children report kilobytes, so 51200 is shown as 50.0 MB. A figure that was not taken
    // comes out as 0, and the tests below then leave its row away.
    const double road = g_values.count("memory/road_kb") ? g_values["memory/road_kb"] / 1024.0 : 0;
    const double start = g_values["startup/program/peak_kb"] / 1024.0;
    const double bare = g_values["startup/floor/peak_kb"] / 1024.0;
    if (bare > 0 && road > 0)
        std::printf("%-44s %10.1f MB %10.1f MB %7.2f\n", "peak memory, the whole road", road, bare,
                    road / bare);
    if (bare > 0) {
        std::printf("%-44s %10.1f MB %10.1f MB %7.2f\n", "peak memory, at the first frame", start,
                    bare, start / bare);
    }
    if (g_values.count("alloc/per_event")) {
        // The drawing path is the program's part: what the board does with a mouse move, beyond
        // what Qt's delivery of the same move to a bare widget costs.
        const double path = g_values["alloc/per_event"] - g_values["alloc/per_bare_event"];
        // The difference is an average per move, so the limit of 0.5 forgives a few stray
        // allocations: 2.30 against 2.00 leaves 0.30 and is met, while one more allocation on
        // every move is not.
        std::printf("%-44s %10.2f    %10.2f    %7s   %-11s %s\n",
                    "allocations per mouse move on the board", g_values["alloc/per_event"],
                    g_values["alloc/per_bare_event"], "", "floor + 0", path < 0.5 ? "met" : "MISSED");
        std::printf("%-44s %10.2f    %10.2f\n", "allocations per line drawn (line_to)",
                    g_values["alloc/per_line"], g_values["alloc/per_plain_line"]);
        std::printf("%-44s %10.0f\n", "allocations per repainted frame", g_values["alloc/frame"]);
    }
}

// Benchmarks run in the order of registration, and several depend on it: a window's change before
// its bare counterpart, which copies its size, and the board before the drawing floors. Each key
// must match the one print_table asks for.
void register_all()
{
    using benchmark::RegisterBenchmark;
    // Starting a process is slow and varies little in kind, so the number of rounds is fixed
    // instead of being left to the library. The time comes from SetIterationTime, as it does for
    // all benchmarks marked UseManualTime.
    RegisterBenchmark("startup/program", [](benchmark::State& s) { startup(s, "startup/program", true); })
        ->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("startup/floor", [](benchmark::State& s) { startup(s, "startup/floor", false); })
        ->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

    const std::pair<const char*, Change> changes[] = {
        {"change/title_writing", Change::TitleToWriting},
        {"change/title_reading", Change::TitleToReading},
        {"change/drill_score", Change::DrillToScore},
        {"change/score_results", Change::ScoreToResults},
        {"change/title_editor", Change::TitleToEditor},
    };
    for (const auto& [key, c] : changes) {
        const std::string p = std::string(key) + "/program", f = std::string(key) + "/floor";
        // The lambdas run long after this loop has ended, so they hold copies of the name and the
        // choice. The plain variable is needed because a structured binding cannot be captured
        // before C++20.
        const Change which = c;
        RegisterBenchmark(p.c_str(), [p, which](benchmark::State& s) { window_change(s, p, which); })
            ->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
        RegisterBenchmark(f.c_str(), [f, which](benchmark::State& s) { bare_change(s, f, target_of(which)); })
            ->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
    }

    // Without a fixed number of rounds the library raises the count until the time is long enough,
    // calling the function anew for each attempt. Each of these calls opens a board of its own.
    RegisterBenchmark("draw/segment/program", [](benchmark::State& s) { segment_program(s, "draw/segment/program", 1); })
        ->UseManualTime()->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("draw/segment/floor", [](benchmark::State& s) { segment_floor(s, "draw/segment/floor", 1); })
        ->UseManualTime()->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("draw/segment_repaint/floor", [](benchmark::State& s) { segment_widget_floor(s, "draw/segment_repaint/floor"); })
        ->UseManualTime()->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("draw/stroke1000/program", [](benchmark::State& s) { segment_program(s, "draw/stroke1000/program", kStrokeEvents); })
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    RegisterBenchmark("draw/stroke1000/floor", [](benchmark::State& s) { segment_floor(s, "draw/stroke1000/floor", kStrokeEvents); })
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    RegisterBenchmark("draw/allocations", drawing_allocations)->Iterations(3);

    const std::pair<const char*, FileWork> works[] = {
        {"file/set_read", FileWork::ReadSet},
        {"file/set_write", FileWork::WriteSet},
        {"file/results_read", FileWork::ReadResults},
        {"file/results_write", FileWork::WriteResults},
    };
    for (const auto& [key, w] : works) {
        const FileWork work = w;
        for (const bool program : {true, false}) {
            const std::string name = std::string(key) + (program ? "/program" : "/floor");
            RegisterBenchmark(name.c_str(), [name, work, program](benchmark::State& s) {
                files(s, name, work, program);
            })->UseManualTime()->Unit(benchmark::kMicrosecond);
        }
    }

    RegisterBenchmark("learners/add", [](benchmark::State& s) { learner_change(s, "learners/add", true); })
        ->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("learners/delete", [](benchmark::State& s) { learner_change(s, "learners/delete", false); })
        ->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("weak_kanji/open", [](benchmark::State& s) { weak_kanji_opening(s, "weak_kanji/open"); })
        ->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
    const std::pair<const char*, ListWork> lists[] = {
        {"file/list_read", ListWork::FiveThousand},
        {"file/list_huge_line", ListWork::HugeLine},
    };
    for (const auto& [key, w] : lists) {
        const ListWork work = w;
        for (const bool program : {true, false}) {
            const std::string name = std::string(key) + (program ? "/program" : "/floor");
            RegisterBenchmark(name.c_str(), [name, work, program](benchmark::State& s) {
                learner_list(s, name, work, program);
            })->UseManualTime()->Iterations(work == ListWork::HugeLine ? 5 : 50)->Unit(benchmark::kMillisecond);
        }
    }

    RegisterBenchmark("memory/road", memory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char* argv[])
{
    // Declared first so that it is removed last, after the application that may still use what
    // choose_platform has put there.
    QTemporaryDir screens;
    // The platform is settled when QApplication is constructed, so this and the application
    // attributes have to come before it.
    bench::choose_platform(screens.path());

    app::set_application_attributes();
    QApplication application(argc, argv);
    app::prepare_application(application);
    // The benchmarks close every window again and again; without this Qt would take the last one
    // closed as the end of the program.
    application.setQuitOnLastWindowClosed(false);

    g.app_dir = QStringLiteral(KANJI_APP_DIR);
    platform::set_plugin_folder(g.app_dir);
    g.probe = QStringLiteral(KANJI_BENCH_PROBE);
    g.floor = QStringLiteral(KANJI_BENCH_FLOOR);
    // The children's folder first: each folder points the per-user settings at itself when
    // made, and this process works in the second.
    bench::ProgramFolder children(g.app_dir);
    g.child_folder = children.path();
    qputenv("XDG_CONFIG_HOME", children.file(QStringLiteral(".config")).toLocal8Bit());
    bench::ProgramFolder folder(g.app_dir);
    g.folder = &folder;
    // Nearly every benchmark opens the first problem set or a title screen listing it, so a folder
    // without one is turned away here.
    if (folder.first_set().isEmpty()) {
        std::fprintf(stderr, "no problem set in %s\n", qPrintable(g.app_dir));
        return 1;
    }
    bench::PromptServices prompts;
    g.prompts = &prompts;
    // As main() starts the program, the session keeping results for everyone.
    auto owned = std::make_unique<data::Store>(folder.path());
    // The session and the aids are read while this function still holds the store. After the move
    // below the pointer is empty and the store belongs to the worker.
    data::Session session = app::read_session(*owned);
    session.use_records = true;
    const writing::AidSources aids = app::aid_sources(*owned);
    data::StoreWorker worker(std::move(owned));
    // A second store on the same folder, for checking what has reached the files. It is used only
    // after store_settled, so it does not read while the worker is still writing.
    data::Store store(folder.path());
    Navigator navigator(worker, session, aids);
    g.worker = &worker;
    g.store = &store;
    // The last pointer to be set; from here on the benchmarks can run. The objects are destroyed
    // in reverse order, so the navigator goes before the worker it was given.
    g.navigator = &navigator;

    register_all();
    // Takes the library's own options out of argv, as QApplication did before with Qt's. Whatever
    // is left is unknown to both and stops the program before anything is measured.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed while the stores and the navigator still exist, though it reads only the collected
    // figures. A missed goal shows in the table and does not alter the exit status.
    print_table();
    return 0;
}
