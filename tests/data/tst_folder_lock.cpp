// The data folder's lock: which locks in the way are broken, when by the clock of this
// computer, which are reported at once, that a release leaves another copy's lock alone, and
// that copies breaking one lock at once leave exactly one holder. The clock and the pause are
// fake: a pause moves the clock on.

#include "data/folder_lock.h"
#include "tests/support/read_only_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

using data::FolderLock;
using Status = FolderLock::Status;
using Stage = FolderLock::Stage;

// Declared so that the enum can be a column of a data table: one table carries the expected
// Status, another the Stage at which a second copy acts.
Q_DECLARE_METATYPE(FolderLock::Status)
Q_DECLARE_METATYPE(FolderLock::Stage)

namespace {

// The default host of environment(). A lock naming it can be judged by its process id, while one
// naming kOtherHost can only be watched until it counts as stale.
const QString kThisHost = QStringLiteral("this-pc");
const QString kOtherHost = QStringLiteral("other-pc");

// The fake clock and pause; `on_pause` sees the clock after each pause.
struct FakeTime {
    // In milliseconds. The starting value is arbitrary, as the tests compare against a copy of it
    // taken beforehand. Only a pause or a test itself moves the clock.
    qint64 now = 1'000'000;
    std::function<void(qint64)> on_pause;

    // The closures hold this object's address, so it must stay in place and outlive each lock
    // built on it. Locks built on the same FakeTime share one clock and one hook, so a pause of
    // one can trigger an act on another.
    FolderLock::Environment environment(const QString& host = kThisHost)
    {
        FolderLock::Environment env;
        env.now_ms = [this] { return now; };
        // The clock moves before the hook runs, so the hook gets the time after the pause. Nothing
        // really sleeps, and a wait of a minute ends almost at once.
        env.pause = [this](int ms) {
            now += ms;
            if (on_pause)
                on_pause(now);
        };
        env.host_name = host;
        return env;
    }
};

// Takes the executable's file name from the link under /proc, so a lock built with it names the
// program that really runs under that id.
QString program_of(qint64 pid)
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
}

// The id of a process that has ended and been reaped.
qint64 dead_pid()
{
    const pid_t pid = ::fork();
    // The child leaves by _exit, which skips the exit handlers and buffered output it inherited
    // from the test. The parent then waits for it, as an unreaped child would keep its id in use.
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    // The id is free only until the system hands it out again, so ask for one shortly before it is
    // used.
    return pid;
}

// The token is the same for every lock built here, so a test recognises a lock that was really
// taken by the holder's own token at the end of the file.
QByteArray lock_of(qint64 pid, const QString& program, const QString& host)
{
    return FolderLock::contents(pid, program, host, "0123456789abcdef0123456789abcdef");
}

