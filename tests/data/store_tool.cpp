// A second copy of the program's data side, for the tests that run two processes on one data
// folder at once:
//   store_tool FOLDER append LEARNER|- COUNT   records COUNT runs ("よむ,<pid>", score i % 11)
//   store_tool FOLDER learners PREFIX COUNT    adds the learners PREFIX0 … PREFIX<COUNT-1>
// It waits for a line on its standard input before it starts, so that both copies begin
// together, and exits 0 when every change was made.

#include "data/store.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 5)
        return 2;
    const QString folder = args[1];
    const int count = args[4].toInt();
    data::Store store(folder);
    std::getchar();
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        if (args[2] == u"append") {
            const data::Learner learner = args[3] == u"-" ? data::Learner() : data::Learner(args[3]);
            data::RunRecord run;
            run.learner = learner;
            run.date = QStringLiteral("26/12/20");
            run.study = QStringLiteral("よむ,%1-%2").arg(QCoreApplication::applicationPid()).arg(i);
            run.score = i % 11;
            const auto recorded = store.record_run(run);
            failed += recorded.kind != data::RecordOutcome::Kind::Kept;
        } else {
            const auto added = store.add_learner(args[3] + QString::number(i));
            failed += added.kind != data::LearnerOutcome::Kind::Done;
        }
    }
    if (failed)
        std::fprintf(stderr, "%d changes failed\n", failed);
    return failed ? 1 : 0;
}
