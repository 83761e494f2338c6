#include "writing/ink.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace writing {

namespace {

qreal point_to_segment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const qreal length2 = QPointF::dotProduct(ab, ab);
    const qreal t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0;
    return QLineF(p, a + t * ab).length();
}

} // namespace

qreal segment_distance(QPointF a, QPointF b, QPointF c, QPointF d)
{
    QPointF crossing;
    if (a != b && c != d && QLineF(a, b).intersects(QLineF(c, d), &crossing) == QLineF::BoundedIntersection)
        return 0;
    return std::min({point_to_segment(a, c, d), point_to_segment(b, c, d),
                     point_to_segment(c, a, b), point_to_segment(d, a, b)});
}

void Ink::start()
{
    m_backup = m_lines;
    m_open = false;
}

void Ink::pen(QPointF from, QPointF to, qreal width)
{
    if (!m_open) {
        Line line{{from}, width, QRectF(from, from)};
        // Room for a stroke of a few seconds, so that a mouse move seldom allocates.
        line.points.reserve(256);
        m_lines.append(std::move(line));
        m_open = true;
    }
    Line& line = m_lines.last();
    line.points.append(to);
    // Grown point by point: a united rectangle would drop a point's empty one.
    line.bounds.setCoords(std::min(line.bounds.left(), to.x()), std::min(line.bounds.top(), to.y()),
                          std::max(line.bounds.right(), to.x()), std::max(line.bounds.bottom(), to.y()));
}

void Ink::erase(QPointF from, QPointF to, qreal width)
{
    // The inks touch where the centre lines come closer than half of both widths.
    m_lines.removeIf([&](const Line& line) {
        const qreal reach = (width + line.width) / 2;
        const QRectF near = line.bounds.adjusted(-reach, -reach, reach, reach);
        const QRectF swept = QRectF(from, to).normalized();
        if (swept.left() > near.right() || swept.right() < near.left() || swept.top() > near.bottom()
            || swept.bottom() < near.top())
            return false;
        const handwriting::Stroke& p = line.points;
        for (qsizetype i = 1; i < p.size(); ++i) {
            if (segment_distance(from, to, p[i - 1], p[i]) < reach)
                return true;
        }
        return false;
    });
    m_open = false;
}

void Ink::undo()
{
    m_lines = m_backup;
    m_open = false;
}

void Ink::clear()
{
    m_lines.clear();
    m_open = false;
}

handwriting::Strokes Ink::strokes() const
{
    handwriting::Strokes out;
    out.reserve(m_lines.size());
    for (const Line& line : m_lines)
        out.append(line.points);
    return out;
}

} // namespace writing
