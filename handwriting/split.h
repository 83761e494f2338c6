#pragma once
// Which strokes of a two-character answer belong to which character.

#include "handwriting/strokes.h"

namespace handwriting {

struct SplitStrokes {
    Strokes left;
    Strokes right;
    qreal split_x = 0;  // the line between the two characters, in board pixels
};

// Splits the strokes of a board board_width pixels wide into a left and a right character.
// The strokes' horizontal extents are merged where they overlap; the split line is the
// centre of the widest gap between them when that centre lies in the middle third of the
// board, and the board's middle otherwise (no gap, or the widest gap nearer an edge, e.g.
// between a character and a stray dot). Each stroke goes to the side that holds the centre
// of its bounding box (a centre on the line goes right). Strokes without points are
// dropped; the order of the strokes is kept on each side.
SplitStrokes split_strokes(const Strokes& strokes, qreal board_width);

} // namespace handwriting
