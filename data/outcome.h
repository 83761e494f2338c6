#pragma once
// What an operation on the data folder did, as values: whether its change was made, and each
// thing the user is to be told, with the file it is about. The sentences are worded above the
// data layer (platform/wording.h), in one place.

#include "data/text_record.h"

#include <QList>
#include <QString>

namespace data {

// Why a learner's name cannot name a learner (see learner_name_fault).
enum class NameFault {
    None,
    Empty,
    Forbidden,     // one of / \ : * ? " < > | ,
    Invisible,     // a control character
    DotsOrBlanks,  // only dots and blanks
    EdgeBlank,     // a blank at either end
    NotCp932,      // a character the files cannot hold: the Note's detail
    ListFileName,  // it would name the learner list's own file
    TooLong,
};

// What a change is for: it decides what a failure means for the user.
enum class Change {
    KeepSettings,
    SaveSet,
    KeepRun,
    NameRecord,
    EraseRecords,
    AddLearner,
    DeleteLearner,
    DeleteAllLearners,
    ReadResults,
    ReadTally,
    ReadRoster,
    Maintain,
    ReadUserSettings,  // the per-user settings file, read at start-up
    KeepRecordsFlag,   // whether the results table is in use, kept in it
    KeepHelps,         // the writing drill's helps, kept in it
};

// The kinds of file an outcome can be about.
enum class FileKind { Settings, Results, Tally, Roster, ProblemSet, Pending, Folder, Lock, UserSettings };

// One thing that happened to one file.
enum class Event {
    MovedAside,    // it could not be read whole and was kept aside under `moved_to`
    Unmovable,     // it could not be read whole, nor moved aside: it was left as it is
    Link,          // a symbolic link stands in its place: nothing is written through it
    NotAFile,      // a folder or something else that is not a file stands in its place
    WriteFailed,   // the disk did not take the write
    DiskFull,      // the disk or the user's quota is full
    ReadOnly,      // the folder cannot be written (permissions, a read-only disk)
    NotKeepable,   // a text the file cannot keep: see `text_fault` and `detail`
    NotRemoved,    // a file to be deleted could not be
    LockNotAFile,  // a folder or something else stands in the lock file's place
    LockStuck,     // a lock left behind cannot be removed
    LockBusy,      // another copy held the lock for longer than the change could wait
    NameRefused,   // a learner's name that cannot name a file: see `name_fault`
    RecordGone,    // the record to be named was erased meanwhile
    Pending,       // the run could not be recorded now: it is kept and recorded later
};

struct Note {
    Note() = default;
    Note(Event event, FileKind kind, QString file = {}, QString moved_to = {}, QString detail = {})
        : event(event), kind(kind), file(std::move(file)), moved_to(std::move(moved_to)),
          detail(std::move(detail))
    {
    }

    Event event = Event::WriteFailed;
    FileKind kind = FileKind::Folder;
    QString file;      // the file's name in the data folder, or a problem set's path
    QString moved_to;  // MovedAside: the name it was kept under
    QString detail;    // the character at fault, where there is one
    NameFault name_fault = NameFault::None;
    TextFault text_fault = TextFault::None;
    bool operator==(const Note&) const = default;
};

struct Outcome {
    Change change = Change::Maintain;
    bool done = true;
    QList<Note> notes;

    void note(const Note& n) { notes.append(n); }
    // The change was not made, for the reason `n`.
    void fail(const Note& n)
    {
        done = false;
        notes.append(n);
    }
    bool has(Event event) const
    {
        for (const Note& n : notes)
            if (n.event == event)
                return true;
        return false;
    }
};

} // namespace data
