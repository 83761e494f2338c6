// Recognising the fixtures' handwriting, and what the drill is told about an answer.

#include "fixture.h"
#include "reference_writing.h"

#include "handwriting/answer_check.h"
#include "handwriting/split.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <vector>

using namespace handwriting;

namespace {

const QString kModel = QStringLiteral(KANJI_HW_MODEL);
const QSizeF kBoard(500, 380);

const QString kTable = QStringLiteral(KANJI_HW_STROKE_ORDER);

#define SKIP_WITHOUT_MODEL()                                                                  \
    if (kModel.isEmpty() || !Recognizer(kModel).model_available())                             \
        QSKIP("no handwriting model: install tegaki-zinnia-japanese and build again");

#define SKIP_WITHOUT_TABLE()                                                                   \
    if (kTable.isEmpty() || !QFile::exists(kTable))                                            \
        QSKIP("no stroke-order table: install python3-kanjidraw and build again");

// The fixture whose character is not in the first five in the square box the drill
// recognises in (it was fourth in the board's own box): the square box gains more than it
// loses on the writings made from the stroke-order table (kanji_hw_measure_reference).
const QHash<QString, const char*> kNotInFirstFive = {
    {QStringLiteral("ta"), "in a square around the strokes Zinnia ranks 皿虫央園週 above this 田"},
};

// Fixtures whose character the Debian model does not rank first (the uncut model ranks them
// the same way).
const QHash<QString, const char*> kNotFirst = {
    {QStringLiteral("ta"), "Zinnia ranks 皿 above 田 for this writing"},
    {QStringLiteral("ue"), "Zinnia ranks 口 above 上 for this writing"},
};

QSet<QString> allowed_characters()
{
    QSet<QString> out;
    QFile f(QStringLiteral(KANJI_HW_CHARACTERS));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            out.insert(line);
    }
    return out;
}

