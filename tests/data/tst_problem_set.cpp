// The problem-set file: reading, the failures, and writing back exactly.

#include "data/problem_set.h"
#include "platform/wording.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QtTest>

using namespace testing;

namespace {

// A full set: ten problems, the i-th answer "湖" + i digits apart so each slot is told apart.
QString full_set_text()
{
    // The first line holds the last index, not the number of problems: 9 promises ten lines.
    QString text = QStringLiteral("9\r\n");
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("\"みずうみ%1でおよぐ\",\"湖%1\",1,4\r\n").arg(i);
    return text;
}

} // namespace

// Each slot works in a folder of its own, writes bytes there and reads them with
// `read_problem_set`. The saving tests then go through the folder's store and compare the files
// byte for byte, so a refused save must also leave the old bytes as they were.
class tst_problem_set : public QObject {
    Q_OBJECT
private slots:
    void full_set();
    void damaged_files_fail_data();
    void damaged_files_fail();
    void lenient_reading_data();
    void lenient_reading();
    void round_trip_is_byte_exact();
    void texts_the_file_cannot_keep_data();
    void texts_the_file_cannot_keep();
    void failed_write_keeps_the_old_file();
};

void tst_problem_set::full_set()
{
    TestFolder dir;
    dir.write("set.ka3", sjis(full_set_text()));
    const auto set = data::read_problem_set(dir.file("set.ka3"));
    QVERIFY(set);
    QVERIFY(set->full());
    // The expected problem stands in parentheses because braces do not keep its commas from
    // splitting the macro's arguments.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(set->problems[i],
                 (data::Problem{QStringLiteral("みずうみ%1でおよぐ").arg(i), QStringLiteral("湖%1").arg(i), 1, 4}));
}

void tst_problem_set::damaged_files_fail_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Tells a missing file from an empty one, as both rows carry the same empty bytes.
    QTest::addColumn<bool>("present");
    QTest::addRow("missing") << QByteArray() << false;
    QTest::addRow("empty") << QByteArray() << true;
    // `mid(3)` cuts off "9" and its CR LF, and an eleventh problem is added. The file then has the
    // eleven lines that 10 promises, so only the count itself can be the reason to fail.
    QTest::addRow("count 10") << sjis("10\r\n" + full_set_text().mid(3) + "\"あ\",\"a\",1,1\r\n") << true;
    QTest::addRow("count negative") << sjis("-1\r\n\"あ\",\"亜\",1,1\r\n") << true;
    QTest::addRow("count not a number") << sjis("nine\r\n\"あ\",\"亜\",1,1\r\n") << true;
    // Sections 0 to 5 are the count line and five problems, where 9 promises ten. The line end
    // that `section` drops is put back, so the last line is whole.
    QTest::addRow("fewer lines than promised")
        << sjis(full_set_text().section(QStringLiteral("\r\n"), 0, 5) + "\r\n") << true;
    QTest::addRow("position not a number") << sjis("0\r\n\"あ\",\"亜\",x,1\r\n") << true;
    // Raw bytes, not `sjis()`, since the point is a byte that does not come from encoding a text.
    QTest::addRow("not code page 932") << QByteArray("0\r\n\"\x80\",\"a\",1,1\r\n") << true;
    QTest::addRow("a folder in its place") << QByteArray() << true;
}

void tst_problem_set::damaged_files_fail()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, present);
    TestFolder dir;
    // This row is known by its tag alone. If the tag is renamed in one place only, an empty file
    // is written instead, and the row still passes without trying a folder.
    if (QByteArray(QTest::currentDataTag()) == "a folder in its place")
        QVERIFY(QDir(dir.path()).mkdir("bad.ka3"));
    else if (present)
        dir.write("bad.ka3", bytes);
    QVERIFY(!data::read_problem_set(dir.file("bad.ka3")));
}

void tst_problem_set::lenient_reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("sentence0");
    // The count line's end is replaced too, so no CR is left in the file.
    QTest::addRow("LF line ends") << QString(full_set_text()).replace("\r\n", "\n") << 10
                                  << "みずうみ0でおよぐ";
    QTest::addRow("comma inside a sentence") << "0\r\n\"あさ,ひる\",\"朝\",1,2\r\n" << 1
                                             << "あさ,ひる";
    // 2 promises three problems and three follow. A short set is sound; only fewer lines than
    // promised is damage.
    QTest::addRow("fewer than ten problems") << "2\r\n\"あ\",\"亜\",1,1\r\n\"い\",\"位\",1,1\r\n"
                                                "\"う\",\"宇\",1,1\r\n"
                                             << 3 << "あ";
}

void tst_problem_set::lenient_reading()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, sentence0);
    TestFolder dir;
    dir.write("set.ka3", sjis(text));
    const auto set = data::read_problem_set(dir.file("set.ka3"));
    QVERIFY(set);
    QCOMPARE(set->problems.size(), count);
    QCOMPARE(set->problems[0].sentence, sentence0);
}

