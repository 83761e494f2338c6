// What is made of the strokes before they are looked at: the hooks at their ends dropped,
// and the script of the answer's characters.

#include "handwriting/hooks.h"
#include "handwriting/script.h"

#include <QTest>

using namespace handwriting;

class tst_strokes : public QObject {
    Q_OBJECT
private slots:
    void without_hooks_data();
    void without_hooks();
    void script_data();
    void script();
};

void tst_strokes::without_hooks_data()
{
    QTest::addColumn<Strokes>("strokes");
    QTest::addColumn<Strokes>("expected");

    // A horizontal stroke 300 pixels long, drawn every 20 pixels: the character is 300 wide,
    // so a hook reaches up to 24 pixels from the end.
    Stroke line;
    for (int x = 100; x <= 400; x += 20)
        line << QPointF(x, 200);
    const Stroke hooked_start = Stroke{{110, 186}, {105, 193}} + line;
    const Stroke flicked_end = line + Stroke{{395, 212}, {388, 220}};
    // A corner a third of the way along, as in the second stroke of 口, is the stroke's own.
    const Stroke corner = Stroke{{100, 100}, {140, 100}, {180, 100}, {200, 100}, {200, 140},
                                 {200, 180}, {200, 220}, {200, 260}, {200, 300}, {200, 340}, {200, 380}};
    // A dot: shorter than three reaches, kept whole even though it bends.
    const Stroke dot = {{250, 100}, {258, 110}, {262, 122}, {255, 126}, {250, 124}};

    QTest::newRow("a straight stroke stays") << Strokes{line} << Strokes{line};
    QTest::newRow("the pen landing above the start")
        << Strokes{hooked_start} << Strokes{line};
    QTest::newRow("a flick back where the pen lifts") << Strokes{flicked_end} << Strokes{line};
    QTest::newRow("both ends") << Strokes{Stroke{{110, 186}, {105, 193}} + line + Stroke{{395, 212}, {388, 220}}}
                               << Strokes{line};
    QTest::newRow("a corner away from the ends") << Strokes{corner, line} << Strokes{corner, line};
    QTest::newRow("a dot beside a long stroke") << Strokes{line, dot} << Strokes{line, dot};
    QTest::newRow("strokes without points stay")
        << Strokes{{}, hooked_start, {}} << Strokes{{}, line, {}};
    QTest::newRow("one point") << Strokes{{{5, 5}}} << Strokes{{{5, 5}}};
}

void tst_strokes::without_hooks()
{
    QFETCH(Strokes, strokes);
    QFETCH(Strokes, expected);
    QCOMPARE(handwriting::without_hooks(strokes), expected);
}

void tst_strokes::script_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<Script>("expected");
    QTest::newRow("kanji") << QStringLiteral("漢") << Script::Kanji;
    QTest::newRow("kanji outside the Basic Multilingual Plane")
        << QString::fromUcs4(U"\U00020B9F") << Script::Kanji;
    QTest::newRow("iteration mark") << QStringLiteral("々") << Script::Kanji;
    QTest::newRow("hiragana") << QStringLiteral("に") << Script::Hiragana;
    QTest::newRow("small hiragana") << QStringLiteral("ゃ") << Script::Hiragana;
    QTest::newRow("katakana") << QStringLiteral("カ") << Script::Katakana;
    QTest::newRow("long-vowel mark") << QStringLiteral("ー") << Script::Katakana;
    QTest::newRow("latin") << QStringLiteral("A") << Script::Other;
    QTest::newRow("nothing") << QString() << Script::Other;
}

void tst_strokes::script()
{
    QFETCH(QString, character);
    QFETCH(Script, expected);
    QCOMPARE(script_of(character), expected);
}

QTEST_MAIN(tst_strokes)
#include "tst_strokes.moc"
