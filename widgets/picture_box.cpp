#include "widgets/picture_box.h"

#include "widgets/stroke_order_text.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>

#include <cmath>

namespace widgets {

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

void PictureBox::paintEvent(QPaintEvent* event)
{
    sync_size();
    QPainter p(this);
    const QRect r = event->rect();
    const qreal ratio = m_image.devicePixelRatio();
    p.drawImage(QRectF(r), m_image,
                QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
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