// Truncating an existing file keeps its inode, so a rewrite changes the bytes and the modification
// time but not which file stands at the path.
bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, just like an empty one. Tests that must know
// whether the file is there look at entries() as well.
QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The offset counts in whole seconds from the real clock, not from FakeTime: -3600 dates the file
// an hour back. The access time is left alone.
bool set_mtime(const QString& path, qint64 seconds_from_now)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) + seconds_from_now, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Everything in the folder: after a lock is taken or released, no break lock and no file
// moved aside may be left.
QStringList entries(const QString& folder)
{
    // The System filter is what lists a dangling link, and Hidden lists names that begin with a
    // dot; without them such leftovers would go unnoticed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

bool set_immutable(const QString& path, bool on)
{
    // Reading rights are enough to change the flags, which matters when the flag is cleared again:
    // an immutable file cannot be opened for writing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    // The flags read before are written back with one bit changed, so the file's other attributes
    // survive. If reading them failed, nothing is written.
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// What stands in the lock's place before a copy comes to take it.
enum class InTheWay { OtherHostAhead, OtherHostBehind, DeadPid, LivePid, ReusedPid, EarlierTaking,
                      RandomBytes, Empty, QLockFileOfOtherHost };

// Some kinds give different bytes at each call, from a new dead process or new random bytes, so a
// test that compares later must keep the first result.
QByteArray bytes_in_the_way(InTheWay kind)
{
    switch (kind) {
    case InTheWay::OtherHostAhead:
    case InTheWay::OtherHostBehind:
        return lock_of(4242, QStringLiteral("kanji3"), kOtherHost);
    case InTheWay::DeadPid:
        return lock_of(dead_pid(), QStringLiteral("kanji3"), kThisHost);
    // The parent of the test stands in for a living holder, with the program name that really
    // belongs to its id.
    case InTheWay::LivePid:
        return lock_of(::getppid(), program_of(::getppid()), kThisHost);
    // The id is the same living parent's, but the program name is not its own, as if the holder
    // had ended and its id had gone to another process.
    case InTheWay::ReusedPid:
        return lock_of(::getppid(), QStringLiteral("kanji3"), kThisHost);
    // Process id, program and host all match the running test, so of the values passed in only the
    // token can show that this lock is not a current one.
    case InTheWay::EarlierTaking:
        return lock_of(::getpid(), program_of(::getpid()), kThisHost);
    // Every byte value can occur, zero and line feed included, and the bytes differ from run to
    // run.
    case InTheWay::RandomBytes: {
        QByteArray bytes(300, Qt::Uninitialized);
        for (char& c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        return bytes;
    }
    case InTheWay::Empty:
        return {};
    // Written out by hand instead of through FolderLock::contents, to stand for a lock that
    // FolderLock did not write.
    case InTheWay::QLockFileOfOtherHost:
        return "4242\nkanji3\n" + kOtherHost.toLatin1() + "\n2f1c7a0e\n9d3b\n";
    }
    // The switch has no default, so a compiler can warn when a new enumerator lacks a case; this
    // return only satisfies the paths after it.
    return {};
}

} // namespace

Q_DECLARE_METATYPE(InTheWay)

class tst_folder_lock : public QObject {
    Q_OBJECT
private slots:
    void lock_in_the_way_data();
    void lock_in_the_way();
    void watch_restarts_when_the_lock_changes_data();
    void watch_restarts_when_the_lock_changes();
    void waits_for_a_live_lock_then_takes_it();
    void failures_that_waiting_does_not_cure_data();
    void failures_that_waiting_does_not_cure();
    void release_data();
    void release();
    void copies_breaking_one_lock_at_once_data();
    void copies_breaking_one_lock_at_once();
    void qlockfile_reads_the_lock_and_keeps_out();
};

void tst_folder_lock::lock_in_the_way_data()
{
    QTest::addColumn<InTheWay>("kind");
    QTest::addColumn<qint64>("mtime_offset_s");
    // 0 means broken at the first try, without any wait; kStaleMs means only after the lock has
    // been watched unchanged for that long.
    QTest::addColumn<int>("broken_after_ms"); // -1: never
    // This row and the next differ only in the file's date, two hours apart, yet expect the same
    // wait: the date must not count as the lock's age, since the other computer's clock may be
    // wrong.
    QTest::newRow("another host, dated an hour ahead") << InTheWay::OtherHostAhead << qint64(3600) << FolderLock::kStaleMs;
    QTest::newRow("another host, dated an hour back") << InTheWay::OtherHostBehind << qint64(-3600) << FolderLock::kStaleMs;
    QTest::newRow("this host, process gone") << InTheWay::DeadPid << qint64(-3600) << 0;
    // The file is an hour old and the test waits a minute more, but a process that still runs
    // keeps its lock however long that takes.
    QTest::newRow("this host, process alive") << InTheWay::LivePid << qint64(-3600) << -1;
    QTest::newRow("this host, process id taken by another program") << InTheWay::ReusedPid << qint64(0) << 0;
    QTest::newRow("this process, an earlier taking") << InTheWay::EarlierTaking << qint64(0) << 0;
    QTest::newRow("random bytes") << InTheWay::RandomBytes << qint64(0) << FolderLock::kStaleMs;
    QTest::newRow("empty") << InTheWay::Empty << qint64(0) << FolderLock::kStaleMs;
    QTest::newRow("QLockFile's layout, another host") << InTheWay::QLockFileOfOtherHost << qint64(0) << FolderLock::kStaleMs;
}

void tst_folder_lock::lock_in_the_way()
{
    QFETCH(InTheWay, kind);
    QFETCH(qint64, mtime_offset_s);
    QFETCH(int, broken_after_ms);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kanji3.lock"));
    const QByteArray before = bytes_in_the_way(kind);
    QVERIFY(write_file(path, before));
    // Set after the writing, which would otherwise date the file to now.
    QVERIFY(set_mtime(path, mtime_offset_s));

    FakeTime time;
    FolderLock lock(path, time.environment());
    const qint64 start = time.now;
    // The argument of take is a moment on the fake clock, not a duration. A lock that may not be
    // broken must use up the whole wait and keep its bytes.
    if (broken_after_ms < 0) {
        QCOMPARE(lock.take(start + 60000), Status::Busy);
        QVERIFY(time.now >= start + 60000);
        QCOMPARE(read_file(path), before);
        return;
    }
    if (broken_after_ms > 0) {
        // A short wait first, then the rest: the lock is watched on across the two calls.
        QCOMPARE(lock.take(start + 200), Status::Busy);
        // Ends one millisecond before the lock may be broken. Had this call begun a new watch at
        // start + 200, the break would come about 200 ms late and miss the 50 ms allowance below.
        QCOMPARE(lock.take(start + broken_after_ms - 1), Status::Busy);
        QCOMPARE(read_file(path), before);
    }
    QCOMPARE(lock.take(start + broken_after_ms + 1000), Status::Taken);
    // The lower bound catches a lock broken too early; the upper one leaves room for the last
    // pause to run a little past the due moment.
    QVERIFY2(time.now - start >= broken_after_ms && time.now - start <= broken_after_ms + 50,
             qPrintable(QString::number(time.now - start)));
    QVERIFY(read_file(path).endsWith(lock.token() + '\n'));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("kanji3.lock")});
    lock.release();
    QCOMPARE(entries(dir.path()), QStringList());
}

