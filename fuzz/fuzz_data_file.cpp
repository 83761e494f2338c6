// The atomic writer and the reader under every data file.
// - A text that code page 932 holds is written and reads back as the code page's form of
//   it; one that it does not hold writes nothing and leaves the old file as it was.
// - Any bytes on disk read as text exactly when they are code page 932 and no more than the
//   bound of the read; a file past the bound reads as TooLarge, whatever its bytes.

#include "fuzz/fuzz_target.h"

#include "data/cp932.h"
#include "data/data_file.h"

namespace {

QString check(QByteArrayView data)
{
    const QString path = fuzz::work_file(QStringLiteral("data.dat"));
    fuzz::write_bytes(path, data);
    // A bound one byte short of the file, its size or one byte more, chosen by the input.
    const qint64 bound = data.isEmpty() ? 0 : data.size() - 1 + std::uint8_t(data[0]) % 3;
    const data::ReadResult bounded = data::read_text_file(path, bound);
    if ((bounded.error == data::ReadError::TooLarge) != (data.size() > bound))
        return QStringLiteral("a file of %1 bytes against a bound of %2 read as %3")
            .arg(data.size()).arg(bound).arg(int(bounded.error));
    const data::ReadResult read = data::read_text_file(path, data.size());
    const auto decoded = data::from_cp932(data.toByteArray());
    if (bool(read) != decoded.has_value() || (read && read.text != *decoded))
        return QStringLiteral("reading the file disagrees with decoding its bytes");
    if (bounded.error != data::ReadError::TooLarge
        && (bounded.error != read.error || bounded.text != read.text))
        return QStringLiteral("a read within its bound differs from the read of the whole file");

    const QString text = fuzz::as_utf16(data);
    const auto bytes = data::to_cp932(text);
    const data::WriteError error = data::write_text_file(path, text);
    if (!bytes) {
        if (error != data::WriteError::NotCp932)
            return QStringLiteral("a text outside the code page was not refused");
        if (fuzz::read_bytes(path) != data)
            return QStringLiteral("a refused write changed the old file");
        return {};
    }
    if (error != data::WriteError::None)
        return QStringLiteral("a text in the code page failed to write");
    if (fuzz::read_bytes(path) != *bytes)
        return QStringLiteral("the file does not hold the encoded text");
    const data::ReadResult back = data::read_text_file(path, bytes->size());
    if (!back || back.text != data::from_cp932(*bytes))
        return QStringLiteral("the written file does not read back");
    return {};
}

} // namespace

KANJI_FUZZ_TARGET(data_file, check)
