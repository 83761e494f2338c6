#pragma once
// A picture box that keeps its image: everything drawn on it goes into an off-screen image
// of the box's own size, which survives repaints and which block copies read and write.
// It has a background colour, a drawing colour, a line width and a drawing position, as the
// windows' boards expect of it, and may show a writing guide that is drawn over the image on
// the screen only.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <vector>

namespace widgets {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    ~PictureBox() override;

    QColor back_color() const { return m_back; }
    // Also clears the image to the new colour.
    void set_back_color(const QColor& color);
    QColor fore_color() const { return m_pen.color(); }
    void set_fore_color(const QColor& color);
    int draw_width() const { return m_pen.width(); }
    void set_draw_width(int width);
    QPointF current_point() const { return m_current; }
    void set_current_point(QPointF point) { m_current = point; }

    // A straight line from the drawing position to `to`, which becomes the drawing position.
    // Repaints only the rectangle that the segment covers, in the next frame together with
    // every other segment drawn before it.
    void line_to(QPointF to);
    // Writes `text` with its top-left corner at the drawing position, in the box's font and
    // drawing colour, without a background box.
    void print(const QString& text);
    // As print(), for a font in the stroke-order face: the stroke numbers grown to at least
    // `min_number_height` logical pixels, over a halo in the background colour (see
    // stroke_order_text.h).
    void print_stroke_order(const QString& text, qreal min_number_height);
    // Fills the image with the background colour; the drawing position becomes (0, 0).
    void clear();
    // Shows the image as it is now (block copies do not repaint by themselves).
    void refresh();

    // Block copy of a w × h rectangle from `src` at (sx, sy) to `dst` at (x, y), pixel for
    // pixel, replacing what was there.
    static void copy(PictureBox& dst, int x, int y, int w, int h, const PictureBox& src, int sx,
                     int sy);
    // Stretched copy of the source rectangle into the destination rectangle, without keeping
    // proportions and without smoothing.
    static void stretch_copy(PictureBox& dst, int x, int y, int w, int h, const PictureBox& src,
                             int sx, int sy, int sw, int sh);

    // The source rectangle squeezed into an image of w × h logical pixels, as stretch_copy()
    // would write it, at the box's device pixel ratio.
    QImage squeezed(int sx, int sy, int sw, int sh, int w, int h) const;
    // Puts `image` into the rectangle, pixel for pixel when their sizes agree, else stretched
    // without smoothing; replaces what was there.
    void put_image(const QRect& target, const QImage& image);
    // Lets go of the kept image, for a box that is hidden and holds nothing it must keep; the
    // next drawing starts on the background colour, as in a new box.
    void release();

    // A copy of the kept image, detached from later drawing: the box's size in the screen's
    // pixels, its device pixel ratio that of the screen.
    QImage snapshot() const;

    // A writing guide of `cells` square cells side by side (0: none), each with its outline
    // and a dashed cross through its centre, in `colour`. It is drawn when the box is
    // painted and never into the image, and only over pixels of the background colour, so
    // that ink and the practice model lie over it. The cells are where print() at (0, 0) in
    // the box's font puts as many full-width characters, and follow the font; when those do
    // not fit in the box, the cells are as large as fits and centred in it.
    void set_guide(const QColor& colour, int cells);
    // The guide's cells in the box's logical pixels, left to right; none without a guide.
    QList<QRectF> guide_rects() const;

signals:
    void mouse_pressed(Qt::MouseButton button, QPointF point);
    void mouse_moved(Qt::MouseButtons buttons, QPointF point);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Gives the image the widget's size (holding only the background) when they differ; a
    // hidden box receives no resize events, so every operation calls this first.
    void sync_size() const;

    // Collects the rectangle of a segment; the first one after a frame asks, once, for the
    // collected rectangle to be handed to the repaint.
    void repaint_later(const QRect& rect);

    // The guide's lines in the image's pixels, for the image's present size and the font.
    void place_guide();
    // Draws the guide over `pixels` (a rectangle of the image) that `painter` has just drawn.
    void paint_guide(QPainter& painter, const QRect& pixels);

    // One painter stays open on the image for its lifetime, and the segments' rectangles are
    // collected here until the next frame, so that drawing a segment allocates nothing.
    mutable QImage m_image;
    QRect m_pending;
    mutable QPainter m_painter;
    QColor m_back{Qt::white};
    QPen m_pen;
    QPointF m_current;

    // One line of the guide: the image's pixels it covers, and whether it is dashed along its
    // length (dashes counted from its start, so that any repaint draws the same pattern).
    struct GuideLine {
        QRect pixels;
        bool dashed = false;
    };
    QColor m_guide_colour;
    int m_guide_cells = 0;
    std::vector<GuideLine> m_guide_lines;
    // The image's size and pixel ratio that the lines were placed for; an empty size: place
    // them again.
    QSize m_guide_placed_for;
    qreal m_guide_placed_ratio = 0;
    int m_dash_on = 0, m_dash_period = 0;
    // Scratch rows and columns that the guide is composed in, one for the across lines and
    // one for the down lines, kept so that a repaint allocates nothing.
    QImage m_across, m_down;
};

} // namespace widgets
