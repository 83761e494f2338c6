// Progress beyond the results table: the kanji tally file and its counting, where the child
// stands with each answer and when it is due again, the order of the kanji a child keeps
// missing, the practice set gathered for them from the sets on disk, and
// what the chart of a results table draws.

#include "data/practice.h"
#include "data/results_chart.h"
#include "data/tally.h"
#include "tests/support/test_folder.h"

#include <QtTest>

using namespace testing;
using namespace Qt::StringLiterals;
using data::Asking;
using data::LearningState;
using data::TallyEntry;

namespace {

data::ReadResult read_of(const QByteArray& bytes)
{
    TestFolder dir;
    dir.write("k3たろう.kan", bytes);
    return data::read_text_file(dir.file("k3たろう.kan"), data::kMaxTallyFileBytes);
}

// A set file of `problems`: sentence, answer, position, length each.
struct Problem {
    const char16_t* text;
    const char16_t* kanji;
    int pos, len;
};
QByteArray set_file(std::initializer_list<Problem> problems)
{
    QString text = QString::number(problems.size() - 1) + QStringLiteral("\r\n");
    for (const Problem& p : problems)
        text += QStringLiteral("\"%1\",\"%2\",%3,%4\r\n")
                    .arg(QString::fromUtf16(p.text), QString::fromUtf16(p.kanji))
                    .arg(p.pos)
                    .arg(p.len);
    return sjis(text);
}

QDate day(int d)
{
    return QDate(2026, 12, 1).addDays(d - 1);
}

// Askings written "dd o" (right) or "dd x" (missed), days of December 2026, newest first.
QList<Asking> askings(const QStringList& written)
{
    QList<Asking> out;
    for (const QString& one : written)
        out.append({day(one.left(2).toInt()), one.endsWith(u'o')});
    return out;
}

data::Record record(const QString& date, const QString& study, const QString& points)
{
    return {QStringLiteral("たろう"), date, QStringLiteral("３年"), study, points};
}

} // namespace

class tst_progress : public QObject {
    Q_OBJECT
private slots:
    void tally_file_bytes_and_reading_back();
    void first_form_read_and_written_in_the_full_form();
    void damaged_tally_data();
    void damaged_tally();
    void counting_a_run();
    void learning_state_data();
    void learning_state();
    void review_ladder();
    void run_dated_before_the_newest_asking();
    void due_for_review();
    void weak_kanji_order();

    void practice_set_from_the_sets_on_disk();

    void chart_of_a_table();
};

// Written in the text record form in code page 932 with CR LF, read back to the same
// entries, and the same bytes written again.
void tst_progress::tally_file_bytes_and_reading_back()
{
    const QList<TallyEntry> entries{
        {u"湖"_s, 3, 1, 2, 0, askings({"20 o", "17 x", "15 o"}), day(21), 1},
        {u"汽車"_s, 0, 0, 4, 4, askings({"19 x"}), day(20), 0},
        {u"池"_s, 30, 0, 0, 0, askings({"20 o", "19 o"}), QDate(2027, 1, 19), 5},
        {u"坂"_s, 1, 0, 0, 0},
    };
    const QString text = data::tally_text(entries);
    QCOMPARE(text, QStringLiteral("4\r\n"
                                  "\"湖\",3,1,2,0,\"26/12/20\",#TRUE#,\"26/12/17\",#FALSE#,\"26/12/15\",#TRUE#,\"26/12/21\",1\r\n"
                                  "\"汽車\",0,0,4,4,\"26/12/19\",#FALSE#,\"\",#FALSE#,\"\",#FALSE#,\"26/12/20\",0\r\n"
                                  "\"池\",30,0,0,0,\"26/12/20\",#TRUE#,\"26/12/19\",#TRUE#,\"\",#FALSE#,\"27/01/19\",5\r\n"
                                  "\"坂\",1,0,0,0,\"\",#FALSE#,\"\",#FALSE#,\"\",#FALSE#,\"\",0\r\n"));
    const data::TallyRead read = data::parse_tally(read_of(sjis(text)));
    QCOMPARE(read.state, data::FileState::Ok);
    QCOMPARE(read.entries, entries);
    QCOMPARE(sjis(data::tally_text(read.entries)), sjis(text));

    QCOMPARE(data::tally_text({}), QStringLiteral("0\r\n"));
    QCOMPARE(data::parse_tally(read_of("0\r\n")).state, data::FileState::Ok);
    QCOMPARE(data::tally_file_name(std::nullopt), QStringLiteral("kanji23.kan"));
    QCOMPARE(data::tally_file_name(QStringLiteral("たろう")), QStringLiteral("k3たろう.kan"));
}

