#pragma once
// The stroke numbers as a child sees them on a picture of text in the stroke-order face.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

namespace testing {

// The digits on `picture`, as the bounds of its pieces of ink (pixels nearer `ink` than
// `ground`, joined by sides or corners) that are smaller than a stroke, less than a fifth of
// the em (`em`, in the picture's pixels) each way, and larger than a fleck: more than 5
// pixels one way or the other, and not cut off by the picture's edge. A fleck is what is left
// of a stroke between two numbers' halos.
QList<QRect> digits_seen(const QImage& picture, const QColor& ink, const QColor& ground, qreal em);

} // namespace testing
