// The program itself, started as the benchmark's child, in one of two modes:
//   kanji_bench_probe startup <program folder>
//       starts exactly as the program does and writes "painted <peak resident kB>" on its
//       standard output once the title screen's first frame is drawn, then ends;
//   kanji_bench_probe road <program folder>
//       starts, then goes the whole road of a day's use (a writing run with strokes on every
//       problem, the score screen recording the run, the results window, a reading run, the
//       problem editor) and writes "road <peak resident kB>" at its end.
// The user's questions are answered at once; everything else is the program's own code.

#include "bench/support.h"
#include "core/app_state.h"
#include "core/folders.h"
#include "core/startup.h"
#include "platform/file_widgets.h"
#include "platform/picture_box.h"
#include "problems/frmmondai.h"
#include "reading/frmkanjiy1.h"
#include "records/frmkekka.h"
#include "records/frmtokuten.h"
#include "title/frmhyosi.h"
#include "writing/frmkanjik.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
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

void choose_first_set(frmhyosi* title, QPushButton* kind)
{
    kind->click();
    title->File1->setCurrentRow(0);
}

void writing_run(frmhyosi* title)
{
    choose_first_set(title, title->opkaki);
    auto* drill = frame_of<frmkanjik>("frmkanjik", [title] { title->cmdok->click(); });
    int point = 0;
    for (int problem = 0; problem < 10; ++problem) {
        platform::PictureBox* board = drill->pickotae;
        bench::press_on(board, bench::stroke_point(board->size(), point));
        for (int i = 0; i < 300; ++i)
            bench::move_on(board, bench::stroke_point(board->size(), ++point));
        bench::release_on(board, bench::stroke_point(board->size(), point));
        QCoreApplication::processEvents();
        drill->cmdtasikame->click();
        drill->cmdmaru->click();
        QCoreApplication::processEvents();
        if (problem < 9)
            drill->cmdtugi->click();
    }
    drill->mnudasu->trigger();
    QCoreApplication::processEvents();
}

void look_at_results(frmtokuten* score)
{
    bench::FrameWatch watch(bench::FrameWatch::window_named(QStringLiteral("frmkekka")));
    watch.on_frame([score] {
        if (frmkekka* results = score->results_window())
            results->cmdok->click();
    });
    score->cmdkekka->click();
    if (!watch.done())
        fail("frmkekka");
}

void reading_run(frmhyosi* title)
{
    choose_first_set(title, title->opyomi);
    QPointer<frmkanjiy1> drill =
        frame_of<frmkanjiy1>("frmkanjiy1", [title] { title->cmdok->click(); });
    drill->pause_timer->setInterval(0);
    for (int problem = 0; problem < 10; ++problem) {
        const QString reading = core::app_state().mondai_kanji[drill->jyunban[problem]];
        // Typed on the kana keyboard, key by key.
        for (const QChar c : reading) {
            for (QPushButton* key : drill->lbl1)
                if (key->text() == c) {
                    key->click();
                    break;
                }
        }
        drill->cmdtasikame->click();
        // The last pause opens the score screen and closes the drill.
        while (drill && drill->pause_timer->isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }
}

void road()
{
    core::app_state().use_records = true;
    bench::settle();
    auto* title = bench::open_window<frmhyosi>(QStringLiteral("frmhyosi"));
    if (!title)
        fail("frmhyosi");

    writing_run(title);
    // The tenth problem's "つぎ": the question whether to look at the answers is answered No.
    auto* score = frame_of<frmtokuten>("frmtokuten", [title] {
        auto* drill = bench::open_window<frmkanjik>(QStringLiteral("frmkanjik"));
        drill->cmdtugi->click();
    });
    look_at_results(score);
    title = frame_of<frmhyosi>("frmhyosi", [score] { score->Command2->click(); });

    // The reading drill ends by itself after the tenth pause.
    auto* reading_score = frame_of<frmtokuten>("frmtokuten", [title] { reading_run(title); });
    title = frame_of<frmhyosi>("frmhyosi", [reading_score] { reading_score->Command2->click(); });

    auto* editor = frame_of<frmmondai>("frmmondai", [title] { title->cmdmondai->click(); });
    for (int i = 0; i < 10; ++i)
        editor->cmdtugi->click();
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
    core::set_application_attributes();
    QApplication application(argc, argv);
    core::prepare_application(application);
    core::set_program_folder(QString::fromLocal8Bit(argv[2]));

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
    core::start_up();
    return application.exec();
}
