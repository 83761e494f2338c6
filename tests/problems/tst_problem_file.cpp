// The problem-set file: reading for either drill, the failures, and writing back exactly.

#include "core/app_state.h"
#include "problems/problem_file.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QtTest>

using namespace testing;

namespace {

// A full set: ten problems, the i-th answer "湖" + i digits apart so each slot is told apart.
QString full_set_text()
{
    // The first line holds the index of the last problem, not how many there are: 9 stands for ten
    // problems, in slots 0 to 9.
    QString text = QStringLiteral("9\r\n");
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("\"みずうみ%1でおよぐ\",\"湖%1\",1,4\r\n").arg(i);
    return text;
}

} // namespace

// Qt Test runs the private slots in turn, and a slot ending in _data fills the rows for the slot
// of the same name without it. The tests share the one state behind core::app_state(), which keeps
// its values from row to row, so a test has to set up whatever it goes on to compare.
class ProblemFileTest : public QObject {
    Q_OBJECT
private slots:
    void full_set_for_each_drill_data();
    void full_set_for_each_drill();
    void damaged_files_fail_data();
    void damaged_files_fail();
    void failure_shows_the_message();
    void lenient_reading_data();
    void lenient_reading();
    void round_trip_is_byte_exact();
    void texts_the_file_cannot_keep_data();
    void texts_the_file_cannot_keep();
    void failed_write_keeps_the_old_file();
};

void ProblemFileTest::full_set_for_each_drill_data()
{
    QTest::addColumn<bool>("kaki_mode");
    QTest::addRow("writing") << true;
    QTest::addRow("reading") << false;
}

void ProblemFileTest::full_set_for_each_drill()
{
    QFETCH(bool, kaki_mode);
    TestFolder dir;
    dir.write("set.ka3", sjis(full_set_text()));
    core::AppState& s = core::app_state();
    // Both answer lists get a marker first. It shows that the reader leaves the other drill's list
    // alone, and that answers left over from the previous row cannot make this one pass.
    s.mondai_kanji.fill(QStringLiteral("before"));
    s.mondai_kanji_y.fill(QStringLiteral("before"));
    QVERIFY(problems::read_problem_file(dir.file("set.ka3"), kaki_mode, s));
    QCOMPARE(s.mondai_last, 9);
    // The mode picks where the answers go: true fills mondai_kanji, false mondai_kanji_y.
    // Sentences and spans go to the same place for both.
    const auto& filled = kaki_mode ? s.mondai_kanji : s.mondai_kanji_y;
    const auto& untouched = kaki_mode ? s.mondai_kanji_y : s.mondai_kanji;
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(s.mondai_text[i], QStringLiteral("みずうみ%1でおよぐ").arg(i));
        QCOMPARE(filled[i], QStringLiteral("湖%1").arg(i));
        QCOMPARE(untouched[i], QStringLiteral("before"));
        // Positions count from 1, so 1 and 4 cover みずうみ at the start of the sentence and stop
        // before the digit.
        QCOMPARE(s.mondai_pos[i], 1);
        QCOMPARE(s.mondai_len[i], 4);
    }
}

void ProblemFileTest::damaged_files_fail_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("present");
    // This row and the next both carry no bytes; `present` tells a file that does not exist from
    // one of zero length.
    QTest::addRow("missing") << QByteArray() << false;
    QTest::addRow("empty") << QByteArray() << true;
    // mid(3) drops "9\r\n", and the extra line makes eleven problems, as many as a last index of
    // 10 promises. Only the count itself can be the reason for failing.
    QTest::addRow("count 10") << sjis("10\r\n" + full_set_text().mid(3) + "\"あ\",\"a\",1,1\r\n") << true;
    QTest::addRow("count negative") << sjis("-1\r\n\"あ\",\"亜\",1,1\r\n") << true;
    QTest::addRow("count not a number") << sjis("nine\r\n\"あ\",\"亜\",1,1\r\n") << true;
    // Sections 0 to 5 are the count line and five problems, while the count still promises ten.
    QTest::addRow("fewer lines than promised")
        << sjis(full_set_text().section(QStringLiteral("\r\n"), 0, 5) + "\r\n") << true;
    QTest::addRow("position not a number") << sjis("0\r\n\"あ\",\"亜\",x,1\r\n") << true;
    // The bytes are given directly, not through sjis(), so that 0x80 reaches the reader as it
    // stands.
    QTest::addRow("not code page 932") << QByteArray("0\r\n\"\x80\",\"a\",1,1\r\n") << true;
}

void ProblemFileTest::damaged_files_fail()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, present);
    TestFolder dir;
    if (present)
        dir.write("bad.ka3", bytes);
    // Starting from a valid index means that a value out of range afterwards, such as 10 or -1,
    // can only have come from the failed read.
    core::app_state().mondai_last = 4;
    QVERIFY(!problems::read_problem_file(dir.file("bad.ka3"), true, core::app_state()));
    // Whatever the file claimed, the count still names one of the ten slots.
    QVERIFY(core::app_state().mondai_last >= 0 && core::app_state().mondai_last <= 9);
}

void ProblemFileTest::failure_shows_the_message()
{
    TestFolder dir;
    FakeServices fake;
    QVERIFY(!problems::load_problem_file(nullptr, dir.file("none.ka3"), true));
    QCOMPARE(fake.messages.size(), 1);
    QCOMPARE(fake.messages[0].text, QStringLiteral("この問題は読み込めません。"));
    QCOMPARE(fake.messages[0].title, QStringLiteral("エラー"));
    QCOMPARE(fake.messages[0].buttons, platform::Buttons::Ok);

    dir.write("ok.ka3", sjis(full_set_text()));
    QVERIFY(problems::load_problem_file(nullptr, dir.file("ok.ka3"), true));
    // Still one message, the one from the missing file: a successful load adds none.
    QCOMPARE(fake.messages.size(), 1);
}

