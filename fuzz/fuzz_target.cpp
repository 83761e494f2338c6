/*
 * Keeps the process-wide list of checks and gives them one scratch folder, created on first use,
 * where an input is written as a file and read back.
 */
#include "fuzz/fuzz_target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace fuzz {

std::vector<Target>& targets()
{
    // Built on the first call, so registrations made while other source files initialise their
    // globals find it ready in whatever order they run.
    static std::vector<Target> list;
    return list;
}

bool add_target(const char* name, Check check)
{
    targets().push_back({name, check});
    return true;
}

QString work_folder()
{
    // The static owner keeps the folder until the process exits, when QTemporaryDir removes it.
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        const QString shm = QStringLiteral("/dev/shm");
        const QFileInfo info(shm);
        const QString base = info.isDir() && info.isWritable() ? shm : QDir::tempPath();
        return std::make_unique<QTemporaryDir>(base + QStringLiteral("/kanji-fuzz-XXXXXX"));
    }();
    return dir->path();
}

QString work_file(const QString& name)
{
    return QDir(work_folder()).filePath(name);
}

void write_bytes(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes.data(), bytes.size()) != bytes.size())
        qFatal("cannot write the fuzz work file %s", qPrintable(path));
}

QByteArray read_bytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString as_utf16(QByteArrayView data)
{
    QString text(data.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), data.data(), static_cast<std::size_t>(text.size()) * 2);
    return text;
}

} // namespace fuzz
