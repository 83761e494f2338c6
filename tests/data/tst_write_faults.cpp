// The writers when writing goes wrong: the folder read-only, the file's place taken by a
// folder, the disk full, a write error at a chosen byte, the disk refusing to sync, and the
// process killed at a chosen byte or just before the rename. After each, the old file is
// whole, the writer reported the failure, no temporary file is left once the program has
// started again and done its maintenance, and once the fault is gone the same writer works
// again. A folder that cannot be synced after the rename is no failure: the file is in
// place. The windows that record a run, name it, erase the results, add or delete a learner
// and keep the typeface meet a read-only folder and a full disk too, through the navigator
// and the store's thread as the program runs them: they tell the user what happened, what
// it means and what to do, and change nothing.
//
// Root writes through permission bits, so a read-only folder and a full disk are made as
// small memory file systems in a mount namespace of this process (a read-only remount, a
// size limit), skipped where mounting is not allowed. A write error and a kill at a chosen
// byte come from the file size limit: the kernel refuses the byte at the limit, and a
// child process (this executable re-run) that gets the signal for it is killed there. A
// failing sync and a kill at the rename come from a small library preloaded into the test
// (fault_shim.cpp), switched on by environment variables.

#include "app/navigator.h"
#include "data/data_file.h"
#include "data/store.h"
#include "data/store_worker.h"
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
             for (int i = 0; i < data::kProblemSlots; ++i)
                 set.problems.append({problem_sentence(fresh, i), fresh ? QStringLiteral("深") : QStringLiteral("湖"),
                                      1, qint16(fresh ? 2 : 4)});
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

// A new start of the program in `folder` removes what a killed write of a data file left,
// in its maintenance after the first frame (the start itself writes nothing); only the file
// itself stays.
void expect_tidy_after_restart(const Writer& w, const QString& folder)
{
    if (!data::Store::is_data_file(w.file))
        return;  // a file of no name the program keeps is not the program's to tidy
    const QStringList left = others(folder, {w.file});
    data::Store restarted(folder);
    QCOMPARE(others(folder, {w.file}), left);
    QVERIFY(restarted.maintain().done);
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

// The program on `folder` as main() starts it: its store on a thread of its own, the
// navigator with a session that keeps results, the title screen.
struct Program {
    Program(const QString& folder, const QString& user_root)
        : worker(std::make_unique<data::Store>(folder, user_root)), navigator(worker, session(), {})
    {
        navigator.start();
    }
    ~Program() { testing::delete_all_windows(); }

    static data::Session session()
    {
        data::Session s;
        s.use_records = true;
        return s;
    }
    // Every change asked of the store answered, and its answer shown.
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!worker.busy(), 20000); }
    template <class W>
    W* window()
    {
        settle();
        return testing::shown_window<W>();
    }

    data::StoreWorker worker;
    Navigator navigator;
};

// What the user does in a window that writes: done once while the fault lasts and once
// after; `change` is the store's operation behind it, asked of a store of its own, whose
// outcome tells which file the fault stopped; `ok` checks the folder after the action
// succeeded.
struct WindowAction {
    const char* name;
    const char* told_over;  // the window the user is told over
    QString title;          // the message's title
    QString consequence;    // what the message says did not happen
    std::function<void(Program&, testing::FakeServices&)> act;
    std::function<data::Outcome(data::Store&)> change;
    std::function<bool(data::Store&)> ok;
};

const QString kShared = QStringLiteral("kanji23.dat");
const QString kList = QString::fromLatin1(data::kLearnerListFile);
const QString kHanako = QStringLiteral("k3はなこ.dat");
const QString kTaro = QStringLiteral("k3たろう.dat");
const QString kProgramTitle = QStringLiteral("もじるん");
const QString kLearnersTitle = QStringLiteral("学習者を決めよう");

QByteArray three_records()
{
    QString text = QStringLiteral("3\r\n");
    for (int i = 1; i <= 3; ++i)
        text += QStringLiteral("\"はなこ\"\r\n\"26/12/0%1\"\r\n\"２年\"\r\n\"かく,もんだい%1\"\r\n\"%2点\"\r\n").arg(i).arg(i * 10);
    return testing::sjis(text);
}

