// The board and the other picture boxes at the screen's pixel ratio: strokes, erasing,
// undo, the squeezed copies and the practice model in the stroke-order face are drawn in the
// screen's own pixels, and what the drills copy and keep is the same picture at any ratio.
// Run at ratio 1, 1.5 and 2.

#include "tests/support/offscreen_main.h"
#include "tests/support/stroke_numbers.h"
#include "widgets/picture_box.h"
#include "widgets/stroke_order_text.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

namespace {

const QColor kGreen(0, 128, 0);
const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);

// The number of pixels of `image` that differ from `colour`.
int pixels_not(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) != colour;
    return count;
}

} // namespace

class tst_board : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void image_has_the_screens_pixels();
    void eraser_leaves_no_trace_data();
    void eraser_leaves_no_trace();
    void undo_copy_gives_the_board_back();
    void squeezed_copy_is_the_same_picture();
    void stroke_numbers_in_the_screens_pixels();

private:
    QWidget* m_window = nullptr;
    widgets::PictureBox* m_board = nullptr;
    widgets::PictureBox* m_backup = nullptr;
    qreal m_ratio = 1;
};

void tst_board::init()
{
    m_window = new QWidget;
    m_window->resize(600, 400);
    m_board = new widgets::PictureBox(m_window);
    m_board->setGeometry(10, 10, 500, 380);
    m_board->set_back_color(kGreen);
    m_board->set_fore_color(kWhite);
    m_backup = new widgets::PictureBox(m_window);
    m_backup->setGeometry(0, 0, 500, 380);
    m_backup->hide();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_ratio = m_window->devicePixelRatioF();
}

void tst_board::cleanup()
{
    delete m_window;
}

// A stroke is kept at the screen's resolution: at ratio 2 a line one logical pixel wide is
// two screen pixels wide, with sharp edges, not a blurred magnification of a coarse one.
void tst_board::image_has_the_screens_pixels()
{
    const QImage empty = m_board->snapshot();
    QCOMPARE(empty.size(), (QSizeF(500, 380) * m_ratio).toSize());
    QCOMPARE(empty.devicePixelRatio(), m_ratio);
    m_board->set_draw_width(4);
    m_board->set_current_point(QPointF(50, 100));
    m_board->line_to(QPointF(450, 100));
    const QImage drawn = m_board->snapshot();
    // Down a column across the line: full white rows, with at most one smoothed row on each
    // side; the white core is four logical pixels at the screen's ratio.
    const int x = int(250 * m_ratio);
    int white = 0, between = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        const QColor c = drawn.pixelColor(x, y);
        white += c == kWhite;
        between += c != kWhite && c != kGreen;
    }
    QVERIFY2(qAbs(white - 4 * m_ratio) <= 1, qPrintable(QString::number(white)));
    QVERIFY2(between <= 2, qPrintable(QString::number(between)));
}

void tst_board::eraser_leaves_no_trace_data()
{
    QTest::addColumn<int>("width");
    QTest::addRow("width 3") << 3;
    QTest::addRow("width 10") << 10;
    QTest::addRow("width 15") << 15;
}

// Drawn and erased along the same path at the same width: every pixel is the board's green.
void tst_board::eraser_leaves_no_trace()
{
    QFETCH(int, width);
    m_board->set_draw_width(width);
    const QList<QPointF> path{{40, 60}, {200, 90}, {260, 300}, {420, 120}, {430, 330}};
    for (const QColor& colour : {kWhite, kGreen}) {
        m_board->set_fore_color(colour);
        m_board->set_current_point(path.first());
        for (const QPointF& point : path.mid(1))
            m_board->line_to(point);
    }
    QCOMPARE(pixels_not(m_board->snapshot(), kGreen), 0);
}

// The one-step undo copies the whole board, in the screen's pixels, and back.
void tst_board::undo_copy_gives_the_board_back()
{
    m_board->set_draw_width(10);
    m_board->set_current_point(QPointF(30, 30));
    m_board->line_to(QPointF(300, 200));
    const QImage before = m_board->snapshot();
    widgets::PictureBox::copy(*m_backup, 0, 0, 500, 380, *m_board, 0, 0);
    m_board->set_current_point(QPointF(400, 50));
    m_board->line_to(QPointF(100, 350));
    QVERIFY(m_board->snapshot() != before);
    widgets::PictureBox::copy(*m_board, 0, 0, 500, 380, *m_backup, 0, 0);
    QCOMPARE(m_board->snapshot(), before);
}

// Squeezed into a cell, the board gives the same picture at any ratio: the cell's colours
// at its logical points are those of the board's at the matching points.
void tst_board::squeezed_copy_is_the_same_picture()
{
    m_board->set_draw_width(20);
    m_board->set_current_point(QPointF(0, 190));
    m_board->line_to(QPointF(250, 190));
    widgets::PictureBox cells(m_window);
    cells.setGeometry(0, 0, 400, 200);
    cells.set_back_color(kGreen);
    widgets::PictureBox::stretch_copy(cells, 200, 0, 200, 200, *m_board, 0, 0, 500, 380);
    const QImage cell = cells.snapshot();
    const auto at = [this, &cell](qreal x, qreal y) {
        return cell.pixelColor(int(x * m_ratio), int(y * m_ratio));
    };
    QCOMPARE(at(210, 100), kWhite);   // the stroke's left half, squeezed
    QCOMPARE(at(350, 100), kGreen);   // the board's empty right half
    QCOMPARE(at(100, 100), kGreen);   // the cell to the left is untouched
}

// The practice model of a two-character answer as the drill prints it at 800 × 600, grey on
// the board: every digit at least 14 logical pixels high, that many times the ratio in the
// screen's pixels, on the board's green.
void tst_board::stroke_numbers_in_the_screens_pixels()
{
    const QString face = QStringLiteral("KanjiStrokeOrders");
    if (!QFontDatabase::hasFamily(face))
        QSKIP("no stroke-order face: install fonts-kanjistrokeorders");
    QFont font(face);
    font.setPointSizeF(180 * 800.0 / 1016);
    m_board->setFont(font);
    m_board->set_fore_color(kGrey);
    m_board->print_stroke_order(QStringLiteral("勉強"), widgets::kStrokeNumberHeight);
    const QImage drawn = m_board->snapshot();
    const QList<QRect> digits = testing::digits_seen(drawn, kGrey, kGreen, QFontInfo(font).pixelSize() * m_ratio);
    // 勉 and 強 have 21 strokes, 24 digits.
    QVERIFY2(digits.size() >= 21, qPrintable(QString::number(digits.size())));
    for (const QRect& digit : digits)
        QVERIFY2(digit.height() >= 14 * m_ratio, qPrintable(QString::number(digit.height())));
}

KANJI_TEST_MAIN(tst_board, 1024, 768)
#include "tst_board.moc"
