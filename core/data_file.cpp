#include "core/data_file.h"

#include "core/cp932.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace core {

ReadResult read_text_file(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {ReadError::Missing, {}};
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {ReadError::Unreadable, {}};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {ReadError::Unreadable, {}};
    auto text = from_cp932(bytes);
    if (!text)
        return {ReadError::NotCp932, {}};
    return {ReadError::None, *text};
}

WriteError write_text_file(const QString& path, const QString& text)
{
    const auto bytes = to_cp932(text);
    if (!bytes)
        return WriteError::NotCp932;
    QSaveFile file(path);
    // Unbuffered, so that a write that stops short (a full disk, the file size limit) is seen
    // here: through the buffer the failure surfaces only when commit() flushes, and commit()
    // then renames the cut-off file over the old one and reports success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return WriteError::Failed;
    if (file.write(*bytes) != bytes->size()) {
        file.cancelWriting();
        return WriteError::Failed;
    }
    return file.commit() ? WriteError::None : WriteError::Failed;
}

} // namespace core
