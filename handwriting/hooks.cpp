#include "handwriting/hooks.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace handwriting {

namespace {

qreal distance(QPointF a, QPointF b)
{
    return QLineF(a, b).length();
}

// The angle in degrees between the directions a->b and b->c; 0 when either is a point.
qreal turn(QPointF a, QPointF b, QPointF c)
{
    const QPointF u = b - a;
    const QPointF v = c - b;
    const qreal lu = std::hypot(u.x(), u.y());
    const qreal lv = std::hypot(v.x(), v.y());
    if (lu == 0 || lv == 0)
        return 0;
    const qreal cosine = std::clamp(QPointF::dotProduct(u, v) / (lu * lv), -1.0, 1.0);
    return std::acos(cosine) * 180 / std::numbers::pi;
}

// How many points to drop from the front of `points` (arc lengths `arc` from its first
// point): the point with the sharpest turn within `reach` of the start, when it turns by
// more than kHookAngle.
qsizetype hook_length(const Stroke& points, const QList<qreal>& arc, qreal reach)
{
    qsizetype best = 0;
    qreal sharpest = kHookAngle;
    for (qsizetype k = 1; k + 1 < points.size() && arc[k] <= reach; ++k) {
        // Where the stroke goes after the turn: the first point a reach further on.
        qsizetype m = k + 1;
        while (m + 1 < points.size() && arc[m] - arc[k] < reach)
            ++m;
        const qreal angle = turn(points[0], points[k], points[m]);
        if (angle > sharpest) {
            sharpest = angle;
            best = k;
        }
    }
    return best;
}

Stroke trimmed(const Stroke& stroke, qreal reach)
{
    if (stroke.size() < 5)
        return stroke;
    QList<qreal> arc(stroke.size(), 0);
    for (qsizetype i = 1; i < stroke.size(); ++i)
        arc[i] = arc[i - 1] + distance(stroke[i - 1], stroke[i]);
    if (arc.last() < 3 * reach)
        return stroke;
    const qsizetype head = hook_length(stroke, arc, reach);

    Stroke backwards(stroke.rbegin(), stroke.rend());
    QList<qreal> back_arc(stroke.size(), 0);
    for (qsizetype i = 1; i < backwards.size(); ++i)
        back_arc[i] = back_arc[i - 1] + distance(backwards[i - 1], backwards[i]);
    const qsizetype tail = hook_length(backwards, back_arc, reach);
    return stroke.mid(head, stroke.size() - head - tail);
}

} // namespace

Strokes without_hooks(const Strokes& strokes)
{
    qreal left = 0, right = 0, top = 0, bottom = 0;
    bool any = false;
    for (const Stroke& s : strokes) {
        for (QPointF p : s) {
            left = any ? std::min(left, p.x()) : p.x();
            right = any ? std::max(right, p.x()) : p.x();
            top = any ? std::min(top, p.y()) : p.y();
            bottom = any ? std::max(bottom, p.y()) : p.y();
            any = true;
        }
    }
    const qreal reach = kHookReach * std::max(right - left, bottom - top);
    if (reach <= 0)
        return strokes;
    Strokes out;
    out.reserve(strokes.size());
    for (const Stroke& s : strokes)
        out.append(trimmed(s, reach));
    return out;
}

} // namespace handwriting
