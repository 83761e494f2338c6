#pragma once
// A folder that this process cannot write, as a system-wide install's program folder is:
// for an ordinary user its write permission is taken away; for root, whom permissions do
// not stop, the folder is made immutable. Both are undone when the guard goes, so that the
// test's temporary folder can be removed.

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : m_path(QFile::encodeName(path)) { set(true); }
    ~ReadOnlyFolder() { set(false); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when the file system let neither way stop writing (the test is then skipped).
    bool held() const { return ::access(m_path.constData(), W_OK) != 0; }

private:
    void set(bool read_only)
    {
        if (::geteuid() != 0) {
            ::chmod(m_path.constData(), read_only ? 0555 : 0755);
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = read_only ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }

    QByteArray m_path;
};

} // namespace testing
