// The stroke-order table, its file and the tool that makes it, and the look at the order,
// number and direction of a child's strokes.

#include "reference_writing.h"

#include "handwriting/stroke_order.h"

#include <QFile>
#include <QLineF>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>

using namespace handwriting;

namespace {

const QString kTable = QStringLiteral(KANJI_HW_STROKE_ORDER);
const QString kTool = QStringLiteral(KANJI_HW_STROKE_TOOL);
const QSizeF kBoard(500, 380);
const QRectF kArea(90, 20, 340, 340);  // where a one-character answer is written

// This is a macro because QSKIP returns from the function it stands in; inside a helper function
// it would end only the helper, and the test would go on without a table.
#define SKIP_WITHOUT_TABLE()                                                                   \
    if (kTable.isEmpty() || !QFile::exists(kTable))                                            \
        QSKIP("no stroke-order table: install python3-kanjidraw and build again");

std::optional<StrokeOrder> built_table()
{
    // The reason for a failed load is dropped here. The test that reports it is
    // built_table_holds_the_kanji_of_years_one_to_three, which calls load itself.
    return StrokeOrder::load(kTable);
}

// A small table with a kanji outside the Basic Multilingual Plane among them.
StrokeOrder small_table()
{
    StrokeOrder t;
    t.insert(u"一", {{{25, 126}, {226, 116}}});
    t.insert(u"川", {{{70, 40}, {40, 220}}, {{128, 50}, {128, 200}}, {{200, 30}, {205, 230}}});
    // This character takes two QChars in a QString but is one code point, so insert and of have to
    // count code points, not QChars. Its strokes run from corner to corner and so use both ends of
    // the range, 0 and 255.
    t.insert(QString::fromUcs4(U"\U00020B9F"), {{{0, 0}, {255, 255}}, {{255, 0}, {0, 255}}});
    return t;
}

QString write_file(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    // The path is returned even when the file could not be opened; the caller then notices when it
    // reads. The QFile closes as the function returns, so the bytes are written out before anyone
    // opens the path.
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// The bytes with their last two, the checksum, made right again after a change.
QByteArray with_checksum(QByteArray bytes)
{
    bytes.chop(2);
    char sum[2];
    qToLittleEndian(quint16(qChecksum(bytes)), sum);
    // The length is given because the two bytes are not a terminated string and either of them may
    // be zero.
    return bytes.append(sum, 2);
}

// Overwrites as many bytes as the replacement has, so everything after it keeps its offset. With
// the checksum made right again, a refusal has to come from a check of the changed field and not
// from the checksum.
QByteArray patched(QByteArray bytes, qsizetype at, QByteArray replacement)
{
    bytes.replace(at, replacement.size(), replacement);
    return with_checksum(bytes);
}

// Gives the tool's exit code, or -1 if it did not start, crashed or ran longer than 60 seconds. A
// test of a refusal must therefore ask for a code above 0, not just for one other than 0.
int run_tool(const QStringList& args, QString* output)
{
    QProcess p;
    p.start(kTool, args);
    if (!p.waitForFinished(60000))
        return -1;
    *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

enum class Change { None, Swap, Reverse, Drop, Add };

// The reference as a child might have written it: two strokes swapped, one reversed, one
// left out, or one more (a short stroke across the middle).
Reference changed(Reference r, Change change, int stroke)
{
    // Strokes are counted from 1, as in OrderCheck::stroke. Swap trades a stroke with the one
    // after it, so it must not be given the last: 2 on a kanji of three strokes swaps the indices
    // 1 and 2. None ignores the number, and the rows pass 0 for it.
    switch (change) {
    case Change::None:
        break;
    case Change::Swap:
        r.swapItemsAt(stroke - 1, stroke);
        break;
    case Change::Reverse:
        std::swap(r[stroke - 1].start, r[stroke - 1].end);
        break;
    case Change::Drop:
        r.removeAt(stroke - 1);
        break;
    case Change::Add:
        // The added stroke becomes number `stroke` itself and the later ones move up by one. Its
        // points are in the 0 to 255 box of the table, not on the board.
        r.insert(stroke - 1, {{100, 128}, {160, 128}});
        break;
    }
    return r;
}

// The straight distance from start to end; a reference stroke has no points between them to
// follow.
qreal length(const ReferenceStroke& s)
{
    return QLineF(s.start, s.end).length();
}

} // namespace

// Lets a QVariant carry the enum, which the "change" column needs. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class tst_stroke_order : public QObject {
    Q_OBJECT
private slots:
    void file_layout();
    void round_trip();
    // A slot whose name ends in _data is no test of its own: Qt Test runs it before the slot of
    // the same name without the ending, which is then called once for each row.
    void damaged_file_refused_data();
    void damaged_file_refused();
    void missing_or_oversized_file_refused();
    void insert_refuses_what_the_file_cannot_hold();

    void built_table_holds_the_kanji_of_years_one_to_three();
    void tool_keeps_the_listed_kanji();
    void tool_rejects_broken_data_data();
    void tool_rejects_broken_data();

    void check_data();
    void check();
    void every_kanji_written_as_in_school_is_right();
    void every_kanji_with_its_longest_stroke_reversed();
    void no_reference_or_no_strokes();
    void answer_looked_at_character_by_character();
};

// One kanji of one stroke, byte for byte as the file's layout says.
void tst_stroke_order::file_layout()
{
    StrokeOrder t;
    QVERIFY(t.insert(u"一", {{{25, 126}, {226, 116}}}));
    // Numbers are stored with the low byte first, so U+4E00 becomes 00 4e 00 00. The last four
    // bytes are the stroke inserted above: 19, 7e, e2 and 74 in hex are 25, 126, 226 and 116. The
    // bytes are spelt out here so that a change made to writer and reader alike, which round_trip
    // would pass, still fails.
    const QByteArray body = QByteArray("KJSO") + QByteArray::fromHex("0100" "ff00" "01000000"
                                                                     "004e0000" "01" "197ee274");
    char sum[2];
    qToLittleEndian(quint16(qChecksum(body)), sum);
    QCOMPARE(t.to_bytes().toHex(), (body + QByteArray(sum, 2)).toHex());
}

void tst_stroke_order::round_trip()
{
    const StrokeOrder t = small_table();
    QTemporaryDir dir;
    const QString path = write_file(dir, QStringLiteral("t.dat"), t.to_bytes());
    QString error;
    const std::optional<StrokeOrder> back = StrokeOrder::load(path, &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->size(), 3);
    for (const QString& k : {QStringLiteral("一"), QStringLiteral("川"), QString::fromUcs4(U"\U00020B9F")}) {
        // QVERIFY leaves the test when the kanji is not found, so the next line never dereferences
        // an empty result.
        QVERIFY(back->of(k));
        const Reference a = *t.of(k), b = *back->of(k);
        QCOMPARE(b.size(), a.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            QCOMPARE(b[i].start, a[i].start);
            QCOMPARE(b[i].end, a[i].end);
        }
    }
    QCOMPARE(back->to_bytes(), t.to_bytes());
    QVERIFY(!back->of(u"山"));
    // Two characters that are both in the table are still no key: a lookup takes exactly one.
    QVERIFY(!back->of(u"一川"));
}

void tst_stroke_order::damaged_file_refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = small_table().to_bytes();
    // The entries start at 12: 一 (code point, 1 stroke, 4 bytes), then 川 at 21.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another format") << QByteArray("KJSX") + good.mid(4);
    // Three bytes are one more than the checksum, so the last stroke loses its final byte too.
    QTest::newRow("cut short") << good.left(good.size() - 3);
    QTest::newRow("one byte more") << good + '\0';
    // The first entry has its code point at 12 to 15, its stroke count at 16 and its points from
    // 17, so 18 is the y of the start. It goes from 126 to 127, still inside the box, and only the
    // checksum can tell.
    QTest::newRow("a point changed, checksum not") << [&] {
        QByteArray b = good;
        b[18] = char(b[18] + 1);
        return b;
    }();
    QTest::newRow("a later version") << patched(good, 4, QByteArray::fromHex("0200"));
    QTest::newRow("another box") << patched(good, 6, QByteArray::fromHex("6d00"));
    // The table holds three kanji. A count of four makes a reader run out of entries, and the
    // count of two in the next row leaves bytes over; both must be refused.
    QTest::newRow("more kanji counted than held") << patched(good, 8, QByteArray::fromHex("04000000"));
    QTest::newRow("fewer kanji counted than held") << patched(good, 8, QByteArray::fromHex("02000000"));
    QTest::newRow("a kanji without strokes") << patched(good, 16, QByteArray::fromHex("00"));
    // The second entry gets the code point of the first, so this is also the case of a kanji
    // listed twice: each code point must be greater than the one before, not equal to it.
    QTest::newRow("code points out of order") << patched(good, 21, QByteArray::fromHex("004e0000"));
    // With the low byte first this is 0x200000, above the last code point, 0x10FFFF.
    QTest::newRow("not a code point") << patched(good, 21, QByteArray::fromHex("00002000"));
}

