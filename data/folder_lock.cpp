#include "data/folder_lock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <QThread>
#include <QtDebug>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// How the lock is taken, judged, broken and released.
//
// Taking: the lock file is made with O_CREAT | O_EXCL | O_NOFOLLOW, which the file server
// decides for all its clients at once. It holds its taker's process id, program and host
// name and a token of 128 random bits made for this taking alone, written in one write and
// not synced: a lock that outlives a power cut is left behind anyway, and a network file
// system hands the bytes to the server when the file is closed, at once.
//
// Judging: a lock in the way is looked at through one descriptor (lstat for what it is, then
// opened without following links, fstat and read), so that bytes and attributes belong to
// one file. folder_lock.h says when it counts as left behind.
//
// Breaking: copies that judge one lock left behind at the same moment must not both act on
// it, or the second finds in the lock's place the fresh lock of the first (or of a third)
// and removes it. So:
//  1. A copy first takes the break lock "<lock>.rmlock", the way it takes the lock. It is the
//     name QLockFile takes for the same purpose, so older copies of the program keep out of
//     the way too. A copy that cannot take it waits; a break lock left behind is judged like
//     the lock and broken by steps 3 and 4 alone.
//  2. Holding it, the copy looks at the lock once more: anything but what it judged (gone,
//     released, taken anew) ends the break.
//  3. It renames the lock to a name of its own ("<lock>.aside-<random>"). A rename moves one
//     file whole, so what it moved is what stood in the place at that instant.
//  4. It looks at what it moved. The same bytes, inode, size and modification time as judged:
//     the lock left behind, which it removes. Anything else is a lock that another copy took
//     in between (one that breaks without the break lock: an older copy, a break lock's two
//     breakers, a holder that was only stopped for a while). That is put back without
//     replacing a lock taken in the instant the place was free: rename with
//     RENAME_NOREPLACE, else a hard link and the aside name removed, else (network file
//     systems have neither) a new file made with O_EXCL holding the same bytes, which its
//     holder's release still knows by the token. When even that finds the place taken, two
//     copies hold the lock and nothing can undo it: the moved file goes, a warning is logged.
//
// Releasing: the lock is renamed aside only when it holds this taking's token, and removed
// only when what was moved still holds it; anything else that was moved is put back as in
// step 4. A lock missing (or still empty) at release may be one that a breaker moved aside
// this instant and is putting back, so it is looked for a few times more. A lock of this
// process whose token no lock of this process holds now (a release that could not remove
// its file) counts as left behind.

namespace data {
namespace {

// A short first pause, growing to kLongestPauseMs: a lock is held for milliseconds.
constexpr int kFirstPauseMs = 10;
constexpr int kLongestPauseMs = 50;
// A lock file is a few lines; more than this is not one, and is compared by its start.
constexpr int kMaxLockBytes = 4096;
// How often, and how far apart, a release looks again for a lock missing from its place.
constexpr int kReleaseLooks = 5;
constexpr int kReleasePauseMs = 20;
// How often a file is tried to be removed while a file server says it is in use (EBUSY: a
// client still has it open, as one does for a moment after reading it).
constexpr int kRemoveTries = 25;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// The tokens of the locks this process holds now, for telling its live locks (two
// FolderLocks of one process) from those an earlier taking of it left behind.
QMutex g_tokens_mutex;
QSet<QByteArray>& held_tokens()
{
    static QSet<QByteArray> tokens;
    return tokens;
}
void hold_token(const QByteArray& token)
{
    QMutexLocker locker(&g_tokens_mutex);
    held_tokens().insert(token);
}
void drop_token(const QByteArray& token)
{
    QMutexLocker locker(&g_tokens_mutex);
    held_tokens().remove(token);
}
bool token_held_here(const QByteArray& token)
{
    QMutexLocker locker(&g_tokens_mutex);
    return held_tokens().contains(token);
}

QByteArray new_token()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

// The program's file name as QLockFile writes it and compares it with the running
// process's (the name of /proc/<pid>/exe).
QString program_of(qint64 pid)
{
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (target.endsWith(QStringLiteral(" (deleted)")))
        target.chop(10);
    return QFileInfo(target).fileName();
}

const QString& own_program()
{
    static const QString name = program_of(::getpid());
    return name;
}

struct Holder {
    bool ok = false;
    qint64 pid = 0;
    QString program;
    QString host;
    QByteArray token;
};

// Reads the lines of a lock file, of this layout or QLockFile's (which has no token).
Holder holder_of(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    Holder holder;
    if (lines.size() < 3)
        return holder;
    bool number = false;
    holder.pid = lines[0].toLongLong(&number);
    holder.ok = number && holder.pid > 0 && holder.pid <= INT_MAX;
    holder.program = QString::fromUtf8(lines[1]);
    holder.host = QString::fromUtf8(lines[2]);
    if (lines.size() > 5)
        holder.token = lines[5];
    return holder;
}

// Whether the process of a lock of this computer is gone: no such process, a zombie (killed
// and not yet reaped, it holds nothing), or the id taken by another program since.
bool process_gone(qint64 pid, const QString& program)
{
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && line.mid(close + 1).trimmed().startsWith('Z'))
            return true;
    }
    const QString running = program_of(pid);
    return !program.isEmpty() && !running.isEmpty() && running != program;
}