// A writing run over もんだい1 with seven right: what the drill hands over at its end.
data::RunResult a_run()
{
    data::ProblemSet set;
    for (int i = 0; i < data::kProblemSlots; ++i)
        set.problems.append({QStringLiteral("みずうみでおよぐ%1").arg(i), QStringLiteral("湖"), 1, 4});
    return {data::RunPlan::whole_set(data::DrillKind::Writing, set, QStringLiteral("もんだい1.ka3")),
            set.problems, set.problems.mid(7), 7};
}

data::RunRecord record_of(const data::RunResult& run)
{
    QStringList asked, missed;
    for (const data::Problem& p : run.asked)
        asked << p.answer;
    for (const data::Problem& p : run.missed)
        missed << p.answer;
    return {std::nullopt, platform::short_date(), run.plan.study_label, run.score, true, asked, missed};
}

// The learner window open over the title, or opened from it.
frmsiyousya* learners(Program& program)
{
    if (auto* open = testing::shown_window<frmsiyousya>())
        return open;
    testing::click(program.navigator.current(), "cmdsiyosya");
    return program.window<frmsiyousya>();
}

frmkekka* results(Program& program)
{
    testing::click(program.navigator.current(), "cmdseiseki");
    return program.window<frmkekka>();
}

const platform::FontChoice kGothic{QStringLiteral("IPAGothic"), true, false};

const std::vector<WindowAction>& window_actions()
{
    static const std::vector<WindowAction> list{
        {"record a run", "frmtokuten", kProgramTitle, QStringLiteral("成績は保存されていません。"),
         [](Program& program, testing::FakeServices&) {
             // The drill's end: the run is recorded and the score screen opens.
             program.navigator.finish_run(a_run());
             program.settle();
         },
         [](data::Store& store) -> data::Outcome { return store.record_run(record_of(a_run())); },
         [](data::Store& store) {
             const data::ResultsView view = store.read_results(std::nullopt);
             return view.records.size() == 4 && view.records.last()[data::kPoints] == QStringLiteral("70点")
                 && view.records[2][data::kPoints] == QStringLiteral("30点");
         }},
        {"name the run", "frmhyosi", kProgramTitle, QStringLiteral("名前と学年は保存されていません。"),
         [](Program& program, testing::FakeServices&) {
             frmkekka* window = results(program);
             QVERIFY(window);
             testing::child<QLineEdit>(window, "txtnamae")->setText(QStringLiteral("たろう"));
             testing::click(window, "cmdok");
             program.settle();
         },
         [](data::Store& store) {
             return store.rename_record(std::nullopt, data::RecordTarget::last(), QStringLiteral("たろう"),
                                        QStringLiteral("２年"));
         },
         [](data::Store& store) {
             const data::ResultsView view = store.read_results(std::nullopt);
             return view.records.size() == 3 && view.records.last()[data::kName] == QStringLiteral("たろう");
         }},
        {"erase the results", "frmhyosi", kProgramTitle, QStringLiteral("成績は消えていません。"),
         [](Program& program, testing::FakeServices& services) {
             frmkekka* window = results(program);
             QVERIFY(window);
             services.answers.enqueue(platform::Answer::Yes);
             testing::click(window, "cmdkesu");
             program.settle();
         },
         [](data::Store& store) { return store.erase_records(std::nullopt); },
         [](data::Store& store) { return QFile(store.data_file(kShared)).size() == 3; }},
        {"add a learner", "frmsiyousya", kLearnersTitle, QStringLiteral("学習者はふえていません。"),
         [](Program& program, testing::FakeServices&) {
             frmsiyousya* window = learners(program);
             QVERIFY(window);
             // Told that the learner was not added, the user presses 決定 again.
             auto* name = testing::child<QLineEdit>(window, "Text1");
             if (!name->isVisible()) {
                 testing::click(window, "Option3");
                 name->setText(QStringLiteral("たろう"));
             }
             testing::click(window, "Command2");
             program.settle();
         },
         [](data::Store& store) -> data::Outcome { return store.add_learner(QStringLiteral("たろう")); },
         [](data::Store& store) {
             return store.read_roster().names == QStringList{QStringLiteral("はなこ"), QStringLiteral("たろう")}
                 && file_bytes(store.data_file(kTaro)) == " 0 \r\n";
         }},
        {"delete a learner", "frmsiyousya", kLearnersTitle, QStringLiteral("学習者は消えていません。"),
         [](Program& program, testing::FakeServices& services) {
             frmsiyousya* window = learners(program);
             QVERIFY(window);
             services.answers.enqueue(platform::Answer::Yes);
             testing::click(window, "cmddel");
             program.settle();
         },
         [](data::Store& store) -> data::Outcome { return store.delete_learner(QStringLiteral("はなこ")); },
         [](data::Store& store) {
             return store.read_roster().names.isEmpty() && !QFile::exists(store.data_file(kHanako));
         }},
        {"keep the typeface", "frmhyosi", kProgramTitle, QStringLiteral("設定は保存されていません。"),
         [](Program& program, testing::FakeServices& services) {
             services.fonts.enqueue(kGothic);
             testing::trigger(program.navigator.current(), "mnufont");
             program.settle();
         },
         [](data::Store& store) {
             data::Settings settings;
             settings.font_name = kGothic.name;
             settings.font_bold = kGothic.bold;
             return store.write_settings(settings);
         },
         [](data::Store& store) {
             const data::Settings settings = store.read_settings();
             return settings.font_name == kGothic.name && settings.font_bold;
         }},
    };
    return list;
}