// A file that is not a whole, undamaged table is refused with a reason, never half read.
void tst_stroke_order::damaged_file_refused()
{
    QFETCH(QByteArray, bytes);
    QString error;
    QVERIFY(!StrokeOrder::from_bytes(bytes, &error));
    QVERIFY(!error.isEmpty());
    QTemporaryDir dir;
    const QString path = write_file(dir, QStringLiteral("damaged.dat"), bytes);
    QVERIFY(!StrokeOrder::load(path, &error));
    // The reason from from_bytes cannot hold the path, which it was never given. Finding it here
    // shows that load set the text anew and named the file.
    QVERIFY2(error.contains(path), qPrintable(error));
}

void tst_stroke_order::missing_or_oversized_file_refused()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(!StrokeOrder::load(dir.filePath(QStringLiteral("none.dat")), &error));
    QVERIFY(error.contains(QStringLiteral("none.dat")));
    // Adding kMaxBytes zeros to a whole table passes the limit whatever its value. Such a file
    // would also be refused for its extra bytes, so the test looks for the word "larger" to be
    // sure that the size was the reason.
    const QString big = write_file(dir, QStringLiteral("big.dat"),
                                   small_table().to_bytes() + QByteArray(StrokeOrder::kMaxBytes, '\0'));
    QVERIFY(!StrokeOrder::load(big, &error));
    QVERIFY(error.contains(QStringLiteral("larger")));
}