void ProblemFileTest::lenient_reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("sentence0");
    QTest::addRow("LF line ends") << QString(full_set_text()).replace("\r\n", "\n") << 9
                                  << "みずうみ0でおよぐ";
    // The comma stands inside the quotes, so it belongs to the sentence and must not split the
    // field.
    QTest::addRow("comma inside a sentence") << "0\r\n\"あさ,ひる\",\"朝\",1,2\r\n" << 0
                                             << "あさ,ひる";
    // A last index of 2 goes with three problem lines; the remaining slots need no lines in the
    // file.
    QTest::addRow("fewer than ten problems") << "2\r\n\"あ\",\"亜\",1,1\r\n\"い\",\"位\",1,1\r\n"
                                                "\"う\",\"宇\",1,1\r\n"
                                             << 2 << "あ";
}

void ProblemFileTest::lenient_reading()
{
    QFETCH(QString, text);
    QFETCH(int, last);
    QFETCH(QString, sentence0);
    TestFolder dir;
    dir.write("set.ka3", sjis(text));
    QVERIFY(problems::read_problem_file(dir.file("set.ka3"), true, core::app_state()));
    QCOMPARE(core::app_state().mondai_last, last);
    QCOMPARE(core::app_state().mondai_text[0], sentence0);
}

void ProblemFileTest::round_trip_is_byte_exact()
{
    TestFolder dir;
    // The lines mix cases that a rewrite could alter: a comma inside quotes, half-width kana, an
    // empty problem with span 0,0 and a wave dash. Half-width kana count as one character each, so
    // もじ after ｶﾀｶﾅ starts at 5.
    const QByteArray original = sjis(
        "9\r\n\"みずうみでおよぐ\",\"湖\",1,4\r\n\"あさ,ひるごはん\",\"朝\",1,2\r\n"
        "\"ｶﾀｶﾅもじ\",\"字\",5,2\r\n\"ちゅうい\",\"注意\",1,4\r\n\"\",\"\",0,0\r\n"
        "\"いぬがはしる\",\"走\",4,1\r\n\"〜ながい\",\"長\",2,2\r\n\"ボールをなげる\",\"投\",5,1\r\n"
        "\"むかしのはなし\",\"昔\",1,3\r\n\"あおいそら\",\"空\",4,2\r\n");
    dir.write("in.ka3", original);
    core::AppState& s = core::app_state();
    QVERIFY(problems::read_problem_file(dir.file("in.ka3"), true, s));
    // Saving under a second name makes sure the bytes compared are the ones just written, not the
    // input left in place.
    QVERIFY(problems::save_problem_file(dir.file("out.ka3"), s));
    QCOMPARE(dir.read("out.ka3"), original);
}

void ProblemFileTest::texts_the_file_cannot_keep_data()
{
    QTest::addColumn<int>("problem");
    QTest::addColumn<bool>("in_answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fault");
    // The fault is kept in the table as an int, and the test casts the result's fault the same way
    // before comparing.
    QTest::addRow("double quote in a sentence") << 3 << false << "あ\"い" << int(core::TextFault::DoubleQuote);
    QTest::addRow("hangul in an answer") << 7 << true << "한" << int(core::TextFault::NotCp932);
    QTest::addRow("line break in a sentence") << 0 << false << "あ\nい" << int(core::TextFault::LineBreak);
}

void ProblemFileTest::texts_the_file_cannot_keep()
{
    QFETCH(int, problem);
    QFETCH(bool, in_answer);
    QFETCH(QString, text);
    QFETCH(int, fault);
    TestFolder dir;
    dir.write("set.ka3", sjis(full_set_text()));
    core::AppState& s = core::app_state();
    QVERIFY(problems::read_problem_file(dir.file("set.ka3"), true, s));
    (in_answer ? s.mondai_kanji : s.mondai_text)[problem] = text;
    // The save goes to the file the set was read from, so the last check can show that a refused
    // text leaves the existing bytes as they were.
    const auto result = problems::save_problem_file(dir.file("set.ka3"), s);
    QCOMPARE(result.kind, problems::SaveResult::Kind::BadText);
    // The result names the faulty slot counting from 0, the same index used to plant the text.
    QCOMPARE(result.problem, problem);
    QCOMPARE(result.in_answer, in_answer);
    QCOMPARE(int(result.fault), fault);
    QCOMPARE(dir.read("set.ka3"), sjis(full_set_text()));
}

void ProblemFileTest::failed_write_keeps_the_old_file()
{
    TestFolder dir;
    core::AppState& s = core::app_state();
    dir.write("set.ka3", sjis(full_set_text()));
    QVERIFY(problems::read_problem_file(dir.file("set.ka3"), true, s));
    // The state now differs from set.ka3, so a failed save that touched that file would show in
    // the final comparison.
    s.mondai_text[0] = QStringLiteral("かわった");
    // A folder that does not exist, and a folder standing where the file should be.
    QCOMPARE(problems::save_problem_file(dir.file("nowhere/set.ka3"), s).kind,
             problems::SaveResult::Kind::WriteFailed);
    // The folder takes the very name the save asks for, so no file can be written there although
    // the parent folder exists.
    QVERIFY(QDir(dir.path()).mkdir("taken.ka3"));
    QCOMPARE(problems::save_problem_file(dir.file("taken.ka3"), s).kind,
             problems::SaveResult::Kind::WriteFailed);
    QCOMPARE(dir.read("set.ka3"), sjis(full_set_text()));
}

// Supplies main() and runs the class above. The .moc include after it is needed because a class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(ProblemFileTest)
#include "tst_problem_file.moc"