// A file written before askings were dated reads with its counts and nothing dated, a line
// of either form in one file, and is written in the full form.
void tst_progress::first_form_read_and_written_in_the_full_form()
{
    const data::TallyRead read = data::parse_tally(read_of(sjis(
        "3\r\n\"湖\",3,1,2,0\r\n\"汽車\",0,0,4,4\r\n\"池\",1,0,0,0,\"26/12/20\",#TRUE#,\"\",#FALSE#,\"\",#FALSE#,\"26/12/21\",1\r\n")));
    QCOMPARE(read.state, data::FileState::Ok);
    QCOMPARE(read.entries, (QList<TallyEntry>{{u"湖"_s, 3, 1, 2, 0}, {u"汽車"_s, 0, 0, 4, 4},
                                              {u"池"_s, 1, 0, 0, 0, askings({"20 o"}), day(21), 1}}));
    QCOMPARE(sjis(data::tally_text(read.entries)),
             sjis("3\r\n\"湖\",3,1,2,0,\"\",#FALSE#,\"\",#FALSE#,\"\",#FALSE#,\"\",0\r\n"
                  "\"汽車\",0,0,4,4,\"\",#FALSE#,\"\",#FALSE#,\"\",#FALSE#,\"\",0\r\n"
                  "\"池\",1,0,0,0,\"26/12/20\",#TRUE#,\"\",#FALSE#,\"\",#FALSE#,\"26/12/21\",1\r\n"));
}

