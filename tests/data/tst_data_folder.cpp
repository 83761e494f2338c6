// The data folder of a program folder that cannot be written: the first start's copy into the
// user's folder is whole or absent (a disk that fills up, a sync that fails, a start killed
// halfway leave no folder, say so once, keep nothing and copy again at the next start), the
// staging folders that killed starts left are removed while one that another starting copy
// is filling is not, and the home comes from the password database when HOME is not set.
//
// The faults come from the library preloaded by ctest (fault_shim.cpp): a full disk after a
// number of writes, a failing sync, a kill, a file system without locks, the password
// database's answer.

#include "data/data_folder.h"
#include "data/store.h"
#include "platform/wording.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QtTest>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <optional>

using namespace testing;

namespace {

const QString kTool = QStringLiteral(KANJI_STORE_TOOL);

bool shim_loaded()
{
    return ::dlsym(RTLD_DEFAULT, "kanji_fault_shim_loaded") != nullptr;
}

void reset_write_count()
{
    if (auto* count = static_cast<long*>(::dlsym(RTLD_DEFAULT, "kanji_fault_shim_file_writes")))
        *count = 0;
}

// Sets (or, given nullopt, removes) environment variables for a while.
class Environment {
public:
    Environment& set(const char* name, std::optional<QByteArray> value)
    {
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
        return *this;
    }
    ~Environment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            it->second ? qputenv(it->first, *it->second) : qunsetenv(it->first);
    }

private:
    QList<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

// Every file below `folder` with its bytes, by its path inside it.
QMap<QString, QByteArray> files_below(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files.insert(QDir(folder).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : "?");
    }
    return files;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A system-wide install: the program, a bundled set, and the nine data files of a family
// with three learners, in a folder this process cannot write.
class Install {
public:
    explicit Install(TestFolder& dir) : m_program(dir.subfolder("program"))
    {
        dir.write("program/yomisettei.dat", sjis("\"app_path\",\"ＭＳ 明朝\",#FALSE#,#FALSE#\r\n"));
        dir.write("program/kanji23.dat", sjis("1\r\n\"\"\r\n\"26/12/01\"\r\n\"３年\"\r\n\"よむ,01\"\r\n\"50点\"\r\n"));
        dir.write("program/kanji23.kan", sjis("1\r\n\"湖\",0,0,1,1\r\n"));
        dir.write("program/k3siyou.dat", sjis(" 3 \r\nたろう\r\nはなこ\r\nじろう\r\n"));
        for (const QString& name : {QStringLiteral("たろう"), QStringLiteral("はなこ")}) {
            dir.write("program/k3" + name + ".dat",
                      sjis("1\r\n\"" + name + "\"\r\n\"26/12/02\"\r\n\"３年\"\r\n\"かく,01\"\r\n\"80点\"\r\n"));
            dir.write("program/k3" + name + ".kan", sjis("1\r\n\"池\",1,0,0,0\r\n"));
        }
        dir.write("program/k3じろう.dat", sjis(" 0 \r\n"));
        dir.write("program/01がっこう.ka3", sjis("0\r\n\"みずうみ\",\"湖\",1,4\r\n"));
        m_installed = files_below(m_program);
        m_data_files = m_installed;
        m_data_files.remove(QStringLiteral("01がっこう.ka3"));
        m_read_only = std::make_unique<ReadOnlyFolder>(m_program);
    }
    bool read_only() const { return m_read_only->held(); }
    const QString& program() const { return m_program; }
    const QMap<QString, QByteArray>& installed() const { return m_installed; }
    const QMap<QString, QByteArray>& data_files() const { return m_data_files; }

private:
    QString m_program;
    QMap<QString, QByteArray> m_installed;
    QMap<QString, QByteArray> m_data_files;
    std::unique_ptr<ReadOnlyFolder> m_read_only;
};

QString seed_failed_message(const QString& folder)
{
    return QStringLiteral("成績や設定をしまうフォルダを作れませんでした。\r") + folder
        + QStringLiteral("\rディスクがいっぱいなのかもしれません。\r\r"
                         "学習はできますが、成績や学習者、設定は記録されません。\r"
                         "ディスクの空きをふやしてから、もう一度起動してください。");
}

const QString kNoHomeMessage = QStringLiteral(
    "成績や設定をしまうフォルダが決められません。\r"
    "このユーザーにはホームフォルダがありません。\r\r"
    "学習はできますが、成績や学習者、設定は記録されません。\r"
    "記録するには、ホームフォルダのあるユーザーで使ってください。");

} // namespace

class tst_data_folder : public QObject {
    Q_OBJECT
private slots:
    void init();

