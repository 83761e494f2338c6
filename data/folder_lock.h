#pragma once
// The lock file of a data folder that several copies of the program use at once, on one
// computer or on several computers sharing the folder (a school's network folder).
//
// A lock is held for one read-modify-write, well under a second. A lock in the way is
// waited for while its holder may be alive, and broken once it is known to be left behind:
//   - taken on this computer (the same host name) by a process that is gone: at once;
//   - taken on another computer, or unreadable, or not in the lock's layout: once what is
//     seen of it (bytes, inode, size, modification time) has not changed for kStaleMs of
//     this computer's monotonic clock. Neither the file's times nor any computer's wall
//     clock count, since the computers' clocks need not agree.
// folder_lock.cpp explains how a lock is taken, broken and released so that copies breaking
// one lock at once never remove a lock that another copy has just taken.
//
// Qt's QLockFile is not used: it judges another computer's lock by the file's modification
// time against this computer's wall clock, and breaks a lock by unlinking it, which can
// remove a fresh lock that another copy took meanwhile. The file written here stays
// readable by QLockFile (process id, program name and host name on its first three lines),
// as older copies of the program on the computers sharing a folder use it on the same file.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

namespace data {

class FolderLock {
public:
    // What a try to take the lock came to. Only Busy passes by waiting; the others are
    // reported at once (Failed at the deadline, when the error did not pass).
    enum class Status {
        Taken,
        Busy,              // a lock that may still be held stood in the way until the deadline
        NotAFile,          // a folder, a symbolic link or anything but a regular file is in the lock's place
        CannotRemove,      // a lock left behind cannot be moved out of the way (EACCES, EPERM)
        FolderNotWritable, // no lock can be made in the folder (EACCES, EPERM, EROFS)
        DiskFull,          // ENOSPC, EDQUOT
        Failed,            // any other error, still there at the deadline
    };

    // The points of breaking a lock left behind, where a test lets another copy act.
    enum class Stage {
        JudgedStale,    // the lock in the way is judged left behind; nothing is done yet
        MovingAside,    // the break lock is held and the lock looked the same once more; it is about to be moved aside
        MovedAside,     // it is moved aside; whether it is the one judged is not looked at yet
    };

    // What the lock needs of the system; tests replace each part.
    struct Environment {
        std::function<qint64()> now_ms;    // a monotonic clock
        std::function<void(int ms)> pause; // sleeps between two looks at the lock
        QString host_name;
        // File system features. A test turns them off to take the ways that work without
        // them, as on network file systems.
        bool rename_noreplace = true;
        bool hard_links = true;
        std::function<void(Stage)> at_stage; // tests only; may be empty
    };
    // The monotonic clock of QDeadlineTimer, QThread::msleep and QSysInfo::machineHostName().
    static Environment system();

    // How long a lock of another computer must stay the same to count as left behind.
    static constexpr int kStaleMs = 10000;

    explicit FolderLock(const QString& path, Environment environment = system());
    ~FolderLock(); // releases
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Tries to take the lock until `deadline` on the environment's clock (now() + the wait).
    // What was seen of a lock in the way is kept between calls: a call with a short deadline
    // followed by one with a longer deadline waits as one call would.
    Status take(qint64 deadline);
    // Removes the lock file when it still holds this taking's token; leaves the place alone
    // when another copy took it meanwhile.
    void release();

    bool held() const { return m_held; }
    qint64 now() const { return m_env.now_ms(); }
    const QString& path() const { return m_path; }
    // The token of the current or last taking, the last line of its lock file.
    const QByteArray& token() const { return m_token; }
    // The errno and the path of the last failure.
    int error_code() const { return m_errno; }
    const QString& failed_path() const { return m_failed_path; }

    // The bytes of a lock file: process id, program, host name, two lines QLockFile keeps
    // for its machine and boot ids (left empty: school computers cloned from one image
    // share a machine id), and the token.
    static QByteArray contents(qint64 pid, const QString& program, const QString& host,
                               const QByteArray& token);

    // What a look at a lock file saw.
    struct Seen {
        enum class Kind { Missing, File, NotAFile, Error } kind = Kind::Missing;
        int error = 0;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 mtime_ns = 0;
        bool readable = false;
        QByteArray bytes;
        bool same(const Seen& other) const;
    };

private:
    // A lock file watched while it stands in the way: what was seen, since when.
    struct Watch {
        std::optional<Seen> seen;
        qint64 since = 0;
    };
    enum class Verdict { Live, Watching, Stale };
    enum class Step { Taken, Wait, Again, Fail };
    enum class Moved { Removed, Changed, CannotRemove, Error };

    Step attempt();
    Step break_stale(const Seen& judged);
    Verdict judge(const Seen& seen, Watch& watch);
    Moved move_aside_if_same(const QString& path, const Seen& judged);
    void put_back(const QString& aside, const QString& path, const Seen& moved);
    bool remove_own(const QString& path, const QByteArray& token);
    bool remove(const QString& path);
    Step create_failed(int error, const QString& path);
    Step fail(Status status, int error, const QString& path);
    void stage(Stage s) const;

    QString m_path;
    QString m_break_path;
    Environment m_env;
    QByteArray m_token;
    bool m_held = false;
    Status m_failure = Status::Failed;
    int m_errno = 0;
    QString m_failed_path;
    Watch m_watch;       // the lock
    Watch m_break_watch; // the break lock
};

} // namespace data