void tst_progress::damaged_tally_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("count not a number") << sjis("一\r\n");
    QTest::addRow("count in print form") << sjis(" 1 \r\n\"湖\",1,0,0,0\r\n");
    QTest::addRow("count with a leading zero") << sjis("01\r\n\"湖\",1,0,0,0\r\n");
    QTest::addRow("answer's count with a leading zero") << sjis("1\r\n\"湖\",01,0,0,0\r\n");
    QTest::addRow("fewer lines than the count") << sjis("2\r\n\"湖\",1,0,0,0\r\n");
    QTest::addRow("more lines than the count") << sjis("1\r\n\"湖\",1,0,0,0\r\n\"池\",1,0,0,0\r\n");
    QTest::addRow("no line end at the end") << sjis("1\r\n\"湖\",1,0,0,0");
    QTest::addRow("LF line ends") << sjis("1\n\"湖\",1,0,0,0\n");
    QTest::addRow("answer unquoted") << sjis("1\r\n湖,1,0,0,0\r\n");
    QTest::addRow("empty answer") << sjis("1\r\n\"\",1,0,0,0\r\n");
    QTest::addRow("three counts") << sjis("1\r\n\"湖\",1,0,0\r\n");
    QTest::addRow("five counts") << sjis("1\r\n\"湖\",1,0,0,0,0\r\n");
    QTest::addRow("a blank between the fields") << sjis("1\r\n\"湖\", 1,0,0,0\r\n");
    QTest::addRow("negative count") << sjis("1\r\n\"湖\",-1,0,0,0\r\n");
    QTest::addRow("more missed than asked") << sjis("1\r\n\"湖\",1,2,0,0\r\n");
    QTest::addRow("count beyond 32 bits") << sjis("1\r\n\"湖\",99999999999,0,0,0\r\n");
    QTest::addRow("an answer twice") << sjis("2\r\n\"湖\",1,0,0,0\r\n\"湖\",2,1,0,0\r\n");
    QTest::addRow("not code page 932") << QByteArray("1\r\n\"\x80\",1,0,0,0\r\n");

    // The full form: `dated` after the answer "湖" and its counts 3,1,2,0, each case a spoilt
    // "26/12/20",#TRUE#,"",#FALSE#,"",#FALSE#,"26/12/21",1 (which reads, as 池's line above).
    const auto full = [](const char* dated) { return sjis(u"1\r\n\"湖\",3,1,2,0,"_s + QString::fromUtf8(dated) + u"\r\n"_s); };
    QTest::addRow("month out of the calendar") << full(R"("26/13/20",#TRUE#,"",#FALSE#,"",#FALSE#,"26/12/21",1)");
    QTest::addRow("a day the month has not") << full(R"("26/02/29",#TRUE#,"",#FALSE#,"",#FALSE#,"26/03/01",1)");
    QTest::addRow("four-digit year") << full(R"("2026/12/20",#TRUE#,"",#FALSE#,"",#FALSE#,"26/12/21",1)");
    QTest::addRow("month of one digit") << full(R"("26/1/20",#TRUE#,"",#FALSE#,"",#FALSE#,"26/12/21",1)");
    QTest::addRow("date with a blank") << full(R"("26/12/20 ",#TRUE#,"",#FALSE#,"",#FALSE#,"26/12/21",1)");
    QTest::addRow("bad review day") << full(R"("26/12/20",#TRUE#,"",#FALSE#,"",#FALSE#,"26/12/32",1)");
    QTest::addRow("outcome not a flag") << full(R"("26/12/20",1,"",#FALSE#,"",#FALSE#,"26/12/21",1)");
    QTest::addRow("outcome quoted") << full(R"("26/12/20","#TRUE#","",#FALSE#,"",#FALSE#,"26/12/21",1)");
    QTest::addRow("date unquoted") << full(R"(26/12/20,#TRUE#,"",#FALSE#,"",#FALSE#,"26/12/21",1)");
    QTest::addRow("unused place marked right") << full(R"("26/12/20",#TRUE#,"",#TRUE#,"",#FALSE#,"26/12/21",1)");
    QTest::addRow("used place after an unused one") << full(R"("",#FALSE#,"26/12/20",#TRUE#,"",#FALSE#,"26/12/21",1)");
    QTest::addRow("askings not newest first") << full(R"("26/12/19",#TRUE#,"26/12/20",#TRUE#,"",#FALSE#,"26/12/22",2)");
    QTest::addRow("step above the ladder") << full(R"("26/12/20",#TRUE#,"",#FALSE#,"",#FALSE#,"26/12/21",6)");
    QTest::addRow("step far above the ladder") << full(R"("26/12/20",#TRUE#,"",#FALSE#,"",#FALSE#,"26/12/21",99999999999)");
    QTest::addRow("negative step") << full(R"("26/12/20",#FALSE#,"",#FALSE#,"",#FALSE#,"26/12/21",-1)");
    QTest::addRow("step with a leading zero") << full(R"("26/12/20",#TRUE#,"",#FALSE#,"",#FALSE#,"26/12/21",01)");
    QTest::addRow("step 0 after a right answer") << full(R"("26/12/20",#TRUE#,"",#FALSE#,"",#FALSE#,"26/12/21",0)");
    QTest::addRow("step above 0 after a miss") << full(R"("26/12/20",#FALSE#,"",#FALSE#,"",#FALSE#,"26/12/21",1)");
    QTest::addRow("asking without a review day") << full(R"("26/12/20",#TRUE#,"",#FALSE#,"",#FALSE#,"",1)");
    QTest::addRow("review day without an asking") << full(R"("",#FALSE#,"",#FALSE#,"",#FALSE#,"26/12/21",0)");
    QTest::addRow("step without an asking") << full(R"("",#FALSE#,"",#FALSE#,"",#FALSE#,"",1)");
    QTest::addRow("review day on the asking's day") << full(R"("26/12/20",#FALSE#,"",#FALSE#,"",#FALSE#,"26/12/20",0)");
    QTest::addRow("review day before the asking") << full(R"("26/12/20",#TRUE#,"",#FALSE#,"",#FALSE#,"26/12/01",1)");
    QTest::addRow("more dated misses than counted")
        << full(R"("26/12/20",#FALSE#,"26/12/19",#FALSE#,"",#FALSE#,"26/12/21",0)");
    QTest::addRow("more dated askings than counted")
        << sjis(u"1\r\n\"湖\",1,0,0,0,\"26/12/20\",#TRUE#,\"26/12/19\",#TRUE#,\"\",#FALSE#,\"26/12/23\",2\r\n"_s);
    QTest::addRow("full form cut short") << full(R"("26/12/20",#TRUE#,"",#FALSE#,"",#FALSE#,"26/12/21")");
    QTest::addRow("a field after the step") << full(R"("26/12/20",#TRUE#,"",#FALSE#,"",#FALSE#,"26/12/21",1,0)");
    QTest::addRow("a fourth asking") << full(R"("26/12/20",#TRUE#,"26/12/19",#TRUE#,"26/12/18",#TRUE#,"26/12/17",#TRUE#,"26/12/21",1)");
}