void tst_stroke_order::insert_refuses_what_the_file_cannot_hold()
{
    StrokeOrder t = small_table();
    // Each refused insert must leave the table as it was. 山 is not in the small table, so a
    // half-done insert would show up as a further entry in the bytes compared at the end.
    const QByteArray before = t.to_bytes();
    QVERIFY(!t.insert(u"山川", {{{0, 0}, {1, 1}}}));
    QVERIFY(!t.insert(u"", {{{0, 0}, {1, 1}}}));
    QVERIFY(!t.insert(u"山", {}));
    // 255 is the largest coordinate, as each is stored in one byte; 256 is the first that does not
    // fit.
    QVERIFY(!t.insert(u"山", {{{0, 0}, {256, 10}}}));
    QVERIFY(!t.insert(u"山", {{{-1, 0}, {10, 10}}}));
    // The round brackets make 256 copies of one stroke. The stroke count is one byte too, so 255
    // is the most a kanji can have.
    QVERIFY(!t.insert(u"山", Reference(256, {{0, 0}, {1, 1}})));
    QCOMPARE(t.to_bytes(), before);
}

// The kanji of school years 1-3, as characters.txt lists them.
static QStringList years_one_to_three()
{
    QStringList kanji;
    for (const char* grade : {"grade 1", "grade 2", "grade 3"})
        kanji += characters_in_section(QStringLiteral(KANJI_HW_CHARACTERS), QLatin1String(grade));
    return kanji;
}

void tst_stroke_order::built_table_holds_the_kanji_of_years_one_to_three()
{
    SKIP_WITHOUT_TABLE();
    QString error;
    const std::optional<StrokeOrder> table = StrokeOrder::load(kTable, &error);
    QVERIFY2(table, qPrintable(error));
    const QStringList kanji = years_one_to_three();
    QCOMPARE(kanji.size(), 440);
    // The equal sizes and the lookups below together show that the table holds the listed kanji
    // and no others, as long as the list names none twice.
    QCOMPARE(table->size(), 440);
    for (const QString& k : kanji)
        QVERIFY2(table->of(k), qPrintable(k));
    QVERIFY(!table->of(u"あ"));
    QVERIFY(!table->of(u"愛"));  // a kanji of the fourth year
}

