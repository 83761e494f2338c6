// The writers when writing goes wrong: the folder read-only, the file's place taken by a
// folder, the disk full, a write error at a chosen byte, the disk refusing to sync, and the
// process killed at a chosen byte or just before the rename. After each, the old file is
// whole, the writer reported the failure, no temporary file is left once the program starts
// again, and once the fault is gone the same writer works again. The windows that record a
// run, erase the results and add or delete a learner meet a read-only folder and a full
// disk too: they tell the user and change nothing.
//
// Root writes through permission bits, so a read-only folder and a full disk are made as
// small memory file systems in a mount namespace of this process (a read-only remount, a
// size limit), skipped where mounting is not allowed. A write error and a kill at a chosen
// byte come from the file size limit: the kernel refuses the byte at the limit, and a
// child process (this executable re-run) that gets the signal for it is killed there. A
// failing sync and a kill at the rename come from a small library preloaded into the test
// (fault_shim.cpp), switched on by environment variables.

#include "data/app_state.h"
#include "data/data_file.h"
#include "data/store.h"
#include "learners/frmsiyousya.h"
#include "records/frmtokuten.h"
#include "records/frmkekka.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_folder.h"

#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

using namespace testing;

namespace {

constexpr auto kChildFlag = "--write-in-child";

// One writer of the program, writing an old or a new content into a folder.
struct Writer {
    const char* name;
    QString file;
    std::function<bool(const QString& folder, bool fresh)> write;
};

QString problem_sentence(bool fresh, int i)
{
    return fresh ? QStringLiteral("ふかいうみ%1").arg(i) : QStringLiteral("みずうみ%1でおよぐ").arg(i);
}

QList<data::Record> table_of(int count, bool fresh)
{
    QList<data::Record> table;
    for (int i = 0; i < count; ++i)
        table.append({fresh ? QStringLiteral("たろう") : QString(),
                      QStringLiteral("26/12/%1").arg(i % 28 + 1, 2, 10, QChar(u'0')),
                      QStringLiteral("３年"), QStringLiteral("かく,もんだい%1").arg(i),
                      QStringLiteral("%1点").arg(i % 11 * 10)});
    return table;
}

bool written(const QString& folder, const QString& name, const QString& text)
{
    return data::write_text_file(QDir(folder).filePath(name), text) == data::WriteError::None;
}

const std::vector<Writer>& writers()
{
    static const std::vector<Writer> list{
        {"data_file", QStringLiteral("data.dat"),
         [](const QString& folder, bool fresh) {
             QString text;
             for (int i = 0; i < (fresh ? 400 : 3); ++i)
                 text += fresh ? QStringLiteral("\"新しい行%1\",\"深\",1,2\r\n").arg(i)
                               : QStringLiteral("\"古い行%1\"\r\n").arg(i);
             return written(folder, QStringLiteral("data.dat"), text);
         }},
        {"problem_file", QStringLiteral("set.ka3"),
         [](const QString& folder, bool fresh) {
             data::ProblemSet set;
             set.mondai_last = 9;
             for (int i = 0; i < data::kProblemSlots; ++i) {
                 set.mondai_text[i] = problem_sentence(fresh, i);
                 set.mondai_kanji[i] = fresh ? QStringLiteral("深") : QStringLiteral("湖");
                 set.mondai_pos[i] = 1;
                 set.mondai_len[i] = fresh ? 2 : 4;
             }
             return written(folder, QStringLiteral("set.ka3"), *data::problem_set_text(set));
         }},
        {"settings_file", QString::fromLatin1(data::kSettingsFileName),
         [](const QString& folder, bool fresh) {
             const data::Settings settings =
                 fresh ? data::Settings{QStringLiteral("/home/sensei/もんだい"), QStringLiteral("IPAGothic"), true, true}
                       : data::Settings{};
             return written(folder, QString::fromLatin1(data::kSettingsFileName), *data::settings_text(settings));
         }},
        {"results_file", QStringLiteral("kanji23.dat"),
         [](const QString& folder, bool fresh) {
             return written(folder, QStringLiteral("kanji23.dat"),
                            data::results_text(table_of(fresh ? data::kMaxRecords : 3, fresh)));
         }},
        {"learner_list", QString::fromLatin1(data::kLearnerListFile),
         [](const QString& folder, bool fresh) {
             QStringList names;
             for (int i = 0; i < (fresh ? 200 : 2); ++i)
                 names << (fresh ? QStringLiteral("がくしゅうしゃ%1").arg(i) : QStringLiteral("はなこ%1").arg(i));
             return written(folder, QString::fromLatin1(data::kLearnerListFile), *data::roster_text(names));
         }},
        // A new learner's empty results file, in the place of a table that was there.
        {"empty_results", QStringLiteral("k3たろう.dat"),
         [](const QString& folder, bool fresh) {
             return written(folder, QStringLiteral("k3たろう.dat"),
                            fresh ? data::empty_results_text() : data::results_text(table_of(1, false)));
         }},
    };
    return list;
}

const Writer& writer_named(const QString& name)
{
    for (const Writer& w : writers())
        if (name == QLatin1String(w.name))
            return w;
    qFatal("no writer %s", qPrintable(name));
}

QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything in `folder` but `keep`.
QStringList others(const QString& folder, const QStringList& keep)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& k : keep)
        names.removeAll(k);
    return names;
}

