// The per-user settings file (pikorinsoft.ini): a damaged or unreadable one is kept aside and
// told once, the results table's setting never lost without a word; a file that QSettings
// reads only in part counts as damaged; a damaged one that cannot be moved is left alone and
// never written over; every write is checked, and another program's sections stay.
//
// Permissions do not hold root back, so run as root this test runs itself again as the
// unprivileged user "nobody" (where setpriv can); a folder that cannot be written is made
// immutable for root all the same.

#include "data/settings.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using namespace testing;

namespace {

const QString kIni = QStringLiteral(".config/pikorinsoft.ini");

QString moved_aside(const QString& path)
{
    return QStringLiteral("設定のファイル「") + path
        + QStringLiteral("」が読めませんでした。\rこのファイルは「pikorinsoft.ini.old」という名前でのこしてあります。");
}

const QString kRecordsLost = QStringLiteral(
    "成績表を使うかどうかの設定も消えたので、成績表は使わないようになっています。\r"
    "成績表を使うときは、はじめの画面のメニュー「成績表の使用について」から「使用する」をえらんでください。");

QString left_alone(const QString& path)
{
    return QStringLiteral("設定のファイル「") + path + QStringLiteral("」が読めません。\rファイルはそのままにしてあります。");
}

const QString kNotKept = QStringLiteral("この設定は保存されていないので、つぎに起動したときは、もとの設定にもどります。");

// What stands where the file was.
enum class Damage { Bytes, Folder, Fifo, Unreadable };

} // namespace

class tst_user_settings : public QObject {
    Q_OBJECT
private slots:
    void damaged_file_is_kept_aside_and_told_once_data();
    void damaged_file_is_kept_aside_and_told_once();
    void a_file_read_in_part_is_damaged();
    void a_write_keeps_a_damaged_file_aside_first();
    void damaged_file_that_cannot_be_moved_is_never_written_over_data();
    void damaged_file_that_cannot_be_moved_is_never_written_over();
    void a_write_that_fails_is_told();
    void writes_keep_other_sections();
};

void tst_user_settings::damaged_file_is_kept_aside_and_told_once_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("a section header left open") << int(Damage::Bytes) << QByteArray("[password\r\nseiseki_siyou=True\r\n");
    QTest::addRow("a line of a section without =")
        << int(Damage::Bytes) << QByteArray("[password]\r\nseiseki_siyou=True\r\nseiseki\r\n");
    QTest::addRow("a broken line in another program's section")
        << int(Damage::Bytes) << QByteArray("[password]\r\nseiseki_siyou=True\r\n[kanji2]\r\nfont\r\n");
    QTest::addRow("cut short inside a key") << int(Damage::Bytes) << QByteArray("[password]\r\nseiseki_si");
    QTest::addRow("NUL bytes") << int(Damage::Bytes) << QByteArray("[password]\r\nseiseki_siyou=True\r\n\0\0\0\0", 36);
    // Comment lines, which QSettings passes over, past the bound.
    QByteArray large("[password]\r\nseiseki_siyou=True\r\n");
    while (large.size() <= data::kMaxUserSettingsBytes)
        large += ';' + QByteArray(78, 'x') + "\r\n";
    QTest::addRow("larger than the file can be") << int(Damage::Bytes) << large;
    QTest::addRow("a folder in its place") << int(Damage::Folder) << QByteArray();
    QTest::addRow("a FIFO in its place") << int(Damage::Fifo) << QByteArray();
    QTest::addRow("not readable") << int(Damage::Unreadable) << QByteArray("[password]\r\nseiseki_siyou=True\r\n");
}