// Read strictly: anything but the layout as it is written is damage, and gives no entries.
void tst_progress::damaged_tally()
{
    QFETCH(QByteArray, bytes);
    const data::TallyRead read = data::parse_tally(read_of(bytes));
    QCOMPARE(read.state, data::FileState::Damaged);
    QVERIFY(read.entries.isEmpty());
}

// Each problem of the run counts once in its drill's columns, a new answer at the end; an
// answer that the file could not keep, or none, is left out. Each answer of the run is asked
// once on the run's day, right unless the run missed it.
void tst_progress::counting_a_run()
{
    const QList<TallyEntry> before{{u"湖"_s, 2, 1, 1, 1}};
    const QList<TallyEntry> writing = data::tallied(
        before, {day(20), true}, {u"湖"_s, u"池"_s, u"池"_s, QString(), u"a\"b"_s}, {u"池"_s});
    QCOMPARE(writing, (QList<TallyEntry>{{u"湖"_s, 3, 1, 1, 1, askings({"20 o"}), day(21), 1},
                                         {u"池"_s, 2, 1, 0, 0, askings({"20 x"}), day(21), 0}}));
    const QList<TallyEntry> reading = data::tallied(writing, {day(22), false}, {u"湖"_s, u"池"_s}, {u"湖"_s});
    QCOMPARE(reading, (QList<TallyEntry>{{u"湖"_s, 3, 1, 2, 2, askings({"22 x", "20 o"}), day(23), 0},
                                         {u"池"_s, 2, 1, 1, 0, askings({"22 o", "20 x"}), day(23), 1}}));
    // An answer in another system's form of a character counts in the file's form; a missed
    // answer the run did not list as asked counts as asked too.
    QCOMPARE(data::tallied({}, {day(20), true}, {u"\u00AC"_s}, {u"\uFFE2"_s}),
             (QList<TallyEntry>{{u"\uFFE2"_s, 1, 1, 0, 0, askings({"20 x"}), day(21), 0}}));
    QCOMPARE(data::tallied(before, {day(20), true}, {}, {u"湖"_s}),
             (QList<TallyEntry>{{u"湖"_s, 3, 2, 1, 1, askings({"20 x"}), day(21), 0}}));
    // A day the file cannot write, or a review day it could not, dates nothing.
    for (const QDate undated : {QDate(), QDate(1999, 12, 31), QDate(2099, 12, 31)})
        QCOMPARE(data::tallied(before, {undated, true}, {u"湖"_s}, {}), (QList<TallyEntry>{{u"湖"_s, 3, 1, 1, 1}}));
    QCOMPARE(data::tallied(before, {QDate(2099, 12, 30), true}, {u"湖"_s}, {}).first().review, QDate(2099, 12, 31));
}

void tst_progress::learning_state_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("missed");
    QTest::addColumn<QStringList>("dated");  // newest first
    QTest::addColumn<LearningState>("state");
    QTest::addRow("never asked") << 0 << 0 << QStringList{} << LearningState::Mada;
    QTest::addRow("counted before dates, never missed") << 4 << 0 << QStringList{} << LearningState::RensyuChu;
    QTest::addRow("counted before dates, once missed") << 4 << 1 << QStringList{} << LearningState::Nigate;
    QTest::addRow("missed in its one asking") << 1 << 1 << QStringList{"20 x"} << LearningState::Nigate;
    QTest::addRow("missed after two right") << 3 << 1 << QStringList{"20 x", "19 o", "18 o"} << LearningState::Nigate;
    QTest::addRow("right after a miss") << 2 << 1 << QStringList{"20 o", "19 x"} << LearningState::RensyuChu;
    QTest::addRow("right twice on two days") << 2 << 0 << QStringList{"20 o", "19 o"} << LearningState::RensyuChu;
    QTest::addRow("right three times, the oldest missed before")
        << 4 << 1 << QStringList{"20 o", "19 o", "18 o"} << LearningState::Oboeta;
    QTest::addRow("right three times on two days") << 3 << 0 << QStringList{"20 o", "20 o", "19 o"} << LearningState::Oboeta;
    QTest::addRow("right three times on one day") << 3 << 0 << QStringList{"20 o", "20 o", "20 o"} << LearningState::RensyuChu;
    QTest::addRow("two right after a miss") << 3 << 1 << QStringList{"20 o", "19 o", "18 x"} << LearningState::RensyuChu;
}