FolderLock::Seen look(const QString& path)
{
    using Kind = FolderLock::Seen::Kind;
    FolderLock::Seen seen;
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0) {
        seen.kind = errno == ENOENT ? Kind::Missing : Kind::Error;
        seen.error = errno;
        return seen;
    }
    if (!S_ISREG(st.st_mode)) {
        seen.kind = Kind::NotAFile;
        return seen;
    }
    seen.kind = Kind::File;
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            seen.kind = Kind::Missing;
        else if (errno == ELOOP)
            seen.kind = Kind::NotAFile;
        // Unreadable: judged by what lstat shows.
    } else {
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            seen.kind = Kind::NotAFile;
            return seen;
        }
        char buffer[kMaxLockBytes];
        qsizetype got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, buffer + got, sizeof buffer - size_t(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
            if (got == qsizetype(sizeof buffer))
                break;
        }
        seen.readable = true;
        seen.bytes = QByteArray(buffer, got);
        ::close(fd);
    }
    seen.device = st.st_dev;
    seen.inode = st.st_ino;
    seen.size = st.st_size;
    seen.mtime_ns = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return seen;
}

bool write_all(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// Makes the file exclusively, holding `bytes`; 0 or the errno. A file made but not written
// whole is removed again (nothing breaks a lock this young).
int create_exclusive(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    const bool written = write_all(fd, bytes);
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written)
        error = errno; // a network file system reports a late write error here
    if (error != 0)
        ::unlink(native(path).constData());
    return error;
}

bool is_unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP
        || error == EPERM || error == EMLINK || error == EXDEV;
}

QString aside_name(const QString& path)
{
    return path + QStringLiteral(".aside-") + QString::fromLatin1(new_token().left(16));
}

} // namespace

bool FolderLock::Seen::same(const Seen& other) const
{
    return kind == other.kind && device == other.device && inode == other.inode && size == other.size
        && mtime_ns == other.mtime_ns && readable == other.readable && bytes == other.bytes;
}

FolderLock::Environment FolderLock::system()
{
    Environment env;
    env.now_ms = [] { return QDeadlineTimer::current().deadline(); };
    env.pause = [](int ms) { QThread::msleep(ulong(ms)); };
    env.host_name = QSysInfo::machineHostName();
    return env;
}

QByteArray FolderLock::contents(qint64 pid, const QString& program, const QString& host,
                                const QByteArray& token)
{
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + "\n\n\n" + token + '\n';
}

FolderLock::FolderLock(const QString& path, Environment environment)
    : m_path(path), m_break_path(path + QStringLiteral(".rmlock")), m_env(std::move(environment))
{
}

FolderLock::~FolderLock()
{
    release();
}

void FolderLock::stage(Stage s) const
{
    if (m_env.at_stage)
        m_env.at_stage(s);
}

