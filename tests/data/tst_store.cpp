// The data store's rules: every damaged file kept aside before anything writes in its place,
// the kanji tally kept with the results it belongs to,
// names in the form the files hold them, links never written through, changes applied to
// the files as they are on disk when they are made, and the temporary files of killed
// writes removed at start-up.

#include "data/folder_lock.h"
#include "data/store.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace testing;

namespace {

const QString kList = QStringLiteral("k3siyou.dat");
const QString kShared = QStringLiteral("kanji23.dat");

QByteArray records_file(int count)
{
    QString text = QString::number(count) + QStringLiteral("\r\n");
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("\"\"\r\n\"26/12/%1\"\r\n\"２年\"\r\n\"よむ,もんだい\"\r\n\"%2点\"\r\n")
                    .arg(i % 28 + 1, 2, 10, QChar(u'0'))
                    .arg(i % 11 * 10);
    return sjis(text);
}

// `bytes` followed by empty lines up to `size` bytes: a file that reads whole but for its size.
QByteArray padded(const QByteArray& bytes, qint64 size)
{
    const qint64 room = size - bytes.size();
    return bytes + QByteArray("\r\n").repeated(room / 2) + QByteArray(room % 2, ' ');
}

// What stands where a damaged file was: "file" (its bytes), "folder" or "fifo".
enum class Damage { Bytes, Folder, Fifo };

void put_damage(const TestFolder& dir, const QString& name, Damage damage, const QByteArray& bytes)
{
    switch (damage) {
    case Damage::Bytes:
        dir.write(name, bytes);
        break;
    case Damage::Folder:
        QVERIFY(QDir(dir.path()).mkdir(name));
        dir.write(name + "/inside.txt", "kept");
        break;
    case Damage::Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(dir.file(name)).constData(), 0644), 0);
        break;
    }
}

void expect_kept_aside(const TestFolder& dir, const QString& name, Damage damage, const QByteArray& bytes)
{
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(dir.file(name)).constData(), &st), 0);
    switch (damage) {
    case Damage::Bytes:
        QVERIFY(S_ISREG(st.st_mode));
        QCOMPARE(dir.read(name), bytes);
        break;
    case Damage::Folder:
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(dir.read(name + "/inside.txt"), QByteArray("kept"));
        break;
    case Damage::Fifo:
        QVERIFY(S_ISFIFO(st.st_mode));
        break;
    }
}

} // namespace

class tst_store : public QObject {
    Q_OBJECT
private slots:
    void damaged_learner_list_is_kept_aside_data();
    void damaged_learner_list_is_kept_aside();
    void damaged_results_file_is_kept_aside_data();
    void damaged_results_file_is_kept_aside();
    void names_aside_are_never_taken();
    void list_with_a_line_of_200_megabytes_is_kept_aside();
    void list_with_more_names_than_its_count_keeps_them();
    void names_in_their_file_form();
    void longest_learner_name_still_records();
    void links_are_never_written_through_data();
    void links_are_never_written_through();
    void link_inside_the_folder_is_read();
    void changes_apply_to_the_files_on_disk();
    void rename_after_the_records_were_erased();
    void limit_holds_on_the_table_on_disk();
    void learners_added_elsewhere_are_kept();
    void temporary_files_removed_at_start();
    void an_ordinary_start_writes_nothing();

    void busy_lock_keeps_the_run_until_it_frees();
    void run_left_pending_is_recorded_by_the_next_start();
    void pending_runs_of_another_copy_are_recorded_once();

    void tally_goes_with_the_records_and_the_learner();
    void first_form_tally_is_written_in_the_full_form();
    void damaged_tally_is_kept_aside_data();
    void damaged_tally_is_kept_aside();
};

void tst_store::damaged_learner_list_is_kept_aside_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("UTF-8 with a byte-order mark")
        << int(Damage::Bytes) << QByteArray("\xEF\xBB\xBF 2 \r\n") + QStringLiteral("たろう\r\nはなこ\r\n").toUtf8();
    QTest::addRow("not code page 932") << int(Damage::Bytes) << QByteArray(" 1 \r\n\x80\x80\r\n");
    QTest::addRow("count not a number") << int(Damage::Bytes) << sjis(" two \r\nたろう\r\nはなこ\r\n");
    QTest::addRow("negative count") << int(Damage::Bytes) << sjis("-2\r\nたろう\r\nはなこ\r\n");
    QTest::addRow("fewer names than its count") << int(Damage::Bytes) << sjis(" 3 \r\nたろう\r\nはなこ\r\n");
    QTest::addRow("a line longer than any name")
        << int(Damage::Bytes) << sjis(" 2 \r\nたろう\r\n" + QString(300, u'は') + "\r\n");
    QTest::addRow("a control character in a name") << int(Damage::Bytes) << QByteArray(" 2 \r\nab\x01\r\nc\r\n");
    QTest::addRow("larger than a list can be, otherwise whole")
        << int(Damage::Bytes) << padded(sjis(" 1 \r\nたろう\r\n"), data::kMaxLearnerListBytes + 1);
    QTest::addRow("a folder in its place") << int(Damage::Folder) << QByteArray();
    QTest::addRow("a FIFO in its place") << int(Damage::Fifo) << QByteArray();
}