bool g_can_mount = false;

// The fault library (fault_shim.cpp) is preloaded by ctest: a failing sync, a kill at rename.
bool shim_loaded()
{
    return ::dlsym(RTLD_DEFAULT, "kanji_fault_shim_loaded") != nullptr;
}

// A new start of the program in `folder` removes what a killed write of a data file left;
// only the file itself stays.
void expect_tidy_after_restart(const Writer& w, const QString& folder)
{
    if (!data::Store::is_data_file(w.file))
        return;  // a file of no name the program keeps is not the program's to tidy
    const data::Store restarted(folder);
    QCOMPARE(others(folder, {w.file}), QStringList());
}

// A temporary folder, optionally a small memory file system of its own.
class FaultFolder {
public:
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return QDir(path()).filePath(name); }

    bool mount_memory(qint64 bytes)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = g_can_mount
            && ::mount("kanji-test", QFile::encodeName(path()).constData(), "tmpfs", 0, options.constData()) == 0;
        return m_mounted;
    }
    // Fills every free block of the folder's file system with the file "filler".
    bool fill()
    {
        const QByteArray filler_path = QFile::encodeName(file(QStringLiteral("filler")));
        const int fd = ::open(filler_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), block.size()) > 0) {
        }
        ::close(fd);
        return true;
    }
    bool remount_read_only(bool read_only)
    {
        const unsigned long flags = MS_REMOUNT | (read_only ? MS_RDONLY : 0);
        return ::mount(nullptr, QFile::encodeName(path()).constData(), nullptr, flags, nullptr) == 0;
    }
    ~FaultFolder()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Re-runs this executable to write `writer`'s new content into `folder` with the file size
// limited to `limit` bytes; past the limit the child is killed (`kill`) or its write fails.
// Returns the wait status.
int write_in_child(const QString& writer, const QString& folder, qint64 limit, bool kill)
{
    const QByteArray exe = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray args[] = {exe, kChildFlag, writer.toUtf8(), QFile::encodeName(folder),
                               QByteArray::number(limit), kill ? "kill" : "error"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        char* argv[] = {const_cast<char*>(args[0].constData()), const_cast<char*>(args[1].constData()),
                        const_cast<char*>(args[2].constData()), const_cast<char*>(args[3].constData()),
                        const_cast<char*>(args[4].constData()), const_cast<char*>(args[5].constData()),
                        nullptr};
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

void kill_self(int) { ::kill(::getpid(), SIGKILL); }

// The child's side of write_in_child: 0 when the write succeeded, 1 when it was reported
// failed.
int child_main(char** argv)
{
    const QString writer = QString::fromUtf8(argv[2]);
    const QString folder = QFile::decodeName(argv[3]);
    const rlim_t limit = static_cast<rlim_t>(QByteArray(argv[4]).toLongLong());
    const bool kill = qstrcmp(argv[5], "kill") == 0;
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::signal(SIGXFSZ, kill ? kill_self : SIG_IGN);
    rlimit size{};
    ::getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &size);
    return writer_named(writer).write(folder, true) ? 0 : 1;
}

// Every file below `folder` but the filler of a full disk, with its bytes.
QMap<QString, QByteArray> files_below(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() != QLatin1String("filler"))
            files.insert(path, file_bytes(path));
    }
    return files;
}

