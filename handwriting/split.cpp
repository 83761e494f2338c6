/*
 * Divides the strokes of a two-character answer at a vertical line. One pass collects the
 * horizontal extents, a sorted copy of them yields the widest gap and so the line, and a second
 * pass over the strokes, in written order, puts each on its side.
 */
#include "handwriting/split.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace handwriting {

namespace {

// The stroke must have a point, since both iterators are dereferenced.
std::pair<qreal, qreal> horizontal_extent(const Stroke& stroke)
{
    const auto [lo, hi] = std::minmax_element(
        stroke.begin(), stroke.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
    return {lo->x(), hi->x()};
}

} // namespace

SplitStrokes split_strokes(const Strokes& strokes, qreal board_width)
{
    std::vector<std::pair<qreal, qreal>> extents;
    for (const Stroke& s : strokes) {
        if (!s.isEmpty())
            extents.push_back(horizontal_extent(s));
    }
    std::vector<std::pair<qreal, qreal>> sorted = extents;
    std::sort(sorted.begin(), sorted.end());

    // Walk the extents left to right, merging overlapping ones; a gap opens whenever the
    // next extent starts after everything so far has ended.
    qreal widest = 0;
    qreal gap_centre = 0;
    qreal reach = sorted.empty() ? 0 : sorted.front().second;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const qreal gap = sorted[i].first - reach;
        if (gap > widest) {
            widest = gap;
            gap_centre = (reach + sorted[i].first) / 2;
        }
        // The maximum matters when a wide stroke covers later ones: with 10-80, 20-30 and 90-100
        // the gap is 10, not 60.
        reach = std::max(reach, sorted[i].second);
    }

    SplitStrokes result;
    const bool in_middle_third =
        widest > 0 && gap_centre >= board_width / 3 && gap_centre <= board_width * 2 / 3;
    result.split_x = in_middle_third ? gap_centre : board_width / 2;

    // k indexes the unsorted extents, so this loop must skip the same strokes as the first.
    std::size_t k = 0;
    for (const Stroke& s : strokes) {
        if (s.isEmpty())
            continue;
        const qreal centre = (extents[k].first + extents[k].second) / 2;
        ++k;
        (centre < result.split_x ? result.left : result.right).append(s);
    }
    return result;
}

} // namespace handwriting
