#pragma once
// The characters of an answer and the script each is written in.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace handwriting {

enum class Script {
    Kanji,     // CJK unified ideographs, their extensions and 々
    Hiragana,
    Katakana,  // with the long-vowel mark ー
    Other,
};

// The script of a text's first character; Other for an empty text.
Script script_of(QStringView character);

// A text's characters as code points, so that a character outside the Basic Multilingual
// Plane counts as one.
QStringList characters_of(const QString& text);

} // namespace handwriting
