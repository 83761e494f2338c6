#pragma once
// The learner list "k3siyou.dat": the number of names, then one name per line in the order
// the learners were added, all in print form (a blank before and after the number, names
// unquoted). Each learner has a results file "k3" + name + ".dat" beside it.

#include "data/data_file.h"
#include "data/outcome.h"

#include <QStringList>
#include <QStringView>

#include <optional>

namespace data {

inline constexpr auto kLearnerListFile = "k3siyou.dat";
// A name the program takes is at most 242 bytes (see learner_name_fault), a line of the
// list at most 246 with its quotes and line end; a family's or a class's few dozen names
// take a kilobyte, 5,000 names of ten characters 110 KB. 2 MiB holds 8,500 names of the
// longest kind, so no list the program writes comes near it.
inline constexpr qint64 kMaxLearnerListBytes = 2 * 1024 * 1024;

struct RosterRead {
    FileState state = FileState::Missing;
    QStringList names;  // none unless the file was read whole
};

// The longest line that can be a name in a list of any installation: 249 characters, the
// most that a results file "k3" + name + ".dat" can have on any common file system (255
// UTF-16 units on Windows' file systems; Linux's 255 bytes is tighter). A list copied from
// Windows may hold names longer than this program takes (see learner_name_fault) but
// never longer than that.
inline constexpr qsizetype kMaxListedNameLength = kMaxFileNameBytes - 6;

// A list that cannot be read whole is Damaged: not code page 932, larger than
// kMaxLearnerListBytes, a count that is not a number or is negative, fewer names than its
// count, or a line that no installation can have written as a name: longer than
// kMaxListedNameLength, or holding a control character (no file name on Windows holds one,
// and this program never took one). Such a file is not a learner list, or not all of one.
// A name that breaks only the other rules of learner_name_fault (a character that a file
// name of some system may not hold, blanks at its ends, the list's own file name, more bytes
// than a file name here holds) is listed: it may come from an older installation, and only
// its results cannot be read or written. A list with more names than its count keeps every
// name (an older writer may have counted wrong; dropping names would lose learners). Empty
// lines hold no name and are passed over.
RosterRead parse_roster(const ReadResult& file);

// The file's contents for `names`. A name that would not read back unquoted (a comma,
// blanks at either end, a leading double quote: possible in a list copied from elsewhere)
// is written in quotes; nullopt when a name can be kept neither way.
std::optional<QString> roster_text(const QStringList& names);

// Why `name` cannot be a learner; nullopt when it can. The name is
// taken in its file form (see file_form): it becomes part of a file name beside the program's
// own files and a line of the learner list, so it must stay a plain file name there, leave
// room for the temporary file of a write, not be one of the program's own files, and read
// back unchanged.
struct NameProblem {
    NameFault fault = NameFault::None;
    QString character;  // NotCp932: the character the files cannot hold
};
std::optional<NameProblem> learner_name_fault(QStringView name);

} // namespace data