// A list that cannot be read whole is moved aside, the user told its new name, before the
// first learner is written into a new list: nothing of the old one is lost.
void tst_store::damaged_learner_list_is_kept_aside()
{
    QFETCH(int, damage);
    QFETCH(QByteArray, bytes);
    TestFolder dir;
    put_damage(dir, kList, Damage(damage), bytes);
    dir.write("k3たろう.dat", records_file(2));

    const data::RosterView read = dir.store().read_roster();
    QVERIFY(read.names.isEmpty());
    QVERIFY(read.can_write);
    QCOMPARE(told(read).size(), 1);
    QVERIFY2(told(read)[0].contains(QStringLiteral("「k3siyou.dat.old」")), qPrintable(told(read)[0]));
    expect_kept_aside(dir, kList + ".old", Damage(damage), bytes);
    QVERIFY(!dir.exists(kList));

    const data::LearnerOutcome added = dir.store().add_learner(QStringLiteral("じろう"));
    QCOMPARE(added.kind, data::LearnerOutcome::Kind::Done);
    QCOMPARE(dir.read(kList), sjis(" 1 \r\nじろう\r\n"));
    expect_kept_aside(dir, kList + ".old", Damage(damage), bytes);
    // The learners' own results files are left as they were.
    QCOMPARE(dir.read("k3たろう.dat"), records_file(2));
}

void tst_store::damaged_results_file_is_kept_aside_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("count above 100") << int(Damage::Bytes) << QByteArray("101\r\n");
    QTest::addRow("fewer records than its count") << int(Damage::Bytes) << records_file(3).replace("3\r\n", "5\r\n");
    QTest::addRow("lines after the last record") << int(Damage::Bytes) << records_file(1) + "\"extra\"\r\n";
    QTest::addRow("unclosed quote") << int(Damage::Bytes) << QByteArray("1\r\n\"a\r\n");
    QTest::addRow("not code page 932") << int(Damage::Bytes) << QByteArray("1\r\n\"\x80\"\r\n");
    QTest::addRow("larger than a table can be, otherwise whole")
        << int(Damage::Bytes) << padded(records_file(2), data::kMaxResultsFileBytes + 1);
    QTest::addRow("a folder in its place") << int(Damage::Folder) << QByteArray();
    QTest::addRow("a FIFO in its place") << int(Damage::Fifo) << QByteArray();
}

// The results of a run recorded over a damaged table start a new one; the old one is kept.
void tst_store::damaged_results_file_is_kept_aside()
{
    QFETCH(int, damage);
    QFETCH(QByteArray, bytes);
    TestFolder dir;
    put_damage(dir, kShared, Damage(damage), bytes);
    const data::RecordOutcome appended =
        record_run(dir.store(), std::nullopt, "26/12/20", QStringLiteral("かく,もんだい1"), 7);
    QCOMPARE(appended.kind, data::RecordOutcome::Kind::Kept);
    QCOMPARE(appended.target->index, 0);
    QCOMPARE(told(appended).size(), 1);
    QCOMPARE(told(appended)[0],
             QStringLiteral("成績のファイル「kanji23.dat」が読めませんでした。\r"
                            "このファイルは「kanji23.dat.old」という名前でのこしてあります。\r"
                            "成績は新しくつけはじめます。"));
    QCOMPARE(dir.read(kShared),
             sjis("1\r\n\"\"\r\n\"26/12/20\"\r\n\"１年\"\r\n\"かく,もんだい1\"\r\n\"70点\"\r\n"));
    expect_kept_aside(dir, kShared + ".old", Damage(damage), bytes);
}

// A list whose second name is one line of 200 MB is not read: it is larger than any list, so
// it is moved aside whole as soon as it is looked at, and a new list can be started.
void tst_store::list_with_a_line_of_200_megabytes_is_kept_aside()
{
    TestFolder dir;
    const QByteArray start = sjis(" 2 \r\nたろう\r\n");
    const qint64 size = 200 * 1024 * 1024;
    dir.write(kList, start);
    QVERIFY(QFile::resize(dir.file(kList), size));  // a hole, read back as NUL bytes

    const data::RosterView read = dir.store().read_roster();
    QVERIFY(read.names.isEmpty());
    QVERIFY(read.can_write);
    QCOMPARE(told(read).size(), 1);
    QVERIFY2(told(read)[0].contains(QStringLiteral("「k3siyou.dat.old」")), qPrintable(told(read)[0]));
    QVERIFY(!dir.exists(kList));
    QFile aside(dir.file(kList + ".old"));
    QCOMPARE(aside.size(), size);
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.read(start.size()), start);
    QCOMPARE(dir.store().add_learner(QStringLiteral("じろう")).kind, data::LearnerOutcome::Kind::Done);
    QCOMPARE(dir.read(kList), sjis(" 1 \r\nじろう\r\n"));
}

