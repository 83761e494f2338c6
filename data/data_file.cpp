#include "data/data_file.h"

#include "data/cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {
namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now and reports whether the close succeeded (a late write error shows here).
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

bool write_all(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Reads to the end of the file, or until `out` holds more than `max_bytes` bytes (then one
// byte more than the bound, never all of a file that keeps growing).
bool read_at_most(int fd, QByteArray& out, qint64 max_bytes)
{
    char buffer[16384];
    for (;;) {
        const qint64 room = max_bytes - out.size() + 1;
        if (room <= 0)
            return true;
        const ssize_t n = ::read(fd, buffer, size_t(std::min<qint64>(room, qint64(sizeof buffer))));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(buffer, n);
    }
}

QString random_suffix()
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix(6, u'0');
    for (QChar& c : suffix)
        c = QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return suffix;
}

// Syncs the folder so that a rename in it survives a power cut. Folders on some file systems
// cannot be synced at all (EINVAL): that is not a failure of the write.
bool sync_folder(int dir_fd)
{
    return ::fsync(dir_fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}

// The error of a failed system call, as the writer reports it.
WriteError write_error(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return WriteError::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteError::ReadOnly;
    default:
        return WriteError::Failed;
    }
}

bool link_allowed(const QString& path, const LinkPolicy& links)
{
    if (links.kind == LinkPolicy::Kind::Never)
        return false;
    const QFileInfo target(QFileInfo(path).canonicalFilePath());
    if (target.filePath().isEmpty() || !target.isFile())
        return false;
    if (links.kind == LinkPolicy::Kind::Any)
        return true;
    const QString folder = QFileInfo(links.folder).canonicalFilePath();
    return !folder.isEmpty() && target.absoluteFilePath().startsWith(folder + u'/');
}

} // namespace

BytesRead read_bytes_file(const QString& path, qint64 max_bytes, const LinkPolicy& links)
{
    max_bytes = std::clamp<qint64>(max_bytes, 0, std::numeric_limits<qint64>::max() - 1);
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return {errno == ENOENT ? ReadError::Missing : ReadError::Unreadable, {}};
    const bool link = S_ISLNK(st.st_mode);
    if (link && !link_allowed(path, links))
        return {ReadError::Link, {}};
    if (!link && !S_ISREG(st.st_mode))
        return {ReadError::NotAFile, {}};
    // Non-blocking, so that whatever is swapped in between the two looks cannot hold the read.
    Fd fd(::open(native(path).constData(),
                 O_RDONLY | O_CLOEXEC | O_NONBLOCK | (link ? 0 : O_NOFOLLOW)));
    if (!fd.valid())
        return {errno == ELOOP ? ReadError::Link : ReadError::Unreadable, {}};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {ReadError::NotAFile, {}};
    if (st.st_size > max_bytes)
        return {ReadError::TooLarge, {}};
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    if (!read_at_most(fd.get(), bytes, max_bytes))
        return {ReadError::Unreadable, {}};
    if (bytes.size() > max_bytes)
        return {ReadError::TooLarge, {}};
    return {ReadError::None, bytes};
}

ReadResult read_text_file(const QString& path, qint64 max_bytes, const LinkPolicy& links)
{
    const BytesRead file = read_bytes_file(path, max_bytes, links);
    if (!file)
        return {file.error, {}};
    auto text = from_cp932(file.bytes);
    if (!text)
        return {ReadError::NotCp932, {}};
    return {ReadError::None, *text};
}