void tst_stroke_order::tool_keeps_the_listed_kanji()
{
    QTemporaryDir dir;
    const QString data = write_file(dir, QStringLiteral("data.json"), R"({
        "1": {"一": [[25, 126, 226, 116]], "乙": [[45, 66, 204, 183]]},
        "3": {"川": [[70, 40, 40, 220], [128, 50, 128, 200], [200, 30, 205, 230]]}
    })");
    // The list mixes in what the tool must pass over: a comment, a Windows line end, an empty line
    // and a kana. That leaves 川, 一 and 山 as the three listed kanji. 山 is missing from the data,
    // which is reported but is no error, and 乙 is in the data but not listed, so it is left out.
    const QString list = write_file(dir, QStringLiteral("list.txt"), "# comment\n川\r\n\nあ\n一\n山\n");
    const QString out = dir.filePath(QStringLiteral("out.dat"));
    QString output;
    QCOMPARE(run_tool({data, list, out}, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("2 of 3 listed kanji")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("not in the data: 山")), qPrintable(output));

    const std::optional<StrokeOrder> t = StrokeOrder::load(out);
    QVERIFY(t);
    QCOMPARE(t->size(), 2);
    // The list names 川 first, while the table here gets 一 first. The bytes still agree because
    // entries are written by ascending code point, not in the order they were added.
    QCOMPARE(t->to_bytes(), [] {
        StrokeOrder expected;
        expected.insert(u"一", {{{25, 126}, {226, 116}}});
        expected.insert(u"川", {{{70, 40}, {40, 220}}, {{128, 50}, {128, 200}}, {{200, 30}, {205, 230}}});
        return expected.to_bytes();
    }());
}

void tst_stroke_order::tool_rejects_broken_data_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("list");
    QTest::newRow("not JSON") << QByteArray("{\"1\": ") << QByteArray("一\n");
    QTest::newRow("a count that is not a number")
        << QByteArray(R"({"one": {"一": [[25, 126, 226, 116]]}})") << QByteArray("一\n");
    QTest::newRow("fewer strokes than its count")
        << QByteArray(R"({"2": {"一": [[25, 126, 226, 116]]}})") << QByteArray("一\n");
    QTest::newRow("a stroke of three numbers")
        << QByteArray(R"({"1": {"一": [[25, 126, 226]]}})") << QByteArray("一\n");
    QTest::newRow("a point outside the box")
        << QByteArray(R"({"1": {"一": [[25, 126, 300, 116]]}})") << QByteArray("一\n");
    // Here the data is good and the list is at fault; in the rows above it is the other way round.
    QTest::newRow("two characters on a line")
        << QByteArray(R"({"1": {"一": [[25, 126, 226, 116]]}})") << QByteArray("一二\n");
}

void tst_stroke_order::tool_rejects_broken_data()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, list);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.dat"));
    QString output;
    // The tool has to end by itself with an error code. A crash or a timeout gives -1 from
    // run_tool and fails the test.
    QVERIFY(run_tool({write_file(dir, QStringLiteral("d.json"), data),
                      write_file(dir, QStringLiteral("l.txt"), list), out},
                     &output) > 0);
    QVERIFY(!output.isEmpty());
    // A refused run must not leave an output file that a later build step could take for a
    // finished table.
    QVERIFY(!QFile::exists(out));
}

void tst_stroke_order::check_data()
{
    QTest::addColumn<QString>("kanji");
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("stroke");
    QTest::addColumn<OrderVerdict>("verdict");
    QTest::addColumn<int>("at");

    // Kanji of 3 to 16 strokes; the strokes changed are ones a child mixes up.
    const struct {
        // The three numbers count strokes from 1. The swapped stroke needs one after it: for 川 the
        // 2 swaps the second and third strokes, and the verdict must name stroke 2, the first of
        // the pair.
        const char* kanji;
        int swap;     // swapped with the next
        int reverse;
        int drop;
    } kanji[] = {
        {"川", 2, 1, 3}, {"右", 1, 2, 5}, {"字", 4, 5, 2}, {"書", 6, 7, 10}, {"漢", 3, 9, 13},
        {"館", 11, 1, 8},
    };
    for (const auto& k : kanji) {
        const QString name = QString::fromUtf8(k.kanji);
        // Starts a row with its name and first column; the caller streams the other four. The
        // return type is written out because a lambda would otherwise return a copy, and QTestData
        // cannot be copied.
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::newRow(qPrintable(name + u' ' + QLatin1String(what))) << name;
        };
        row("as in school") << Change::None << 0 << OrderVerdict::Right << 0;
        row("two strokes swapped") << Change::Swap << k.swap << OrderVerdict::OutOfOrder << k.swap;
        row("one stroke reversed") << Change::Reverse << k.reverse << OrderVerdict::Reversed << k.reverse;
        // When the number of strokes is wrong no single stroke is blamed, so the stroke at fault
        // is 0, as it is for a right answer.
        row("one stroke left out") << Change::Drop << k.drop << OrderVerdict::TooFew << 0;
        row("one stroke more") << Change::Add << 2 << OrderVerdict::TooMany << 0;
    }
}

