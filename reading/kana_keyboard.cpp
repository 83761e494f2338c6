/*
 * Turns a key index into a caption and a colour from constant tables. Row and column come from
 * dividing by kKeyColumns, so each row string needs 18 characters.
 */
#include "reading/kana_keyboard.h"

#include <array>

namespace reading {

namespace {

constexpr std::array<QRgb, 16> kPalette = {
    qRgb(0, 0, 0),       qRgb(0, 0, 128),     qRgb(0, 128, 0),     qRgb(0, 128, 128),
    qRgb(128, 0, 0),     qRgb(128, 0, 128),   qRgb(128, 128, 0),   qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(0, 0, 255),     qRgb(0, 255, 0),     qRgb(0, 255, 255),
    qRgb(255, 0, 0),     qRgb(255, 0, 255),   qRgb(255, 255, 0),   qRgb(255, 255, 255),
};

// One line per keyboard row, column 0 first; a full-width blank marks a blank key.
constexpr const char16_t* kRows[kKeyRows] = {
    u"ゃっぱばだざがんわらやまはなたさかあ",
    u"　　ぴびぢじぎ　　り　みひにちしきい",
    u"ゅ　ぷぶづずぐ　　るゆむふぬつすくう",
    u"　　ぺべでぜげ　　れ　めへねてせけえ",
    u"ょ　ぽぼどぞご　をろよもほのとそこお",
};

constexpr int kColumnPalette[kKeyColumns] = {8, 8, 11, 10, 10, 10, 10, 14, 14,
                                             14, 14, 14, 14, 14, 14, 14, 14, 14};

} // namespace

QColor palette_color(int index)
{
    // at() throws for an index outside 0 to 15, a negative one included.
    return QColor(kPalette.at(static_cast<std::size_t>(index)));
}

QString key_caption(int index)
{
    // Index 20 is row 1, column 2: ぴ. The index must be from 0 to 89.
    const QChar c(kRows[index / kKeyColumns][index % kKeyColumns]);
    return c == QChar(u'　') ? QString() : QString(c);
}

int key_palette_index(int index)
{
    return kColumnPalette[index % kKeyColumns];
}

bool key_is_small_kana(int index)
{
    // Positions in kRows, to be changed if a small kana moves there: 36 is row 2, column 0, ゅ.
    return index == 0 || index == 1 || index == 36 || index == 72;
}

} // namespace reading
