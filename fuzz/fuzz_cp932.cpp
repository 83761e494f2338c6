// Code page 932 both ways.
// - Bytes that decode give a text that encodes again and decodes to the same text, so any
//   text read from a file can be written back unchanged.
// - A text that encodes decodes to itself, except where the text holds a character that
//   other systems produce in place of the code page's own (a wave dash for the full-width
//   tilde): that one comes back as the code page's form.
// - first_non_cp932 names the first character that does not encode.

#include "fuzz/fuzz_target.h"

#include "data/cp932.h"

namespace {

// The look-alikes stored as the code page's own characters.
char16_t stored_form(char16_t c)
{
    switch (c) {
    case u'\u301C': return u'\uFF5E';
    case u'\u2016': return u'\u2225';
    case u'\u2212': return u'\uFF0D';
    case u'\u2014': return u'\u2015';
    case u'\u00A2': return u'\uFFE0';
    case u'\u00A3': return u'\uFFE1';
    case u'\u00AC': return u'\uFFE2';
    default: return c;
    }
}

QString hex(QStringView s)
{
    QString out;
    for (QChar c : s)
        out += QString::asprintf("U+%04X ", c.unicode());
    return out;
}

QString check_decoding(const QByteArray& bytes)
{
    const auto text = data::from_cp932(bytes);
    if (!text)
        return {};
    const auto again = data::to_cp932(*text);
    if (!again)
        return QStringLiteral("decoded text does not encode: ") + hex(*text);
    const auto back = data::from_cp932(*again);
    if (!back || *back != *text)
        return QStringLiteral("decoded text changes when written back: ") + hex(*text);
    return {};
}

QString check_encoding(const QString& text)
{
    const auto bytes = data::to_cp932(text);
    const qsizetype bad = data::first_non_cp932(text);
    if (bytes.has_value() != (bad < 0))
        return QStringLiteral("first_non_cp932 disagrees with to_cp932: ") + hex(text);
    if (!bytes) {
        if (!data::to_cp932(QStringView(text).first(bad)))
            return QStringLiteral("text before the first bad character does not encode: ")
                + hex(text);
        return {};
    }
    const auto back = data::from_cp932(*bytes);
    if (!back)
        return QStringLiteral("encoded text does not decode: ") + hex(text);
    QString expected = text;
    for (QChar& c : expected)
        c = QChar(stored_form(c.unicode()));
    if (*back != expected)
        return QStringLiteral("text changes through the code page: ") + hex(text)
            + QStringLiteral("-> ") + hex(*back);
    return {};
}

QString check(QByteArrayView data)
{
    if (QString failure = check_decoding(data.toByteArray()); !failure.isEmpty())
        return failure;
    return check_encoding(fuzz::as_utf16(data));
}

} // namespace

KANJI_FUZZ_TARGET(cp932, check)