void tst_progress::learning_state()
{
    QFETCH(int, asked);
    QFETCH(int, missed);
    QFETCH(QStringList, dated);
    QFETCH(LearningState, state);
    const TallyEntry entry{u"湖"_s, asked, missed, 0, 0, askings(dated), dated.isEmpty() ? QDate() : day(21), 1};
    QCOMPARE(data::learning_state(entry), state);
}

// Each right answer on its review day climbs the ladder: due 1, 3, 7, 14 and 30 days later,
// then every 30 days. A miss goes back to the start, due the next day, and the climb begins
// again. The state follows: おぼえた once three right answers span two days.
void tst_progress::review_ladder()
{
    QList<TallyEntry> entries;
    QDate on = day(1);
    QList<QDate> due;
    QList<int> steps;
    QList<LearningState> states;
    QDate last_run;
    for (int run = 0; run < 7; ++run) {
        entries = data::tallied(entries, {on, true}, {u"湖"_s}, {});
        last_run = on;
        due << entries[0].review;
        steps << entries[0].step;
        states << data::learning_state(entries[0]);
        on = entries[0].review;
    }
    const QDate start = day(1);
    QCOMPARE(due, (QList<QDate>{start.addDays(1), start.addDays(4), start.addDays(11), start.addDays(25),
                                start.addDays(55), start.addDays(85), start.addDays(115)}));
    QCOMPARE(steps, (QList<int>{1, 2, 3, 4, 5, 5, 5}));
    QCOMPARE(states, (QList<LearningState>{LearningState::RensyuChu, LearningState::RensyuChu}
                      + QList<LearningState>(5, LearningState::Oboeta)));

    // A miss, a day late: back to the start.
    const QDate late = on.addDays(1);
    entries = data::tallied(entries, {late, false}, {u"湖"_s}, {u"湖"_s});
    QCOMPARE(entries[0].review, late.addDays(1));
    QCOMPARE(entries[0].step, 0);
    QCOMPARE(data::learning_state(entries[0]), LearningState::Nigate);
    QCOMPARE(data::weak_kanji(entries).size(), 1);
    entries = data::tallied(entries, {late.addDays(1), false}, {u"湖"_s}, {});
    QCOMPARE(entries[0].review, late.addDays(2));
    QCOMPARE(entries[0].step, 1);
    QCOMPARE(data::learning_state(entries[0]), LearningState::RensyuChu);
    QVERIFY(data::weak_kanji(entries).isEmpty());
    QCOMPARE(entries[0].askings, (QList<Asking>{{late.addDays(1), true}, {late, false}, {last_run, true}}));
    QCOMPARE(entries[0].kaki_asked, 7);
    QCOMPARE(entries[0].yomi_asked, 2);
    QCOMPARE(entries[0].yomi_missed, 1);
}

// A run kept pending while a later one was recorded is dated among the askings at its day;
// the later run's step and review day stand.
void tst_progress::run_dated_before_the_newest_asking()
{
    const QList<TallyEntry> before{{u"湖"_s, 3, 1, 0, 0, askings({"20 o", "18 x"}), day(21), 1}};
    QCOMPARE(data::tallied(before, {day(19), true}, {u"湖"_s}, {u"湖"_s}),
             (QList<TallyEntry>{{u"湖"_s, 4, 2, 0, 0, askings({"20 o", "19 x", "18 x"}), day(21), 1}}));
    // Older than the three kept: counted only.
    const QList<TallyEntry> full{{u"湖"_s, 3, 0, 0, 0, askings({"20 o", "19 o", "18 o"}), day(27), 3}};
    QCOMPARE(data::tallied(full, {day(17), true}, {u"湖"_s}, {u"湖"_s}),
             (QList<TallyEntry>{{u"湖"_s, 4, 1, 0, 0, askings({"20 o", "19 o", "18 o"}), day(27), 3}}));
    // A run on the newest asking's day is the newest.
    QCOMPARE(data::tallied(before, {day(20), true}, {u"湖"_s}, {u"湖"_s}),
             (QList<TallyEntry>{{u"湖"_s, 4, 2, 0, 0, askings({"20 x", "20 o", "18 x"}), day(21), 0}}));
}

