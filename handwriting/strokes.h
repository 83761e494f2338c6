#pragma once
// What the child wrote: each stroke is the pen's path from touching the board to lifting
// it, in board pixels (x to the right, y downwards); an answer is its strokes in the order
// they were written.

#include <QList>
#include <QPointF>

namespace handwriting {

using Stroke = QList<QPointF>;
using Strokes = QList<Stroke>;

} // namespace handwriting