void tst_problem_set::round_trip_is_byte_exact()
{
    TestFolder dir;
    // Ten problems that differ in what could be lost on the way: a comma inside quotes, half-width
    // katakana, a problem with empty texts and zeros, and varied positions and lengths.
    const QByteArray original = sjis(
        "9\r\n\"みずうみでおよぐ\",\"湖\",1,4\r\n\"あさ,ひるごはん\",\"朝\",1,2\r\n"
        "\"ｶﾀｶﾅもじ\",\"字\",5,2\r\n\"ちゅうい\",\"注意\",1,4\r\n\"\",\"\",0,0\r\n"
        "\"いぬがはしる\",\"走\",4,1\r\n\"〜ながい\",\"長\",2,2\r\n\"ボールをなげる\",\"投\",5,1\r\n"
        "\"むかしのはなし\",\"昔\",1,3\r\n\"あおいそら\",\"空\",4,2\r\n");
    dir.write("in.ka3", original);
    const auto set = data::read_problem_set(dir.file("in.ka3"));
    QVERIFY(set);
    // Saved under a second name, so the comparison cannot pass on bytes left over from the input.
    QVERIFY(dir.store().save_problem_set(dir.file("out.ka3"), *set).done);
    QCOMPARE(dir.read("out.ka3"), original);
}

void tst_problem_set::texts_the_file_cannot_keep_data()
{
    QTest::addColumn<int>("problem");
    QTest::addColumn<bool>("in_answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fault");
    // A quote would end the quoted field early, and a line break would split the record. The rows
    // use different problems and both fields, so a search that reported a fixed place would fail.
    QTest::addRow("double quote in a sentence") << 3 << false << "あ\"い" << int(data::TextFault::DoubleQuote);
    QTest::addRow("hangul in an answer") << 7 << true << "한" << int(data::TextFault::NotCp932);
    QTest::addRow("line break in a sentence") << 0 << false << "あ\nい" << int(data::TextFault::LineBreak);
}

void tst_problem_set::texts_the_file_cannot_keep()
{
    QFETCH(int, problem);
    QFETCH(bool, in_answer);
    QFETCH(QString, text);
    QFETCH(int, fault);
    TestFolder dir;
    // The set starts out sound, so the text put in below is the only fault there is to find.
    dir.write("set.ka3", sjis(full_set_text()));
    auto set = data::read_problem_set(dir.file("set.ka3"));
    QVERIFY(set);
    (in_answer ? set->problems[problem].answer : set->problems[problem].sentence) = text;
    const auto found = data::find_text_problem(set->problems);
    QVERIFY(found);
    QCOMPARE(found->problem, problem);
    QCOMPARE(found->in_answer, in_answer);
    QCOMPARE(int(found->fault), fault);
    // Saved over the file it was read from: the refusal has to come before anything of the old set
    // is lost.
    QVERIFY(!dir.store().save_problem_set(dir.file("set.ka3"), *set).done);
    QCOMPARE(dir.read("set.ka3"), sjis(full_set_text()));
}

void tst_problem_set::failed_write_keeps_the_old_file()
{
    TestFolder dir;
    dir.write("set.ka3", sjis(full_set_text()));
    auto set = data::read_problem_set(dir.file("set.ka3"));
    QVERIFY(set);
    // Makes the set differ from the files on disk. Without it, a save that went through the link
    // would write the same bytes and the comparison of the linked set would not notice.
    set->problems[0].sentence = QStringLiteral("かわった");
    // A folder that does not exist, a folder standing where the file should be, and a link
    // to a set elsewhere: nothing is written, and the user is told where.
    data::Store& store = dir.store();
    const data::Outcome nowhere = store.save_problem_set(dir.file("nowhere/set.ka3"), *set);
    QVERIFY(!nowhere.done);
    // The first text told to the user has to contain the name of the folder that is not there.
    QVERIFY(platform::told(nowhere).value(0).contains(QStringLiteral("nowhere")));
    QVERIFY(QDir(dir.path()).mkdir("taken.ka3"));
    QVERIFY(!store.save_problem_set(dir.file("taken.ka3"), *set).done);
    const QString outside = dir.subfolder("elsewhere") + "/set.ka3";
    // The link leads to a sound, existing set, so the save can only be refused for the link
    // itself, and the message has to say リンク.
    dir.write("elsewhere/set.ka3", sjis(full_set_text()));
    QVERIFY(QFile::link(outside, dir.file("linked.ka3")));
    const data::Outcome linked = store.save_problem_set(dir.file("linked.ka3"), *set);
    QVERIFY(!linked.done);
    QVERIFY(platform::told(linked).value(0).contains(QStringLiteral("リンク")));
    QCOMPARE(dir.read("elsewhere/set.ka3"), sjis(full_set_text()));
    QCOMPARE(dir.read("set.ka3"), sjis(full_set_text()));
    // Reading through a link to a set is fine.
    QVERIFY(data::read_problem_set(dir.file("linked.ka3")));
}

QTEST_MAIN(tst_problem_set)
#include "tst_problem_set.moc"
