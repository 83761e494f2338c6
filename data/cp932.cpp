#include "data/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace data {
namespace {

// Characters that other systems' input methods produce where Windows uses the code
// page's own mapping; they look the same, so they are stored as the code page's form.
char16_t windows_equivalent(char16_t c)
{
    switch (c) {
    case u'\u301C': return u'\uFF5E'; // wave dash -> full-width tilde
    case u'\u2016': return u'\u2225'; // double vertical line -> parallel to
    case u'\u2212': return u'\uFF0D'; // minus sign -> full-width hyphen-minus
    case u'\u2014': return u'\u2015'; // em dash -> horizontal bar
    case u'\u00A2': return u'\uFFE0'; // cent sign
    case u'\u00A3': return u'\uFFE1'; // pound sign
    case u'\u00AC': return u'\uFFE2'; // not sign
    default: return c;
    }
}

// The program's text as iconv names it: UTF-16 in this machine's byte order, as QString
// holds it, so that text is converted in one step with no UTF-8 between.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr auto kUtf16 = "UTF-16LE";
#else
constexpr auto kUtf16 = "UTF-16BE";
#endif

// One converter each way, opened once per thread: opening one loads the code page's
// tables, which costs far more than converting a line.
struct Converters {
    iconv_t to_cp932 = iconv_open("CP932", kUtf16);
    iconv_t from_cp932 = iconv_open(kUtf16, "CP932");
    ~Converters()
    {
        for (iconv_t cd : {to_cp932, from_cp932})
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv_close(cd);
    }
};

Converters& converters()
{
    thread_local Converters instance;
    return instance;
}

// Runs `cd` over `in` into `out`, which has room for the whole result; returns the bytes
// written, or -1 on any invalid or unconvertible sequence.
qsizetype convert(iconv_t cd, const char* in, qsizetype in_size, char* out, qsizetype out_size)
{
    if (cd == reinterpret_cast<iconv_t>(-1))
        return -1;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start, whatever came before
    char* src = const_cast<char*>(in);
    size_t src_left = static_cast<size_t>(in_size);
    char* dst = out;
    size_t dst_left = static_cast<size_t>(out_size);
    bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1);
    ok = ok && iconv(cd, nullptr, nullptr, &dst, &dst_left) != static_cast<size_t>(-1);
    if (!ok || src_left != 0)
        return -1;
    return out_size - static_cast<qsizetype>(dst_left);
}

// Code page 932 bytes as text: each byte or pair of bytes is one UTF-16 unit, so the text
// has at most as many units as there are bytes.
std::optional<QString> decode(const char* bytes, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    const qsizetype written = convert(converters().from_cp932, bytes, size,
                                      reinterpret_cast<char*>(text.data()), size * 2);
    if (written < 0)
        return std::nullopt;
    text.truncate(written / 2);
    return text;
}

} // namespace

QString file_form(QStringView text)
{
    QString mapped = text.toString();
    for (QChar& c : mapped)
        c = QChar(windows_equivalent(c.unicode()));
    return mapped;
}

std::optional<QByteArray> to_cp932(QStringView text)
{
    // The code page has no character outside the basic plane.
    for (const QChar c : text)
        if (c.isSurrogate())
            return std::nullopt;
    const QString mapped = file_form(text);
    // At most two bytes for each UTF-16 unit.
    QByteArray out(mapped.size() * 2, Qt::Uninitialized);
    const qsizetype written = convert(converters().to_cp932, reinterpret_cast<const char*>(mapped.constData()),
                                      mapped.size() * 2, out.data(), out.size());
    if (written < 0)
        return std::nullopt;
    out.truncate(written);
    // The converter also takes some characters one way only (the yen sign as a backslash,
    // the overline as a tilde): what would read back as another character is refused.
    const auto back = decode(out.constData(), out.size());
    if (!back || *back != mapped)
        return std::nullopt;
    return out;
}

std::optional<QString> from_cp932(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

qsizetype first_non_cp932(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        if (!to_cp932(text.mid(i, n)))
            return i;
        i += n;
    }
    return -1;
}

} // namespace data