enum class Fault { ReadOnly, DiskFull };

// What the user does in a window that writes: done once while the fault lasts and once
// after; `ok` checks the folder after the action succeeded.
struct WindowAction {
    const char* name;
    QString consequence;  // what the message says did not happen
    std::function<void(data::Store&, testing::FakeServices&)> act;
    std::function<bool(data::Store&)> ok;
};

const QString kShared = QStringLiteral("kanji23.dat");
const QString kList = QString::fromLatin1(data::kLearnerListFile);
const QString kHanako = QStringLiteral("k3はなこ.dat");
const QString kTaro = QStringLiteral("k3たろう.dat");

QByteArray three_records()
{
    QString text = QStringLiteral("3\r\n");
    for (int i = 1; i <= 3; ++i)
        text += QStringLiteral("\"はなこ\"\r\n\"26/12/0%1\"\r\n\"２年\"\r\n\"かく,もんだい%1\"\r\n\"%2点\"\r\n").arg(i).arg(i * 10);
    return testing::sjis(text);
}

const std::vector<WindowAction>& window_actions()
{
    static const std::vector<WindowAction> list{
        {"record a run", QStringLiteral("成績は保存されていません。"),
         [](data::Store& store, testing::FakeServices&) {
             data::AppState& s = data::app_state();
             s.use_records = true;
             auto* score = new frmtokuten(store);
             score->show();
             QCoreApplication::processEvents();
             delete score;
         },
         [](data::Store& store) {
             const data::ResultsView view = store.read_results(std::nullopt);
             return view.records.size() == 4 && view.records.last()[data::kPoints] == QStringLiteral("70点")
                 && view.records[2][data::kPoints] == QStringLiteral("30点");
         }},
        {"erase the results", QStringLiteral("成績は消えていません。"),
         [](data::Store& store, testing::FakeServices& services) {
             frmkekka window(store, {});
             services.answers.enqueue(platform::Answer::Yes);
             testing::click(&window, "cmdkesu");
         },
         [](data::Store& store) { return QFile(store.data_file(kShared)).size() == 3; }},
        {"add a learner", QStringLiteral("学習者はふえていません。"),
         [](data::Store& store, testing::FakeServices&) {
             frmsiyousya window(store);
             testing::click(&window, "Option3");
             testing::child<QLineEdit>(&window, "Text1")->setText(QStringLiteral("たろう"));
             testing::click(&window, "Command2");
         },
         [](data::Store& store) {
             return store.read_roster().names == QStringList{QStringLiteral("はなこ"), QStringLiteral("たろう")}
                 && file_bytes(store.data_file(kTaro)) == " 0 \r\n";
         }},
        {"delete a learner", QStringLiteral("学習者は消えていません。"),
         [](data::Store& store, testing::FakeServices& services) {
             frmsiyousya window(store);
             services.answers.enqueue(platform::Answer::Yes);
             testing::click(&window, "cmddel");
         },
         [](data::Store& store) {
             return store.read_roster().names.isEmpty() && !QFile::exists(store.data_file(kHanako));
         }},
    };
    return list;
}

} // namespace

class WriteFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void read_only_folder_data() { writer_rows(); }
    void read_only_folder();
    void file_replaced_by_folder_data() { writer_rows(); }
    void file_replaced_by_folder();
    void disk_full_data() { writer_rows(); }
    void disk_full();
    void write_error_at_byte_data();
    void write_error_at_byte();
    void killed_at_byte_data();
    void killed_at_byte();
    void failing_sync_data() { writer_rows(); }
    void failing_sync();
    void killed_before_the_rename_data() { writer_rows(); }
    void killed_before_the_rename();
    void window_tells_and_keeps_the_files_data();
    void window_tells_and_keeps_the_files();

