// How the strokes of a two-character answer are divided between its characters.

#include "handwriting/split.h"

#include <QTest>

using handwriting::Stroke;
using handwriting::Strokes;

namespace {

using Extents = QList<QPair<qreal, qreal>>;

// A slanted stroke from x0 to x1; (-1, -1) stands for a stroke without points.
Strokes strokes_over(const Extents& extents)
{
    Strokes out;
    for (auto [x0, x1] : extents) {
        if (x0 < 0) {
            out.append(Stroke{});
            continue;
        }
        // The middle point lies halfway, so the mean of the points and the middle of their extent
        // are the same x: for (200, 300) both are 250.
        out.append(Stroke{{x0, 100}, {(x0 + x1) / 2, 160}, {x1, 200}});
    }
    return out;
}

// Copies in the order of the indices, so a row also fixes the order the strokes must keep within
// each half.
Strokes pick(const Strokes& strokes, const QList<int>& indices)
{
    Strokes out;
    for (int i : indices)
        out.append(strokes[i]);
    return out;
}

} // namespace

class tst_split : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this first, then split() once for each row added here.
    void split_data();
    void split();
};

void tst_split::split_data()
{
    QTest::addColumn<Extents>("extents");
    QTest::addColumn<qreal>("split_x");
    QTest::addColumn<QList<int>>("left");
    QTest::addColumn<QList<int>>("right");

    // The board is 500 wide: its middle third runs from 166.7 to 333.3.
    QTest::newRow("gap in the middle third, strokes in writing order")
        << Extents{{40, 200}, {300, 460}, {60, 180}, {320, 440}} << 250.0
        << QList<int>{0, 2} << QList<int>{1, 3};
    // The free stretch from 280 to 330 has its middle at 305. The second stroke has its centre at
    // 265, so a split at 250 would send it right.
    QTest::newRow("gap right of the middle: a stroke right of the middle stays left")
        << Extents{{20, 260}, {250, 280}, {330, 480}} << 305.0
        << QList<int>{0, 1} << QList<int>{2};
    // The widest gap, 30 to 130, has its middle at 80, left of the middle third. The narrow gap
    // from 300 to 310 is not taken in its place: a split at 305 would put the third stroke, with
    // its centre at 270, on the left.
    QTest::newRow("widest gap outside the middle third: split at the middle")
        << Extents{{10, 30}, {130, 240}, {240, 300}, {310, 480}} << 250.0
        << QList<int>{0, 1} << QList<int>{2, 3};
    QTest::newRow("overlapping strokes leave no gap")
        << Extents{{50, 300}, {200, 450}, {100, 260}} << 250.0
        << QList<int>{0, 2} << QList<int>{1};
    QTest::newRow("touching strokes leave no gap")
        << Extents{{50, 250}, {250, 450}} << 250.0 << QList<int>{0} << QList<int>{1};
    QTest::newRow("one stroke") << Extents{{300, 400}} << 250.0 << QList<int>{}
                                << QList<int>{0};
    QTest::newRow("a centre on the split line goes right")
        << Extents{{200, 300}} << 250.0 << QList<int>{} << QList<int>{0};
    QTest::newRow("strokes without points are dropped")
        << Extents{{-1, -1}, {40, 100}, {-1, -1}} << 250.0 << QList<int>{1} << QList<int>{};
    QTest::newRow("no strokes") << Extents{} << 250.0 << QList<int>{} << QList<int>{};
}

void tst_split::split()
{
    QFETCH(Extents, extents);
    QFETCH(qreal, split_x);
    QFETCH(QList<int>, left);
    QFETCH(QList<int>, right);

    const Strokes strokes = strokes_over(extents);
    const handwriting::SplitStrokes got = handwriting::split_strokes(strokes, 500);
    QCOMPARE(got.split_x, split_x);
    QCOMPARE(got.left, pick(strokes, left));
    QCOMPARE(got.right, pick(strokes, right));
}

QTEST_MAIN(tst_split)
#include "tst_split.moc"