// Each kanji written from its reference with a child's pen, changed as the row says, on
// several writings: the verdict, the stroke at fault and the counts.
void tst_stroke_order::check()
{
    SKIP_WITHOUT_TABLE();
    QFETCH(QString, kanji);
    QFETCH(Change, change);
    QFETCH(int, stroke);
    QFETCH(OrderVerdict, verdict);
    QFETCH(int, at);
    const std::optional<StrokeOrder> table = built_table();
    QVERIFY(table);
    // The result of of() is dereferenced directly, so a row may only name kanji that the built
    // table holds.
    const Reference reference = *table->of(kanji);
    const Reference written = changed(reference, change, stroke);
    for (quint32 seed = 1; seed <= 8; ++seed) {
        const OrderCheck c = check_order(reference, written_reference(written, kArea, seed));
        QCOMPARE(c.verdict, verdict);
        QCOMPARE(c.stroke, at);
        // The expected count comes from the unchanged reference and the written count from the
        // changed one: 川 with a stroke left out gives 3 and 2, with one added 3 and 4.
        QCOMPARE(c.expected, int(reference.size()));
        QCOMPARE(c.written, int(written.size()));
        // check_order is given strokes only and cannot know the character; check_answer_order is
        // the one that fills it in.
        QVERIFY(c.character.isEmpty());
    }
}

// No kanji of the table is taken for wrongly written when it is written as in school, with
// hooks and wobble, in a square or a squeezed box.
void tst_stroke_order::every_kanji_written_as_in_school_is_right()
{
    SKIP_WITHOUT_TABLE();
    const std::optional<StrokeOrder> table = built_table();
    QVERIFY(table);
    const QStringList kanji = years_one_to_three();
    const QRectF boxes[] = {kArea, QRectF(20, 40, 210, 300), QRectF(60, 80, 380, 240)};
    // Failures are gathered and reported together, so one run shows every kanji that a changed
    // threshold affects instead of stopping at the first.
    QStringList wrong;
    for (const QString& k : kanji) {
        const Reference reference = *table->of(k);
        for (quint32 seed = 1; seed <= 3; ++seed) {
            for (const QRectF& box : boxes) {
                const OrderCheck c = check_order(reference, written_reference(reference, box, seed));
                if (c.verdict != OrderVerdict::Right)
                    wrong << QStringLiteral("%1 (%2 at %3)").arg(k).arg(int(c.verdict)).arg(c.stroke);
            }
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u' ')));
}

void tst_stroke_order::every_kanji_with_its_longest_stroke_reversed()
{
    SKIP_WITHOUT_TABLE();
    const std::optional<StrokeOrder> table = built_table();
    QVERIFY(table);
    const QStringList kanji = years_one_to_three();
    QStringList wrong;
    for (const QString& k : kanji) {
        const Reference reference = *table->of(k);
        // max_element gives the first of several equally long strokes. The 1 is added because
        // changed() and the verdict count strokes from 1.
        const int longest = int(std::max_element(reference.begin(), reference.end(),
                                                 [](const ReferenceStroke& a, const ReferenceStroke& b) {
                                                     return length(a) < length(b);
                                                 }) - reference.begin()) + 1;
        const Reference written = changed(reference, Change::Reverse, longest);
        for (quint32 seed = 1; seed <= 3; ++seed) {
            const OrderCheck c = check_order(reference, written_reference(written, kArea, seed));
            // The right verdict on the wrong stroke counts as a failure too.
            if (c.verdict != OrderVerdict::Reversed || c.stroke != longest)
                wrong << QStringLiteral("%1 (%2 at %3, not %4)").arg(k).arg(int(c.verdict)).arg(c.stroke).arg(longest);
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u' ')));
}