// A model file in dir of one character with no weights: any writing comes out as that one.
QString write_model(const QTemporaryDir& dir, const QByteArray& utf8)
{
    const QString path = dir.filePath(QString::fromUtf8(utf8) + QStringLiteral(".model"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(zinnia_model({{utf8, 0.5f, {}}}));
    return path;
}

// A model of characters without weights: any writing gets each character's bias as its
// score, so the candidates come in the order of the biases.
QString write_model(const QTemporaryDir& dir, const QString& name, const QList<ModelEntry>& entries)
{
    const QString path = dir.filePath(name + QStringLiteral(".model"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(zinnia_model(entries));
    return path;
}

// The kanji whose answer is among the first five in at least half of its writings, and
// those that are not.
struct Seen {
    int kanji = 0;
    QStringList missed;
};

Seen kanji_seen(Recognizer& recognizer, const QList<ReferenceTrial>& trials, int writings)
{
    QMap<QString, int> hits;
    for (const ReferenceTrial& t : trials) {
        hits[t.kanji] += check_answer(recognizer, t.answer, t.strokes, t.board).value(t.index).verdict ==
                         Verdict::Seen;
    }
    Seen out;
    for (auto it = hits.cbegin(); it != hits.cend(); ++it) {
        if (2 * it.value() >= writings)
            ++out.kanji;
        else
            out.missed << it.key();
    }
    return out;
}

const Strokes kOneStroke = {{{100, 190}, {250, 188}, {400, 192}}};

} // namespace

class tst_recognition : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void fixtures_data();
    void fixtures();
    void candidates_stay_within_the_character_list();

    void grade_three_kanji_among_the_first_five();
    void only_the_answers_script_offered_data();
    void only_the_answers_script_offered();
    void each_character_judged_on_its_own();
    void two_character_answer_from_the_reference();

    void no_strokes_data();
    void no_strokes();
    void answer_lengths();

    void model_is_loaded_on_first_use();
    void missing_or_broken_model();
    void shared_across_threads();

private:
    QList<Fixture> m_fixtures;
};

void tst_recognition::initTestCase()
{
    QString error;
    m_fixtures = read_fixtures(QStringLiteral(KANJI_HW_FIXTURES), &error);
    QVERIFY2(!m_fixtures.isEmpty(), qPrintable(error));
}

void tst_recognition::fixtures_data()
{
    QTest::addColumn<Fixture>("fixture");
    for (const Fixture& f : m_fixtures)
        QTest::newRow(qPrintable(f.name + u' ' + f.answer)) << f;
}

// Every character of every fixture is among the first five candidates of its part of the
// board, and the first candidate is the character itself, but for those listed above.
void tst_recognition::fixtures()
{
    SKIP_WITHOUT_MODEL();
    QFETCH(Fixture, fixture);
    Recognizer recognizer(kModel);
    const QList<CharacterCheck> checks =
        check_answer(recognizer, fixture.answer, fixture.strokes, fixture.board);
    QCOMPARE(checks.size(), fixture.answer.size());
    QString firsts;
    for (int i = 0; i < checks.size(); ++i) {
        QCOMPARE(checks[i].character, fixture.answer.mid(i, 1));
        if (const char* why = kNotInFirstFive.value(fixture.name))
            QEXPECT_FAIL("", why, Continue);
        QCOMPARE(checks[i].verdict, Verdict::Seen);
        firsts += checks[i].first_candidate;
    }
    if (const char* why = kNotFirst.value(fixture.name))
        QEXPECT_FAIL("", why, Continue);
    QCOMPARE(firsts, fixture.answer);
}

void tst_recognition::candidates_stay_within_the_character_list()
{
    SKIP_WITHOUT_MODEL();
    const QSet<QString> allowed = allowed_characters();
    QVERIFY(allowed.size() > 440);
    Recognizer recognizer(kModel);
    for (const Fixture& f : m_fixtures) {
        QList<QPair<Strokes, QSizeF>> parts = {{f.strokes, f.board}};
        if (f.answer.size() == 2) {
            const SplitStrokes halves = split_strokes(f.strokes, f.board.width());
            parts.append({halves.left, QSizeF(halves.split_x, f.board.height())});
        }
        for (const auto& [strokes, area] : parts) {
            const QStringList candidates = recognizer.recognize(strokes, area, 100);
            QCOMPARE(candidates.size(), 100);
            for (const QString& c : candidates)
                QVERIFY2(allowed.contains(c), qPrintable(f.name + QStringLiteral(": ") + c));
        }
    }
}

// The answer is among the computer's first five for at least 95 % of the 200 kanji of the
// third year, written from the stroke-order table with a child's pen (a kanji counts when
// it is seen in at least half of its four writings); and for at least 93 % when each is one
// half of a two-character answer. The kanji whose bent strokes become straight lines in
// the table's writing (区, 予, 皮, ...) are the ones missed.
void tst_recognition::grade_three_kanji_among_the_first_five()
{
    SKIP_WITHOUT_MODEL();
    SKIP_WITHOUT_TABLE();
    const std::optional<StrokeOrder> table = StrokeOrder::load(kTable);
    QVERIFY(table);
    const QStringList grade3 = characters_in_file(QStringLiteral(KANJI_HW_GRADE3));
    QCOMPARE(grade3.size(), 200);
    constexpr int kWritings = 4;
    Recognizer recognizer(kModel);

    const QList<ReferenceTrial> alone = reference_trials(*table, grade3, kWritings, false);
    QCOMPARE(alone.size(), 200 * kWritings);
    const Seen a = kanji_seen(recognizer, alone, kWritings);
    qInfo("alone: %d of 200 kanji seen; not: %s", a.kanji, qPrintable(a.missed.join(QString())));
    QVERIFY2(a.kanji >= 190, qPrintable(a.missed.join(QString())));

    const QList<ReferenceTrial> halves = reference_trials(*table, grade3, kWritings, true);
    const Seen h = kanji_seen(recognizer, halves, kWritings);
    qInfo("in two-character answers: %d of 200 kanji seen; not: %s", h.kanji,
          qPrintable(h.missed.join(QString())));
    QVERIFY2(h.kanji >= 186, qPrintable(h.missed.join(QString())));
}

void tst_recognition::only_the_answers_script_offered_data()
{
    QTest::addColumn<QList<ModelEntry>>("model");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<Verdict>("verdict");

    QTest::newRow("no kana for a kanji")
        << QList<ModelEntry>{{"に", 0.9f, {}}, {"ン", 0.8f, {}}, {"川", 0.5f, {}}, {"三", 0.4f, {}}}
        << QStringLiteral("川") << QStringList{QStringLiteral("川"), QStringLiteral("三")}
        << Verdict::Seen;
    QTest::newRow("no kanji for a hiragana")
        << QList<ModelEntry>{{"川", 0.9f, {}}, {"に", 0.5f, {}}, {"ン", 0.4f, {}}}
        << QStringLiteral("に") << QStringList{QStringLiteral("に")} << Verdict::Seen;
    QTest::newRow("a kanji not in the first five beyond the kana")
        << QList<ModelEntry>{{"あ", 0.9f, {}}, {"い", 0.9f, {}}, {"う", 0.9f, {}}, {"え", 0.9f, {}},
                             {"お", 0.9f, {}}, {"か", 0.9f, {}}, {"一", 0.5f, {}}, {"二", 0.4f, {}},
                             {"三", 0.3f, {}}, {"四", 0.2f, {}}, {"五", 0.1f, {}}, {"六", 0.0f, {}}}
        << QStringLiteral("六")
        << QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                       QStringLiteral("四"), QStringLiteral("五")}
        << Verdict::NotSeen;
    // The model knows only six katakana: for a katakana answer whatever looks like it counts.
    QTest::newRow("a katakana answer is not filtered")
        << QList<ModelEntry>{{"工", 0.9f, {}}, {"エ", 0.5f, {}}}
        << QStringLiteral("エ") << QStringList{QStringLiteral("工"), QStringLiteral("エ")}
        << Verdict::Seen;
}

// What the computer is said to have seen is of the answer's own script, so that a kanji is
// never said to look like 「に」.
void tst_recognition::only_the_answers_script_offered()
{
    QFETCH(QList<ModelEntry>, model);
    QFETCH(QString, answer);
    QFETCH(QStringList, candidates);
    QFETCH(Verdict, verdict);
    QTemporaryDir dir;
    Recognizer recognizer(write_model(dir, QStringLiteral("m"), model));
    const CharacterCheck c = check_answer(recognizer, answer, kOneStroke, kBoard).value(0);
    QCOMPARE(c.candidates, candidates);
    QCOMPARE(c.first_candidate, candidates.first());
    QCOMPARE(c.verdict, verdict);
}

// Each character of a two-character answer has its own verdict and first guess: 字 is seen
// even though its half's first guess is 港, and 漢 is not.
void tst_recognition::each_character_judged_on_its_own()
{
    QTemporaryDir dir;
    Recognizer recognizer(write_model(dir, QStringLiteral("m"),
                                      {{"港", 0.9f, {}}, {"守", 0.7f, {}}, {"字", 0.5f, {}}}));
    const Strokes strokes = {{{60, 190}, {120, 188}, {180, 192}}, {{320, 190}, {380, 188}, {440, 192}}};
    const QList<CharacterCheck> checks = check_answer(recognizer, QStringLiteral("漢字"), strokes, kBoard);
    QCOMPARE(checks.size(), 2);
    const QStringList guesses = {QStringLiteral("港"), QStringLiteral("守"), QStringLiteral("字")};
    QCOMPARE(checks[0].character, QStringLiteral("漢"));
    QCOMPARE(checks[0].verdict, Verdict::NotSeen);
    QCOMPARE(checks[0].first_candidate, QStringLiteral("港"));
    QCOMPARE(checks[0].candidates, guesses);
    QCOMPARE(checks[1].character, QStringLiteral("字"));
    QCOMPARE(checks[1].verdict, Verdict::Seen);
    QCOMPARE(checks[1].first_candidate, QStringLiteral("港"));
    QCOMPARE(checks[1].candidates, guesses);
}

// Two-character answers written from the table: each character is seen in its own half.
// (字 and 界 are not among them: their bent strokes, drawn straight from end to end, make
// them look like 守 and 思.)
void tst_recognition::two_character_answer_from_the_reference()
{
    SKIP_WITHOUT_MODEL();
    SKIP_WITHOUT_TABLE();
    const std::optional<StrokeOrder> table = StrokeOrder::load(kTable);
    QVERIFY(table);
    Recognizer recognizer(kModel);
    const QRectF left(20, 60, 210, 260), right(270, 60, 210, 260);
    QStringList missed;
    for (const char* answer : {"学校", "山川", "病院", "運動", "電車", "音楽", "漢方"}) {
        const QString a = QString::fromUtf8(answer);
        for (quint32 seed = 1; seed <= 3; ++seed) {
            const Strokes strokes = written_reference(*table->of(a.mid(0, 1)), left, seed) +
                                    written_reference(*table->of(a.mid(1, 1)), right, seed + 10);
            const QList<CharacterCheck> checks = check_answer(recognizer, a, strokes, kBoard);
            QCOMPARE(checks.size(), 2);
            for (const CharacterCheck& c : checks) {
                if (c.verdict != Verdict::Seen)
                    missed << a + QStringLiteral(": ") + c.character + QStringLiteral(" -> ") +
                                  c.candidates.join(QString());
            }
        }
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral(", "))));
}

