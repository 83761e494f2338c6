#pragma once
// The on-screen kana keyboard of the reading drill: 90 keys in 5 rows of 18, laid out as a
// kana chart read from the right (あ か さ … ん, then the voiced, the half-voiced and the
// small kana), and the 16-colour palette its keys and the score marks are coloured from.

#include <QColor>
#include <QString>

namespace reading {

inline constexpr int kKeyColumns = 18;
inline constexpr int kKeyRows = 5;
inline constexpr int kKeyCount = kKeyColumns * kKeyRows;

// The classic 16-colour palette, by index: 0 black, 1 blue, … 14 yellow, 15 white.
QColor palette_color(int index);

// Caption of key `index` (row index / 18, column index % 18); empty for a blank key.
QString key_caption(int index);
// Palette index of the key's background: the same for every key of a column.
int key_palette_index(int index);
// The small kana ゃ っ ゅ ょ, drawn in a smaller size than the other keys.
bool key_is_small_kana(int index);

} // namespace reading