void tst_stroke_order::no_reference_or_no_strokes()
{
    // The small table is enough here, so this test also runs where the built one is not installed.
    const StrokeOrder table = small_table();
    const Strokes one = written_reference(*table.of(u"一"), kArea, 1);

    const OrderCheck kana = check_answer_order(table, QStringLiteral("あ"), one, kBoard).value(0);
    QCOMPARE(kana.verdict, OrderVerdict::Unknown);
    QCOMPARE(kana.character, QStringLiteral("あ"));
    QCOMPARE(kana.written, 1);
    QCOMPARE(kana.expected, 0);
    // A kanji that the table lacks is treated like a kana: unknown, not wrong.
    QCOMPARE(check_answer_order(table, QStringLiteral("山"), one, kBoard).value(0).verdict,
             OrderVerdict::Unknown);
    const OrderCheck nothing = check_answer_order(table, QStringLiteral("一"), {}, kBoard).value(0);
    QCOMPARE(nothing.verdict, OrderVerdict::NoStrokes);
    QCOMPARE(nothing.expected, 1);
    QCOMPARE(nothing.written, 0);
    // Two strokes without points count as no strokes at all, not as two too many.
    QCOMPARE(check_answer_order(table, QStringLiteral("一"), {{}, {}}, kBoard).value(0).verdict,
             OrderVerdict::NoStrokes);
    QCOMPARE(check_answer_order(table, QStringLiteral("一"), one, kBoard).value(0).verdict,
             OrderVerdict::Right);
    // An answer of no characters or of three gives an empty list, not a list of unknown verdicts.
    // Callers must not expect one check for each character.
    QVERIFY(check_answer_order(table, QString(), one, kBoard).isEmpty());
    QVERIFY(check_answer_order(table, QStringLiteral("一川一"), one, kBoard).isEmpty());
}

// A two-character answer is looked at half by half, each half against its own character.
void tst_stroke_order::answer_looked_at_character_by_character()
{
    SKIP_WITHOUT_TABLE();
    const std::optional<StrokeOrder> table = built_table();
    QVERIFY(table);
    // The boxes end at 235 and begin at 265, which leaves a gap around 250, the middle of the
    // board, where the strokes can be divided.
    const QRectF left(15, 50, 220, 280), right(265, 50, 220, 280);
    const Reference kan = *table->of(u"漢");
    const Reference ji = *table->of(u"字");
    const struct {
        const char* answer;
        Strokes strokes;
        QList<OrderVerdict> verdicts;
        QList<int> at;
    } cases[] = {
        {"漢字", written_reference(kan, left, 1) + written_reference(ji, right, 2),
         {OrderVerdict::Right, OrderVerdict::Right}, {0, 0}},
        {"漢字", written_reference(kan, left, 3) + written_reference(changed(ji, Change::Swap, 2), right, 4),
         {OrderVerdict::Right, OrderVerdict::OutOfOrder}, {0, 2}},
        {"漢字", written_reference(changed(kan, Change::Reverse, 4), left, 5) + written_reference(ji, right, 6),
         {OrderVerdict::Reversed, OrderVerdict::Right}, {4, 0}},
        {"漢字", written_reference(kan, left, 7), {OrderVerdict::Right, OrderVerdict::NoStrokes}, {0, 0}},
        {"あ字", written_reference(kan, left, 8) + written_reference(changed(ji, Change::Drop, 1), right, 9),
         {OrderVerdict::Unknown, OrderVerdict::TooFew}, {0, 0}},
    };
    // The fourth case leaves the right half empty, so all the strokes of 漢 must stay on the left
    // for its verdict to be right. The last one shows that an unknown character on the left does
    // not keep the right one from being checked.
    for (const auto& c : cases) {
        const QList<OrderCheck> checks =
            check_answer_order(*table, QString::fromUtf8(c.answer), c.strokes, kBoard);
        QCOMPARE(checks.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // mid(i, 1) takes one QChar, which is a whole character for the answers used here; one
            // outside the Basic Multilingual Plane would need two.
            QCOMPARE(checks[i].character, QString::fromUtf8(c.answer).mid(i, 1));
            QCOMPARE(checks[i].verdict, c.verdicts[i]);
            QCOMPARE(checks[i].stroke, c.at[i]);
        }
    }
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included after it.
QTEST_MAIN(tst_stroke_order)
#include "tst_stroke_order.moc"
