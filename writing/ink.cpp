#include "writing/ink.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace writing {

namespace {

qreal point_to_segment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const qreal length2 = QPointF::dotProduct(ab, ab);
    const qreal t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0;
    return QLineF(p, a + t * ab).length();
}

// An open interval of the parameter t of a segment a + t·(b − a); empty unless lo < hi.
struct Span {
    qreal lo = 0;
    qreal hi = 0;
    bool empty() const { return !(lo < hi); }
};

constexpr qreal kInfinity = std::numeric_limits<qreal>::infinity();

// Where alpha + t·beta lies between lo and hi.
Span between(qreal alpha, qreal beta, qreal lo, qreal hi)
{
    if (beta == 0)
        return alpha > lo && alpha < hi ? Span{-kInfinity, kInfinity} : Span{};
    qreal t0 = (lo - alpha) / beta;
    qreal t1 = (hi - alpha) / beta;
    if (t0 > t1)
        std::swap(t0, t1);
    return {t0, t1};
}

// Where a + t·d lies closer than `radius` to c: between the roots of |a + t·d − c|² = radius².
Span near_point(QPointF a, QPointF d, QPointF c, qreal radius)
{
    const QPointF ca = a - c;
    const qreal dd = QPointF::dotProduct(d, d);
    const qreal dc = QPointF::dotProduct(d, ca);
    const qreal rest = QPointF::dotProduct(ca, ca) - radius * radius;
    if (dd == 0)
        return rest < 0 ? Span{-kInfinity, kInfinity} : Span{};
    const qreal discriminant = dc * dc - dd * rest;
    if (discriminant <= 0)
        return {};
    const qreal root = std::sqrt(discriminant);
    return {(-dc - root) / dd, (-dc + root) / dd};
}

// The part of the segment ab, as an interval of t in [0, 1], that lies closer than
// `radius` to the segment ef: the inside of the eraser's round-capped line is the rectangle
// along ef and the discs at its ends; a line crosses each of them in an interval, and
// since together they are convex, those intervals make up one.
Span covered(QPointF a, QPointF b, QPointF e, QPointF f, qreal radius)
{
    const QPointF d = b - a;
    Span span = near_point(a, d, e, radius);
    const auto add = [&span](Span more) {
        if (more.empty())
            return;
        span = span.empty() ? more : Span{std::min(span.lo, more.lo), std::max(span.hi, more.hi)};
    };
    const qreal length = QLineF(e, f).length();
    if (length > 0) {
        add(near_point(a, d, f, radius));
        const QPointF along = (f - e) / length;
        const QPointF across(-along.y(), along.x());
        const QPointF ea = a - e;
        const Span inside = between(QPointF::dotProduct(ea, along), QPointF::dotProduct(d, along), 0, length);
        const Span beside =
            between(QPointF::dotProduct(ea, across), QPointF::dotProduct(d, across), -radius, radius);
        add({std::max(inside.lo, beside.lo), std::min(inside.hi, beside.hi)});
    }
    return {std::max(span.lo, 0.0), std::min(span.hi, 1.0)};
}

QRectF bounds_of(const handwriting::Stroke& points)
{
    qreal left = points.first().x(), right = left;
    qreal top = points.first().y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    QRectF bounds;
    bounds.setCoords(left, top, right, bottom);
    return bounds;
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

bool Ink::cut(const Line& line, QPointF from, QPointF to, qreal radius, QList<Line>& pieces)
{
    const handwriting::Stroke& p = line.points;
    qsizetype i = 1;
    while (i < p.size() && covered(p[i - 1], p[i], from, to, radius).empty())
        ++i;
    if (i == p.size())
        return false;

    handwriting::Stroke piece;  // the piece under way, empty before its first point
    const auto finish = [&] {
        // A dot at most, or a single point: not a stroke the child sees.
        if (piece.size() >= 2) {
            const QRectF bounds = bounds_of(piece);
            if (std::hypot(bounds.width(), bounds.height()) >= line.width)
                pieces.append(Line{std::move(piece), line.width, bounds});
        }
        piece = {};
    };
    // The points before the first cut segment, up to its start.
    piece = p.first(i);
    for (; i < p.size(); ++i) {
        const QPointF a = p[i - 1];
        const QPointF b = p[i];
        const Span gone = covered(a, b, from, to, radius);
        if (piece.isEmpty() && (gone.empty() || gone.lo > 0))
            piece.append(a);
        if (gone.empty()) {
            piece.append(b);
            continue;
        }
        if (gone.lo > 0)
            piece.append(a + gone.lo * (b - a));
        finish();
        if (gone.hi < 1)
            piece = {a + gone.hi * (b - a), b};
    }
    finish();
    return true;
}

void Ink::erase(QPointF from, QPointF to, qreal width)
{
    m_open = false;
    const qreal radius = width / 2;
    if (!(radius > 0))
        return;
    const QRectF swept = QRectF(from, to).normalized().adjusted(-radius, -radius, radius, radius);
    QList<Line> pieces;  // of the line cut; nothing is allocated until the eraser cuts one
    for (qsizetype i = 0; i < m_lines.size();) {
        // Read without detaching from the strokes kept for undo, which share the list.
        const Line& line = std::as_const(m_lines)[i];
        const QRectF& box = line.bounds;
        if (swept.left() > box.right() || swept.right() < box.left() || swept.top() > box.bottom()
            || swept.bottom() < box.top() || !cut(line, from, to, radius, pieces)) {
            ++i;
            continue;
        }
        // The pieces take the line's place, in their order.
        if (pieces.isEmpty()) {
            m_lines.removeAt(i);
            continue;
        }
        m_lines[i] = std::move(pieces.first());
        for (qsizetype k = 1; k < pieces.size(); ++k)
            m_lines.insert(i + k, std::move(pieces[k]));
        i += pieces.size();
        pieces.clear();
    }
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