    void failed_seeding_leaves_no_folder_data();
    void failed_seeding_leaves_no_folder();
    void killed_start_is_tidied_and_copied_again();
    void copies_starting_at_once_share_one_folder();
    void staging_folders_beside_the_data_folder_data();
    void staging_folders_beside_the_data_folder();
    void home_from_the_password_database_data();
    void home_from_the_password_database();
    void no_home_keeps_nothing_data();
    void no_home_keeps_nothing();
};

void tst_data_folder::init()
{
    if (!shim_loaded())
        QSKIP("the fault library is not preloaded (run through ctest)");
}

void tst_data_folder::failed_seeding_leaves_no_folder_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QByteArray>("value");
    // The nine data files are copied in the order of their names, one write each.
    QTest::addRow("disk full at the first copy") << QByteArray("KANJI_ENOSPC_AFTER_WRITES") << QByteArray("0");
    QTest::addRow("disk full once the learner list is copied") << QByteArray("KANJI_ENOSPC_AFTER_WRITES") << QByteArray("1");
    QTest::addRow("disk full at the ninth copy") << QByteArray("KANJI_ENOSPC_AFTER_WRITES") << QByteArray("8");
    QTest::addRow("a copy's sync fails") << QByteArray("KANJI_FAIL_FDATASYNC") << QByteArray("1");
    QTest::addRow("the staging folder's sync fails") << QByteArray("KANJI_FAIL_FSYNC") << QByteArray("1");
}

// The copy fails on the way: no data folder is put in place and no staging folder is left,
// the user is told once, the program folder's learners and results are shown and nothing is
// written anywhere. Once the fault is gone, the next start copies every file.
void tst_data_folder::failed_seeding_leaves_no_folder()
{
    QFETCH(QByteArray, fault);
    QFETCH(QByteArray, value);
    TestFolder dir;
    const Install install(dir);
    if (!install.read_only())
        QSKIP("this file system lets the test process write every folder");
    const QString root = dir.file("home/.local/share");
    const QString mine = root + QStringLiteral("/kanji3");
    {
        reset_write_count();
        Environment faulty;
        faulty.set(fault.constData(), value);
        data::Store store(install.program(), root);
        faulty.set(fault.constData(), std::nullopt);

        QVERIFY(!store.writable());
        QCOMPARE(store.folder_problem(), data::FolderProblem::SeedFailed);
        QCOMPARE(platform::nothing_kept_text(store.folder_problem(), store.program_folder(), store.user_folder()), seed_failed_message(mine));
        QCOMPARE(entries(root), QStringList());
        QCOMPARE(store.data_folder(), install.program());
        QCOMPARE(store.read_roster().names, (QStringList{"たろう", "はなこ", "じろう"}));
        QCOMPARE(store.read_results(QStringLiteral("はなこ")).records.size(), 1);
        const data::LearnerOutcome added = store.add_learner(QStringLiteral("さぶろう"));
        QCOMPARE(added.kind, data::LearnerOutcome::Kind::Failed);
        QVERIFY(!added.notes.isEmpty());
        QCOMPARE(files_below(install.program()), install.installed());
        QCOMPARE(entries(root), QStringList());
    }
    const data::Store again(install.program(), root);
    QVERIFY(again.writable());
    QCOMPARE(again.folder_problem(), data::FolderProblem::None);
    QCOMPARE(again.data_folder(), mine);
    QCOMPARE(entries(root), QStringList{"kanji3"});
    QCOMPARE(files_below(mine), install.data_files());
}

// A start killed while copying leaves its staging folder, holding copies of the learners'
// results; the next start removes it and copies every file into a folder of its own.
void tst_data_folder::killed_start_is_tidied_and_copied_again()
{
    TestFolder dir;
    const Install install(dir);
    if (!install.read_only())
        QSKIP("this file system lets the test process write every folder");
    const QString root = dir.file("home/.local/share");
    QProcess start;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root);
    environment.insert(QStringLiteral("KANJI_KILL_AFTER_WRITES"), QStringLiteral("4"));
    start.setProcessEnvironment(environment);
    start.start(kTool, {install.program(), QStringLiteral("learners"), QStringLiteral("x"), QStringLiteral("0")});
    QVERIFY(start.waitForStarted());
    start.closeWriteChannel();
    QVERIFY(start.waitForFinished(60000));
    QCOMPARE(start.exitStatus(), QProcess::CrashExit);

    const QStringList left = entries(root);
    QCOMPARE(left.size(), 1);
    QVERIFY2(left[0].startsWith(QStringLiteral("kanji3.seed-")), qPrintable(left[0]));
    const auto copied = files_below(root + u'/' + left[0]);
    QVERIFY(copied.contains(QStringLiteral("k3siyou.dat")));
    QCOMPARE(copied.value(QStringLiteral("k3siyou.dat")), install.data_files().value("k3siyou.dat"));

    const data::Store next(install.program(), root);
    QVERIFY(next.writable());
    QCOMPARE(entries(root), QStringList{"kanji3"});
    QCOMPARE(files_below(root + QStringLiteral("/kanji3")), install.data_files());
}

