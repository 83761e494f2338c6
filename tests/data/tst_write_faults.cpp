// The writers when writing goes wrong: the folder read-only, the file's place taken by a
// folder, the disk full, a write error at a chosen byte, and the process killed at a chosen
// byte. After each, the old file is whole, the writer reported the failure, and once the
// fault is gone the same writer works again. The windows that write the results and the
// learner list meet the first three faults too: they tell the user and change nothing.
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
#include "learners/frmsiyousya.h"
#include "learners/learner_list.h"
#include "problems/problem_file.h"
#include "records/frmkekka.h"
#include "records/results_file.h"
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
        {"results_file", QStringLiteral("kanji23.dat"),
         [](const QString& folder, bool fresh) {
             QList<records::Record> table;
             for (int i = 0; i < (fresh ? records::kMaxRecords : 3); ++i)
                 table.append({fresh ? QStringLiteral("たろう") : QString(),
                               QStringLiteral("26/12/%1").arg(i % 28 + 1, 2, 10, QChar(u'0')),
                               QStringLiteral("３年"), QStringLiteral("かく,もんだい%1").arg(i),
                               QStringLiteral("%1点").arg(i % 11 * 10)});
             return records::write_results(QDir(folder).filePath(QStringLiteral("kanji23.dat")), table)
                 == core::WriteError::None;
         }},
        {"learner_list", QString::fromLatin1(learners::kLearnerListFile),
         [](const QString& folder, bool fresh) {
             QStringList names;
             for (int i = 0; i < (fresh ? 200 : 2); ++i)
                 names << (fresh ? QStringLiteral("がくしゅうしゃ%1").arg(i) : QStringLiteral("はなこ%1").arg(i));
             const QString path = QDir(folder).filePath(QString::fromLatin1(learners::kLearnerListFile));
             return learners::write_learner_list(path, names) == core::WriteError::None;
         }},
        // A new learner's empty results file, in the place of a table that was there.
        {"empty_results", QStringLiteral("k3たろう.dat"),
         [](const QString& folder, bool fresh) {
             const QString path = QDir(folder).filePath(QStringLiteral("k3たろう.dat"));
             if (fresh)
                 return records::write_empty_results(path) == core::WriteError::None;
             return records::write_results(path, {{QStringLiteral("たろう"), QStringLiteral("26/12/19"),
                                                   QStringLiteral("３年"), QStringLiteral("かく,もんだい1"),
                                                   QStringLiteral("90点")}})
                 == core::WriteError::None;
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

enum class Fault { ReadOnly, FileIsFolder, DiskFull };

// What the user does in a window that writes: done once while the fault lasts and once
// after; `ok` checks the folder after the action succeeded, `kept` telling whether the
// files from before the fault are still there.
struct WindowAction {
    const char* name;
    QString faulted_file; // the file whose place a folder takes
    std::function<void(testing::FakeServices&)> act;
    std::function<bool(const QString& folder, bool kept)> ok;
};

const QString kShared = QStringLiteral("kanji23.dat");
const QString kList = QString::fromLatin1(learners::kLearnerListFile);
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
        {"record a run", kShared,
         [](testing::FakeServices&) {
             core::AppState& s = core::app_state();
             s.record_pending = true;
             delete new frmkekka; // the score screen's hidden load appends and writes
             s.record_pending = false;
         },
         [](const QString& folder, bool kept) {
             const records::ResultsRead read = records::read_results(QDir(folder).filePath(kShared));
             return read.status == records::ReadStatus::Ok && read.records.size() == (kept ? 4 : 1)
                 && read.records.last()[4] == QStringLiteral("70点")
                 && (!kept || read.records[2][4] == QStringLiteral("30点"));
         }},
        {"erase the results", kShared,
         [](testing::FakeServices& services) {
             auto* window = new frmkekka;
             services.answers.enqueue(platform::Answer::Yes);
             window->cmdkesu->click();
             delete window;
         },
         [](const QString& folder, bool) { return file_bytes(QDir(folder).filePath(kShared)) == "0\r\n"; }},
        {"add a learner", kList,
         [](testing::FakeServices&) {
             auto* window = new frmsiyousya;
             window->Option3->click();
             window->Text1->setText(QStringLiteral("たろう"));
             window->Command2->click();
             delete window;
         },
         [](const QString& folder, bool kept) {
             const QDir dir(folder);
             const QStringList hanako{QStringLiteral("はなこ")};
             return learners::read_learner_list(dir.filePath(kList))
                     == (kept ? hanako : QStringList()) + QStringList{QStringLiteral("たろう")}
                 && file_bytes(dir.filePath(kTaro)) == " 0 \r\n";
         }},
        // With a folder in the results file's place the list is written and the results file
        // cannot be deleted: that is its own message, not a fault of a writer.
        {"delete a learner", QString(),
         [](testing::FakeServices& services) {
             auto* window = new frmsiyousya;
             services.answers.enqueue(platform::Answer::Yes);
             window->cmddel->click();
             delete window;
         },
         [](const QString& folder, bool) {
             const QDir dir(folder);
             return learners::read_learner_list(dir.filePath(kList)).isEmpty() && !dir.exists(kHanako);
         }},
    };
    return list;
}

