// A second copy of the program's data side, for the tests that run two processes on one data
// folder at once:
//   store_tool FOLDER append LEARNER|- COUNT   records COUNT runs ("よむ,<pid>-<i>", score i % 11)
//   store_tool FOLDER learners PREFIX COUNT    adds the learners PREFIX0 … PREFIX<COUNT-1>
//   store_tool FOLDER mixed LEARNER TAG RUNS LEARNERS [FIRST]
//       records RUNS runs ("よむ,TAG-<i>") into LEARNER's table and adds the learners
//       TAG0 … TAG<LEARNERS-1>, one of each in turn, from change FIRST on (0 by default), so
//       that a later run can finish the changes of one that was killed.
// It waits for a line on its standard input before it starts, so that copies begin
// together, and exits 0 when every change was made, printing "longest <ms>": the longest
// that one change took.
// For the tests of a copy killed while it holds the lock (mixed only):
//   KANJI_STORE_TOOL_HOLD_AT=N  at change N, takes the data folder's lock as a change does,
//                               prints "holding" and waits for ever, to be killed;
//   KANJI_STORE_TOOL_WAIT_AT=N  before change N, waits for another line on standard input.

#include "data/folder_lock.h"
#include "data/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// A run recorded as the program records one; true when it is in the table.
bool record(data::Store& store, const data::Learner& learner, const QString& study, int score)
{
    data::RunRecord run;
    run.learner = learner;
    run.date = QStringLiteral("26/12/20");
    run.study = study;
    run.score = score;
    return store.record_run(run).kind == data::RecordOutcome::Kind::Kept;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    const bool mixed = args.size() >= 7 && args[2] == u"mixed";
    if (args.size() != 5 && !mixed)
        return 2;
    const QString folder = args[1];
    data::Store store(folder);

    // The changes, in the order they are made.
    QList<std::function<bool()>> changes;
    if (mixed) {
        const data::Learner learner = args[3] == u"-" ? data::Learner() : data::Learner(args[3]);
        const QString tag = args[4];
        const int runs = args[5].toInt();
        const int learners = args[6].toInt();
        for (int i = 0; i < qMax(runs, learners); ++i) {
            if (i < runs)
                changes << [&store, learner, tag, i] {
                    return record(store, learner, QStringLiteral("よむ,%1-%2").arg(tag).arg(i), i % 11);
                };
            if (i < learners)
                changes << [&store, tag, i] {
                    return store.add_learner(tag + QString::number(i)).kind == data::LearnerOutcome::Kind::Done;
                };
        }
    } else {
        const int count = args[4].toInt();
        for (int i = 0; i < count; ++i) {
            if (args[2] == u"append")
                changes << [&store, &args, i] {
                    const data::Learner learner = args[3] == u"-" ? data::Learner() : data::Learner(args[3]);
                    return record(store, learner,
                                  QStringLiteral("よむ,%1-%2").arg(QCoreApplication::applicationPid()).arg(i),
                                  i % 11);
                };
            else
                changes << [&store, &args, i] {
                    return store.add_learner(args[3] + QString::number(i)).kind == data::LearnerOutcome::Kind::Done;
                };
        }
    }
    const int first = mixed && args.size() > 7 ? args[7].toInt() : 0;
    bool number = false;
    const int hold_at = qEnvironmentVariableIntValue("KANJI_STORE_TOOL_HOLD_AT", &number);
    const int hold = mixed && number ? hold_at : -1;
    const int wait_at = qEnvironmentVariableIntValue("KANJI_STORE_TOOL_WAIT_AT", &number);
    const int wait = mixed && number ? wait_at : -1;

    std::getchar();
    int failed = 0;
    qint64 longest = 0;
    for (int i = first; i < changes.size(); ++i) {
        if (i == wait)
            std::getchar();
        if (i == hold) {
            // The lock as Store takes it for a change, held until the process is killed.
            data::FolderLock lock(QDir(store.data_folder()).filePath(QStringLiteral("kanji3.lock")));
            if (lock.take(lock.now() + 60000) != data::FolderLock::Status::Taken)
                return 3;
            std::printf("holding\n");
            std::fflush(stdout);
            for (;;)
                ::pause();
        }
        QElapsedTimer took;
        took.start();
        failed += !changes[i]();
        longest = qMax(longest, took.elapsed());
    }
    std::printf("longest %lld\n", static_cast<long long>(longest));
    if (failed)
        std::fprintf(stderr, "%d changes failed\n", failed);
    return failed ? 1 : 0;
}
