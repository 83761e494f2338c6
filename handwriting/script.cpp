/*
 * Sorts characters into scripts by fixed code point ranges and cuts text into one-character
 * strings, working on UCS-4 so that a surrogate pair is handled as one character.
 */
#include "handwriting/script.h"

namespace handwriting {

Script script_of(QStringView character)
{
    if (character.isEmpty())
        return Script::Other;
    // Just the first code point decides, so 食べる counts as Kanji.
    const char32_t c = character.toUcs4().value(0);
    if (c >= 0x3041 && c <= 0x309f)
        return Script::Hiragana;
    if ((c >= 0x30a0 && c <= 0x30ff) || (c >= 0x31f0 && c <= 0x31ff))
        return Script::Katakana;
    if ((c >= 0x4e00 && c <= 0x9fff) || (c >= 0x3400 && c <= 0x4dbf) ||
        (c >= 0x20000 && c <= 0x3134f) || (c >= 0xf900 && c <= 0xfaff) || c == 0x3005)
        return Script::Kanji;
    return Script::Other;
}

QStringList characters_of(const QString& text)
{
    QStringList out;
    for (char32_t c : text.toUcs4())
        out.append(QString::fromUcs4(&c, 1));
    return out;
}

} // namespace handwriting
