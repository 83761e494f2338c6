#pragma once
// What the child wrote on the board, kept as point lists beside the picture: each pen
// stroke is the path through the points the board drew it through. The eraser takes out
// every stroke whose ink it touches; undo and clear act on the strokes as the board's own
// undo and clear act on its picture (one level, kept at each stroke start).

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
    // A segment drawn with the eraser: every stroke whose ink it touches is taken out.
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
    QList<Line> m_lines;
    QList<Line> m_backup;
    bool m_open = false;  // the last line takes the next pen segment
};

// The shortest distance between the segments ab and cd.
qreal segment_distance(QPointF a, QPointF b, QPointF c, QPointF d);

} // namespace writing