void tst_folder_lock::watch_restarts_when_the_lock_changes_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("bytes rewritten") << QStringLiteral("bytes");
    QTest::newRow("modification time set") << QStringLiteral("mtime");
    QTest::newRow("replaced by a new file of the same bytes") << QStringLiteral("inode");
}

void tst_folder_lock::watch_restarts_when_the_lock_changes()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kanji3.lock"));
    const QByteArray bytes = lock_of(4242, QStringLiteral("kanji3"), kOtherHost);
    QVERIFY(write_file(path, bytes));
    QVERIFY(set_mtime(path, -60));

    FakeTime time;
    const qint64 start = time.now;
    bool changed = false;
    // Acts once, at the first pause that ends 5000 ms or more after the start, when the watch is
    // already under way.
    time.on_pause = [&](qint64 now) {
        if (changed || now < start + 5000)
            return;
        changed = true;
        // For the inode case the new file is prepared under another name with the same bytes and
        // date offset, then renamed over the old one, so the path is never empty and cannot simply
        // be taken.
        if (change == u"bytes")
            write_file(path, lock_of(4243, QStringLiteral("kanji3"), kOtherHost));
        else if (change == u"mtime")
            set_mtime(path, -30);
        else if (write_file(path + QStringLiteral(".new"), bytes) && set_mtime(path + QStringLiteral(".new"), -60))
            ::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), QFile::encodeName(path).constData());
    };
    FolderLock lock(path, time.environment());
    // A watch still counted from the start would have run out 4900 ms before this deadline, so
    // Busy here shows that the change began a new one.
    QCOMPARE(lock.take(start + 5000 + FolderLock::kStaleMs - 100), Status::Busy);
    QVERIFY(changed);
    QCOMPARE(lock.take(start + 5000 + FolderLock::kStaleMs + 1000), Status::Taken);
    QVERIFY(time.now - start >= 5000 + FolderLock::kStaleMs);
}

