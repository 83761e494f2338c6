// Recognising the fixtures' handwriting, and what the drill is told about an answer.

#include "fixture.h"

#include "handwriting/answer_check.h"
#include "handwriting/split.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <vector>

using namespace handwriting;

namespace {

const QString kModel = QStringLiteral(KANJI_HW_MODEL);
const QSizeF kBoard(500, 380);

#define SKIP_WITHOUT_MODEL()                                                                  \
    if (kModel.isEmpty() || !Recognizer(kModel).model_available())                             \
        QSKIP("no handwriting model: install tegaki-zinnia-japanese and build again");

// Fixtures whose character the Debian model ranks in the first five but not first (the
// uncut model ranks them the same way).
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

const Strokes kOneStroke = {{{100, 190}, {250, 188}, {400, 192}}};

} // namespace

class tst_recognition : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void fixtures_data();
    void fixtures();
    void candidates_stay_within_the_character_list();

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
// board, and the first candidate is the character itself.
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