// The answers whose review day has come, the longest overdue first, between equals in the
// tally's order, at most as many as asked for; an answer never dated is never due.
void tst_progress::due_for_review()
{
    const QList<TallyEntry> entries{
        {u"湖"_s, 1, 0, 0, 0, askings({"10 o"}), day(11), 1},
        {u"池"_s, 1, 1, 0, 0, askings({"19 x"}), day(20), 0},
        {u"坂"_s, 5, 1, 0, 0},
        {u"橋"_s, 2, 0, 0, 0, askings({"08 o", "05 o"}), day(11), 2},
        {u"港"_s, 1, 1, 0, 0, askings({"02 x"}), day(3), 0},
        {u"箱"_s, 1, 0, 0, 0, askings({"20 o"}), day(21), 1},
    };
    const auto names = [](const QList<TallyEntry>& due) {
        QStringList out;
        for (const TallyEntry& entry : due)
            out << entry.answer;
        return out;
    };
    QCOMPARE(names(data::due_for_review(entries, day(20), 10)), (QStringList{u"港"_s, u"湖"_s, u"橋"_s, u"池"_s}));
    QCOMPARE(names(data::due_for_review(entries, day(20), 2)), (QStringList{u"港"_s, u"湖"_s}));
    QCOMPARE(names(data::due_for_review(entries, day(11), 10)), (QStringList{u"港"_s, u"湖"_s, u"橋"_s}));
    QVERIFY(data::due_for_review(entries, day(2), 10).isEmpty());
    QVERIFY(data::due_for_review(entries, day(20), 0).isEmpty());
}

// Most missed first, both drills together; between equals the larger share of misses, then
// the order of the file. Answers never missed are not weak, nor those missed before but
// right in their last asking.
void tst_progress::weak_kanji_order()
{
    const QList<TallyEntry> entries{
        {QStringLiteral("岸"), 9, 9, 1, 0, askings({"20 o"}), day(21), 1},  // right at last
        {QStringLiteral("葉"), 2, 1, 0, 0, askings({"20 x", "19 o"}), day(21), 0},  // 1 of 2
        {QStringLiteral("湖"), 10, 2, 0, 0},  // 2 of 10
        {QStringLiteral("池"), 3, 0, 0, 0},   // never missed
        {QStringLiteral("坂"), 2, 1, 2, 1},   // 2 of 4
        {QStringLiteral("橋"), 0, 0, 5, 5},   // 5 of 5
        {QStringLiteral("港"), 4, 1, 4, 1},   // 2 of 8
        {QStringLiteral("箱"), 1, 1, 0, 0},   // 1 of 1
    };
    QStringList order;
    for (const TallyEntry& entry : data::weak_kanji(entries))
        order << entry.answer;
    QCOMPARE(order, (QStringList{u"橋"_s, u"坂"_s, u"港"_s, u"湖"_s, u"箱"_s, u"葉"_s}));
    QVERIFY(data::weak_kanji({}).isEmpty());
}