void tst_recognition::no_strokes_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<Strokes>("strokes");
    QTest::addColumn<QList<Verdict>>("verdicts");

    const Strokes left_only = {{{60, 190}, {120, 188}, {180, 192}}};
    const Strokes right_only = {{{320, 190}, {380, 188}, {440, 192}}};
    QTest::newRow("one character, nothing written")
        << QStringLiteral("三") << Strokes{} << QList<Verdict>{Verdict::NoStrokes};
    QTest::newRow("one character, strokes without points")
        << QStringLiteral("三") << Strokes{{}, {}} << QList<Verdict>{Verdict::NoStrokes};
    QTest::newRow("two characters, nothing written")
        << QStringLiteral("大木") << Strokes{}
        << QList<Verdict>{Verdict::NoStrokes, Verdict::NoStrokes};
    QTest::newRow("two characters, only the left written")
        << QStringLiteral("あい") << left_only
        << QList<Verdict>{Verdict::Seen, Verdict::NoStrokes};
    QTest::newRow("two characters, only the right written")
        << QStringLiteral("いあ") << right_only
        << QList<Verdict>{Verdict::NoStrokes, Verdict::Seen};
}

// A part of the board with nothing written on it is told apart from a recognised one. The
// model knows only あ, so whatever is written is taken for あ.
void tst_recognition::no_strokes()
{
    QFETCH(QString, answer);
    QFETCH(Strokes, strokes);
    QFETCH(QList<Verdict>, verdicts);
    QTemporaryDir dir;
    Recognizer recognizer(write_model(dir, "あ"));
    const QList<CharacterCheck> checks = check_answer(recognizer, answer, strokes, kBoard);
    QCOMPARE(checks.size(), verdicts.size());
    for (int i = 0; i < checks.size(); ++i) {
        QCOMPARE(checks[i].character, answer.mid(i, 1));
        QCOMPARE(checks[i].verdict, verdicts[i]);
        QCOMPARE(checks[i].first_candidate.isEmpty(), verdicts[i] == Verdict::NoStrokes);
    }
}

