#pragma once
// What the writing and the reading drill share: the asking order of a run and the
// arithmetic of the span (the part of a sentence that the answer stands for).

#include <QString>

#include <array>

class QLabel;

namespace core {

using AskingOrder = std::array<qint16, 10>;

// The asking order of a run: a permutation of 0 to 9 drawn with platform::uniform_random().
// For n = 9 down to 2 slot n is swapped with a slot a = 1 + floor((n - 1) r), never n itself,
// so none of the problems 1 to 9 stays in its own slot; then slot 0 is swapped with a slot
// a = floor(10 r), which leaves problem 0 first when a is 0.
AskingOrder ransu();

// The `len` characters of `text` from the 1-based position `pos`: fewer when the text ends
// first, none when `pos` lies past its end.
QString span_of(const QString& text, int pos, int len);

// True when the span lies wholly inside the text (pos from 1, at least one character).
bool span_inside(const QString& text, int pos, int len);

// The sentence with its span replaced by `kanji`.
QString with_span_replaced(const QString& text, int pos, int len, const QString& kanji);

// The left edge, in the coordinates of the sentence label's parent, at which the span's
// first character is drawn: the label's text origin plus the measured advance of the
// characters before the span in the label's own font.
int span_left(const QLabel* sentence, const QString& text, int pos);

} // namespace core
