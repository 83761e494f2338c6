#include "widgets/picture_box.h"

#include "widgets/stroke_order_text.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

namespace widgets {

namespace {

// The guide's dashes in logical pixels: drawn, then left out.
constexpr qreal kDashOn = 6, kDashOff = 4;

// The squares that `count` full-width characters take when print() writes them at (0, 0) in
// `font`: one ideograph's advance wide, side by side from the left edge, centred up and down
// on the ink of a kanji that fills its square, and moved up or down into the box when that
// centre is too near its edge. When the characters are wider or higher than the box, the
// squares are as large as fits and centred in it.
QList<QRectF> model_cells(const QFont& font, QSizeF box, int count)
{
    QList<QRectF> cells;
    if (count <= 0 || box.isEmpty())
        return cells;
    const QFontMetricsF metrics(font);
    const QString filled = QStringLiteral("国");
    qreal side = metrics.horizontalAdvance(filled);
    qreal left = 0, top = 0;
    if (side > 0 && side * count <= box.width() && side <= box.height()) {
        const qreal centre = metrics.ascent() + metrics.tightBoundingRect(filled).center().y();
        top = std::clamp(centre - side / 2, 0.0, box.height() - side);
    } else {
        side = std::min(box.height(), box.width() / count);
        left = (box.width() - side * count) / 2;
        top = (box.height() - side) / 2;
    }
    for (int i = 0; i < count; ++i)
        cells.append(QRectF(left + i * side, top, side, side));
    return cells;
}

} // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    m_pen = QPen(QColor(0, 0, 0), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureBox::~PictureBox()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PictureBox::sync_size() const
{
    // The image has the box's size in the screen's own pixels, so that strokes are drawn at
    // the screen's resolution; everything else speaks in the box's logical pixels.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_image.size() == pixels && m_image.devicePixelRatio() == ratio)
        return;
    if (m_painter.isActive())
        m_painter.end();
    // Moved to a screen of another pixel ratio, the box keeps its drawing; given another
    // size, it starts empty.
    const QImage before = m_image;
    const bool same_box = !before.isNull() && before.deviceIndependentSize().toSize() == size();
    m_image = QImage(pixels, QImage::Format_RGB32);
    if (m_image.isNull())
        return;
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(m_back);
    if (same_box) {
        QPainter copy(&m_image);
        copy.setRenderHint(QPainter::SmoothPixmapTransform);
        copy.drawImage(QRectF(QPointF(0, 0), before.deviceIndependentSize()), before);
    }
    m_painter.begin(&m_image);
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
}

void PictureBox::set_back_color(const QColor& color)
{
    m_back = color;
    sync_size();
    m_image.fill(m_back);
    update();
}

void PictureBox::set_fore_color(const QColor& color)
{
    m_pen.setColor(color);
}

void PictureBox::set_draw_width(int width)
{
    m_pen.setWidth(width);
}

void PictureBox::line_to(QPointF to)
{
    sync_size();
    const QPointF from = m_current;
    m_current = to;
    if (!m_painter.isActive())
        return;
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The eraser (the background colour) is drawn without smoothing and one screen pixel
    // wider on each side, so that it takes away every pixel that a smoothed pen of its width
    // tinted, and leaves no faint trace of the line it erases.
    const bool erasing = m_pen.color() == m_back;
    QPen pen = m_pen;
    if (erasing)
        pen.setWidthF(m_pen.widthF() + 2 / m_image.devicePixelRatio());
    m_painter.setRenderHint(QPainter::Antialiasing, !erasing);
    m_painter.setPen(pen);
    m_painter.drawLine(from, to);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    // The round ends reach half the width beyond both points; one pixel more covers the
    // antialiased edge.
    const qreal grow = std::max(pen.widthF(), 1.0) / 2 + 1;
    const QRectF covered = QRectF(from, to).normalized().adjusted(-grow, -grow, grow, grow);
    repaint_later(covered.toAlignedRect());
}

namespace {
// Asks the box to hand its collected rectangle to the repaint.
const QEvent::Type kHandOver = static_cast<QEvent::Type>(QEvent::registerEventType());
} // namespace

// Every rectangle given to update() grows the widget's dirty region, and each growth of a
// region allocates. The segments of a quick stroke arrive many to a frame, so their
// rectangles are joined here first and the joined one is handed over once, just before the
// frame is drawn (the hand-over is posted ahead of the repaint that it asks for).
void PictureBox::repaint_later(const QRect& rect)
{
    if (m_pending.isNull()) {
        m_pending = rect;
        QCoreApplication::postEvent(this, new QEvent(kHandOver), Qt::HighEventPriority);
    } else {
        m_pending |= rect;
    }
}

bool PictureBox::event(QEvent* event)
{
    if (event->type() == kHandOver) {
        update(m_pending);
        m_pending = QRect();
        return true;
    }
    return QWidget::event(event);
}

void PictureBox::print(const QString& text)
{
    sync_size();
    if (!m_painter.isActive())
        return;
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.setFont(font());
    m_painter.setPen(m_pen.color());
    const QFontMetricsF metrics(font());
    m_painter.drawText(QPointF(m_current.x(), m_current.y() + metrics.ascent()), text);
    update();
}

void PictureBox::print_stroke_order(const QString& text, qreal min_number_height)
{
    sync_size();
    if (!m_painter.isActive())
        return;
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QFontMetricsF metrics(font());
    StrokeOrderText(text, font(), min_number_height)
        .draw(m_painter, QPointF(m_current.x(), m_current.y() + metrics.ascent()), m_pen.color(), m_back);
    update();
}

void PictureBox::clear()
{
    sync_size();
    m_image.fill(m_back);
    m_current = QPointF(0, 0);
    update();
}

void PictureBox::refresh()
{
    update();
}

void PictureBox::copy(PictureBox& dst, int x, int y, int w, int h, const PictureBox& src, int sx,
                      int sy)
{
    stretch_copy(dst, x, y, w, h, src, sx, sy, w, h);
}

void PictureBox::stretch_copy(PictureBox& dst, int x, int y, int w, int h, const PictureBox& src,
                              int sx, int sy, int sw, int sh)
{
    src.sync_size();
    dst.sync_size();
    if (!dst.m_painter.isActive() || src.m_image.isNull())
        return;
    QPainter& p = dst.m_painter;
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const qreal ratio = src.m_image.devicePixelRatio();
    p.drawImage(QRectF(x, y, w, h), src.m_image, QRectF(sx * ratio, sy * ratio, sw * ratio, sh * ratio));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QImage PictureBox::squeezed(int sx, int sy, int sw, int sh, int w, int h) const
{
    sync_size();
    const qreal ratio = m_image.devicePixelRatio();
    QImage out((QSizeF(w, h) * ratio).toSize(), m_image.format());
    if (out.isNull() || m_image.isNull())
        return {};
    out.setDevicePixelRatio(ratio);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRectF(0, 0, w, h), m_image, QRectF(sx * ratio, sy * ratio, sw * ratio, sh * ratio));
    return out;
}

void PictureBox::put_image(const QRect& target, const QImage& image)
{
    sync_size();
    if (!m_painter.isActive() || image.isNull())
        return;
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(QRectF(target), image);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    update(target);
}

void PictureBox::release()
{
    if (m_painter.isActive())
        m_painter.end();
    m_image = QImage();
}

QImage PictureBox::snapshot() const
{
    sync_size();
    return m_image.copy();
}

void PictureBox::set_guide(const QColor& colour, int cells)
{
    m_guide_colour = colour;
    m_guide_cells = std::max(cells, 0);
    m_guide_placed_for = QSize();
    update();
}

QList<QRectF> PictureBox::guide_rects() const
{
    return model_cells(font(), QSizeF(size()), m_guide_cells);
}

void PictureBox::place_guide()
{
    m_guide_lines.clear();
    m_guide_placed_for = m_image.size();
    m_guide_placed_ratio = m_image.devicePixelRatio();
    const qreal ratio = m_guide_placed_ratio;
    // A line one logical pixel thick, on whole pixels of the image.
    const int thick = std::max(1, qRound(ratio));
    m_dash_on = std::max(1, qRound(kDashOn * ratio));
    m_dash_period = m_dash_on + std::max(1, qRound(kDashOff * ratio));
    const QList<QRectF> cells = guide_rects();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QRectF& c = cells[i];
        const int x0 = qRound(c.left() * ratio), x1 = qRound(c.right() * ratio);
        const int y0 = qRound(c.top() * ratio), y1 = qRound(c.bottom() * ratio);
        const int mid_x = qRound(c.center().x() * ratio - thick / 2.0);
        const int mid_y = qRound(c.center().y() * ratio - thick / 2.0);
        // The outline: each cell's left edge, the last one's right edge, top and bottom; a
        // shared edge is drawn once.
        m_guide_lines.push_back({QRect(x0, y0, thick, y1 - y0), false});
        if (i == cells.size() - 1)
            m_guide_lines.push_back({QRect(x1 - thick, y0, thick, y1 - y0), false});
        m_guide_lines.push_back({QRect(x0, y0, x1 - x0, thick), false});
        m_guide_lines.push_back({QRect(x0, y1 - thick, x1 - x0, thick), false});
        // The cross.
        m_guide_lines.push_back({QRect(mid_x, y0, thick, y1 - y0), true});
        m_guide_lines.push_back({QRect(x0, mid_y, x1 - x0, thick), true});
    }
    int longest_across = 0, longest_down = 0;
    for (GuideLine& line : m_guide_lines) {
        line.pixels &= m_image.rect();
        if (line.pixels.width() > line.pixels.height())
            longest_across = std::max(longest_across, line.pixels.width());
        else
            longest_down = std::max(longest_down, line.pixels.height());
    }
    m_across = QImage(std::max(longest_across, 1), thick, QImage::Format_RGB32);
    m_down = QImage(thick, std::max(longest_down, 1), QImage::Format_RGB32);
}