// Four copies of the program started at once on a first start: each copies into a staging
// folder of its own, one of them is put in place and every copy uses it; none removes the
// staging folder another is filling, and none is left.
void tst_data_folder::copies_starting_at_once_share_one_folder()
{
    for (int round = 0; round < 5; ++round) {
        TestFolder dir;
        const Install install(dir);
        if (!install.read_only())
            QSKIP("this file system lets the test process write every folder");
        const QString root = dir.file("home/.local/share");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), root);
        std::vector<std::unique_ptr<QProcess>> copies;
        const QStringList prefixes{"あ", "い", "う", "え"};
        for (const QString& prefix : prefixes) {
            auto copy = std::make_unique<QProcess>();
            copy->setProcessEnvironment(environment);
            copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            copy->start(kTool, {install.program(), QStringLiteral("learners"), prefix, QStringLiteral("1")});
            copies.push_back(std::move(copy));
        }
        for (auto& copy : copies) {
            QVERIFY(copy->waitForStarted());
            copy->closeWriteChannel();
        }
        for (auto& copy : copies) {
            QVERIFY(copy->waitForFinished(60000));
            QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
            QCOMPARE(copy->exitCode(), 0);  // its learner was added: its folder could be written
        }
        QCOMPARE(entries(root), QStringList{"kanji3"});
        data::Store after(install.program(), root);
        QStringList names = after.read_roster().names;
        QCOMPARE(names.mid(0, 3), (QStringList{"たろう", "はなこ", "じろう"}));
        names = names.mid(3);
        names.sort();
        QCOMPARE(names, (QStringList{"あ0", "い0", "う0", "え0"}));
    }
}

void tst_data_folder::staging_folders_beside_the_data_folder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");   // folder (holding a copy), empty (folder), file or link (to a folder elsewhere)
    QTest::addColumn<bool>("locked");    // held by a copy of the program filling it
    QTest::addColumn<bool>("no_locks");  // the file system has no locks
    QTest::addColumn<int>("age");        // seconds since anything was written in it
    QTest::addColumn<bool>("removed");
    QTest::addRow("being filled by another starting copy") << "kanji3.seed-Ab12Cd" << "folder" << true << false << 0 << false;
    QTest::addRow("left by a killed start") << "kanji3.seed-Ab12Cd" << "folder" << false << false << 0 << true;
    QTest::addRow("made a moment ago, not locked yet") << "kanji3.seed-Ab12Cd" << "empty" << false << false << 0 << false;
    QTest::addRow("left empty by a start killed long ago") << "kanji3.seed-Ab12Cd" << "empty" << false << false << 120 << true;
    QTest::addRow("no locks here, written in just now") << "kanji3.seed-x9Y8z7" << "folder" << false << true << 5 << false;
    QTest::addRow("no locks here, untouched for two minutes") << "kanji3.seed-x9Y8z7" << "folder" << false << true << 120 << true;
    QTest::addRow("a file of that name") << "kanji3.seed-Ab12Cd" << "file" << false << false << 120 << false;
    QTest::addRow("a link to a folder elsewhere") << "kanji3.seed-Ab12Cd" << "link" << false << false << 120 << false;
    QTest::addRow("a name of the user's own") << "kanji3.seed-old" << "folder" << false << false << 120 << false;
    QTest::addRow("another program's") << "kanji4.seed-Ab12Cd" << "folder" << false << false << 120 << false;
}

