#pragma once
// Reading and writing the program's text files: code page 932 on disk, every file replaced
// atomically and durably, nothing ever written through a symbolic link.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace data {

// How a data file stands on disk, as its readers report it: read whole, not there (an empty
// table or list), damaged (not code page 932, not in its layout, larger than its layout
// allows, a folder or FIFO in its place, unreadable), or a symbolic link that the program
// does not follow.
enum class FileState { Ok, Missing, Damaged, Link };

enum class ReadError { None, Missing, Link, NotAFile, Unreadable, NotCp932, TooLarge };

struct ReadResult {
    ReadError error = ReadError::None;
    QString text;
    explicit operator bool() const { return error == ReadError::None; }
};

// Which symbolic links a read follows: none, those that lead to a regular file inside a
// given folder, or any that leads to a regular file.
struct LinkPolicy {
    enum class Kind { Never, Inside, Any } kind = Kind::Never;
    QString folder;
    static LinkPolicy never() { return {}; }
    static LinkPolicy inside(const QString& folder) { return {Kind::Inside, folder}; }
    static LinkPolicy any() { return {Kind::Any, {}}; }
};

// Reads the file at `path` as code page 932 text. A folder, FIFO or device in the file's
// place is NotAFile and is never opened (a FIFO would block the read). A file of more than
// `max_bytes` bytes is TooLarge and is not read whole: its size is looked at before anything
// is read, and no more than one byte past the bound is ever read (a file that grows
// meanwhile). Each file's reader passes the bound of its layout (kMax...Bytes beside it).
ReadResult read_text_file(const QString& path, qint64 max_bytes,
                          const LinkPolicy& links = LinkPolicy::never());

// The same read, of the bytes as they are, for the files that are not code page 932 text.
struct BytesRead {
    ReadError error = ReadError::None;
    QByteArray bytes;
    explicit operator bool() const { return error == ReadError::None; }
};
BytesRead read_bytes_file(const QString& path, qint64 max_bytes,
                          const LinkPolicy& links = LinkPolicy::never());

// True when a symbolic link stands at `path` (whatever it leads to).
bool is_symlink(const QString& path);

// The state of a file from its read, for the files whose layout the caller checks next.
FileState state_of(const ReadResult& read);

// Why a write did not happen. A write whose file was renamed into place is done, even when
// the folder could not be synced afterwards: its data is in the file.
enum class WriteError { None, NotCp932, Link, NotAFile, DiskFull, ReadOnly, Failed };

// Encodes `text` in code page 932 and replaces the file at `path` with it: a temporary file
// beside it ("name.XXXXXX") is written, synced to the disk, renamed over the old file, and
// the folder is synced. On any failure the old file is left whole, the temporary file is
// removed and the error is returned. A symbolic link, a folder or anything else that is not
// a regular file in the file's place is left alone and nothing is written.
WriteError write_text_file(const QString& path, const QString& text);
WriteError write_bytes_file(const QString& path, const QByteArray& bytes);

// The longest file name that common file systems hold, in bytes, and what the temporary
// file of a write adds to a name: a name must be this much shorter to be written.
inline constexpr int kMaxFileNameBytes = 255;
inline constexpr int kTemporarySuffixBytes = 7;

// Moves whatever stands at `path` (a damaged file, a folder, a FIFO) aside, under the first
// name beside it not yet taken: "name.old", "name.old2", … Nothing is ever replaced. A
// symbolic link is not moved. Returns the new file name, or an empty text when nothing
// could be moved.
QString move_aside(const QString& path);

// Removes the temporary files that writes of this program left in `folder` when they were
// killed before their rename: "<name>.XXXXXX" (six letters or digits) beside a file name
// that `is_data_file` accepts. Returns how many were removed.
int remove_stale_temporaries(const QString& folder, bool (*is_data_file)(QStringView name));
// Whether `folder` holds any such file: a look that writes and locks nothing.
bool has_stale_temporaries(const QString& folder, bool (*is_data_file)(QStringView name));

// True when `path` names an existing folder that can be listed.
bool folder_usable(const QString& path);

} // namespace data