void tst_store::names_aside_are_never_taken()
{
    TestFolder dir;
    dir.write(kList + ".old", "first");
    dir.write(kList + ".old2", "second");
    dir.write(kList, " 9 \r\n");
    const data::RosterView read = dir.store().read_roster();
    QVERIFY(told(read).value(0).contains(QStringLiteral("「k3siyou.dat.old3」")));
    QCOMPARE(dir.read(kList + ".old"), QByteArray("first"));
    QCOMPARE(dir.read(kList + ".old2"), QByteArray("second"));
    QCOMPARE(dir.read(kList + ".old3"), QByteArray(" 9 \r\n"));
}

// A list that counts fewer names than it holds lists them all, and the next write counts
// them right.
void tst_store::list_with_more_names_than_its_count_keeps_them()
{
    TestFolder dir;
    dir.write(kList, sjis(" 1 \r\nたろう\r\nはなこ\r\n"));
    QCOMPARE(dir.store().read_roster().names, (QStringList{"たろう", "はなこ"}));
    QCOMPARE(dir.store().add_learner(QStringLiteral("じろう")).kind, data::LearnerOutcome::Kind::Done);
    QCOMPARE(dir.read(kList), sjis(" 3 \r\nたろう\r\nはなこ\r\nじろう\r\n"));
}

// A name typed with a look-alike that the code page stores in one form only is listed,
// compared and used as a file name in that form, so its history is found after a restart.
void tst_store::names_in_their_file_form()
{
    TestFolder dir;
    const data::LearnerOutcome added = dir.store().add_learner(QStringLiteral("なみ\u301Cこ"));
    QCOMPARE(added.kind, data::LearnerOutcome::Kind::Done);
    const QString kept = QStringLiteral("なみ\uFF5Eこ");
    QCOMPARE(added.names, QStringList{kept});
    QVERIFY(dir.exists(QStringLiteral("k3なみ\uFF5Eこ.dat")));
    QVERIFY(!dir.exists(QStringLiteral("k3なみ\u301Cこ.dat")));
    QCOMPARE(dir.read(kList), sjis(QStringLiteral(" 1 \r\nなみ\uFF5Eこ\r\n")));

    data::Store& again = dir.restart();
    QCOMPARE(again.read_roster().names, QStringList{kept});
    QCOMPARE(record_run(again, kept, "26/12/20", "よむ,a", 5).kind, data::RecordOutcome::Kind::Kept);
    QCOMPARE(again.read_results(kept).records.size(), 1);
    // Typed again with the other form, it is the same learner.
    QCOMPARE(again.add_learner(QStringLiteral("なみ\u301Cこ")).kind, data::LearnerOutcome::Kind::Duplicate);
}

// The longest name a learner can have leaves room for the temporary file of every write.
void tst_store::longest_learner_name_still_records()
{
    TestFolder dir;
    const QString longest(242, u'a');  // "k3" + name + ".dat": 248 bytes
    QCOMPARE(data::results_file_name(longest).toUtf8().size(), 248);
    QCOMPARE(dir.store().add_learner(longest).kind, data::LearnerOutcome::Kind::Done);
    for (int run = 0; run < 3; ++run)
        QCOMPARE(record_run(dir.store(), longest, "26/12/20", "よむ,a", run).kind,
                 data::RecordOutcome::Kind::Kept);
    QCOMPARE(dir.store().read_results(longest).records.size(), 3);

    const data::LearnerOutcome refused = dir.store().add_learner(QString(249, u'a'));
    QCOMPARE(refused.kind, data::LearnerOutcome::Kind::Refused);
    QVERIFY(told(refused).value(0).contains(QStringLiteral("長すぎます")));
    QCOMPARE(dir.store().read_roster().names, QStringList{longest});
}

void tst_store::links_are_never_written_through_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"yomisettei.dat", "kanji23.dat", "k3siyou.dat", "k3たろう.dat", "kanji23.kan",
                             "k3たろう.kan"})
        QTest::addRow("%s", name) << QString::fromUtf8(name);
}

