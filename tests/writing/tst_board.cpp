// The board and the other picture boxes at the screen's pixel ratio: strokes, erasing,
// undo, the squeezed copies and the practice model in the stroke-order face are drawn in the
// screen's own pixels, and what the drills copy and keep is the same picture at any ratio;
// the writing guide is shown over the picture and never kept in it. Run at ratio 1, 1.5
// and 2.

#include "platform/look.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/stroke_numbers.h"
#include "widgets/picture_box.h"
#include "widgets/stroke_order_text.h"

#include <QPixmap>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

#include <cmath>

namespace {

const QColor kGreen(0, 128, 0);
const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);
const QColor kGuide(64, 170, 64);

// The number of pixels of `image` that differ from `colour`.
int pixels_not(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) != colour;
    return count;
}

// What the box shows on the screen, in the screen's pixels.
QImage shown(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The guide's cases: the cells and the board's font as the writing drill sets them for an
// answer of one character and of two, with a practice model of that answer.
void guide_rows()
{
    QTest::addColumn<int>("cells");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QString>("model");
    QTest::addRow("one character") << 1 << 280.0 << QStringLiteral("国");
    QTest::addRow("two characters") << 2 << 180.0 << QStringLiteral("国語");
}

// Whether the logical point `p` lies on one of the cells' lines (the outline and the cross
// through the centre) at the screen's pixel `ratio`: a line is a logical pixel thick on whole
// screen pixels, so its pixels lie within a logical pixel and a screen pixel of it.
bool on_a_line(const QList<QRectF>& cells, QPointF p, qreal ratio)
{
    const qreal reach = 1 + 1 / ratio;
    const auto near = [reach](qreal a, qreal b) { return std::abs(a - b) <= reach; };
    for (const QRectF& c : cells) {
        if (!c.adjusted(-reach, -reach, reach, reach).contains(p))
            continue;
        if (near(p.x(), c.left()) || near(p.x(), c.right()) || near(p.x(), c.center().x())
            || near(p.y(), c.top()) || near(p.y(), c.bottom()) || near(p.y(), c.center().y()))
            return true;
    }
    return false;
}

// How much of a straight line across or down the screen shows the guide's colour (within a
// screen pixel either side of it): the share of its length, and the longest unbroken run in
// logical pixels.
struct Stretch {
    qreal share = 0;
    qreal longest = 0;
};
Stretch guide_along(const QImage& screen, qreal ratio, QPointF from, QPointF to)
{
    const bool down = from.x() == to.x();
    const int steps = int((down ? to.y() - from.y() : to.x() - from.x()) * ratio);
    const QPoint start = (from * ratio).toPoint();
    int drawn = 0, run = 0, longest = 0;
    for (int i = 0; i < steps; ++i) {
        bool hit = false;
        for (int side = -1; side <= 1 && !hit; ++side) {
            const QPoint p = start + (down ? QPoint(side, i) : QPoint(i, side));
            hit = screen.rect().contains(p) && screen.pixelColor(p) == kGuide;
        }
        drawn += hit;
        run = hit ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return {qreal(drawn) / std::max(steps, 1), longest / ratio};
}

// The practice model in grey at the top-left, as the drill prints it, and a stroke of the
// child's across `cell`'s cross, a quarter of the cell from its centre both ways.
void draw_model_and_stroke(widgets::PictureBox& box, qreal points, const QString& model,
                           QRectF cell)
{
    box.setFont(platform::face(platform::kMincho, points));
    box.set_fore_color(kGrey);
    box.set_current_point(QPointF(0, 0));
    box.print(model);
    box.set_fore_color(kWhite);
    box.set_draw_width(6);
    const QPointF c = cell.center();
    const qreal q = cell.width() / 4;
    box.set_current_point(QPointF(cell.left() + q / 2, c.y() - q));
    box.line_to(QPointF(cell.right() - q / 2, c.y() - q));
    box.set_current_point(QPointF(c.x() - q, cell.top() + q / 2));
    box.line_to(QPointF(c.x() - q, cell.bottom() - q / 2));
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
    void guide_cells_data();
    void guide_cells();
    void guide_on_the_empty_board_data() { guide_rows(); }
    void guide_on_the_empty_board();
    void ink_lies_over_the_guide_data() { guide_rows(); }
    void ink_lies_over_the_guide();
    void partial_repaints_show_the_same_guide_data() { guide_rows(); }
    void partial_repaints_show_the_same_guide();
    void without_guide_the_screen_is_the_picture();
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

void tst_board::guide_cells_data()
{
    QTest::addColumn<int>("cells");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("fits");
    QTest::addRow("one character") << 1 << 280.0 << QStringLiteral("国") << true;
    QTest::addRow("two characters") << 2 << 180.0 << QStringLiteral("国語") << true;
    // Wider than the board: the cells share it, centred.
    QTest::addRow("three characters") << 3 << 180.0 << QStringLiteral("国語力") << false;
    QTest::addRow("two in the large font") << 2 << 280.0 << QStringLiteral("国語") << false;
}

// The cells are squares side by side in the board. Where the model fits, each of its
// characters sits in the middle of its own cell; else the cells are as large as fits, centred.
void tst_board::guide_cells()
{
    QFETCH(int, cells);
    QFETCH(qreal, points);
    QFETCH(QString, model);
    QFETCH(bool, fits);
    m_board->set_guide(kGuide, cells);
    m_board->setFont(platform::face(platform::kMincho, points));
    const QList<QRectF> rects = m_board->guide_rects();
    QCOMPARE(rects.size(), cells);
    const QRectF board(0, 0, 500, 380);
    for (qsizetype i = 0; i < rects.size(); ++i) {
        QCOMPARE(rects[i].width(), rects[i].height());
        QCOMPARE(rects[i].width(), rects[0].width());
        QVERIFY(board.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rects[i]));
        if (i > 0)
            QCOMPARE(rects[i].left(), rects[i - 1].right());
    }
    if (!fits) {
        QCOMPARE(rects[0].width(), std::min(380.0, 500.0 / cells));
        QCOMPARE(rects.first().left() + rects.last().right(), 500.0);
        QCOMPARE(rects.first().top() + rects.first().bottom(), 380.0);
        return;
    }
    m_board->set_fore_color(kGrey);
    m_board->print(model);
    const QImage image = m_board->snapshot();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        // The ink of the character printed in this cell's columns.
        const QRectF cell = rects[i];
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = int(cell.left() * m_ratio); x < int(cell.right() * m_ratio); ++x)
                if (image.pixelColor(x, y) != kGreen)
                    ink |= QRect(x, y, 1, 1);
        const QRectF logical(ink.topLeft() / m_ratio, QSizeF(ink.size()) / m_ratio);
        QVERIFY2(cell.adjusted(-1, -1, 1, 1).contains(logical), qPrintable(QString::number(i)));
        const QPointF off = logical.center() - cell.center();
        QVERIFY2(std::abs(off.x()) < cell.width() / 20 && std::abs(off.y()) < cell.width() / 20,
                 qPrintable(QStringLiteral("cell %1 off by %2, %3")
                                .arg(i)
                                .arg(off.x())
                                .arg(off.y())));
    }
}

