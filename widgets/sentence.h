#pragma once
// Where a span of a sentence label's text is drawn, for the highlight laid over it.

#include <QString>

class QLabel;

namespace widgets {

// The left edge, in the coordinates of the sentence label's parent, at which the character
// at the 1-based position `pos` of `text` is drawn: the label's text origin plus the measured
// advance of the characters before it in the label's own font.
int span_left(const QLabel* sentence, const QString& text, int pos);

} // namespace widgets