private:
    static void writer_rows();
    // Writes the old content into `folder` and returns its bytes.
    QByteArray write_old(const Writer& w, const QString& folder);
    // The bytes of each writer's new content.
    QHash<QString, QByteArray> m_new;
};

void WriteFaultsTest::initTestCase()
{
    // Mounts made here stay inside this process and vanish with it.
    g_can_mount = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0
        && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!g_can_mount)
        qInfo("mounting is not allowed here: the full disk cases skip, and as root the read-only ones");
    for (const Writer& w : writers()) {
        TestFolder dir;
        QVERIFY(w.write(dir.path(), true));
        m_new[QLatin1String(w.name)] = dir.read(w.file);
        QVERIFY(!m_new[QLatin1String(w.name)].isEmpty());
    }
}

void WriteFaultsTest::writer_rows()
{
    QTest::addColumn<QString>("writer");
    for (const Writer& w : writers())
        QTest::newRow(w.name) << QString::fromLatin1(w.name);
}

QByteArray WriteFaultsTest::write_old(const Writer& w, const QString& folder)
{
    if (!w.write(folder, false))
        return {};
    const QByteArray old = file_bytes(QDir(folder).filePath(w.file));
    if (old == m_new[QLatin1String(w.name)])
        return {};
    return old;
}

void WriteFaultsTest::read_only_folder()
{
    QFETCH(QString, writer);
    const Writer& w = writer_named(writer);
    TestFolder dir;
    FaultFolder folder;
    const bool mounted = folder.mount_memory(1 << 20);
    if (!mounted && ::geteuid() == 0)
        QSKIP("running as root where mounting is not allowed: permissions do not stop writes");
    const QByteArray old = write_old(w, folder.path());
    QVERIFY(!old.isEmpty());

    if (mounted)
        QVERIFY(folder.remount_read_only(true));
    else
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(!w.write(folder.path(), true));
    QCOMPARE(file_bytes(folder.file(w.file)), old);
    QCOMPARE(others(folder.path(), {w.file}), QStringList());

    if (mounted)
        QVERIFY(folder.remount_read_only(false));
    else
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(w.write(folder.path(), true));
    QCOMPARE(file_bytes(folder.file(w.file)), m_new[writer]);
}

void WriteFaultsTest::file_replaced_by_folder()
{
    QFETCH(QString, writer);
    const Writer& w = writer_named(writer);
    TestFolder dir;
    FaultFolder folder;
    QVERIFY(QDir(folder.path()).mkdir(w.file));
    const QString inside = QDir(folder.file(w.file)).filePath(QStringLiteral("inside.txt"));
    QFile f(inside);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("kept") == 4);
    f.close();

    QVERIFY(!w.write(folder.path(), true));
    QVERIFY(QFileInfo(folder.file(w.file)).isDir());
    QCOMPARE(file_bytes(inside), QByteArray("kept"));
    QCOMPARE(others(folder.path(), {w.file}), QStringList());

    QVERIFY(QDir(folder.file(w.file)).removeRecursively());
    QVERIFY(w.write(folder.path(), true));
    QCOMPARE(file_bytes(folder.file(w.file)), m_new[writer]);
}

void WriteFaultsTest::disk_full()
{
    QFETCH(QString, writer);
    const Writer& w = writer_named(writer);
    TestFolder dir;
    FaultFolder folder;
    if (!folder.mount_memory(64 * 1024))
        QSKIP("no small file system can be mounted here");
    const QByteArray old = write_old(w, folder.path());
    QVERIFY(!old.isEmpty());

    QVERIFY(folder.fill());

    QVERIFY(!w.write(folder.path(), true));
    QCOMPARE(file_bytes(folder.file(w.file)), old);
    QCOMPARE(others(folder.path(), {w.file, QStringLiteral("filler")}), QStringList());

    QVERIFY(QFile::remove(folder.file(QStringLiteral("filler"))));
    QVERIFY(w.write(folder.path(), true));
    QCOMPARE(file_bytes(folder.file(w.file)), m_new[writer]);
}

