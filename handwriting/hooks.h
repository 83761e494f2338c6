#pragma once
// The small hooks a child's pen makes where it lands and where it lifts.

#include "handwriting/strokes.h"

namespace handwriting {

inline constexpr double kHookReach = 0.08;
inline constexpr double kHookAngle = 50;

// The strokes of one character without the hook at either end of each stroke: where the
// path turns by more than kHookAngle degrees within kHookReach of the character's size
// (the larger side of the bounding box of all its points) from a stroke's first or last
// point, the points before (or after) the turn are dropped. Strokes shorter than three
// reaches (dots, short ticks) are kept whole, and so is every stroke of a character
// without extent. Strokes without points stay as they are.
Strokes without_hooks(const Strokes& strokes);

} // namespace handwriting
