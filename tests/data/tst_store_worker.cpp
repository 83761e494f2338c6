// The store's own thread: every operation runs there, one after another, and its answer
// comes back on the thread that asked, unless the window that asked is gone; a change that
// waits for the lock says so first; ending the program ends every wait, keeping the run.

#include "data/store_worker.h"
#include "tests/support/test_folder.h"

#include "data/folder_lock.h"
#include <QtTest>

using namespace testing;

// Each test gets a fresh TestFolder, hands jobs to a StoreWorker with run() and gathers what comes
// back in local variables. A job is a function given the store and a wait, followed by a callback
// for its answer and, in the tests about the lock, one for the moment the wait begins. The
// callbacks write to locals by reference, so a test lets dir.settle() finish, or the worker be
// destroyed, before those locals go. To force a wait, a test takes kanji3.lock itself through a
// second FolderLock.
class tst_store_worker : public QObject {
    Q_OBJECT
private slots:
    void answers_come_back_in_order_on_the_asking_thread();
    void no_answer_for_a_window_that_is_gone();
    void a_wait_for_the_lock_is_said_first();
    void ending_ends_the_wait_and_keeps_the_run();
};

void tst_store_worker::answers_come_back_in_order_on_the_asking_thread()
{
    TestFolder dir;
    data::StoreWorker& worker = dir.worker();
    QObject window;
    QList<int> answered;
    QThread* ran_on = nullptr;
    for (int i = 0; i < 3; ++i)
        worker.run(
            &window,
            [i, &ran_on](data::Store& store, const data::Wait& wait) {
                // Written on the store's thread and read by the test only after settle(), so the
                // two threads do not touch it at once.
                ran_on = QThread::currentThread();
                store.add_learner(QStringLiteral("子%1").arg(i), wait);
                return i;
            },
            [&answered](int i) {
                QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
                answered << i;
            });
    // This thread has not gone back to its event loop since the jobs were queued, so their answers
    // are still to come.
    QVERIFY(worker.busy());
    dir.settle();
    QCOMPARE(answered, (QList<int>{0, 1, 2}));
    QVERIFY(ran_on && ran_on != QCoreApplication::instance()->thread());
    QCOMPARE(dir.store().read_roster().names, (QStringList{"子0", "子1", "子2"}));
}

void tst_store_worker::no_answer_for_a_window_that_is_gone()
{
    TestFolder dir;
    data::StoreWorker& worker = dir.worker();
    auto* window = new QObject;
    bool answered = false;
    worker.run(
        window, [](data::Store& store, const data::Wait& wait) { return store.add_learner("たろう", wait); },
        [&answered](const data::LearnerOutcome&) { answered = true; });
    // Deleted after run() but before settle() handles events here, so the job is already handed
    // over while its answer is still undelivered.
    delete window;
    dir.settle();
    QVERIFY(!answered);
    // The change itself was made.
    QCOMPARE(dir.store().read_roster().names, QStringList{"たろう"});
}

void tst_store_worker::a_wait_for_the_lock_is_said_first()
{
    TestFolder dir;
    data::StoreWorker& worker = dir.worker();
    data::FolderLock other(dir.file("kanji3.lock"));
    QCOMPARE(other.take(other.now()), data::FolderLock::Status::Taken);
    QObject window;
    QStringList heard;
    worker.run(
        &window, [](data::Store& store, const data::Wait& wait) { return store.add_learner("たろう", wait); },
        [&heard](const data::LearnerOutcome& outcome) {
            heard << (outcome.kind == data::LearnerOutcome::Kind::Done ? "added" : "not added");
        },
        [&heard, &other] {
            heard << "waiting";
            // Let go only from this callback: the add cannot get the lock earlier, which fixes the
            // order "waiting", "added".
            other.release();
        });
    dir.settle();
    QCOMPARE(heard, (QStringList{"waiting", "added"}));
}

void tst_store_worker::ending_ends_the_wait_and_keeps_the_run()
{
    TestFolder dir;
    data::FolderLock other(dir.file("kanji3.lock"));
    QCOMPARE(other.take(other.now()), data::FolderLock::Status::Taken);
    QObject window;
    bool waiting = false;
    {
        // A worker of its own, not dir.worker(), so that the closing brace destroys it while
        // `other` still holds the lock.
        data::StoreWorker worker(std::make_unique<data::Store>(dir.path(), dir.user_data_root(),
                                                               QStringLiteral("koko")));
        const data::RunRecord run{std::nullopt, "26/12/20", "かく,a", 7, true, {"湖"}, {}};
        worker.run(
            &window, [run](data::Store& store, const data::Wait& wait) { return store.record_run(run, wait); },
            [](const data::RecordOutcome&) {}, [&waiting] { waiting = true; });
        // Without this the worker could be destroyed before the job had reached the lock, and no
        // wait would be ended.
        QTRY_VERIFY(waiting);
    }
    // The worker is gone, the lock still held: the run waits in the pending file.
    QVERIFY(!dir.exists("kanji23.dat"));
    // The "koko" given to the store above is part of its pending file's name.
    const data::PendingRead pending =
        data::parse_pending(data::read_text_file(dir.file("kanji3.koko.pending"), data::kMaxPendingFileBytes));
    QCOMPARE(pending.runs.size(), 1);
    QCOMPARE(pending.runs[0].run.study, QStringLiteral("かく,a"));
}

QTEST_GUILESS_MAIN(tst_store_worker)
#include "tst_store_worker.moc"