void tst_folder_lock::waits_for_a_live_lock_then_takes_it()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kanji3.lock"));
    FakeTime time;
    FolderLock holder(path, time.environment());
    // The waiter reports another host, so it cannot judge the holder by its process id and has to
    // wait.
    FolderLock waiter(path, time.environment(kOtherHost));
    QCOMPARE(holder.take(time.now), Status::Taken);
    const qint64 start = time.now;
    // Both locks share this clock, so it is the waiter's own pauses that bring about the holder's
    // release.
    time.on_pause = [&](qint64 now) {
        if (now >= start + 700)
            holder.release();
    };
    QCOMPARE(waiter.take(start + 200), Status::Busy);
    QVERIFY(holder.held());
    QCOMPARE(waiter.take(start + FolderLock::kStaleMs), Status::Taken);
    // Taken within 50 ms of the release and long before the stale time, so the lock was freed and
    // not broken.
    QVERIFY(time.now >= start + 700 && time.now <= start + 750);
    QVERIFY(read_file(path).endsWith(waiter.token() + '\n'));
}

void tst_folder_lock::failures_that_waiting_does_not_cure_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<Status>("status");
    QTest::newRow("a folder in the lock's place") << QStringLiteral("folder") << Status::NotAFile;
    QTest::newRow("a link to a file in its place") << QStringLiteral("link") << Status::NotAFile;
    QTest::newRow("a dangling link in its place") << QStringLiteral("dangling") << Status::NotAFile;
    QTest::newRow("a lock left behind that cannot be moved") << QStringLiteral("immutable") << Status::CannotRemove;
    QTest::newRow("a folder that cannot be written") << QStringLiteral("read-only") << Status::FolderNotWritable;
    QTest::newRow("a full disk") << QStringLiteral("full") << Status::DiskFull;
}