// One problem for each of the first ten answers found, in their order, from the sets in the
// folders given (the earlier folder first, each in name order); a problem whose span the
// reading drill can ask comes before one it cannot; an answer found nowhere is passed over.
void tst_progress::practice_set_from_the_sets_on_disk()
{
    TestFolder dir;
    const QString own = dir.subfolder("own");
    const QString bundled = dir.subfolder("bundled");
    dir.write("own/a.ka3", set_file({{u"みずうみでおよぐ", u"湖", 1, 4}, {u"さかみち", u"坂", 9, 2}}));
    dir.write("bundled/b.ka3", set_file({{u"あおいみずうみ", u"湖", 4, 4}, {u"さかをのぼる", u"坂", 1, 2},
                                         {u"はしをわたる", u"橋", 1, 2}}));
    dir.write("bundled/c.KAM", set_file({{u"いけのこい", u"池", 1, 2}}));
    dir.write("bundled/damaged.ka3", "9\r\n\"\x80\"");
    dir.write("bundled/d.txt", set_file({{u"みなとのふね", u"港", 1, 3}}));

    const QList<data::Problem> set = data::practice_problems(
        {u"橋"_s, u"港"_s, u"坂"_s, u"湖"_s, u"池"_s, u"坂"_s}, {own, dir.file("missing"), bundled});
    QStringList answers;
    for (const data::Problem& problem : set)
        answers << problem.answer;
    QCOMPARE(answers, (QStringList{u"橋"_s, u"坂"_s, u"湖"_s, u"池"_s}));
    // 坂 of the first folder has its span past the sentence's end: the second folder's is taken.
    QCOMPARE(set[1].sentence, QStringLiteral("さかをのぼる"));
    QCOMPARE(set[2], (data::Problem{QStringLiteral("みずうみでおよぐ"), QStringLiteral("湖"), 1, 4}));

    // Never more than ten problems.
    QString many = QStringLiteral("9\r\n");
    QStringList wanted;
    for (int i = 0; i < 10; ++i) {
        many += QStringLiteral("\"あ%1\",\"字%1\",1,1\r\n").arg(i);
        wanted << QStringLiteral("字%1").arg(i);
    }
    dir.write("own/e.ka3", sjis(many));
    const QList<data::Problem> full = data::practice_problems(QStringList{u"湖"_s} + wanted, {own});
    QCOMPARE(full.size(), 10);
    QCOMPARE(full[0].answer, QStringLiteral("湖"));
    QCOMPARE(full[9].answer, QStringLiteral("字8"));

    QVERIFY(data::practice_problems({u"港"_s}, {own, bundled}).isEmpty());
    QVERIFY(data::practice_problems({}, {own}).isEmpty());
}

// The writing and the reading drill's records apart, oldest first, at their place in the
// table; the latest record marked on its own line; a record edited by hand keeps its place
// but draws nothing; an empty table draws nothing.
void tst_progress::chart_of_a_table()
{
    const QList<data::Record> records{
        record("26/12/01", "よむ,05たべもの", "80点"),
        record("26/12/02", "かく,01がっこう", "60点"),
        record("26/12/03", "よむ,05たべもの", "100点"),
        record("26/12/04", "けす,なにか", "10点"),
        record("26/12/05", "かく,01がっこう", "点"),
        record("26/12/06", "かく,カレー,ライス", "0点"),
    };
    const data::ChartData chart = data::chart_data(records);
    QCOMPARE(chart.records, 6);
    const auto places = [](const QList<data::ChartPoint>& points) {
        QList<QPair<int, int>> out;
        for (const data::ChartPoint& p : points)
            out << qMakePair(p.kai, p.points);
        return out;
    };
    QCOMPARE(places(chart.yomi), (QList<QPair<int, int>>{{1, 80}, {3, 100}}));
    QCOMPARE(places(chart.kaki), (QList<QPair<int, int>>{{2, 60}, {6, 0}}));
    QVERIFY(chart.latest);
    QCOMPARE(chart.latest->kai, 6);
    QVERIFY(chart.latest_kaki);
    QCOMPARE(data::point_caption(chart.kaki[1]), QStringLiteral("26/12/06\nカレー,ライス\n0点"));
    QCOMPARE(data::point_caption(chart.yomi[1]), QStringLiteral("26/12/03\n05たべもの\n100点"));

    // The latest record drawn on the reading line.
    const data::ChartData reading = data::chart_data(records.mid(0, 3));
    QCOMPARE(reading.latest->kai, 3);
    QVERIFY(!reading.latest_kaki);
    // A latest record that draws nothing marks nothing.
    QVERIFY(!data::chart_data(records.mid(0, 5)).latest);

    const data::ChartData none = data::chart_data({});
    QVERIFY(none.empty());
    QVERIFY(!none.latest);
    QCOMPARE(none.records, 0);
}

QTEST_GUILESS_MAIN(tst_progress)

#include "tst_progress.moc"