// A data file that is a link to a file outside the folder: the program says so and writes
// nothing, neither through the link nor in its place.
void tst_store::links_are_never_written_through()
{
    QFETCH(QString, name);
    TestFolder dir;
    const QString outside = dir.subfolder("outside") + u'/' + name;
    const QByteArray their_bytes = sjis(" 1 \r\nたろう\r\n");
    dir.write("outside/" + name, their_bytes);
    if (name != kList)
        dir.write(kList, sjis(" 1 \r\nたろう\r\n"));
    QVERIFY(QFile::link(outside, dir.file(name)));
    data::Store& store = dir.store();
    QStringList messages;
    if (name == QLatin1String(data::kSettingsFileName)) {
        const data::Outcome written = store.write_settings({"/tmp", "IPAGothic", true, true});
        QVERIFY(!written.done);
        messages = told(written);
    } else if (name == kList) {
        messages = told(store.read_roster());
        const data::LearnerOutcome added = store.add_learner(QStringLiteral("じろう"));
        QCOMPARE(added.kind, data::LearnerOutcome::Kind::Failed);
        messages += told(added);
        messages += told(store.delete_all_learners());
    } else if (name.endsWith(QLatin1String(".kan"))) {
        const data::Learner learner = name.startsWith(u"kanji23") ? data::Learner() : data::Learner("たろう");
        // The run is recorded; its tally, a link, is not written.
        const data::RecordOutcome tallied = record_run(store, learner, "26/12/20", "かく,a", 0, true, {"湖"}, {"湖"});
        QCOMPARE(tallied.kind, data::RecordOutcome::Kind::Kept);
        QVERIFY(!tallied.done);
        messages = told(tallied);
        // The records are erased; the tally, a link, is left as it is.
        const data::Outcome erased = store.erase_records(learner);
        QVERIFY(erased.done);
        messages += told(erased);
        QVERIFY(store.read_tally(learner).entries.isEmpty());
    } else {
        const data::Learner learner = name == kShared ? data::Learner() : data::Learner("たろう");
        messages = told(store.read_results(learner));
        QCOMPARE(record_run(store, learner, "26/12/20", "かく,a", 3).kind, data::RecordOutcome::Kind::Refused);
        QVERIFY(!store.erase_records(learner).done);
        QVERIFY(!store.rename_record(learner, data::RecordTarget::last(), "x", "３年").done);
    }
    QVERIFY(!messages.isEmpty());
    for (const QString& message : messages)
        QVERIFY2(message.contains(QStringLiteral("リンク")), qPrintable(message));
    QVERIFY(QFileInfo(dir.file(name)).isSymLink());
    QCOMPARE(dir.read("outside/" + name), their_bytes);
    QCOMPARE(QDir(dir.path()).entryList({name + "*"}, QDir::AllEntries | QDir::System), QStringList{name});
}

// A link to a file inside the data folder may still be read.
void tst_store::link_inside_the_folder_is_read()
{
    TestFolder dir;
    dir.write("real.dat", records_file(2));
    QVERIFY(QFile::link(dir.file("real.dat"), dir.file(kShared)));
    const data::ResultsView view = dir.store().read_results(std::nullopt);
    QCOMPARE(view.records.size(), 2);
    QVERIFY(!view.can_write);
}

// Two copies of the program record into the same table: each change is applied to the
// file as it is on disk, so neither undoes the other's, and the name goes to the record
// this copy appended even when it is no longer the last.
void tst_store::changes_apply_to_the_files_on_disk()
{
    TestFolder dir;
    data::Store first(dir.path(), dir.user_data_root());
    data::Store second(dir.path(), dir.user_data_root());
    const data::RecordOutcome mine = record_run(first, std::nullopt, "26/12/20", "かく,a", 7);
    QCOMPARE(record_run(second, std::nullopt, "26/12/20", "よむ,b", 9).target->index, 1);
    QVERIFY(first.rename_record(std::nullopt, *mine.target, "たろう", "３年").done);
    const QList<data::Record> records = second.read_results(std::nullopt).records;
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0][data::kName], QStringLiteral("たろう"));
    QCOMPARE(records[0][data::kGrade], QStringLiteral("３年"));
    QCOMPARE(records[1][data::kName], QString());
    QCOMPARE(records[1][data::kPoints], QStringLiteral("90点"));
    // The new run takes the school year of the record before it.
    QCOMPARE(record_run(first, std::nullopt, "26/12/21", "かく,c", 1).record[data::kGrade],
             QStringLiteral("１年"));
    // Opened from the title screen, the name goes to the last record on disk at OK.
    QVERIFY(first.rename_record(std::nullopt, data::RecordTarget::last(), "はなこ", "２年").done);
    QCOMPARE(second.read_results(std::nullopt).records.last()[data::kName], QStringLiteral("はなこ"));
    // Giving a record the name and grade it has writes nothing.
    const QByteArray before = dir.read(kShared);
    QFile::setPermissions(dir.file(kShared), QFile::ReadOwner);
    QVERIFY(first.rename_record(std::nullopt, data::RecordTarget::last(), "はなこ", "２年").done);
    QCOMPARE(dir.read(kShared), before);
}

