// Two copies of the program, as two processes, recording runs into one results file and
// adding learners to one learner list at the same moment, many rounds: nothing is lost.
// Then two copies as on two computers (host names of their own, wall clocks an hour ahead
// and an hour behind), one killed while it holds the lock: the other goes on after the
// lock has stood still for FolderLock::kStaleMs, and a new start finishes the killed one's
// work with nothing lost.

#include "data/folder_lock.h"
#include "data/store.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

using namespace testing;

namespace {

const QString kTool = QStringLiteral(KANJI_STORE_TOOL);

// Starts two copies with their arguments, lets them go at once, and waits for both.
void run_both(const testing::TestFolder& dir, const QStringList& first, const QStringList& second)
{
    QProcess a, b;
    a.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    b.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    a.start(kTool, QStringList{dir.path()} + first);
    b.start(kTool, QStringList{dir.path()} + second);
    QVERIFY(a.waitForStarted() && b.waitForStarted());
    a.write("\n");
    b.write("\n");
    QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
}

// libfaketime, preloaded into a process, moves its wall clock. It is preloaded rather than
// run through the faketime command, which would start the tool as a child of its own, out of
// reach of a kill.
QString libfaketime()
{
    QStringList candidates{QStringLiteral("/usr/lib/faketime/libfaketime.so.1")};
    for (const QString& lib : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        candidates << QStringLiteral("/usr/lib/%1/faketime/libfaketime.so.1").arg(lib);
    for (const QString& candidate : candidates)
        if (QFileInfo::exists(candidate))
            return candidate;
    return {};
}

// Why copies cannot be run as on computers of their own here, or nothing when they can: a
// host name of its own needs a UTS namespace (unshare, as root), a skewed wall clock
// libfaketime.
QString why_no_computers()
{
    if (libfaketime().isEmpty())
        return QStringLiteral("libfaketime is not installed (Debian package faketime; scripts/install-deps.sh --tests)");
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("--uts"), QStringLiteral("hostname"), QStringLiteral("probe")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("unshare --uts is not permitted here (it needs root), so no copy can have a host name of its own");
    return {};
}

// A copy of the tool as on a computer of its own: `host` as its host name and its wall
// clock moved by `skew` (libfaketime's form, "+1h"). The monotonic clock is left real, as
// every computer's own is. The process started is the tool itself (unshare and sh exec it).
void start_on(QProcess& copy, const QString& host, const QString& skew, const QStringList& args,
              const QMap<QString, QString>& environment = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FAKETIME"), skew);
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.start(QStringLiteral("unshare"),
               QStringList{QStringLiteral("--uts"), QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("hostname \"$0\" && lib=\"$1\" && shift && LD_PRELOAD=\"$lib\" exec \"$@\""), host,
                           libfaketime(), kTool}
                   + args);
}

// Waits for the copy to print `line`, or for the timeout.
bool wait_for_line(QProcess& copy, const QByteArray& line, int timeout_ms)
{
    QDeadlineTimer deadline(timeout_ms);
    for (;;) {
        while (copy.canReadLine())
            if (copy.readLine().trimmed() == line)
                return true;
        if (deadline.hasExpired() || !copy.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
    }
}

// The longest change a copy reported at its end, in milliseconds.
qint64 longest_change(QProcess& copy)
{
    const auto match = QRegularExpression(QStringLiteral("longest (\\d+)")).match(QString::fromUtf8(copy.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

constexpr int kRuns = 25;
constexpr int kLearners = 15;

// Copy A ("あ", host alpha, clock an hour ahead) and copy B ("い", host beta, an hour
// behind), each recording kRuns runs for たろう and adding kLearners learners: A through
// `folder_a`, B through `folder_b` (one folder, or one share mounted twice). B is killed
// while it holds the lock at its 20th change; A, held back until then before its 30th,
// meets the dead lock; a new start of B finishes B's work. `read` is a store on the folder,
// to look at what was kept.
void two_computers_one_killed(const QString& folder_a, const QString& folder_b, data::Store& read)
{
    QVERIFY(read.add_learner(QStringLiteral("たろう")).kind == data::LearnerOutcome::Kind::Done);
    const QStringList work_a{folder_a, "mixed", "たろう", "あ", QString::number(kRuns), QString::number(kLearners)};
    const QStringList work_b{folder_b, "mixed", "たろう", "い", QString::number(kRuns), QString::number(kLearners)};
    QProcess a, b;
    start_on(a, QStringLiteral("alpha"), QStringLiteral("+1h"), work_a, {{"KANJI_STORE_TOOL_WAIT_AT", "30"}});
    start_on(b, QStringLiteral("beta"), QStringLiteral("-1h"), work_b, {{"KANJI_STORE_TOOL_HOLD_AT", "20"}});
    QVERIFY(a.waitForStarted() && b.waitForStarted());
    a.write("\n");
    b.write("\n");
    QVERIFY2(wait_for_line(b, "holding", 60000), "copy B never held the lock");
    b.kill();
    QVERIFY(b.waitForFinished(10000));
    a.write("\n");
    QVERIFY(a.waitForFinished(60000));
    QCOMPARE(a.exitStatus(), QProcess::NormalExit);
    QCOMPARE(a.exitCode(), 0);
    // A waited for the dead lock to stand still for its time, and not much longer.
    const qint64 longest = longest_change(a);
    QVERIFY2(longest >= data::FolderLock::kStaleMs - 500 && longest <= data::FolderLock::kStaleMs + 2500,
             qPrintable(QStringLiteral("copy A's longest change took %1 ms").arg(longest)));

    QProcess again;
    start_on(again, QStringLiteral("beta"), QStringLiteral("-1h"), work_b + QStringList{"20"});
    QVERIFY(again.waitForStarted());
    again.write("\n");
    QVERIFY(again.waitForFinished(60000));
    QCOMPARE(again.exitCode(), 0);

    QSet<QString> studied, expected;
    for (const data::Record& record : read.read_results(QStringLiteral("たろう")).records)
        studied.insert(record[data::kStudy]);
    QStringList names{QStringLiteral("たろう")};
    for (int i = 0; i < kRuns; ++i)
        expected << QStringLiteral("よむ,あ-%1").arg(i) << QStringLiteral("よむ,い-%1").arg(i);
    for (int i = 0; i < kLearners; ++i)
        names << QStringLiteral("あ%1").arg(i) << QStringLiteral("い%1").arg(i);
    QCOMPARE(read.read_results(QStringLiteral("たろう")).records.size(), 2 * kRuns);
    QCOMPARE(studied, expected);
    QStringList kept = read.read_roster().names;
    kept.sort();
    names.sort();
    QCOMPARE(kept, names);
}

} // namespace

class tst_store_processes : public QObject {
    Q_OBJECT
private slots:
    void runs_recorded_at_once_are_all_kept();
    void learners_added_at_once_are_all_kept();
    void copy_killed_holding_the_lock_on_another_computer();
    void copy_killed_holding_the_lock_on_a_share_mounted_twice();
};

void tst_store_processes::runs_recorded_at_once_are_all_kept()
{
    TestFolder dir;
    QVERIFY(dir.store().add_learner("たろう").kind == data::LearnerOutcome::Kind::Done);
    for (int round = 0; round < 4; ++round) {
        QVERIFY(dir.store().erase_records("たろう").done);
        run_both(dir, {"append", "たろう", "25"}, {"append", "たろう", "25"});
        const QList<data::Record> records = dir.store().read_results("たろう").records;
        QCOMPARE(records.size(), 50);
        QSet<QString> studied;
        for (const data::Record& record : records)
            studied.insert(record[data::kStudy]);
        QCOMPARE(studied.size(), 50);
    }
}

void tst_store_processes::learners_added_at_once_are_all_kept()
{
    TestFolder dir;
    for (int round = 0; round < 3; ++round) {
        const QString a = QStringLiteral("あ%1-").arg(round);
        const QString b = QStringLiteral("い%1-").arg(round);
        run_both(dir, {"learners", a, "15"}, {"learners", b, "15"});
    }
    const QStringList names = dir.store().read_roster().names;
    QCOMPARE(names.size(), 90);
    for (const QString& name : names)
        QVERIFY2(dir.exists(data::results_file_name(name)), qPrintable(name));
}

void tst_store_processes::copy_killed_holding_the_lock_on_another_computer()
{
    if (const QString why = why_no_computers(); !why.isEmpty())
        QSKIP(qPrintable(why));
    TestFolder dir;
    two_computers_one_killed(dir.path(), dir.path(), dir.store());
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("kanji3.lock*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// The same on a Samba share served here and mounted twice (samba_share.sh): two clients
// with sessions of their own, as two computers, on a file system without RENAME_NOREPLACE
// and hard links.
void tst_store_processes::copy_killed_holding_the_lock_on_a_share_mounted_twice()
{
    if (const QString why = why_no_computers(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QTemporaryDir base;
    const QString script = QStringLiteral(KANJI_SAMBA_SCRIPT);
    QProcess share;
    share.start(QStringLiteral("bash"), {script, QStringLiteral("start"), base.path()});
    QVERIFY(share.waitForFinished(60000));
    const auto stop = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("bash"), {script, QStringLiteral("stop"), base.path()});
    });
    if (share.exitCode() == 77)
        QSKIP(qPrintable(QStringLiteral("no Samba share that can hold the lock here: ")
                         + QString::fromLocal8Bit(share.readAllStandardError()).trimmed()));
    QVERIFY2(share.exitCode() == 0, share.readAllStandardError().constData());
    const QStringList folders = QString::fromLocal8Bit(share.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(folders.size(), 3);
    data::Store read(folders[0]);
    two_computers_one_killed(folders[1], folders[2], read);
    QCOMPARE(QDir(folders[0]).entryList({QStringLiteral("kanji3.lock*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(tst_store_processes)
#include "tst_store_processes.moc"
