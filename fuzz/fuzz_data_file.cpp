// The atomic writer and the reader under every data file.
// - A text that code page 932 holds is written and reads back as the code page's form of
//   it; one that it does not hold writes nothing and leaves the old file as it was.
// - Any bytes on disk read as text exactly when they are code page 932.

#include "fuzz/fuzz_target.h"

#include "data/cp932.h"
#include "data/data_file.h"

namespace {

QString check(QByteArrayView data)
{
    const QString path = fuzz::work_file(QStringLiteral("data.dat"));
    fuzz::write_bytes(path, data);
    const data::ReadResult read = data::read_text_file(path);
    const auto decoded = data::from_cp932(data.toByteArray());
    if (bool(read) != decoded.has_value() || (read && read.text != *decoded))
        return QStringLiteral("reading the file disagrees with decoding its bytes");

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
    const data::ReadResult back = data::read_text_file(path);
    if (!back || back.text != data::from_cp932(*bytes))
        return QStringLiteral("the written file does not read back");
    return {};
}

} // namespace

KANJI_FUZZ_TARGET(data_file, check)
