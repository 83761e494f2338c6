// Progress beyond the results table: the kanji tally file and its counting, the order of the
// kanji a child keeps missing, the practice set gathered for them from the sets on disk, and
// what the chart of a results table draws.

#include "data/practice.h"
#include "data/results_chart.h"
#include "data/tally.h"
#include "tests/support/test_folder.h"

#include <QtTest>

using namespace testing;
using namespace Qt::StringLiterals;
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

data::Record record(const QString& date, const QString& study, const QString& points)
{
    return {QStringLiteral("たろう"), date, QStringLiteral("３年"), study, points};
}

} // namespace

class tst_progress : public QObject {
    Q_OBJECT
private slots:
    void tally_file_bytes_and_reading_back();
    void damaged_tally_data();
    void damaged_tally();
    void counting_a_run();
    void weak_kanji_order();

    void practice_set_from_the_sets_on_disk();

    void chart_of_a_table();
};

// Written in the text record form in code page 932 with CR LF, read back to the same
// entries, and the same bytes written again.
void tst_progress::tally_file_bytes_and_reading_back()
{
    const QList<TallyEntry> entries{{QStringLiteral("湖"), 3, 1, 2, 0}, {QStringLiteral("汽車"), 0, 0, 4, 4}};
    const QString text = data::tally_text(entries);
    QCOMPARE(text, QStringLiteral("2\r\n\"湖\",3,1,2,0\r\n\"汽車\",0,0,4,4\r\n"));
    const data::TallyRead read = data::parse_tally(read_of(sjis(text)));
    QCOMPARE(read.state, data::FileState::Ok);
    QCOMPARE(read.entries, entries);
    QCOMPARE(data::tally_text(read.entries), text);

    QCOMPARE(data::tally_text({}), QStringLiteral("0\r\n"));
    QCOMPARE(data::parse_tally(read_of("0\r\n")).state, data::FileState::Ok);
    QCOMPARE(data::tally_file_name(std::nullopt), QStringLiteral("kanji23.kan"));
    QCOMPARE(data::tally_file_name(QStringLiteral("たろう")), QStringLiteral("k3たろう.kan"));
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
// answer that the file could not keep, or none, is left out.
void tst_progress::counting_a_run()
{
    const QList<TallyEntry> before{{QStringLiteral("湖"), 2, 1, 1, 1}};
    const QList<TallyEntry> writing = data::tallied(
        before, true, {QStringLiteral("湖"), QStringLiteral("池"), QStringLiteral("池"), QString(), QStringLiteral("a\"b")},
        {QStringLiteral("池")});
    QCOMPARE(writing, (QList<TallyEntry>{{QStringLiteral("湖"), 3, 1, 1, 1}, {QStringLiteral("池"), 2, 1, 0, 0}}));
    const QList<TallyEntry> reading =
        data::tallied(writing, false, {QStringLiteral("湖"), QStringLiteral("池")}, {QStringLiteral("湖")});
    QCOMPARE(reading, (QList<TallyEntry>{{QStringLiteral("湖"), 3, 1, 2, 2}, {QStringLiteral("池"), 2, 1, 1, 0}}));
    // An answer in another system's form of a character counts in the file's form.
    QCOMPARE(data::tallied({}, true, {u"\u00AC"_s}, {u"\uFFE2"_s}), (QList<TallyEntry>{{u"\uFFE2"_s, 1, 1, 0, 0}}));
}

// Most missed first, both drills together; between equals the larger share of misses, then
// the order of the file. Answers never missed are not weak.
void tst_progress::weak_kanji_order()
{
    const QList<TallyEntry> entries{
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
    QCOMPARE(order, (QStringList{u"橋"_s, u"坂"_s, u"港"_s, u"湖"_s, u"箱"_s}));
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