// The lines the user reads for `note`, when a read-only folder or a full disk stopped a
// change: the file (or the folder) not written and why, what did not happen, what to do.
// Empty for a note of any other kind.
QStringList told_lines(const data::Note& note, const QString& consequence)
{
    const QString quoted = QStringLiteral("「") + QDir::toNativeSeparators(note.file) + QStringLiteral("」");
    QString subject;
    switch (note.kind) {
    case data::FileKind::Folder:
        subject = QStringLiteral("フォルダ") + quoted;
        break;
    case data::FileKind::Lock:
        subject = quoted;
        break;
    case data::FileKind::Results:
        subject = QStringLiteral("成績のファイル") + quoted;
        break;
    case data::FileKind::Tally:
        subject = QStringLiteral("かんじの記録のファイル") + quoted;
        break;
    case data::FileKind::Roster:
        subject = QStringLiteral("学習者のリスト") + quoted;
        break;
    case data::FileKind::Settings:
        subject = QStringLiteral("設定のファイル") + quoted;
        break;
    case data::FileKind::Pending:
    case data::FileKind::ProblemSet:
        return {};
    }
    switch (note.event) {
    case data::Event::ReadOnly:
        return {subject
                    + (note.detail == u"disk" ? QStringLiteral("は書きこみのできないディスクにあるので、")
                                              : QStringLiteral("に書きこむことが許されていないので、"))
                    + QStringLiteral("書きこめませんでした。"),
                consequence, QStringLiteral("書きこめるフォルダで使うか、コンピュータの管理者にたのんでください。")};
    case data::Event::DiskFull:
        return {QStringLiteral("ディスクがいっぱいなので、") + subject + QStringLiteral("に書きこめませんでした。"),
                consequence, QStringLiteral("いらないファイルを消して、ディスクに空きを作ってください。")};
    default:
        return {};
    }
}

} // namespace

class tst_write_faults : public QObject {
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
    void window_tells_and_keeps_the_files_data() { action_rows(true); }
    void window_tells_and_keeps_the_files();
    void window_action_done_though_the_folder_sync_fails_data() { action_rows(false); }
    void window_action_done_though_the_folder_sync_fails();

private:
    static void writer_rows();
    // Each window action, under each fault when `faults`.
    static void action_rows(bool faults);
    // Writes the old content into `folder` and returns its bytes.
    QByteArray write_old(const Writer& w, const QString& folder);
    // The bytes of each writer's new content.
    QHash<QString, QByteArray> m_new;
};