void tst_folder_lock::failures_that_waiting_does_not_cure()
{
    QFETCH(QString, setup);
    QFETCH(Status, status);
    QTemporaryDir dir;
    // One level below the temporary folder, so that a mount or a write ban on it leaves the file
    // outside and the cleanup unaffected.
    const QString folder = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/kanji3.lock");
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QVERIFY(write_file(outside, "not a lock"));
    std::unique_ptr<testing::ReadOnlyFolder> read_only;
    bool mounted = false;
    bool immutable = false;
    // Runs on a skip or a failed check too, as both return from the function. It is declared after
    // dir and so runs before dir is destroyed, which could not delete an immutable file or a
    // mounted folder.
    const auto cleanup = qScopeGuard([&] {
        if (immutable)
            set_immutable(path, false);
        if (mounted)
            ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    });
    if (setup == u"folder") {
        QVERIFY(QDir().mkdir(path));
        QVERIFY(write_file(path + QStringLiteral("/inside"), "kept"));
    } else if (setup == u"link") {
        QVERIFY(QFile::link(outside, path));
    } else if (setup == u"dangling") {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing")), path));
    } else if (setup == u"immutable") {
        // The holder is dead, so this lock would be broken at once if the file could be moved;
        // only the immutable flag stands in the way.
        QVERIFY(write_file(path, lock_of(dead_pid(), QStringLiteral("kanji3"), kThisHost)));
        immutable = ::geteuid() == 0 && set_immutable(path, true);
        if (!immutable)
            QSKIP("the lock file cannot be made immutable here (needs root on a file system with chattr)");
    } else if (setup == u"read-only") {
        read_only = std::make_unique<testing::ReadOnlyFolder>(folder);
        if (!read_only->held())
            QSKIP("the folder cannot be made read-only here");
    } else if (setup == u"full") {
        mounted = ::mount("kanji-lock-test", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=16k") == 0;
        if (!mounted)
            QSKIP("no small memory file system can be mounted here (needs root)");
        QFile filler(folder + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        // The flush is needed because QFile buffers: a write can succeed while its bytes have not
        // reached the disk. With 16k of room, four blocks of 4096 bytes fill it.
        while (filler.write(QByteArray(4096, 'x')) > 0 && filler.flush()) {
        }
    }
    // Listed after the setup, so the comparison at the end shows that a failed take adds nothing
    // and removes nothing.
    const QStringList before = entries(folder);

    FakeTime time;
    FolderLock lock(path, time.environment());
    const qint64 start = time.now;
    QCOMPARE(lock.take(start + 60000), status);
    QCOMPARE(time.now, start); // at once, without waiting
    QVERIFY(!lock.held());
    QVERIFY(!lock.failed_path().isEmpty());
    QCOMPARE(entries(folder), before);
    // In the link case this shows that the lock was not written through the link into its target.
    QCOMPARE(read_file(outside), QByteArray("not a lock"));
}

void tst_folder_lock::release_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("removed");
    QTest::newRow("still ours") << QStringLiteral("nothing") << true;
    QTest::newRow("another copy took the place") << QStringLiteral("taken") << false;
    QTest::newRow("moved aside for a moment and put back") << QStringLiteral("put back") << true;
    QTest::newRow("gone") << QStringLiteral("gone") << false;
}

void tst_folder_lock::release()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kanji3.lock"));
    const QString aside = dir.filePath(QStringLiteral("moved"));
    FakeTime time;
    FolderLock lock(path, time.environment());
    QCOMPARE(lock.take(time.now), Status::Taken);
    const QByteArray theirs = lock_of(4242, QStringLiteral("kanji3"), kOtherHost);
    if (meanwhile == u"taken") {
        QVERIFY(QFile::remove(path));
        QVERIFY(write_file(path, theirs));
    } else if (meanwhile == u"put back") {
        // The file returns only when release pauses. If release gave up at the first miss, the
        // hook would never run and the file moved aside would remain, failing the check of the
        // folder. Later calls of the hook find nothing to rename.
        QVERIFY(QFile::rename(path, aside));
        time.on_pause = [&](qint64) { QFile::rename(aside, path); };
    } else if (meanwhile == u"gone") {
        QVERIFY(QFile::remove(path));
    }
    lock.release();
    // Even when the file is gone or belongs to another copy, the lock no longer counts as held.
    QVERIFY(!lock.held());
    if (removed)
        QCOMPARE(entries(dir.path()), QStringList());
    else if (meanwhile == u"taken")
        QCOMPARE(read_file(path), theirs);
    else
        QCOMPARE(entries(dir.path()), QStringList());
}

void tst_folder_lock::copies_breaking_one_lock_at_once_data()
{
    // While copy A breaks a lock left behind, at `stage` another acts: copy B, which has
    // watched the same lock as long and tries once; or (`third`) a copy that breaks without
    // the break lock, as older copies do, removes the lock and takes the place.
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<bool>("third");
    // This and the next column switch off ways of putting a file back in A's environment, so that
    // the three rows with a third copy each use a different one: rename, link, copy.
    QTest::addColumn<bool>("noreplace");
    QTest::addColumn<bool>("links");
    QTest::addColumn<QString>("holder");
    // B goes through the whole break while A still acts on its earlier judgement, so A must not
    // remove the new lock that B has put there.
    QTest::newRow("B breaks while A judges") << Stage::JudgedStale << false << true << true << QStringLiteral("B");
    QTest::newRow("B comes while A holds the break lock") << Stage::MovingAside << false << true << true << QStringLiteral("A");
    QTest::newRow("B takes the place A has just freed") << Stage::MovedAside << false << true << true << QStringLiteral("B");
    QTest::newRow("a third takes the place before A moves it, put back by rename")
        << Stage::MovingAside << true << true << true << QStringLiteral("C");
    QTest::newRow("a third takes the place before A moves it, put back by a link")
        << Stage::MovingAside << true << false << true << QStringLiteral("C");
    QTest::newRow("a third takes the place before A moves it, put back as a copy")
        << Stage::MovingAside << true << false << false << QStringLiteral("C");
}