void WriteFaultsTest::write_error_at_byte_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<qint64>("limit");
    for (const Writer& w : writers()) {
        const qint64 size = m_new[QLatin1String(w.name)].size();
        for (qint64 limit : {qint64(0), qint64(1), size / 2, size - 1})
            QTest::addRow("%s at byte %lld of %lld", w.name, limit, size) << QString::fromLatin1(w.name) << limit;
    }
}

void WriteFaultsTest::write_error_at_byte()
{
    QFETCH(QString, writer);
    QFETCH(qint64, limit);
    const Writer& w = writer_named(writer);
    TestFolder dir;
    FaultFolder folder;
    const QByteArray old = write_old(w, folder.path());
    QVERIFY(!old.isEmpty());

    const int status = write_in_child(writer, folder.path(), limit, false);
    QVERIFY2(WIFEXITED(status), "the child did not end by itself");
    QCOMPARE(WEXITSTATUS(status), 1); // the writer reported the failure
    QCOMPARE(file_bytes(folder.file(w.file)), old);
    QCOMPARE(others(folder.path(), {w.file}), QStringList());

    QVERIFY(w.write(folder.path(), true));
    QCOMPARE(file_bytes(folder.file(w.file)), m_new[writer]);
}

void WriteFaultsTest::killed_at_byte_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<qint64>("limit");
    for (const Writer& w : writers()) {
        const qint64 size = m_new[QLatin1String(w.name)].size();
        for (qint64 limit : {qint64(0), qint64(1), qint64(3), size / 2, size - 1, size})
            QTest::addRow("%s at byte %lld of %lld", w.name, limit, size) << QString::fromLatin1(w.name) << limit;
    }
}

void WriteFaultsTest::killed_at_byte()
{
    QFETCH(QString, writer);
    QFETCH(qint64, limit);
    const Writer& w = writer_named(writer);
    const QByteArray& fresh = m_new[writer];
    TestFolder dir;
    FaultFolder folder;
    const QByteArray old = write_old(w, folder.path());
    QVERIFY(!old.isEmpty());

    const int status = write_in_child(writer, folder.path(), limit, true);
    if (limit >= fresh.size()) {
        // The whole content fits: the write completes and replaces the file.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(file_bytes(folder.file(w.file)), fresh);
        QCOMPARE(others(folder.path(), {w.file}), QStringList());
        return;
    }
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the child was not killed");
    QCOMPARE(file_bytes(folder.file(w.file)), old);
    // The killed write leaves its temporary file beside the old one, with the bytes it had
    // got to; the next start of the program removes it.
    for (const QString& left : others(folder.path(), {w.file}))
        QCOMPARE(file_bytes(folder.file(left)), fresh.left(limit));
    expect_tidy_after_restart(w, folder.path());
    QCOMPARE(file_bytes(folder.file(w.file)), old);

    QVERIFY(w.write(folder.path(), true));
    QCOMPARE(file_bytes(folder.file(w.file)), fresh);
}

// The disk does not confirm the data (a failing fdatasync): the write is a failed write.
void WriteFaultsTest::failing_sync()
{
    QFETCH(QString, writer);
    if (!shim_loaded())
        QSKIP("the fault library is not preloaded (run through ctest)");
    const Writer& w = writer_named(writer);
    TestFolder dir;
    FaultFolder folder;
    const QByteArray old = write_old(w, folder.path());
    QVERIFY(!old.isEmpty());
    qputenv("KANJI_FAIL_FDATASYNC", "1");
    const bool wrote = w.write(folder.path(), true);
    qunsetenv("KANJI_FAIL_FDATASYNC");
    QVERIFY(!wrote);
    QCOMPARE(file_bytes(folder.file(w.file)), old);
    QCOMPARE(others(folder.path(), {w.file}), QStringList());
    // The folder's own sync failing after the rename is a failure too.
    qputenv("KANJI_FAIL_FSYNC", "1");
    const bool synced = w.write(folder.path(), true);
    qunsetenv("KANJI_FAIL_FSYNC");
    QVERIFY(!synced);
    QVERIFY(w.write(folder.path(), true));
    QCOMPARE(file_bytes(folder.file(w.file)), m_new[writer]);
}