void tst_write_faults::initTestCase()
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

void tst_write_faults::writer_rows()
{
    QTest::addColumn<QString>("writer");
    for (const Writer& w : writers())
        QTest::newRow(w.name) << QString::fromLatin1(w.name);
}

QByteArray tst_write_faults::write_old(const Writer& w, const QString& folder)
{
    if (!w.write(folder, false))
        return {};
    const QByteArray old = file_bytes(QDir(folder).filePath(w.file));
    if (old == m_new[QLatin1String(w.name)])
        return {};
    return old;
}

void tst_write_faults::read_only_folder()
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

void tst_write_faults::file_replaced_by_folder()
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

void tst_write_faults::disk_full()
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

void tst_write_faults::write_error_at_byte_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<qint64>("limit");
    for (const Writer& w : writers()) {
        const qint64 size = m_new[QLatin1String(w.name)].size();
        for (qint64 limit : {qint64(0), qint64(1), size / 2, size - 1})
            QTest::addRow("%s at byte %lld of %lld", w.name, limit, size) << QString::fromLatin1(w.name) << limit;
    }
}

void tst_write_faults::write_error_at_byte()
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

void tst_write_faults::killed_at_byte_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<qint64>("limit");
    for (const Writer& w : writers()) {
        const qint64 size = m_new[QLatin1String(w.name)].size();
        for (qint64 limit : {qint64(0), qint64(1), qint64(3), size / 2, size - 1, size})
            QTest::addRow("%s at byte %lld of %lld", w.name, limit, size) << QString::fromLatin1(w.name) << limit;
    }
}

void tst_write_faults::killed_at_byte()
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
void tst_write_faults::failing_sync()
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
    // The folder's own sync failing after the rename is no failure: the new file is in
    // place, whole, and nothing is left beside it.
    qputenv("KANJI_FAIL_FSYNC", "1");
    const bool synced = w.write(folder.path(), true);
    qunsetenv("KANJI_FAIL_FSYNC");
    QVERIFY(synced);
    QCOMPARE(file_bytes(folder.file(w.file)), m_new[writer]);
    QCOMPARE(others(folder.path(), {w.file}), QStringList());
    QVERIFY(w.write(folder.path(), true));
    QCOMPARE(file_bytes(folder.file(w.file)), m_new[writer]);
}

// Killed with the new file complete but before it is renamed over the old one: the old
// file is whole, and the next start removes the temporary file.
void tst_write_faults::killed_before_the_rename()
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

void tst_write_faults::action_rows(bool faults)
{
    QTest::addColumn<int>("action");
    QTest::addColumn<Fault>("fault");
    for (std::size_t a = 0; a < window_actions().size(); ++a) {
        const WindowAction& action = window_actions()[a];
        if (!faults) {
            QTest::addRow("%s", action.name) << int(a) << Fault::ReadOnly;
            continue;
        }
        QTest::addRow("%s, read-only folder", action.name) << int(a) << Fault::ReadOnly;
        QTest::addRow("%s, disk full", action.name) << int(a) << Fault::DiskFull;
    }
}

namespace {

// Everyone's table of three runs, and the learner はなこ with her own.
bool put_tables(const QString& folder)
{
    const QDir files(folder);
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(files.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    return put(kShared, three_records()) && put(kHanako, three_records())
        && put(kList, testing::sjis(QStringLiteral(" 1 \r\nはなこ\r\n")));
}

} // namespace

void tst_write_faults::window_tells_and_keeps_the_files()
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
    QVERIFY(put_tables(folder.path()));
    // The program started while the folder could be written; the fault comes later.
    Program program(folder.path(), dir.user_data_root());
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