void tst_store::rename_after_the_records_were_erased()
{
    TestFolder dir;
    data::Store& store = dir.store();
    const data::RecordOutcome mine = record_run(store, std::nullopt, "26/12/20", "かく,a", 7);
    QVERIFY(store.erase_records(std::nullopt).done);
    QCOMPARE(dir.read(kShared), QByteArray("0\r\n"));
    // Another run is recorded in the emptied table: it is not the one the name was for.
    record_run(store, std::nullopt, "26/12/21", "よむ,b", 2);
    const QByteArray before = dir.read(kShared);
    const data::Outcome renamed =
        store.rename_record(std::nullopt, *mine.target, "たろう", "３年");
    QVERIFY(!renamed.done);
    QCOMPARE(told(renamed),
             QStringList{QStringLiteral("成績はもう消されていたので、名前と学年は記録していません。")});
    QCOMPARE(dir.read(kShared), before);
    // Nothing left at all.
    QVERIFY(store.erase_records(std::nullopt).done);
    QVERIFY(!store.rename_record(std::nullopt, data::RecordTarget::last(), "たろう", "３年").done);
}

// The table keeps at most 100 records, counted on the file as it is when the run is added.
void tst_store::limit_holds_on_the_table_on_disk()
{
    TestFolder dir;
    dir.write(kShared, records_file(99));
    data::Store first(dir.path(), dir.user_data_root());
    data::Store second(dir.path(), dir.user_data_root());
    QCOMPARE(first.read_results(std::nullopt).records.size(), 99);
    QCOMPARE(record_run(second, std::nullopt, "26/12/20", "よむ,b", 9).kind, data::RecordOutcome::Kind::Kept);
    const data::RecordOutcome full = record_run(first, std::nullopt, "26/12/20", "かく,a", 7);
    QCOMPARE(full.kind, data::RecordOutcome::Kind::Full);
    QCOMPARE(full.record[data::kPoints], QStringLiteral("70点"));
    QCOMPARE(first.read_results(std::nullopt).records.size(), 100);
    QCOMPARE(first.read_results(std::nullopt).records.last()[data::kPoints], QStringLiteral("90点"));
}

void tst_store::learners_added_elsewhere_are_kept()
{
    TestFolder dir;
    data::Store first(dir.path(), dir.user_data_root());
    data::Store second(dir.path(), dir.user_data_root());
    QCOMPARE(first.add_learner("たろう").kind, data::LearnerOutcome::Kind::Done);
    QCOMPARE(second.add_learner("はなこ").names, (QStringList{"たろう", "はなこ"}));
    QCOMPARE(first.add_learner("はなこ").kind, data::LearnerOutcome::Kind::Duplicate);
    QCOMPARE(first.delete_learner("たろう").names, QStringList{"はなこ"});
    QVERIFY(!dir.exists("k3たろう.dat"));
    QVERIFY(dir.exists("k3はなこ.dat"));
    QCOMPARE(dir.read(kList), sjis(" 1 \r\nはなこ\r\n"));
}

// A write killed before its rename leaves "name.XXXXXX" beside the file; the next start
// removes those of the program's own files, and nothing else.
void tst_store::temporary_files_removed_at_start()
{
    TestFolder dir;
    const QStringList left{"kanji23.dat.Ab12Cd", "k3たろう.dat.x9Y8z7", "yomisettei.dat.000000",
                           "k3siyou.dat.QwErTy", "01がっこう.ka3.aBcDeF", "kanji23.kan.a1B2c3",
                           "k3たろう.kan.ZZZZZZ"};
    const QStringList kept{"kanji23.dat", "kanji23.dat.old", "kanji23.dat.old123", "notes.txt.abcdef",
                           "kanji23.dat.Ab12C", "kanji23.dat.Ab12Cde", "seikai.wav", "01がっこう.ka3"};
    for (const QString& name : left + kept)
        dir.write(name, "x");
    QVERIFY(QDir(dir.path()).mkdir("k3siyou.dat.folder"));
    QVERIFY(dir.restart().maintain().done);
    for (const QString& name : left)
        QVERIFY2(!dir.exists(name), qPrintable(name));
    for (const QString& name : kept)
        QVERIFY2(dir.exists(name), qPrintable(name));
    QVERIFY(QFileInfo(dir.file("k3siyou.dat.folder")).isDir());
}