// On the empty board each cell shows its outline whole and its cross dashed, in the guide's
// colour, and nothing else differs from the board's green.
void tst_board::guide_on_the_empty_board()
{
    QFETCH(int, cells);
    QFETCH(qreal, points);
    m_board->set_guide(kGuide, cells);
    m_board->setFont(platform::face(platform::kMincho, points));
    const QList<QRectF> rects = m_board->guide_rects();
    const QImage screen = shown(*m_board);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            const QPointF p = QPointF(x + 0.5, y + 0.5) / m_ratio;
            if (c != kGreen && (c != kGuide || !on_a_line(rects, p, m_ratio)))
                QFAIL(qPrintable(
                    QStringLiteral("%1 at %2, %3").arg(c.name()).arg(p.x()).arg(p.y())));
        }
    for (const QRectF& c : rects) {
        // The outline lies just inside the cell; the cross through its centre.
        const qreal in = 0.5;
        const QPointF m = c.center();
        for (const auto& [from, to] :
             {std::pair{c.topLeft() + QPointF(in, 0), c.bottomLeft() + QPointF(in, 0)},
              std::pair{c.topRight() - QPointF(in, 0), c.bottomRight() - QPointF(in, 0)},
              std::pair{c.topLeft() + QPointF(0, in), c.topRight() + QPointF(0, in)},
              std::pair{c.bottomLeft() - QPointF(0, in), c.bottomRight() - QPointF(0, in)}}) {
            const Stretch line = guide_along(screen, m_ratio, from, to);
            QVERIFY2(line.share > 0.98, qPrintable(QString::number(line.share)));
        }
        for (const auto& [from, to] :
             {std::pair{QPointF(m.x(), c.top()), QPointF(m.x(), c.bottom())},
              std::pair{QPointF(c.left(), m.y()), QPointF(c.right(), m.y())}}) {
            const Stretch line = guide_along(screen, m_ratio, from, to);
            QVERIFY2(line.share > 0.4 && line.share < 0.8, qPrintable(QString::number(line.share)));
            QVERIFY2(line.longest < 12, qPrintable(QString::number(line.longest)));
        }
    }
}

