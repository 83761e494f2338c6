// The writers when writing goes wrong: the folder read-only, the file's place taken by a
// folder, the disk full, a write error at a chosen byte, and the process killed at a chosen
// byte. After each, the old file is whole, the writer reported the failure, and once the
// fault is gone the same writer works again.
//
// Root writes through permission bits, so a read-only folder and a full disk are made as
// small memory file systems in a mount namespace of this process (a read-only remount, a
// size limit), skipped where mounting is not allowed. A write error and a kill at a chosen
// byte come from the file size limit: the kernel refuses the byte at the limit, and a
// child process (this executable re-run) that gets the signal for it is killed there.

#include "core/app_state.h"
#include "core/data_file.h"
#include "core/folders.h"
#include "core/settings_store.h"
#include "problems/problem_file.h"
#include "tests/support/test_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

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

const std::vector<Writer>& writers()
{
    static const std::vector<Writer> list{
        {"data_file", QStringLiteral("data.dat"),
         [](const QString& folder, bool fresh) {
             QString text;
             for (int i = 0; i < (fresh ? 400 : 3); ++i)
                 text += fresh ? QStringLiteral("\"新しい行%1\",\"深\",1,2\r\n").arg(i)
                               : QStringLiteral("\"古い行%1\"\r\n").arg(i);
             return core::write_text_file(QDir(folder).filePath(QStringLiteral("data.dat")), text)
                 == core::WriteError::None;
         }},
        {"problem_file", QStringLiteral("set.ka3"),
         [](const QString& folder, bool fresh) {
             core::AppState state;
             state.mondai_last = 9;
             for (int i = 0; i < core::kProblemSlots; ++i) {
                 state.mondai_text[i] = problem_sentence(fresh, i);
                 state.mondai_kanji[i] = fresh ? QStringLiteral("深") : QStringLiteral("湖");
                 state.mondai_pos[i] = 1;
                 state.mondai_len[i] = fresh ? 2 : 4;
             }
             return bool(problems::save_problem_file(QDir(folder).filePath(QStringLiteral("set.ka3")), state));
         }},
        {"settings_file", QString::fromLatin1(core::kSettingsFileName),
         [](const QString& folder, bool fresh) {
             core::set_program_folder(folder);
             core::AppState& s = core::app_state();
             s.font_name = fresh ? QStringLiteral("IPAGothic") : core::kDefaultFontName;
             s.font_bold = s.font_italic = fresh;
             const bool ok = core::store_settings_file(fresh ? QStringLiteral("/home/sensei/もんだい")
                                                             : QStringLiteral("app_path"));
             core::set_program_folder(QString());
             return ok;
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

    // Fill every free block.
    const QByteArray filler_path = QFile::encodeName(folder.file(QStringLiteral("filler")));
    const int fd = ::open(filler_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), block.size()) > 0) {
    }
    ::close(fd);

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
    // The write goes to an unnamed temporary file where the file system has them, so the
    // killed write leaves nothing; elsewhere a named one with the bytes it had got to.
    for (const QString& left : others(folder.path(), {w.file}))
        QCOMPARE(file_bytes(folder.file(left)), fresh.left(limit));

    QVERIFY(w.write(folder.path(), true));
    QCOMPARE(file_bytes(folder.file(w.file)), fresh);
}

int main(int argc, char* argv[])
{
    if (argc == 6 && qstrcmp(argv[1], kChildFlag) == 0)
        return child_main(argv);
    QCoreApplication app(argc, argv);
    WriteFaultsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_write_faults.moc"