// The results table was on, the file is damaged: start-up reads the defaults, moves the file
// aside and says that the setting is gone and how to switch it on again; nothing is said the
// next time; switching it on writes a new file.
void tst_user_settings::damaged_file_is_kept_aside_and_told_once()
{
    QFETCH(int, damage);
    QFETCH(QByteArray, bytes);
    TestFolder dir;
    const QString path = dir.file(kIni);
    QCOMPARE(data::user_settings_path(), path);
    switch (Damage(damage)) {
    case Damage::Bytes:
        dir.write(kIni, bytes);
        break;
    case Damage::Unreadable:
        if (::geteuid() == 0)
            QSKIP("running as root, for whom every file is readable");
        dir.write(kIni, bytes);
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        break;
    case Damage::Folder:
        QVERIFY(QDir().mkdir(path));
        dir.write(kIni + "/inside", "kept");
        break;
    case Damage::Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        break;
    }

    const data::UserSettingsRead read = data::read_user_settings();
    QCOMPARE(read.state, data::UserSettingsState::Damaged);
    QCOMPARE(read.values, data::UserSettings{});
    QCOMPARE(testing::told(read.outcome).join(u"\r"), moved_aside(path) + u'\r' + kRecordsLost);
    QVERIFY(!QFileInfo::exists(path));
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(path + ".old").constData(), &st), 0);
    switch (Damage(damage)) {
    case Damage::Unreadable:
        QVERIFY(QFile::setPermissions(path + ".old", QFile::ReadOwner | QFile::WriteOwner));
        [[fallthrough]];
    case Damage::Bytes:
        QCOMPARE(dir.read(kIni + ".old"), bytes);
        break;
    case Damage::Folder:
        QCOMPARE(dir.read(kIni + ".old/inside"), QByteArray("kept"));
        break;
    case Damage::Fifo:
        QVERIFY(S_ISFIFO(st.st_mode));
        break;
    }

    const data::UserSettingsRead again = data::read_user_settings();
    QCOMPARE(again.state, data::UserSettingsState::Missing);
    QCOMPARE(testing::told(again.outcome).join(u"\r"), QString());

    const data::Outcome on = data::write_records_flag(true);
    QVERIFY(on.done);
    QCOMPARE(testing::told(on), QStringList());
    QCOMPARE(dir.read(kIni), QByteArray("[password]\nseiseki_siyou=True\n"));
    QVERIFY(data::read_records_flag());
    QVERIFY(!QFileInfo::exists(path + ".old2"));
}

// A file that QSettings takes keys out of, with an error: "[password" still gives the flag
// True. What it passed over may be what counts, so none of its values is used.
void tst_user_settings::a_file_read_in_part_is_damaged()
{
    TestFolder dir;
    const QByteArray bytes("[password\r\nseiseki_siyou=True\r\n[kanjik]\r\nkonpyuta=False\r\n");
    dir.write(kIni, bytes);
    {
        const QSettings qt(dir.file(kIni), QSettings::IniFormat);
        QCOMPARE(qt.value("password/seiseki_siyou").toString(), QStringLiteral("True"));
        QCOMPARE(qt.status(), QSettings::FormatError);
    }
    // Read for the values alone (the writing drill's look), nothing moves and the defaults come.
    QVERIFY(!data::read_records_flag());
    QCOMPARE(data::read_writing_helps(), data::WritingHelps{});
    QVERIFY(!data::read_records_flag());
    QCOMPARE(dir.read(kIni), bytes);

    const data::UserSettingsRead read = data::read_user_settings();
    QCOMPARE(read.state, data::UserSettingsState::Damaged);
    QCOMPARE(read.values, data::UserSettings{});
    QCOMPARE(dir.read(kIni + ".old"), bytes);
}

// The file is damaged after start-up: the first write keeps it aside, says so, and says that
// the results table's setting went with it unless that is what is written.
void tst_user_settings::a_write_keeps_a_damaged_file_aside_first()
{
    TestFolder dir;
    const QString path = dir.file(kIni);
    const QByteArray damaged("[password]\r\nseiseki_siyou=True\r\nbroken\r\n");
    dir.write(kIni, damaged);
    const data::Outcome helps = data::write_writing_helps({true, false});
    QVERIFY(helps.done);
    QCOMPARE(testing::told(helps), QStringList{moved_aside(path) + u'\r' + kRecordsLost});
    QCOMPARE(dir.read(kIni + ".old"), damaged);
    QCOMPARE(dir.read(kIni), QByteArray("[kanjik]\nkakijyun_mite=True\nkakijyun_rensyu=True\nkonpyuta=False\nmasume=False\n"));

    dir.write(kIni, damaged);
    const data::Outcome records = data::write_records_flag(true);
    QVERIFY(records.done);
    QCOMPARE(testing::told(records), QStringList{QString(moved_aside(path)).replace(".old」", ".old2」")});
    QCOMPARE(dir.read(kIni + ".old2"), damaged);
    QVERIFY(data::read_records_flag());
}

void tst_user_settings::damaged_file_that_cannot_be_moved_is_never_written_over_data()
{
    QTest::addColumn<bool>("link");  // a link to a folder, else a damaged file in a folder that cannot be written
    QTest::addRow("a link to a folder") << true;
    QTest::addRow("the folder cannot be written") << false;
}

