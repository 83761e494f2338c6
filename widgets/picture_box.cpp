#include "widgets/picture_box.h"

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
    if (m_image.size() == size())
        return;
    if (m_painter.isActive())
        m_painter.end();
    m_image = QImage(size(), QImage::Format_RGB32);
    if (m_image.isNull())
        return;
    m_image.fill(m_back);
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
    m_painter.setPen(m_pen);
    m_painter.drawLine(from, to);
    // The round ends reach half the width beyond both points; one pixel more covers the
    // antialiased edge.
    const qreal grow = std::max(m_pen.widthF(), 1.0) / 2 + 1;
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
    p.drawImage(QRect(x, y, w, h), src.m_image, QRect(sx, sy, sw, sh));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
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
    p.drawImage(r, m_image, r);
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