QString expected_message(const QString& action, Fault fault)
{
    const bool folder = fault == Fault::FileIsFolder;
    if (action == QLatin1String("record a run"))
        return folder ? QStringLiteral("成績のファイル「kanji23.dat」が読めません。\r"
                                       "ファイルはそのままにしてあります。\r"
                                       "このままでは成績を記録できません。")
                      : QStringLiteral("成績のファイル「kanji23.dat」に書きこめませんでした。\r"
                                       "成績は保存されていません。");
    if (action == QLatin1String("erase the results"))
        return folder ? QStringLiteral("成績のファイルが読めないので、消すことができません。")
                      : QStringLiteral("成績のファイル「kanji23.dat」に書きこめませんでした。\r"
                                       "成績は消えていません。");
    if (action == QLatin1String("add a learner"))
        return folder ? QStringLiteral("学習者のリスト「k3siyou.dat」に書きこめませんでした。\r"
                                       "学習者はふえていません。")
                      : QStringLiteral("学習者の成績のファイルを作れませんでした。\r"
                                       "学習者はふえていません。");
    return QStringLiteral("学習者のリスト「k3siyou.dat」に書きこめませんでした。\r"
                          "学習者は消えていません。");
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
    // The write goes to an unnamed temporary file where the file system has them, so the
    // killed write leaves nothing; elsewhere a named one with the bytes it had got to.
    for (const QString& left : others(folder.path(), {w.file}))
        QCOMPARE(file_bytes(folder.file(left)), fresh.left(limit));

    QVERIFY(w.write(folder.path(), true));
    QCOMPARE(file_bytes(folder.file(w.file)), fresh);
}

void WriteFaultsTest::window_tells_and_keeps_the_files_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<Fault>("fault");
    for (std::size_t a = 0; a < window_actions().size(); ++a) {
        const WindowAction& action = window_actions()[a];
        QTest::addRow("%s, read-only folder", action.name) << int(a) << Fault::ReadOnly;
        if (!action.faulted_file.isEmpty())
            QTest::addRow("%s, %s replaced by a folder", action.name, qPrintable(action.faulted_file))
                << int(a) << Fault::FileIsFolder;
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
    if (fault != Fault::FileIsFolder && !folder.mount_memory(fault == Fault::DiskFull ? 64 * 1024 : 1 << 20)
        && (fault == Fault::DiskFull || ::geteuid() == 0))
        QSKIP("no small file system can be mounted here");
    core::set_program_folder(folder.path());
    testing::FakeServices services;
    core::AppState& s = core::app_state();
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
    switch (fault) {
    case Fault::ReadOnly:
        QVERIFY(::geteuid() == 0 ? folder.remount_read_only(true)
                                 : QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        break;
    case Fault::FileIsFolder:
        QVERIFY(files.remove(a.faulted_file) && files.mkdir(a.faulted_file));
        QVERIFY(put(a.faulted_file + QStringLiteral("/inside.txt"), "kept"));
        break;
    case Fault::DiskFull:
        QVERIFY(folder.fill());
        break;
    }
    const auto before = files_below(folder.path());

    a.act(services);
    QVERIFY2(!services.messages.isEmpty(), "the user was not told");
    QCOMPARE(services.messages.last().text, expected_message(QLatin1String(a.name), fault));
    QCOMPARE(files_below(folder.path()), before);
    const bool kept = fault != Fault::FileIsFolder;
    QVERIFY(!a.ok(folder.path(), kept));

    // The fault gone, the same action works.
    switch (fault) {
    case Fault::ReadOnly:
        QVERIFY(::geteuid() == 0 ? folder.remount_read_only(false)
                                 : QFile::setPermissions(folder.path(),
                                                         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        break;
    case Fault::FileIsFolder:
        QVERIFY(QDir(files.filePath(a.faulted_file)).removeRecursively());
        break;
    case Fault::DiskFull:
        QVERIFY(files.remove(QStringLiteral("filler")));
        break;
    }
    const qsizetype told = services.messages.size();
    a.act(services);
    for (qsizetype i = told; i < services.messages.size(); ++i)
        QCOMPARE(services.messages[i].buttons, platform::Buttons::YesNo); // only the question
    QVERIFY(a.ok(folder.path(), kept));
    core::set_program_folder(QString());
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