void tst_recognition::answer_lengths()
{
    QTemporaryDir dir;
    Recognizer recognizer(write_model(dir, "あ"));

    QVERIFY(check_answer(recognizer, QString(), kOneStroke, kBoard).isEmpty());
    QVERIFY(check_answer(recognizer, QStringLiteral("一二三"), kOneStroke, kBoard).isEmpty());
    QVERIFY(!recognizer.is_loaded());

    const QList<CharacterCheck> one = check_answer(recognizer, QStringLiteral("あ"), kOneStroke,
                                                  kBoard);
    QCOMPARE(one.size(), 1);
    QCOMPARE(one[0].verdict, Verdict::Seen);
    QCOMPARE(one[0].first_candidate, QStringLiteral("あ"));

    // A character outside the Basic Multilingual Plane is one character, not two.
    const QString wide = QString::fromUcs4(U"\U00020B9F");
    const QList<CharacterCheck> single = check_answer(recognizer, wide, kOneStroke, kBoard);
    QCOMPARE(single.size(), 1);
    QCOMPARE(single[0].character, wide);
    QCOMPARE(single[0].verdict, Verdict::NotSeen);
    QCOMPARE(single[0].first_candidate, QStringLiteral("あ"));
}

void tst_recognition::model_is_loaded_on_first_use()
{
    QTemporaryDir dir;
    Recognizer recognizer(write_model(dir, "い"));
    QVERIFY(recognizer.model_available());
    QVERIFY(!recognizer.is_loaded());
    QVERIFY(recognizer.recognize(Strokes{}, kBoard, 5).isEmpty());
    QVERIFY(!recognizer.is_loaded());
    QCOMPARE(recognizer.recognize(kOneStroke, kBoard, 5), QStringList{QStringLiteral("い")});
    QVERIFY(recognizer.is_loaded());
}