FolderLock::Status FolderLock::take(qint64 deadline)
{
    if (m_held)
        return Status::Taken;
    int pause = kFirstPauseMs;
    for (;;) {
        m_errno = 0;
        switch (attempt()) {
        case Step::Taken:
            return Status::Taken;
        case Step::Fail:
            return m_failure;
        case Step::Wait:
        case Step::Again:
            break;
        }
        const qint64 left = deadline - now();
        if (left <= 0)
            return m_errno != 0 ? Status::Failed : Status::Busy;
        m_env.pause(int(qMin<qint64>(pause, left)));
        pause = qMin(pause * 3 / 2, kLongestPauseMs);
    }
}

FolderLock::Step FolderLock::fail(Status status, int error, const QString& path)
{
    m_failure = status;
    m_errno = error;
    m_failed_path = path;
    return Step::Fail;
}

// What a failed O_EXCL create means, apart from a file in the way.
FolderLock::Step FolderLock::create_failed(int error, const QString& path)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return fail(Status::FolderNotWritable, error, QFileInfo(path).absolutePath());
    case ENOSPC:
    case EDQUOT:
        return fail(Status::DiskFull, error, path);
    default:
        // Perhaps passing (a network file system's moment): tried again until the deadline.
        m_errno = error;
        m_failed_path = path;
        return Step::Wait;
    }
}

FolderLock::Step FolderLock::attempt()
{
    // A lock that goes away as it is looked at is tried for again at once, a few times.
    for (int round = 0; round < 4; ++round) {
        const QByteArray token = new_token();
        const int error = create_exclusive(m_path, contents(::getpid(), own_program(), m_env.host_name, token));
        if (error == 0) {
            hold_token(token);
            m_token = token;
            m_held = true;
            m_watch = {};
            m_break_watch = {};
            return Step::Taken;
        }
        if (error != EEXIST)
            return create_failed(error, m_path);

        const Seen seen = look(m_path);
        switch (seen.kind) {
        case Seen::Kind::Missing:
            continue;
        case Seen::Kind::NotAFile:
            return fail(Status::NotAFile, 0, m_path);
        case Seen::Kind::Error:
            m_errno = seen.error;
            m_failed_path = m_path;
            return Step::Wait;
        case Seen::Kind::File:
            break;
        }
        if (judge(seen, m_watch) != Verdict::Stale)
            return Step::Wait;
        stage(Stage::JudgedStale);
        const Step broken = break_stale(seen);
        if (broken != Step::Again)
            return broken;
    }
    return Step::Wait;
}

FolderLock::Verdict FolderLock::judge(const Seen& seen, Watch& watch)
{
    const Holder holder = seen.readable ? holder_of(seen.bytes) : Holder();
    if (holder.ok && holder.host == m_env.host_name) {
        watch = {};
        if (holder.pid == ::getpid())
            return !holder.token.isEmpty() && token_held_here(holder.token) ? Verdict::Live : Verdict::Stale;
        return process_gone(holder.pid, holder.program) ? Verdict::Stale : Verdict::Live;
    }
    const qint64 t = now();
    if (!watch.seen || !watch.seen->same(seen)) {
        watch.seen = seen;
        watch.since = t;
        return Verdict::Watching;
    }
    return t - watch.since >= kStaleMs ? Verdict::Stale : Verdict::Watching;
}

FolderLock::Step FolderLock::break_stale(const Seen& judged)
{
    const QByteArray token = new_token();
    const int error = create_exclusive(m_break_path, contents(::getpid(), own_program(), m_env.host_name, token));
    if (error == EEXIST) {
        // Another copy is breaking, or one left its break lock behind.
        const Seen seen = look(m_break_path);
        if (seen.kind == Seen::Kind::NotAFile)
            return fail(Status::NotAFile, 0, m_break_path);
        if (seen.kind != Seen::Kind::File || judge(seen, m_break_watch) != Verdict::Stale)
            return Step::Wait;
        switch (move_aside_if_same(m_break_path, seen)) {
        case Moved::Removed:
            m_break_watch = {};
            return Step::Again;
        case Moved::CannotRemove:
            return fail(Status::CannotRemove, m_errno, m_break_path);
        case Moved::Changed:
        case Moved::Error:
            return Step::Wait;
        }
    }
    if (error != 0)
        return create_failed(error, m_break_path);

    hold_token(token);
    const Moved moved = move_aside_if_same(m_path, judged);
    const int move_error = m_errno;
    remove_own(m_break_path, token);
    drop_token(token);
    switch (moved) {
    case Moved::Removed:
        m_watch = {};
        return Step::Again;
    case Moved::Changed:
        return Step::Again;
    case Moved::CannotRemove:
        return fail(Status::CannotRemove, move_error, m_path);
    case Moved::Error:
        break;
    }
    return Step::Wait;
}

