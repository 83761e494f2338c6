#pragma once
// The floor of a stroke, for both benchmarks: a bare widget keeping its own image, the plain
// line drawn on it and its rectangle repainted, as Qt does it with nothing of the program in
// between. Header only, so that the X benchmark's floor links nothing but Qt Widgets.

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

namespace bench {

class LineWidget : public QWidget {
public:
    LineWidget(QWidget* parent, QSize size, qreal width) : QWidget(parent), m_image(size, QImage::Format_RGB32)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(size);
        m_image.fill(QColor(0, 128, 0));
        m_painter.begin(&m_image);
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }

    void line(QPointF from, QPointF to)
    {
        m_painter.drawLine(from, to);
        const qreal grow = m_painter.pen().widthF() / 2 + 1;
        update(QRectF(from, to).normalized().adjusted(-grow, -grow, grow, grow).toAlignedRect());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.drawImage(event->rect(), m_image, event->rect());
    }

private:
    QImage m_image;
    QPainter m_painter;
};

} // namespace bench