// With nothing to clean up, starting writes nothing in the folder, not even its lock: a
// synced lock file on every start would cost a slow disk milliseconds.
void tst_store::an_ordinary_start_writes_nothing()
{
    TestFolder dir;
    dir.write("kanji23.dat", "0\r\n");
    const QDateTime changed = QFileInfo(dir.path()).lastModified();
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    QVERIFY(dir.restart().maintain().notes.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    QCOMPARE(QFileInfo(dir.path()).lastModified(), changed);
}

namespace {

// The lock as another copy holds it while it changes a file.
std::unique_ptr<data::FolderLock> hold_lock(const TestFolder& dir)
{
    auto lock = std::make_unique<data::FolderLock>(dir.file("kanji3.lock"));
    if (lock->take(lock->now()) != data::FolderLock::Status::Taken)
        return nullptr;
    return lock;
}

const QString kPendingFile = QStringLiteral("kanji3.koko.pending");

// The askings, review day and step of a tally line after runs on 26/12/20 alone: one right,
// two right, one missed, two missed.
const QString kRight = QStringLiteral(",\"26/12/20\",#TRUE#,\"\",#FALSE#,\"\",#FALSE#,\"26/12/21\",1");
const QString kRightTwice = QStringLiteral(",\"26/12/20\",#TRUE#,\"26/12/20\",#TRUE#,\"\",#FALSE#,\"26/12/23\",2");
const QString kMissed = QStringLiteral(",\"26/12/20\",#FALSE#,\"\",#FALSE#,\"\",#FALSE#,\"26/12/21\",0");
const QString kMissedTwice = QStringLiteral(",\"26/12/20\",#FALSE#,\"26/12/20\",#FALSE#,\"\",#FALSE#,\"26/12/21\",0");

data::RunRecord run_of(const QString& study, int score)
{
    return {std::nullopt, QStringLiteral("26/12/20"), study, score, true, {"湖", "池"}, {"池"}};
}

} // namespace

// While another copy holds the lock, the run is kept in this computer's file of pending
// runs first, and the window is told that it waits; once the lock frees it is recorded,
// with its tally, and the pending file goes.
void tst_store::busy_lock_keeps_the_run_until_it_frees()
{
    TestFolder dir;
    dir.write(kShared, records_file(2));
    data::Store store(dir.path(), dir.user_data_root(), QStringLiteral("koko"));
    auto held = hold_lock(dir);
    QVERIFY(held);
    data::PendingRead kept_meanwhile;
    const data::Wait wait{[&] {
                              kept_meanwhile = data::parse_pending(data::read_text_file(dir.file(kPendingFile), data::kMaxPendingFileBytes));
                              held.reset();
                          },
                          {}};
    const data::RecordOutcome recorded = store.record_run(run_of("かく,a", 7), wait);
    QCOMPARE(kept_meanwhile.state, data::FileState::Ok);
    QCOMPARE(kept_meanwhile.runs.size(), 1);
    QCOMPARE(kept_meanwhile.runs[0].run, run_of("かく,a", 7));
    QCOMPARE(recorded.kind, data::RecordOutcome::Kind::Kept);
    QVERIFY(recorded.done);
    QVERIFY(recorded.notes.isEmpty());
    QCOMPARE(recorded.target->index, 2);
    QCOMPARE(dir.read(kShared), records_file(2).replace("2\r\n", "3\r\n")
                                    + sjis("\"\"\r\n\"26/12/20\"\r\n\"２年\"\r\n\"かく,a\"\r\n\"70点\"\r\n"));
    QCOMPARE(dir.read("kanji23.kan"), sjis("2\r\n\"湖\",1,0,0,0" + kRight + "\r\n\"池\",1,1,0,0" + kMissed + "\r\n"));
    QVERIFY(!dir.exists(kPendingFile));
}

// The program ends while its run waits for the lock: the run stays in the pending file, and
// the next start of any copy, on any computer, records it, exactly once.
void tst_store::run_left_pending_is_recorded_by_the_next_start()
{
    TestFolder dir;
    dir.write(kShared, records_file(2));
    auto held = hold_lock(dir);
    QVERIFY(held);
    {
        data::Store store(dir.path(), dir.user_data_root(), QStringLiteral("koko"));
        bool waiting = false;
        const data::RecordOutcome pending =
            store.record_run(run_of("かく,a", 7), {[&] { waiting = true; }, [&] { return waiting; }});
        QCOMPARE(pending.kind, data::RecordOutcome::Kind::Pending);
        QVERIFY(!pending.done);
        QVERIFY(told(pending).join(u'\r').contains(QStringLiteral("書きこめるようになったら記録します")));
    }
    QCOMPARE(dir.read(kShared), records_file(2));
    QVERIFY(dir.exists(kPendingFile));
    held.reset();

    data::Store other(dir.path(), dir.user_data_root(), QStringLiteral("yoso"));
    QVERIFY(other.maintain().done);
    const QList<data::Record> records = other.read_results(std::nullopt).records;
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[2][data::kStudy], QStringLiteral("かく,a"));
    QCOMPARE(dir.read("kanji23.kan"), sjis("2\r\n\"湖\",1,0,0,0" + kRight + "\r\n\"池\",1,1,0,0" + kMissed + "\r\n"));
    QVERIFY(!dir.exists(kPendingFile));
    QVERIFY(other.maintain().done);
    QCOMPARE(other.read_results(std::nullopt).records.size(), 3);
}