void tst_folder_lock::copies_breaking_one_lock_at_once()
{
    QFETCH(Stage, stage);
    QFETCH(bool, third);
    QFETCH(bool, noreplace);
    QFETCH(bool, links);
    QFETCH(QString, holder);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kanji3.lock"));
    QVERIFY(write_file(path, lock_of(4242, QStringLiteral("kanji3"), kOtherHost)));

    FakeTime time;
    auto env_a = time.environment(QStringLiteral("pc-a"));
    env_a.rename_noreplace = noreplace;
    env_a.hard_links = links;
    FolderLock b(path, time.environment(QStringLiteral("pc-b")));
    FolderLock c(path, time.environment(QStringLiteral("pc-c")));
    bool acted = false;
    // The hook runs inside A's take. It acts only the first time the stage is reached, should A
    // come to it again.
    env_a.at_stage = [&](Stage reached) {
        if (acted || reached != stage)
            return;
        acted = true;
        if (!third) {
            // The result is not checked here because it depends on the stage; who holds the lock
            // is settled at the end.
            b.take(time.now);
            return;
        }
        QFile::remove(path);
        // A failed QCOMPARE leaves only this lambda, so A's take goes on, but the failure is still
        // recorded.
        QCOMPARE(c.take(time.now), Status::Taken);
    };
    FolderLock a(path, env_a);
    // Both have watched the lock since the same moment.
    QCOMPARE(a.take(time.now), Status::Busy);
    // With the deadline at the current moment each take is a single try, which here only starts
    // the watch. Moving the clock by kStaleMs then makes the lock stale for both without a pause.
    QCOMPARE(b.take(time.now), Status::Busy);
    time.now += FolderLock::kStaleMs;

    a.take(time.now);
    QVERIFY(acted);
    b.take(time.now); // B, after A's try, finds what A left
    // Checking all three against the expected name proves that there is exactly one holder, not
    // just that the right copy holds the lock.
    const QMap<QString, FolderLock*> copies{{"A", &a}, {"B", &b}, {"C", &c}};
    for (auto it = copies.begin(); it != copies.end(); ++it)
        QVERIFY2(it.value()->held() == (it.key() == holder), qPrintable(it.key()));
    // The holder's lock is in its place, and nothing else is left in the folder.
    QVERIFY(read_file(path).endsWith(copies[holder]->token() + '\n'));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("kanji3.lock")});
}

void tst_folder_lock::qlockfile_reads_the_lock_and_keeps_out()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kanji3.lock"));
    FakeTime time;
    FolderLock lock(path, time.environment());
    QCOMPARE(lock.take(time.now), Status::Taken);
    QLockFile older(path);
    // QLockFile measures this against the real clock, on which the lock has only just been
    // written, so it does not count as stale.
    older.setStaleLockTime(30000);
    QVERIFY(!older.tryLock(0));
    // This error means that somebody else holds the lock, as opposed to a missing permission or an
    // unknown failure.
    QCOMPARE(older.error(), QLockFile::LockFailedError);
    qint64 pid = 0;
    QString host, program;
    // Succeeds only if QLockFile can parse the file, so the order of the fields in
    // FolderLock::contents has to stay one that it understands.
    QVERIFY(older.getLockInfo(&pid, &host, &program));
    QCOMPARE(pid, qint64(::getpid()));
    QCOMPARE(host, kThisHost);
    QCOMPARE(program, program_of(::getpid()));
    QVERIFY(read_file(path).endsWith(lock.token() + '\n'));
}

// Creates a QCoreApplication but no GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_folder_lock)
#include "tst_folder_lock.moc"