bool is_symlink(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

FileState state_of(const ReadResult& read)
{
    switch (read.error) {
    case ReadError::None:
        return FileState::Ok;
    case ReadError::Missing:
        return FileState::Missing;
    case ReadError::Link:
        return FileState::Link;
    case ReadError::NotAFile:
    case ReadError::Unreadable:
    case ReadError::NotCp932:
    case ReadError::TooLarge:
        break;
    }
    return FileState::Damaged;
}

WriteError write_text_file(const QString& path, const QString& text)
{
    const auto bytes = to_cp932(text);
    if (!bytes)
        return WriteError::NotCp932;
    return write_bytes_file(path, *bytes);
}

WriteError write_bytes_file(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    struct stat st {};
    bool replacing = false;
    if (::lstat(native(path).constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return WriteError::Link;
        if (!S_ISREG(st.st_mode))
            return WriteError::NotAFile;
        replacing = true;
    } else if (errno != ENOENT) {
        return write_error(errno);
    }

    Fd dir(::open(native(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return write_error(errno);
    const QByteArray name = native(info.fileName());
    QByteArray temporary;
    Fd fd;
    for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
        temporary = name + '.' + random_suffix().toLatin1();
        // A new file gets the permissions the user's umask gives; a replaced one keeps its own.
        fd.reset(::openat(dir.get(), temporary.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          replacing ? 0600 : 0666));
        if (!fd.valid() && errno != EEXIST)
            return write_error(errno);
    }
    if (!fd.valid())
        return WriteError::Failed;

    const auto give_up = [&] {
        const int error = errno;
        fd.reset();
        ::unlinkat(dir.get(), temporary.constData(), 0);
        return write_error(error);
    };
    if (replacing && ::fchmod(fd.get(), st.st_mode & 07777) != 0)
        return give_up();
    if (!write_all(fd.get(), bytes.constData(), bytes.size()))
        return give_up();
    // A write that the disk did not take is a failed write: the old file stays.
    if (::fdatasync(fd.get()) != 0)
        return give_up();
    if (!fd.close())
        return give_up();
    if (::renameat(dir.get(), temporary.constData(), dir.get(), name.constData()) != 0)
        return give_up();
    // The new file is in place: the write is done. A folder that cannot be synced may lose
    // the rename in a power cut, but telling the user it failed would be untrue, and a retry
    // would write the change twice.
    if (!sync_folder(dir.get()))
        qWarning("The folder of %s could not be synced: %s", name.constData(), strerror(errno));
    return WriteError::None;
}

QString move_aside(const QString& path)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return {};
    const QFileInfo info(path);
    Fd dir(::open(native(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return {};
    const QByteArray from = native(info.fileName());
    for (int n = 1; n < 1000; ++n) {
        const QString target = info.fileName() + QStringLiteral(".old")
            + (n == 1 ? QString() : QString::number(n));
        const QByteArray to = native(target);
        if (::renameat2(dir.get(), from.constData(), dir.get(), to.constData(), RENAME_NOREPLACE) == 0) {
            sync_folder(dir.get());
            return target;
        }
        if (errno == EEXIST)
            continue;
        // Without RENAME_NOREPLACE on this file system: a name seen free is taken. The
        // callers hold the data folder's lock, so no copy of the program races for it.
        if (errno == EINVAL || errno == ENOSYS) {
            struct stat taken {};
            if (::fstatat(dir.get(), to.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
                continue;
            if (::renameat(dir.get(), from.constData(), dir.get(), to.constData()) == 0) {
                sync_folder(dir.get());
                return target;
            }
        }
        return {};
    }
    return {};
}

namespace {

// "name.XXXXXX": a temporary file of a write of `name`; "name.old123", a file moved aside,
// is not one.
bool is_temporary_of_data_file(QStringView file, bool (*is_data_file)(QStringView name))
{
    constexpr qsizetype kSuffix = 6;
    const qsizetype dot = file.size() - kSuffix - 1;
    if (dot < 1 || file[dot] != u'.')
        return false;
    const QStringView suffix = file.sliced(dot + 1);
    for (QChar c : suffix)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    if (suffix.startsWith(u"old") && suffix[3].isDigit() && suffix[4].isDigit() && suffix[5].isDigit())
        return false;
    return is_data_file(file.first(dot));
}

QStringList stale_temporaries(const QString& folder, bool (*is_data_file)(QStringView name))
{
    QStringList found;
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        if (is_temporary_of_data_file(name, is_data_file))
            found << name;
    return found;
}

} // namespace

bool has_stale_temporaries(const QString& folder, bool (*is_data_file)(QStringView name))
{
    return !stale_temporaries(folder, is_data_file).isEmpty();
}

int remove_stale_temporaries(const QString& folder, bool (*is_data_file)(QStringView name))
{
    Fd dir(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return 0;
    int removed = 0;
    for (const QString& name : stale_temporaries(folder, is_data_file)) {
        struct stat st {};
        const QByteArray entry = native(name);
        if (::fstatat(dir.get(), entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(st.st_mode) && ::unlinkat(dir.get(), entry.constData(), 0) == 0)
            ++removed;
    }
    if (removed > 0)
        sync_folder(dir.get());
    return removed;
}

bool folder_usable(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

} // namespace data