// Killed with the new file complete but before it is renamed over the old one: the old
// file is whole, and the next start removes the temporary file.
void WriteFaultsTest::killed_before_the_rename()
{
    QFETCH(QString, writer);
    if (!shim_loaded())
        QSKIP("the fault library is not preloaded (run through ctest)");
    const Writer& w = writer_named(writer);
    TestFolder dir;
    FaultFolder folder;
    const QByteArray old = write_old(w, folder.path());
    QVERIFY(!old.isEmpty());
    qputenv("KANJI_KILL_AT_RENAME", "1");
    const int status = write_in_child(writer, folder.path(), RLIM_INFINITY, false);
    qunsetenv("KANJI_KILL_AT_RENAME");
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the child was not killed");
    QCOMPARE(file_bytes(folder.file(w.file)), old);
    const QStringList left = others(folder.path(), {w.file});
    QCOMPARE(left.size(), 1);
    QCOMPARE(file_bytes(folder.file(left[0])), m_new[writer]);
    expect_tidy_after_restart(w, folder.path());
    QCOMPARE(file_bytes(folder.file(w.file)), old);
}

void WriteFaultsTest::window_tells_and_keeps_the_files_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<Fault>("fault");
    for (std::size_t a = 0; a < window_actions().size(); ++a) {
        const WindowAction& action = window_actions()[a];
        QTest::addRow("%s, read-only folder", action.name) << int(a) << Fault::ReadOnly;
        QTest::addRow("%s, disk full", action.name) << int(a) << Fault::DiskFull;
    }
}

void WriteFaultsTest::window_tells_and_keeps_the_files()
{
    QFETCH(int, action);
    QFETCH(Fault, fault);
    const WindowAction& a = window_actions()[std::size_t(action)];
    TestFolder dir;
    FaultFolder folder;
    if (!folder.mount_memory(fault == Fault::DiskFull ? 64 * 1024 : 1 << 20)
        && (fault == Fault::DiskFull || ::geteuid() == 0))
        QSKIP("no small file system can be mounted here");
    testing::FakeServices services;
    data::AppState& s = data::app_state();
    s.score = 7;
    s.study_label = QStringLiteral("かく,もんだい1");

    // Everyone's table of three runs, and the learner はなこ with her own.
    QDir files(folder.path());
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(files.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    QVERIFY(put(kShared, three_records()));
    QVERIFY(put(kHanako, three_records()));
    QVERIFY(put(kList, testing::sjis(QStringLiteral(" 1 \r\nはなこ\r\n"))));
    // The program started while the folder could be written; the fault comes later.
    data::Store store(folder.path(), dir.user_data_root());
    QVERIFY(!store.separate());
    switch (fault) {
    case Fault::ReadOnly:
        QVERIFY(::geteuid() == 0 ? folder.remount_read_only(true)
                                 : QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        break;
    case Fault::DiskFull:
        QVERIFY(folder.fill());
        break;
    }
    const auto before = files_below(folder.path());

    a.act(store, services);
    QVERIFY2(!services.messages.isEmpty(), "the user was not told");
    QCOMPARE(services.messages.last().text,
             QStringLiteral("フォルダ「") + QDir::toNativeSeparators(folder.path())
                 + QStringLiteral("」に書きこめませんでした。\r") + a.consequence);
    QCOMPARE(files_below(folder.path()), before);
    QVERIFY(!a.ok(store));

    // The fault gone, the same action works.
    switch (fault) {
    case Fault::ReadOnly:
        QVERIFY(::geteuid() == 0 ? folder.remount_read_only(false)
                                 : QFile::setPermissions(folder.path(),
                                                         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        break;
    case Fault::DiskFull:
        QVERIFY(files.remove(QStringLiteral("filler")));
        break;
    }
    const qsizetype told = services.messages.size();
    a.act(store, services);
    for (qsizetype i = told; i < services.messages.size(); ++i)
        QCOMPARE(services.messages[i].buttons, platform::Buttons::YesNo); // only the question
    QVERIFY(a.ok(store));
}

int main(int argc, char* argv[])
{
    if (argc == 6 && qstrcmp(argv[1], kChildFlag) == 0)
        return child_main(argv);
    QApplication app(argc, argv);
    WriteFaultsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_write_faults.moc"