// Each line's part in the repainted rectangle is composed in a scratch strip from the image's
// own pixels, the background ones on a dash turned to the guide's colour, and the strip is
// drawn pixel for pixel over what the image drew there.
void PictureBox::paint_guide(QPainter& painter, const QRect& pixels)
{
    if (m_guide_placed_for != m_image.size() || m_guide_placed_ratio != m_image.devicePixelRatio())
        place_guide();
    const QRgb back = m_back.rgb();
    const QRgb guide = m_guide_colour.rgb();
    const qreal ratio = m_image.devicePixelRatio();
    painter.save();
    // The painter in the image's pixels, so that the strips land on whole screen pixels.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    for (const GuideLine& line : m_guide_lines) {
        const QRect part = line.pixels & pixels;
        if (part.isEmpty())
            continue;
        const bool across = line.pixels.width() > line.pixels.height();
        QImage& strip = across ? m_across : m_down;
        for (int y = 0; y < part.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(m_image.constScanLine(part.y() + y))
                + part.x();
            auto* to = reinterpret_cast<QRgb*>(strip.scanLine(y));
            for (int x = 0; x < part.width(); ++x) {
                const int along = across ? part.x() + x - line.pixels.x()
                                         : part.y() + y - line.pixels.y();
                const bool on = !line.dashed || along % m_dash_period < m_dash_on;
                to[x] = on && from[x] == back ? guide : from[x];
            }
        }
        painter.drawImage(part.topLeft(), strip, QRect(QPoint(0, 0), part.size()));
    }
    painter.restore();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    sync_size();
    QPainter p(this);
    const QRect r = event->rect();
    const qreal ratio = m_image.devicePixelRatio();
    p.drawImage(QRectF(r), m_image,
                QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
    if (m_guide_cells > 0 && !m_image.isNull())
        paint_guide(p, (QRectF(r.topLeft() * ratio, QSizeF(r.size()) * ratio)).toAlignedRect()
                           & m_image.rect());
}

void PictureBox::changeEvent(QEvent* event)
{
    // The guide's cells follow the font that print() writes in.
    if (event->type() == QEvent::FontChange && m_guide_cells > 0) {
        m_guide_placed_for = QSize();
        update();
    }
    QWidget::changeEvent(event);
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    sync_size();
    QWidget::resizeEvent(event);
}

// Pen and touch input reach the box as the mouse events that Qt makes from them, since the
// box takes neither tablet nor touch events itself: each stroke arrives once.
void PictureBox::mousePressEvent(QMouseEvent* event)
{
    emit mouse_pressed(event->button(), event->position());
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    emit mouse_moved(event->buttons(), event->position());
}

} // namespace widgets
