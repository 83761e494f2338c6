/*
 * Measures the text ahead of a position to place a highlight.
 */
#include "widgets/sentence.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>

namespace widgets {

int span_left(const QLabel* sentence, const QString& text, int pos)
{
    const QFontMetricsF metrics(sentence->font());
    // Position 3 measures two characters; position 1 or below measures none.
    const qreal before = metrics.horizontalAdvance(text.left(std::max(pos - 1, 0)));
    const QRect contents = sentence->contentsRect();
    return sentence->x() + contents.x() + sentence->margin() + qRound(before);
}

} // namespace widgets