// Another copy takes the lock first and records this copy's pending run with its own: the
// run is recorded once, and this copy still gives the name to its own record.
void tst_store::pending_runs_of_another_copy_are_recorded_once()
{
    TestFolder dir;
    data::Store mine(dir.path(), dir.user_data_root(), QStringLiteral("koko"));
    data::Store theirs(dir.path(), dir.user_data_root(), QStringLiteral("yoso"));
    auto held = hold_lock(dir);
    QVERIFY(held);
    data::RecordOutcome their_run;
    const data::Wait wait{[&] {
                              held.reset();
                              their_run = theirs.record_run(run_of("よむ,b", 9));
                          },
                          {}};
    const data::RecordOutcome my_run = mine.record_run(run_of("かく,a", 7), wait);
    QCOMPARE(their_run.kind, data::RecordOutcome::Kind::Kept);
    QCOMPARE(my_run.kind, data::RecordOutcome::Kind::Kept);
    const QList<data::Record> records = mine.read_results(std::nullopt).records;
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0][data::kStudy], QStringLiteral("かく,a"));
    QCOMPARE(records[1][data::kStudy], QStringLiteral("よむ,b"));
    QCOMPARE(dir.read("kanji23.kan"), sjis("2\r\n\"湖\",2,0,0,0" + kRightTwice + "\r\n\"池\",2,2,0,0" + kMissedTwice + "\r\n"));
    QVERIFY(!dir.exists(kPendingFile));
    QVERIFY(mine.rename_record(std::nullopt, *my_run.target, "たろう", "３年").done);
    const QList<data::Record> named = mine.read_results(std::nullopt).records;
    QCOMPARE(named[0][data::kName], QStringLiteral("たろう"));
    QCOMPARE(named[1][data::kName], QString());
}

// Each recorded run counts its answers in the tally of its learner, beside the results; the
// tally is erased with the records and deleted with the learner.
void tst_store::tally_goes_with_the_records_and_the_learner()
{
    TestFolder dir;
    data::Store& store = dir.store();
    QCOMPARE(store.add_learner("たろう").kind, data::LearnerOutcome::Kind::Done);
    QCOMPARE(store.add_learner("はなこ").kind, data::LearnerOutcome::Kind::Done);
    QVERIFY(record_run(store, "たろう", "26/12/20", "かく,a", 0, true, {"湖", "池", "湖"}, {"湖"}).done);
    QVERIFY(record_run(store, "たろう", "26/12/20", "かく,a", 0, false, {"池", "坂"}, {"坂"}).done);
    QVERIFY(record_run(store, "はなこ", "26/12/20", "かく,a", 0, false, {"橋"}, {}).done);
    QVERIFY(record_run(store, std::nullopt, "26/12/20", "かく,a", 0, true, {"港"}, {"港"}).done);
    QCOMPARE(dir.read("k3たろう.kan"), sjis("3\r\n\"湖\",2,1,0,0" + kMissed + "\r\n\"池\",1,0,1,0" + kRightTwice
                                     + "\r\n\"坂\",0,0,1,1" + kMissed + "\r\n"));
    QCOMPARE(dir.read("k3はなこ.kan"), sjis("1\r\n\"橋\",0,0,1,0" + kRight + "\r\n"));
    QCOMPARE(dir.read("kanji23.kan"), sjis("1\r\n\"港\",1,1,0,0" + kMissed + "\r\n"));
    QCOMPARE(store.read_tally("たろう").entries.size(), 3);
    // A run without an answer the file can keep writes nothing.
    QVERIFY(record_run(store, "じろう", "26/12/20", "かく,a", 0, true, {"", "a\"b"}, {}).done);
    QVERIFY(!dir.exists("k3じろう.kan"));

    QVERIFY(store.erase_records(std::nullopt).done);
    QVERIFY(!dir.exists("kanji23.kan"));
    QVERIFY(dir.exists("k3たろう.kan"));
    QVERIFY(store.erase_records("はなこ").done);
    QVERIFY(!dir.exists("k3はなこ.kan"));
    QCOMPARE(dir.read("k3はなこ.dat"), QByteArray("0\r\n"));
    QVERIFY(record_run(store, "はなこ", "26/12/20", "かく,a", 0, true, {"橋"}, {}).done);

    QCOMPARE(store.delete_learner("たろう").kind, data::LearnerOutcome::Kind::Done);
    QVERIFY(!dir.exists("k3たろう.kan"));
    QVERIFY(!dir.exists("k3たろう.dat"));
    QVERIFY(dir.exists("k3はなこ.kan"));
    QVERIFY(record_run(store, "たろう", "26/12/20", "かく,a", 0, true, {"湖"}, {}).done);
    QVERIFY(record_run(store, std::nullopt, "26/12/20", "かく,a", 0, true, {"港"}, {}).done);
    QCOMPARE(store.delete_all_learners().kind, data::LearnerOutcome::Kind::Done);
    QVERIFY(!dir.exists("k3はなこ.kan"));
    // Deleting all learners deletes their tallies; a name off the list and everyone's stay.
    QVERIFY(dir.exists("k3たろう.kan"));
    QVERIFY(dir.exists("kanji23.kan"));
}

