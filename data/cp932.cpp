#include "data/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <string>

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

// Runs iconv over the whole input; false on any invalid or unconvertible sequence.
bool convert(const char* to, const char* from, const QByteArray& in, QByteArray& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.clear();
    std::string buffer(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.constData());
    size_t src_left = static_cast<size_t>(in.size());
    char* dst = buffer.data();
    size_t dst_left = buffer.size();
    bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1);
    ok = ok && iconv(cd, nullptr, nullptr, &dst, &dst_left) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok || src_left != 0)
        return false;
    out = QByteArray(buffer.data(), static_cast<qsizetype>(buffer.size() - dst_left));
    return true;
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
    QByteArray out;
    if (!convert("CP932", "UTF-8", mapped.toUtf8(), out))
        return std::nullopt;
    // The converter also takes some characters one way only (the yen sign as a backslash,
    // the overline as a tilde): what would read back as another character is refused.
    QByteArray back;
    if (!convert("UTF-8", "CP932", out, back) || QString::fromUtf8(back) != mapped)
        return std::nullopt;
    return out;
}

std::optional<QString> from_cp932(const QByteArray& bytes)
{
    QByteArray out;
    if (!convert("UTF-8", "CP932", bytes, out))
        return std::nullopt;
    return QString::fromUtf8(out);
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