// At every start: what the staging folders beside the data folder become, and the data
// folder itself stays as it is.
void tst_data_folder::staging_folders_beside_the_data_folder()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, locked);
    QFETCH(bool, no_locks);
    QFETCH(int, age);
    QFETCH(bool, removed);
    TestFolder dir;
    const Install install(dir);
    if (!install.read_only())
        QSKIP("this file system lets the test process write every folder");
    const QString root = dir.file("home/.local/share");
    const QString mine = root + QStringLiteral("/kanji3");
    { const data::Store first(install.program(), root); }
    const auto seeded = files_below(mine);
    QCOMPARE(seeded, install.data_files());

    const QString path = root + u'/' + name;
    if (kind == u"file") {
        dir.write("home/.local/share/" + name, "x");
    } else if (kind == u"link") {
        dir.write(dir.subfolder("elsewhere").section(u'/', -1) + "/k3siyou.dat", "kept");
        QVERIFY(QFile::link(dir.file("elsewhere"), path));
    } else {
        QVERIFY(QDir().mkdir(path));
        if (kind == u"folder")
            dir.write("home/.local/share/" + name + "/k3たろう.dat", "copy");
    }
    const timespec times[2] = {{std::time(nullptr) - age, 0}, {std::time(nullptr) - age, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    int held = -1;
    if (locked) {
        held = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);
    }

    {
        Environment environment;
        if (no_locks)
            environment.set("KANJI_FAIL_FLOCK", "1");
        const data::Store next(install.program(), root);
        QVERIFY(next.writable());
    }
    QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
    if (!removed && kind == u"folder")
        QCOMPARE(dir.read("home/.local/share/" + name + "/k3たろう.dat"), QByteArray("copy"));
    if (kind == u"link")
        QCOMPARE(dir.read("elsewhere/k3siyou.dat"), QByteArray("kept"));
    QCOMPARE(files_below(mine), seeded);
    if (held >= 0) {
        // Its copy of the program gone, the folder goes at the next start.
        ::close(held);
        const data::Store later(install.program(), root);
        QVERIFY(!QFileInfo::exists(path));
    }
}

void tst_data_folder::home_from_the_password_database_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("home");
    QTest::addRow("HOME unset") << false << QByteArray();
    QTest::addRow("HOME empty") << true << QByteArray("");
    QTest::addRow("HOME not an absolute path") << true << QByteArray("home");
}

void tst_data_folder::home_from_the_password_database()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, home);
    TestFolder dir;
    const Install install(dir);
    if (!install.read_only())
        QSKIP("this file system lets the test process write every folder");
    const QString registered = dir.subfolder("registered");
    Environment environment;
    environment.set("XDG_DATA_HOME", std::nullopt).set("HOME", set ? std::optional(home) : std::nullopt).set("KANJI_PASSWD_HOME", QFile::encodeName(registered));
    QCOMPARE(data::home_folder(), registered);
    const data::Store store(install.program());
    QVERIFY(store.writable());
    QCOMPARE(store.data_folder(), registered + QStringLiteral("/.local/share/kanji3"));
    QCOMPARE(files_below(store.data_folder()), install.data_files());
}

void tst_data_folder::no_home_keeps_nothing_data()
{
    QTest::addColumn<QByteArray>("passwd");  // KANJI_NO_PASSWD, or the home it gives
    QTest::addRow("no entry in the password database") << QByteArray();
    QTest::addRow("the entry's home is the root folder") << QByteArray("/");
    QTest::addRow("the entry's home is not there") << QByteArray("/nonexistent-kanji3-home");
}

// Without HOME, XDG_DATA_HOME or a home in the password database, no folder is made anywhere
// (not "/.local/share/kanji3"): the program says once that nothing can be kept.
void tst_data_folder::no_home_keeps_nothing()
{
    QFETCH(QByteArray, passwd);
    TestFolder dir;
    const Install install(dir);
    if (!install.read_only())
        QSKIP("this file system lets the test process write every folder");
    const bool root_had_local = QFileInfo::exists(QStringLiteral("/.local"));
    Environment environment;
    environment.set("XDG_DATA_HOME", std::nullopt).set("HOME", std::nullopt);
    if (passwd.isEmpty())
        environment.set("KANJI_NO_PASSWD", "1");
    else
        environment.set("KANJI_PASSWD_HOME", passwd);
    QCOMPARE(data::home_folder(), QString());
    QCOMPARE(data::default_user_data_root(), QString());
    const data::Store store(install.program());
    QVERIFY(!store.writable());
    QCOMPARE(store.folder_problem(), data::FolderProblem::NoHome);
    QCOMPARE(platform::nothing_kept_text(store.folder_problem(), store.program_folder(), store.user_folder()), kNoHomeMessage);
    QCOMPARE(store.data_folder(), install.program());
    QCOMPARE(QFileInfo::exists(QStringLiteral("/.local")), root_had_local);
    QCOMPARE(files_below(install.program()), install.installed());

    // XDG_DATA_HOME alone is enough.
    const QString xdg = dir.file("xdg");
    environment.set("XDG_DATA_HOME", QFile::encodeName(xdg));
    const data::Store with_xdg(install.program());
    QVERIFY(with_xdg.writable());
    QCOMPARE(with_xdg.data_folder(), xdg + QStringLiteral("/kanji3"));
}

QTEST_GUILESS_MAIN(tst_data_folder)
#include "tst_data_folder.moc"