    a.act(program, services);
    QCOMPARE(files_below(folder.path()), before);
    // What the user reads, line by line, for each note of the change's outcome. A note of a
    // data file names the fault itself; one of the lock (the folder's, or its own file) is
    // read as the lock's outcome words it, whatever made the lock fail.
    const data::Outcome outcome = a.change(store);
    QVERIFY(!outcome.done);
    QCOMPARE(files_below(folder.path()), before);
    QVERIFY(!outcome.notes.isEmpty());
    QList<QStringList> expected;
    for (const data::Note& note : outcome.notes) {
        if (note.kind != data::FileKind::Folder && note.kind != data::FileKind::Lock)
            QCOMPARE(note.event, fault == Fault::ReadOnly ? data::Event::ReadOnly : data::Event::DiskFull);
        expected << told_lines(note, a.consequence);
        QVERIFY2(!expected.last().isEmpty(), qPrintable(testing::told({outcome.change, false, {note}}).join(u' ')));
    }
    QList<QStringList> shown;
    for (const testing::ShownMessage& m : services.messages) {
        if (m.buttons != platform::Buttons::Ok)
            continue;  // the question before a deletion
        shown << m.text.split(u'\r');
        QCOMPARE(m.title, a.title);
        QVERIFY(m.parent && m.parent->isVisible());
        QCOMPARE(m.parent->metaObject()->className(), a.told_over);
    }
    QCOMPARE(shown, expected);
    QVERIFY(!a.ok(store));

    // The fault gone, the same action works.
    switch (fault) {
    case Fault::ReadOnly:
        QVERIFY(::geteuid() == 0 ? folder.remount_read_only(false)
                                 : QFile::setPermissions(folder.path(),
                                                         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        break;
    case Fault::DiskFull:
        QVERIFY(QFile::remove(folder.file(QStringLiteral("filler"))));
        break;
    }
    const qsizetype told = services.messages.size();
    a.act(program, services);
    for (qsizetype i = told; i < services.messages.size(); ++i)
        QCOMPARE(services.messages[i].buttons, platform::Buttons::YesNoDefaultNo); // only the question
    QVERIFY(a.ok(store));
}

// The folder cannot be synced after the new file was renamed into place: the change is
// made, the user is told nothing, and nothing is left to make it a second time, neither
// by this copy nor by the next start's maintenance.
void tst_write_faults::window_action_done_though_the_folder_sync_fails()
{
    QFETCH(int, action);
    if (!shim_loaded())
        QSKIP("the fault library is not preloaded (run through ctest)");
    const WindowAction& a = window_actions()[std::size_t(action)];
    TestFolder dir;
    FaultFolder folder;
    testing::FakeServices services;
    QVERIFY(put_tables(folder.path()));
    Program program(folder.path(), dir.user_data_root());
    qputenv("KANJI_FAIL_FSYNC", "1");
    a.act(program, services);
    qunsetenv("KANJI_FAIL_FSYNC");
    for (const testing::ShownMessage& m : services.messages)
        QCOMPARE(m.buttons, platform::Buttons::YesNoDefaultNo); // only the question
    data::Store store(folder.path(), dir.user_data_root());
    QVERIFY(a.ok(store));
    const QStringList left = others(folder.path(), {kShared, kHanako, kList, kTaro,
                                                    QString::fromLatin1(data::kSharedTallyFile),
                                                    QString::fromLatin1(data::kSettingsFileName)});
    QCOMPARE(left, QStringList());
    QCOMPARE(testing::told(store.maintain()), QStringList());
    QVERIFY(a.ok(store));
    if (qstrcmp(a.name, "record a run") == 0) {
        // The run's answers were counted once.
        const QList<data::TallyEntry> tally = store.read_tally(std::nullopt).entries;
        QCOMPARE(tally.size(), 1);
        QCOMPARE(tally[0].kaki_asked, 10);
        QCOMPARE(tally[0].kaki_missed, 3);
    }
}

int main(int argc, char* argv[])
{
    if (argc == 6 && qstrcmp(argv[1], kChildFlag) == 0)
        return child_main(argv);
    QApplication app(argc, argv);
    tst_write_faults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_write_faults.moc"