// A damaged file that cannot be moved aside stays as it is: the start says it cannot be read
// and what to do, and a write refuses rather than replace it with what QSettings read of it.
void tst_user_settings::damaged_file_that_cannot_be_moved_is_never_written_over()
{
    QFETCH(bool, link);
    TestFolder dir;
    const QString path = dir.file(kIni);
    const QByteArray damaged("[password\r\nseiseki_siyou=True\r\n");
    if (link) {
        dir.subfolder("elsewhere");
        dir.write("elsewhere/inside", "kept");
        QVERIFY(QFile::link(dir.file("elsewhere"), path));
    } else {
        dir.write(kIni, damaged);
    }
    std::unique_ptr<ReadOnlyFolder> read_only;
    if (!link) {
        read_only = std::make_unique<ReadOnlyFolder>(dir.file(".config"));
        if (!read_only->held())
            QSKIP("this file system lets the test process write every folder");
    }

    const data::UserSettingsRead read = data::read_user_settings();
    QCOMPARE(read.state, data::UserSettingsState::Damaged);
    QCOMPARE(read.values, data::UserSettings{});
    QCOMPARE(testing::told(read.outcome).join(u"\r"),
             left_alone(path)
                 + QStringLiteral("\r成績表を使うかどうかの設定が読めないので、成績表は使わないようになっています。\r"
                                  "このファイルをなおすか、ほかの場所に移してから、もう一度起動してください。"));
    const data::Outcome on = data::write_records_flag(true);
    QVERIFY(!on.done);
    QCOMPARE(testing::told(on), QStringList{left_alone(path) + u'\r' + kNotKept});
    if (link) {
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(dir.read("elsewhere/inside"), QByteArray("kept"));
        QCOMPARE(QDir(dir.file("elsewhere")).entryList(QDir::Files), QStringList{"inside"});
    } else {
        QCOMPARE(dir.read(kIni), damaged);
    }
    QCOMPARE(QDir(dir.file(".config")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"pikorinsoft.ini"});
}

// The folder of the file cannot be written: switching the results table on or a help off is
// not kept, and the caller is told so; the file stays as it was.
void tst_user_settings::a_write_that_fails_is_told()
{
    TestFolder dir;
    const QString path = dir.file(kIni);
    QVERIFY(data::write_records_flag(false).done);
    const QByteArray before = dir.read(kIni);
    ReadOnlyFolder read_only(dir.file(".config"));
    if (!read_only.held())
        QSKIP("this file system lets the test process write every folder");
    const QString failed = QStringLiteral("設定のファイル「") + path
        + QStringLiteral("」に書きこめませんでした。\r") + kNotKept;
    const data::Outcome on = data::write_records_flag(true);
    QVERIFY(!on.done);
    QCOMPARE(testing::told(on), QStringList{failed});
    const data::Outcome helps = data::write_writing_helps({true, false});
    QVERIFY(!helps.done);
    QCOMPARE(testing::told(helps), QStringList{failed});
    QCOMPARE(dir.read(kIni), before);
    QVERIFY(!data::read_records_flag());
}

// The file is the maker's: sections and keys of other programs are written back as they were.
void tst_user_settings::writes_keep_other_sections()
{
    TestFolder dir;
    dir.write(kIni, "[General]\nlast=1\n\n[kanji2]\nfont=IPAGothic\n\n[password]\nseiseki_siyou=False\nother=x\n");
    QVERIFY(data::write_records_flag(true).done);
    QVERIFY(data::write_writing_helps({false, false}).done);
    QCOMPARE(dir.read(kIni), QByteArray("[General]\nlast=1\n\n[kanji2]\nfont=IPAGothic\n\n[kanjik]\n"
                                        "kakijyun_mite=True\nkakijyun_rensyu=False\nkonpyuta=False\nmasume=False\n\n"
                                        "[password]\nother=x\nseiseki_siyou=True\n"));
    const data::UserSettingsRead read = data::read_user_settings();
    QCOMPARE(read.state, data::UserSettingsState::Ok);
    QCOMPARE(read.values, (data::UserSettings{true, {false, false}}));
    QCOMPARE(testing::told(read.outcome).join(u"\r"), QString());
}

int main(int argc, char** argv)
{
    // As root, run again as an ordinary user, for whom an unreadable file is unreadable.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("KANJI_USER_SETTINGS_CHILD")) {
        ::setenv("KANJI_USER_SETTINGS_CHILD", "1", 1);
        ::setenv("HOME", "/tmp", 1);
        std::vector<char*> args{const_cast<char*>("setpriv"), const_cast<char*>("--reuid=65534"),
                                const_cast<char*>("--regid=65534"), const_cast<char*>("--clear-groups"),
                                argv[0]};
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        ::execvp("setpriv", args.data());
        // Without setpriv, as root: the unreadable file's case is skipped.
    }
    QCoreApplication application(argc, argv);
    tst_user_settings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_user_settings.moc"