FolderLock::Moved FolderLock::move_aside_if_same(const QString& path, const Seen& judged)
{
    if (!look(path).same(judged))
        return Moved::Changed;
    stage(Stage::MovingAside);
    const QString aside = aside_name(path);
    if (::rename(native(path).constData(), native(aside).constData()) != 0) {
        m_errno = errno;
        m_failed_path = path;
        if (errno == ENOENT)
            return Moved::Changed;
        return errno == EACCES || errno == EPERM ? Moved::CannotRemove : Moved::Error;
    }
    stage(Stage::MovedAside);
    const Seen moved = look(aside);
    if (moved.kind == Seen::Kind::File && moved.same(judged)) {
        if (!remove(aside))
            qWarning("FolderLock: a lock left behind, moved to %s, could not be removed: %s",
                     native(aside).constData(), std::strerror(errno));
        return Moved::Removed;
    }
    put_back(aside, path, moved);
    return Moved::Changed;
}

void FolderLock::put_back(const QString& aside, const QString& path, const Seen& moved)
{
    const QByteArray from = native(aside);
    const QByteArray to = native(path);
    const auto put = [&] {
        if (m_env.rename_noreplace) {
            if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
                return true;
            if (!is_unsupported(errno))
                return false;
        }
        if (m_env.hard_links) {
            if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0) == 0) {
                remove(aside);
                return true;
            }
            if (!is_unsupported(errno))
                return false;
        }
        if (moved.readable) {
            if (create_exclusive(path, moved.bytes) != 0)
                return false;
            remove(aside);
            return true;
        }
        // Unreadable, it cannot be copied: a rename into the place seen free is all that is left.
        struct stat st {};
        return ::lstat(to.constData(), &st) != 0 && errno == ENOENT
            && ::rename(from.constData(), to.constData()) == 0;
    };
    if (put())
        return;
    if (struct stat st {}; ::lstat(to.constData(), &st) == 0) {
        qWarning("FolderLock: %s was taken while a lock moved aside was put back; two copies hold it",
                 to.constData());
        remove(aside);
    } else {
        qWarning("FolderLock: a lock moved aside could not be put back, it stays as %s", from.constData());
    }
}

bool FolderLock::remove_own(const QString& path, const QByteArray& token)
{
    for (int look_again = 0;; ++look_again) {
        const Seen seen = look(path);
        const bool missing = seen.kind == Seen::Kind::Missing
            || (seen.kind == Seen::Kind::File && seen.readable && seen.bytes.isEmpty());
        if (missing && look_again < kReleaseLooks) {
            m_env.pause(kReleasePauseMs);
            continue;
        }
        if (seen.kind != Seen::Kind::File || !seen.readable || holder_of(seen.bytes).token != token)
            return false;
        const QString aside = aside_name(path);
        if (::rename(native(path).constData(), native(aside).constData()) != 0) {
            if (errno != ENOENT && look_again >= kReleaseLooks) {
                qWarning("FolderLock: could not remove the lock %s: %s", native(path).constData(),
                         std::strerror(errno));
                return false;
            }
            m_env.pause(kReleasePauseMs);
            continue;
        }
        const Seen moved = look(aside);
        if (moved.kind == Seen::Kind::File && moved.readable && holder_of(moved.bytes).token == token) {
            if (!remove(aside))
                qWarning("FolderLock: the lock, moved to %s to be released, could not be removed: %s",
                         native(aside).constData(), std::strerror(errno));
            return true;
        }
        put_back(aside, path, moved);
        return false;
    }
}

bool FolderLock::remove(const QString& path)
{
    for (int tries = 1;; ++tries) {
        if (::unlink(native(path).constData()) == 0 || errno == ENOENT)
            return true;
        if (errno != EBUSY || tries == kRemoveTries)
            return false;
        m_env.pause(kReleasePauseMs);
    }
}

void FolderLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    remove_own(m_path, m_token);
    drop_token(m_token);
}

} // namespace data
