#pragma once
// What the child wrote on the board, kept as point lists beside the picture: each pen
// stroke is the path through the points the board drew it through, its ink a round-capped
// line of the pen's width along that path. Undo and clear act on the strokes as the
// board's own undo and clear act on its picture (one level, kept at each stroke start).
//
// The eraser cuts the strokes as it cuts their ink in the picture, so that what is read
// from them is what the child sees. Its segment is a round-capped line of its width (the
// board draws it a screen pixel wider on each side, which only clears the smoothed edge of
// the ink); the part of a stroke's path that lies closer than half that width to the
// eraser's path (the part the eraser paints over) is taken out, and what remains of the
// stroke stays in its place among the strokes, as one stroke for each piece, in the
// stroke's own order, each cut ending at the point where the path leaves the eraser. What
// the recogniser reads is the path, so an eraser that takes only the edge of a stroke's
// ink, without reaching its path, leaves the stroke whole. A piece that would be a dot at
// most is dropped as well: one whose points lie within a box whose diagonal is shorter
// than the stroke's width (for a straight piece, its length), a single point among them.
// A stroke that the eraser does not cut stays as it is, however short.

#include "handwriting/strokes.h"

#include <QList>
#include <QPointF>
#include <QRectF>

namespace writing {

class Ink {
public:
    // A stroke starts (the left button is pressed on the board): the strokes as they are
    // now are kept for one undo, as the board keeps its picture.
    void start();
    // A segment drawn with the pen, `width` pixels wide. The first segment after a start
    // opens a new stroke at `from`.
    void pen(QPointF from, QPointF to, qreal width);
    // A segment drawn with the eraser, `width` pixels wide: every stroke whose path it
    // paints over is cut, as above.
    void erase(QPointF from, QPointF to, qreal width);
    // Back to the strokes kept at the last start.
    void undo();
    // No strokes (the board was cleared); the strokes kept for undo stay.
    void clear();

    handwriting::Strokes strokes() const;

private:
    struct Line {
        handwriting::Stroke points;
        qreal width = 0;
        QRectF bounds;  // of the points
    };
    // The pieces of `line` that the eraser's segment from-to, `radius` (half its width)
    // around, leaves; false, with `pieces` untouched, when it cuts nothing of the line.
    static bool cut(const Line& line, QPointF from, QPointF to, qreal radius, QList<Line>& pieces);

    QList<Line> m_lines;
    QList<Line> m_backup;
    bool m_open = false;  // the last line takes the next pen segment
};

// The shortest distance between the segments ab and cd.
qreal segment_distance(QPointF a, QPointF b, QPointF c, QPointF d);

} // namespace writing