// A tally of the first form, without dates, is counted on and written in the full form by
// the next run, which dates its askings with the day of its record; a run whose record holds
// a date of another form is counted without an asking.
void tst_store::first_form_tally_is_written_in_the_full_form()
{
    TestFolder dir;
    dir.write("kanji23.kan", sjis("2\r\n\"湖\",3,1,2,0\r\n\"汽車\",0,0,4,4\r\n"));
    QVERIFY(record_run(dir.store(), std::nullopt, "26/12/20", "かく,a", 1, true, {"池", "湖"}, {"池"}).done);
    QCOMPARE(dir.read("kanji23.kan"),
             sjis("3\r\n\"湖\",4,1,2,0" + kRight + "\r\n\"汽車\",0,0,4,4,\"\",#FALSE#,\"\",#FALSE#,\"\",#FALSE#,\"\",0"
                  "\r\n\"池\",1,1,0,0" + kMissed + "\r\n"));
    QVERIFY(record_run(dir.store(), std::nullopt, "2026/12/21", "よむ,a", 1, false, {"湖"}, {}).done);
    QCOMPARE(dir.store().read_tally(std::nullopt).entries[0],
             (data::TallyEntry{"湖", 4, 1, 3, 0, {{QDate(2026, 12, 20), true}}, QDate(2026, 12, 21), 1}));
}

void tst_store::damaged_tally_is_kept_aside_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("fewer lines than its count") << int(Damage::Bytes) << sjis("2\r\n\"湖\",1,0,0,0\r\n");
    QTest::addRow("more missed than asked") << int(Damage::Bytes) << sjis("1\r\n\"湖\",1,2,0,0\r\n");
    QTest::addRow("not code page 932") << int(Damage::Bytes) << QByteArray("1\r\n\"\x80\",1,0,0,0\r\n");
    QTest::addRow("larger than a tally can be, otherwise whole")
        << int(Damage::Bytes)
        << QByteArray("1\r\n\"") + QByteArray(data::kMaxTallyFileBytes - 14, 'a') + "\",1,0,0,0\r\n";
    QTest::addRow("a folder in its place") << int(Damage::Folder) << QByteArray();
    QTest::addRow("a FIFO in its place") << int(Damage::Fifo) << QByteArray();
}

// A tally that cannot be read whole is moved aside, the user told, and a new one started, by
// the next run as by a look at the weak kanji.
void tst_store::damaged_tally_is_kept_aside()
{
    QFETCH(int, damage);
    QFETCH(QByteArray, bytes);
    const QString kMoved = QStringLiteral("かんじの記録のファイル「k3たろう.kan」が読めませんでした。\r"
                                          "このファイルは「k3たろう.kan.old」という名前でのこしてあります。\r"
                                          "かんじの記録は新しくつけはじめます。");
    {
        TestFolder dir;
        put_damage(dir, "k3たろう.kan", Damage(damage), bytes);
        const data::RecordOutcome tallied = record_run(dir.store(), "たろう", "26/12/20", "かく,a", 0, false, {"湖", "池"}, {"池"});
        QVERIFY(tallied.done);
        QCOMPARE(told(tallied), QStringList{kMoved});
        QCOMPARE(dir.read("k3たろう.kan"), sjis("2\r\n\"湖\",0,0,1,0" + kRight + "\r\n\"池\",0,0,1,1" + kMissed + "\r\n"));
        expect_kept_aside(dir, "k3たろう.kan.old", Damage(damage), bytes);
    }
    {
        TestFolder dir;
        put_damage(dir, "k3たろう.kan", Damage(damage), bytes);
        const data::TallyView read = dir.store().read_tally("たろう");
        QVERIFY(read.entries.isEmpty());
        QCOMPARE(told(read), QStringList{kMoved});
        expect_kept_aside(dir, "k3たろう.kan.old", Damage(damage), bytes);
        QVERIFY(!dir.exists("k3たろう.kan"));
    }
}

QTEST_GUILESS_MAIN(tst_store)
#include "tst_store.moc"
