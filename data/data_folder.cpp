#include "data/data_folder.h"

#include "data/data_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <limits>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace data {
namespace {

// Where the file system has no locks, a staging folder that nothing has written in for this
// long counts as left behind: a seeding copies small files and touches its folder with each.
constexpr std::time_t kAbandonedAfterSeconds = 60;


QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// A folder descriptor closed when it goes out of scope; closing it lets go of its lock.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool writable_folder(const QString& folder)
{
    return QFileInfo(folder).isDir() && ::access(native(folder).constData(), W_OK | X_OK) == 0;
}

// Syncs a folder so that a rename in it survives a power cut; some file systems cannot sync
// folders at all (EINVAL), which is no failure.
bool sync_folder(const QString& folder)
{
    const Fd dir(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.valid() && (::fsync(dir.get()) == 0 || errno == EINVAL || errno == ENOTSUP);
}

// The six letters or digits that mkdtemp puts in place of "XXXXXX".
bool is_staging_suffix(QStringView suffix)
{
    if (suffix.size() != 6)
        return false;
    for (const QChar c : suffix)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    return true;
}

// Whether the staging folder `path`, open at `dir`, was left behind by a start that did not
// finish. A seeding holds an exclusive lock (flock) on its staging folder from just after it
// makes it until it has renamed it into place, and the kernel lets go of the lock when that
// process ends, however it ends: a folder whose lock can be taken is no longer being filled.
// A lock says this for certain where an age can only guess, and a guess goes wrong on a slow
// disk or on a network folder whose clock differs from this computer's. One that is still
// empty may have been made a moment ago by a copy that has yet to lock it: it is left until
// it is old. Where the file system has no locks (some network folders), the age is all there
// is to go by.
bool abandoned(const QString& path, int dir)
{
    struct stat st {};
    const bool old = ::fstat(dir, &st) == 0 && std::time(nullptr) - st.st_mtime > kAbandonedAfterSeconds;
    if (::flock(dir, LOCK_EX | LOCK_NB) == 0)
        return old || !QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return errno != EWOULDBLOCK && old;
}

enum class Seeding { Done, CannotWrite, Failed };

// Makes `folder` holding a copy of every file of `program` that `copied` names. The copies
// are made in a staging folder of their own, each written whole and synced, and the folder is
// renamed into place whole only then: a copy cut short, a failing sync or a start killed on
// the way leaves no folder in place. Done also when another copy of the program put its own
// folder there first: that one is as good.
Seeding seed(const QString& program, const QString& folder, bool (*copied)(QStringView name))
{
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent))
        return Seeding::CannotWrite;
    // mkdtemp makes the folder readable and writable by the user alone, as a home folder's
    // data should be.
    QByteArray staging = native(folder) + ".seed-XXXXXX";
    if (!::mkdtemp(staging.data()))
        return errno == EACCES || errno == EPERM || errno == EROFS ? Seeding::CannotWrite
                                                                    : Seeding::Failed;
    const QString staging_path = QFile::decodeName(staging);
    const Fd held(::open(staging.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const auto give_up = [&] {
        QDir(staging_path).removeRecursively();
        return Seeding::Failed;
    };
    if (!held.valid())
        return give_up();
    // Without locks on this file system, the folder's age keeps other copies off it.
    ::flock(held.get(), LOCK_EX | LOCK_NB);

    const QDir from(program);
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!copied(name))
            continue;
        const BytesRead source =
            read_bytes_file(from.filePath(name), std::numeric_limits<qint64>::max());
        switch (source.error) {
        case ReadError::None:
            break;
        case ReadError::Missing:  // gone since it was listed
        case ReadError::Link:     // links are never followed out of the program folder
        case ReadError::NotAFile:
            continue;
        default:
            return give_up();  // a copy without it would not be whole
        }
        if (write_bytes_file(QDir(staging_path).filePath(name), source.bytes) != WriteError::None)
            return give_up();
    }

    if (::renameat2(AT_FDCWD, staging.constData(), AT_FDCWD, native(folder).constData(),
                    RENAME_NOREPLACE)
        != 0) {
        int error = errno;
        // Without RENAME_NOREPLACE on this file system: a plain rename where nothing is.
        struct stat taken {};
        if ((error == EINVAL || error == ENOSYS)
            && ::lstat(native(folder).constData(), &taken) != 0 && errno == ENOENT)
            error = ::rename(staging.constData(), native(folder).constData()) == 0 ? 0 : errno;
        if (error != 0) {
            give_up();
            return error == EEXIST || error == ENOTEMPTY ? Seeding::Done : Seeding::Failed;
        }
    }
    if (sync_folder(parent))
        return Seeding::Done;
    // The rename may not reach the disk, and what is written into the folder afterwards with
    // it: the folder is taken out of place again while nothing has been written into it yet.
    QByteArray aside = native(folder) + ".seed-XXXXXX";
    if (::mkdtemp(aside.data()) && ::rename(native(folder).constData(), aside.constData()) == 0) {
        QDir(QFile::decodeName(aside)).removeRecursively();
        return Seeding::Failed;
    }
    return Seeding::Done;
}

} // namespace

QString home_folder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return QDir::cleanPath(home);
    // Started without HOME (from a service, a scheduler, a cleared environment): the
    // password database knows the home. "/" or a folder that is not there (a system
    // account's "/nonexistent") is no home to keep a child's results in.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found || !found->pw_dir)
        return {};
    const QString dir = QDir::cleanPath(QFile::decodeName(found->pw_dir));
    if (!QDir::isAbsolutePath(dir) || dir == u'/' || !QFileInfo(dir).isDir())
        return {};
    return dir;
}

QString default_user_data_root()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    const QString home = home_folder();
    return home.isEmpty() ? QString() : home + QStringLiteral("/.local/share");
}

int remove_abandoned_seeds(const QString& user_folder)
{
    const QFileInfo info(user_folder);
    const QString prefix = info.fileName() + QStringLiteral(".seed-");
    const QDir parent(info.absolutePath());
    int removed = 0;
    const QStringList names =
        parent.entryList({prefix + u'*'}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::System
                                              | QDir::NoDotAndDotDot | QDir::CaseSensitive);
    for (const QString& name : names) {
        if (!is_staging_suffix(QStringView(name).sliced(prefix.size())))
            continue;
        const QString path = parent.filePath(name);
        // Held until the folder is gone, so that no other start takes it for its own.
        const Fd dir(::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (dir.valid() && abandoned(path, dir.get()) && QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}

DataFolder choose_data_folder(const QString& program_folder, const QString& user_data_root,
                              bool (*copied)(QStringView name))
{
    DataFolder chosen;
    chosen.folder = program_folder;
    if (writable_folder(program_folder)) {
        chosen.writable = true;
        return chosen;
    }
    const QString root = user_data_root.isEmpty() ? default_user_data_root() : user_data_root;
    if (root.isEmpty()) {
        chosen.problem = FolderProblem::NoHome;
        return chosen;
    }
    const QString folder = QDir(root).filePath(QString::fromLatin1(kUserFolderName));
    chosen.user_folder = folder;
    remove_abandoned_seeds(folder);
    const Seeding seeded = QFileInfo(folder).isDir() ? Seeding::Done : seed(program_folder, folder, copied);
    if (seeded == Seeding::Failed)
        chosen.problem = FolderProblem::SeedFailed;
    else if (seeded == Seeding::CannotWrite || !writable_folder(folder))
        chosen.problem = FolderProblem::NotWritable;
    else {
        chosen.folder = folder;
        chosen.writable = true;
        return chosen;
    }
    return chosen;
}

} // namespace data