// With the model and a stroke over the guide: every pixel of ink shows as drawn, the guide
// shows only on the board's green and only on the cells' lines, and what is kept (the image,
// its squeezed cell, its copy) is what a board without the guide keeps. The guide was shown
// in the board's first font, and follows the font that the model is printed in.
void tst_board::ink_lies_over_the_guide()
{
    QFETCH(int, cells);
    QFETCH(qreal, points);
    QFETCH(QString, model);
    m_board->set_guide(kGuide, cells);
    shown(*m_board);
    m_board->setFont(platform::face(platform::kMincho, points));
    const QList<QRectF> rects = m_board->guide_rects();
    draw_model_and_stroke(*m_board, points, model, rects.first());
    widgets::PictureBox plain(m_window);
    plain.setGeometry(m_board->geometry());
    plain.set_back_color(kGreen);
    draw_model_and_stroke(plain, points, model, rects.first());

    const QImage image = m_board->snapshot();
    const QImage screen = shown(*m_board);
    QCOMPARE(image, plain.snapshot());
    QCOMPARE(m_board->squeezed(0, 0, 500, 380, 200, 152), plain.squeezed(0, 0, 500, 380, 200, 152));
    widgets::PictureBox::copy(*m_backup, 0, 0, 500, 380, *m_board, 0, 0);
    QCOMPARE(m_backup->snapshot(), image);

    int guide = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor drawn = image.pixelColor(x, y), seen = screen.pixelColor(x, y);
            const QPointF p = QPointF(x + 0.5, y + 0.5) / m_ratio;
            const QString at = QStringLiteral("%1 for %2 at %3, %4")
                                   .arg(seen.name(), drawn.name()).arg(p.x()).arg(p.y());
            if (drawn != kGreen && seen != drawn)
                QFAIL(qPrintable(at));
            if (drawn == kGreen && seen != kGreen) {
                if (seen != kGuide || !on_a_line(rects, p, m_ratio))
                    QFAIL(qPrintable(at));
                ++guide;
            }
        }
    QVERIFY(guide > 0);
    // Where the strokes cross the cross, the ink shows.
    const QRectF first = rects.first();
    const qreal q = first.width() / 4;
    const auto seen_at = [&](QPointF p) { return screen.pixelColor((p * m_ratio).toPoint()); };
    QCOMPARE(seen_at(QPointF(first.center().x(), first.center().y() - q)), kWhite);
    QCOMPARE(seen_at(QPointF(first.center().x() - q, first.center().y())), kWhite);
}

// The board repaints a small rectangle per segment: any rectangle shows what the whole
// board shows there, dashes and all.
void tst_board::partial_repaints_show_the_same_guide()
{
    QFETCH(int, cells);
    QFETCH(qreal, points);
    QFETCH(QString, model);
    m_board->set_guide(kGuide, cells);
    m_board->setFont(platform::face(platform::kMincho, points));
    draw_model_and_stroke(*m_board, points, model, m_board->guide_rects().first());
    const QImage whole = shown(*m_board);
    const QList<QRect> parts{{183, 7, 9, 31}, {101, 130, 23, 17}, {0, 0, 13, 13},
                             {367, 121, 19, 140}, {5, 183, 490, 7}, {241, 241, 37, 3}};
    for (const QRect& part : parts) {
        QPixmap pixmap(whole.size());
        pixmap.setDevicePixelRatio(m_ratio);
        pixmap.fill(Qt::magenta);
        m_board->render(&pixmap, part.topLeft(), QRegion(part));
        const QImage repainted = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
        // The screen pixels wholly inside the rectangle.
        const QRect inside(QPoint(int(std::ceil(part.left() * m_ratio)),
                                  int(std::ceil(part.top() * m_ratio))),
                           QPoint(int(std::floor((part.right() + 1) * m_ratio)) - 1,
                                  int(std::floor((part.bottom() + 1) * m_ratio)) - 1));
        QCOMPARE(repainted.copy(inside), whole.copy(inside));
    }
}

// Without the guide, and with it turned off again, the screen shows the kept image exactly.
void tst_board::without_guide_the_screen_is_the_picture()
{
    draw_model_and_stroke(*m_board, 280, QStringLiteral("国"), QRectF(0, 0, 373, 373));
    QCOMPARE(shown(*m_board), m_board->snapshot().convertToFormat(QImage::Format_RGB32));
    m_board->set_guide(kGuide, 2);
    QVERIFY(shown(*m_board) != m_board->snapshot().convertToFormat(QImage::Format_RGB32));
    m_board->set_guide(kGuide, 0);
    QVERIFY(m_board->guide_rects().isEmpty());
    QCOMPARE(shown(*m_board), m_board->snapshot().convertToFormat(QImage::Format_RGB32));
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