void tst_recognition::missing_or_broken_model()
{
    QTemporaryDir dir;
    const QByteArray good = zinnia_model({{"う", 0.5f, {}}});
    const struct {
        const char* name;
        QByteArray bytes;
        bool header_looks_right;
    } cases[] = {
        {"text file", "not a model\n", false},
        {"cut short", good.left(good.size() - 4), false},
        // The header is right but says two characters where the file holds one.
        {"one character short", [&] {
             QByteArray b = good;
             b[8] = 2;
             return b;
         }(), true},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        Recognizer recognizer(path);
        QVERIFY2(recognizer.model_available() == c.header_looks_right, c.name);
        QVERIFY2(!recognizer.load(), c.name);
        QVERIFY2(!recognizer.error_string().isEmpty(), c.name);
        const QList<CharacterCheck> checks =
            check_answer(recognizer, QStringLiteral("う"), kOneStroke, kBoard);
        QCOMPARE(checks.size(), 1);
        QCOMPARE(checks[0].verdict, Verdict::Unavailable);
        QVERIFY(checks[0].first_candidate.isEmpty());
    }

    Recognizer missing(dir.filePath(QStringLiteral("nothing-here.model")));
    QVERIFY(!missing.model_available());
    QVERIFY(missing.recognize(kOneStroke, kBoard, 5).isEmpty());
    QVERIFY(missing.error_string().contains(QStringLiteral("nothing-here.model")));
}

// Worker threads sharing one recogniser get what one thread gets alone.
void tst_recognition::shared_across_threads()
{
    SKIP_WITHOUT_MODEL();
    Recognizer recognizer(kModel);
    std::vector<QStringList> alone;
    for (const Fixture& f : m_fixtures)
        alone.push_back(recognizer.recognize(f.strokes, f.board, 10));

    Recognizer shared(kModel);
    std::vector<std::future<std::vector<QStringList>>> workers;
    for (int t = 0; t < 4; ++t) {
        workers.push_back(std::async(std::launch::async, [&] {
            std::vector<QStringList> got;
            for (const Fixture& f : m_fixtures)
                got.push_back(shared.recognize(f.strokes, f.board, 10));
            return got;
        }));
    }
    for (auto& w : workers)
        QVERIFY(w.get() == alone);
}

QTEST_MAIN(tst_recognition)
#include "tst_recognition.moc"
