// The program itself, started as the benchmark's child, in one of two modes:
//   kanji_bench_probe startup <program folder>
//       starts exactly as the program does and writes "painted <peak resident kB>" on its
//       standard output once the title screen's first frame is drawn, then ends;
//   kanji_bench_probe road <program folder>
//       starts, then goes the whole road of a day's use (a writing run with strokes on every
//       problem, the score screen recording the run, the results window, a reading run, the
//       problem editor) and writes "road <peak resident kB>" at its end.
// The user's questions are answered at once; everything else is the program's own code.

#include "app/navigator.h"
#include "app/startup.h"
#include "platform/plugins.h"
#include "bench/support.h"
#include "data/drill.h"
#include "data/store.h"
#include "data/store_worker.h"
#include "problems/frmmondai.h"
#include "reading/frmkanjiy1.h"
#include "records/frmkekka.h"
#include "records/frmtokuten.h"
#include "title/frmhyosi.h"
#include "widgets/file_widgets.h"
#include "widgets/picture_box.h"
#include "writing/frmkanjik.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

[[noreturn]] void finish(const char* what)
{
    std::printf("%s %ld\n", what, bench::peak_resident_kb());
    std::fflush(stdout);
    _exit(0);
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "road: %s\n", what);
    std::fflush(stderr);
    _exit(1);
}

// Waits for the first frame of the named window, which the call `open` brings up.
template <class Window>
Window* frame_of(const char* name, const std::function<void()>& open)
{
    bench::FrameWatch watch(bench::FrameWatch::window_named(QString::fromLatin1(name)));
    open();
    if (!watch.wait())
        fail(name);
    bench::settle();
    auto* window = bench::open_window<Window>(QString::fromLatin1(name));
    if (!window)
        fail(name);
    return window;
}

// The first set of the list chosen for the drill `kind`; its problems, as the drill asks them.
data::ProblemSet choose_first_set(frmhyosi* title, const char* kind)
{
    bench::click(title, kind);
    auto* sets = bench::named<widgets::FileList>(title, "File1");
    sets->setCurrentRow(0);
    return data::read_problem_set(sets->file_path()).value_or(data::ProblemSet{});
}

void writing_run(frmhyosi* title)
{
    choose_first_set(title, "opkaki");
    auto* drill = frame_of<frmkanjik>("frmkanjik", [title] { bench::click(title, "cmdok"); });
    auto* board = bench::named<widgets::PictureBox>(drill, "pickotae");
    int point = 0;
    for (int problem = 0; problem < 10; ++problem) {
        bench::press_on(board, bench::stroke_point(board->size(), point));
        for (int i = 0; i < 300; ++i)
            bench::move_on(board, bench::stroke_point(board->size(), ++point));
        bench::release_on(board, bench::stroke_point(board->size(), point));
        QCoreApplication::processEvents();
        bench::click(drill, "cmdtasikame");
        bench::click(drill, "cmdmaru");
        QCoreApplication::processEvents();
        if (problem < 9)
            bench::click(drill, "cmdtugi");
    }
    bench::named<QAction>(drill, "mnudasu")->trigger();
    QCoreApplication::processEvents();
}

void look_at_results(frmtokuten* score)
{
    bench::FrameWatch watch(bench::FrameWatch::window_named(QStringLiteral("frmkekka")));
    watch.on_frame([] {
        if (QWidget* results = bench::top_window(QStringLiteral("frmkekka")))
            bench::click(results, "cmdok");
    });
    // The window opens once the store's thread has read the table.
    bench::click(score, "cmdkekka");
    if (!watch.wait())
        fail("frmkekka");
}

// The reading of the problem on show, found from the sentence the child sees.
QString reading_on_show(frmkanjiy1* drill, const data::ProblemSet& set)
{
    const QString shown = bench::named<QLabel>(drill, "lblmondai")->text();
    for (const data::Problem& p : set.problems)
        if (data::with_span_replaced(p.sentence, p.pos, p.len, p.answer) == shown)
            return data::span_of(p.sentence, p.pos, p.len);
    return {};
}

void reading_run(frmhyosi* title)
{
    const data::ProblemSet set = choose_first_set(title, "opyomi");
    QPointer<frmkanjiy1> drill =
        frame_of<frmkanjiy1>("frmkanjiy1", [title] { bench::click(title, "cmdok"); });
    QPointer<QTimer> pause = bench::named<QTimer>(drill, "pause_timer");
    pause->setInterval(0);
    for (int problem = 0; problem < 10; ++problem) {
        // Typed on the kana keyboard, key by key.
        for (const QChar c : reading_on_show(drill, set)) {
            for (QPushButton* key : drill->findChildren<QPushButton*>())
                if (key->objectName().startsWith(u"lbl1(") && key->text() == c) {
                    key->click();
                    break;
                }
        }
        bench::click(drill, "cmdtasikame");
        // The last pause opens the score screen and closes the drill.
        while (pause && pause->isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }
}

// The session keeps results (see main).
void road()
{
    bench::settle();
    auto* title = bench::open_window<frmhyosi>(QStringLiteral("frmhyosi"));
    if (!title)
        fail("frmhyosi");

    writing_run(title);
    // The tenth problem's "つぎ": the question whether to look at the answers is answered No.
    auto* score = frame_of<frmtokuten>("frmtokuten", [] {
        bench::click(bench::open_window<frmkanjik>(QStringLiteral("frmkanjik")), "cmdtugi");
    });
    look_at_results(score);
    title = frame_of<frmhyosi>("frmhyosi", [score] { bench::click(score, "Command2"); });

    // The reading drill ends by itself after the tenth pause.
    auto* reading_score = frame_of<frmtokuten>("frmtokuten", [title] { reading_run(title); });
    title = frame_of<frmhyosi>("frmhyosi", [reading_score] { bench::click(reading_score, "Command2"); });

    auto* editor = frame_of<frmmondai>("frmmondai", [title] { bench::click(title, "cmdmondai"); });
    for (int i = 0; i < 10; ++i)
        bench::click(editor, "cmdtugi");
    QCoreApplication::processEvents();
    finish("road");
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3 || (std::strcmp(argv[1], "startup") != 0 && std::strcmp(argv[1], "road") != 0)) {
        std::fprintf(stderr, "usage: %s startup|road <program folder>\n", argv[0]);
        return 2;
    }
    const bool whole_road = std::strcmp(argv[1], "road") == 0;

    // As the program's main does, with the program folder given.
    app::set_application_attributes();
    QApplication application(argc, argv);
    app::prepare_application(application);
    // The plugins of the built program folder (the sounds are readied after the first frame).
    platform::set_plugin_folder(QStringLiteral(KANJI_APP_DIR));
    auto store = std::make_unique<data::Store>(QString::fromLocal8Bit(argv[2]));
    data::Session session = app::read_session(*store);
    // The road looks at the results table.
    if (whole_road)
        session.use_records = true;
    const writing::AidSources aids = app::aid_sources(*store);
    data::StoreWorker worker(std::move(store));

    std::unique_ptr<bench::PromptServices> prompts;
    if (whole_road)
        prompts = std::make_unique<bench::PromptServices>();
    bench::FrameWatch title(bench::FrameWatch::window_named(QStringLiteral("frmhyosi")));
    title.on_frame([whole_road] {
        if (whole_road)
            road();
        else
            finish("painted");
    });
    Navigator navigator(worker, session, aids);
    navigator.start();
    app::after_first_frame([&navigator] { navigator.maintain(); });
    return application.exec();
}
