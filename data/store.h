#pragma once
// The data store: owns the folder that holds the program's data files (the settings file,
// the learner list, the results files and the kanji tallies) and every read and write in it.
//
// Where the data lives: when the program's own folder can be written (a portable install,
// or one the family owns), the data files stay there beside the program. When it cannot (a
// system-wide install), they live in the user's own data folder, $XDG_DATA_HOME/kanji3
// (~/.local/share/kanji3), made on the first start and seeded with the data files that the
// program's folder holds.
//
// Every change is one transaction: under the data folder's lock, on the files as they are on
// disk at that moment, so that two copies of the program (two windows, or two computers
// sharing a folder) never undo each other's records or learners. A file that cannot be read
// whole is moved aside ("name.old") before anything writes in its place; a symbolic link is
// never written through or replaced. Each operation returns what it did as an Outcome, whose
// notes the windows word for the user.
//
// The store is used from one thread at a time: the program runs its operations on a thread
// of their own (StoreWorker), since a change may wait for the lock.

#include "data/data_folder.h"
#include "data/outcome.h"
#include "data/pending.h"
#include "data/problem_set.h"
#include "data/results.h"
#include "data/roster.h"
#include "data/settings.h"
#include "data/tally.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace data {

// How a change may wait for the lock: `started` is called once when the lock was not free
// at once, so that a window can say that it waits; `abandoned` is asked while it waits and
// ends the wait when it answers true (the program is ending).
struct Wait {
    std::function<void()> started;
    std::function<bool()> abandoned;
};

// The record that a name and grade are given to: the one recorded for the run just played,
// or the last record on disk.
struct RecordTarget {
    // The record's place when known; a run recorded by another copy of the program (it held
    // the lock first) is found by its contents, from the end.
    std::optional<qsizetype> index;
    std::optional<Record> record;  // nullopt: the last record
    static RecordTarget last() { return {}; }
    static RecordTarget recorded(std::optional<qsizetype> index, const Record& record)
    {
        return {index, record};
    }
    bool operator==(const RecordTarget&) const = default;
};

struct ResultsView : Outcome {
    QList<Record> records;
    // False when the file is there but could not be read or moved aside: then nothing may
    // write in its place.
    bool can_write = true;
};

struct RecordOutcome : Outcome {
    enum class Kind {
        Kept,     // in the table, at `target`
        Full,     // the table holds the most records it keeps: `record` was not written
        Pending,  // kept among the pending runs, recorded when the lock can be had
        Refused,  // cannot be recorded (told in the notes)
    } kind = Kind::Refused;
    std::optional<RecordTarget> target;
    Record record;  // the record made for the run
};

struct TallyView : Outcome {
    QList<TallyEntry> entries;
};

struct RosterView : Outcome {
    QStringList names;
    bool can_write = true;
};

struct LearnerOutcome : Outcome {
    enum class Kind { Done, Refused, Duplicate, Failed } kind = Kind::Failed;
    QStringList names;  // the learner list as it is on disk afterwards
};

class Store {
public:
    // `user_data_root` is where the user's own data folder is made when the program's folder
    // cannot be written; by default $XDG_DATA_HOME, else ~/.local/share. `host` names this
    // computer's file of pending runs (by default the machine's host name).
    explicit Store(const QString& program_folder, const QString& user_data_root = {},
                   const QString& host = {});
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    static QString default_user_data_root();

    // These never change after construction and may be asked from any thread.
    const QString& program_folder() const { return m_program; }
    const QString& data_folder() const { return m_data; }
    // The data files live apart from the program, in the user's data folder.
    bool separate() const { return m_data != m_program; }
    // False when neither the program's folder nor the user's data folder can be written, or
    // there is no user's data folder, or the first copy into it failed: then the program
    // folder's files are read and nothing is kept.
    bool writable() const { return m_writable; }
    // Why nothing can be kept (None when writable), and the user's data folder looked for.
    FolderProblem folder_problem() const { return m_folder_problem; }
    const QString& user_folder() const { return m_user_folder; }
    QString data_file(const QString& name) const;

    // What start-up leaves to a quiet moment: the temporary files of writes killed before
    // their rename are removed, and runs left pending by copies that ended are recorded.
    Outcome maintain(const Wait& wait = {});

    // The settings file. A missing or damaged one gives the defaults; a damaged one is moved
    // aside by the first write, and a link is never written.
    Settings read_settings() const;
    Outcome write_settings(const Settings& settings, const Wait& wait = {});

    // The folders listed for the problem folder "app_path": the program's own, then the
    // user's data folder when the data lives apart (a set there hides one of the same name).
    QStringList default_problem_folders() const;
    // Where the problem editor's file dialogs start for "app_path": the folder that holds the
    // family's own sets and can be written.
    QString own_sets_folder() const;
    // Writes a set where the user chose, atomically.
    Outcome save_problem_set(const QString& path, const ProblemSet& set, const Wait& wait = {});
    // Every folder where this computer keeps problem sets that the program knows of: the
    // problem folder `mondai_folder` when it is not "app_path" and can be listed, then the
    // folders listed for "app_path".
    QStringList set_folders(const QString& mondai_folder) const;

    ResultsView read_results(const Learner& learner, const Wait& wait = {});
    // Records a finished run: its record appended to the learner's table as it is on disk
    // now, in the school year of the record before it ("１年" when there is none), and its
    // answers added to the learner's kanji tally, under one lock. When the lock is not free
    // at once the run is first kept among the pending runs, then recorded as soon as the
    // lock frees (Pending when the wait was abandoned). Runs that other copies left pending
    // are recorded on the way.
    RecordOutcome record_run(const RunRecord& run, const Wait& wait = {});
    // Gives `name` and `grade` to the target record as it is on disk now; when the records
    // were erased meanwhile, nothing is changed and the user is told.
    Outcome rename_record(const Learner& learner, const RecordTarget& target, const QString& name,
                          const QString& grade, const Wait& wait = {});
    // Empties the table; the learner's kanji tally goes with it.
    Outcome erase_records(const Learner& learner, const Wait& wait = {});

    // The learner's kanji tally as it is on disk now; a damaged one is moved aside (told in
    // the notes) and reads as empty.
    TallyView read_tally(const Learner& learner, const Wait& wait = {});

    RosterView read_roster(const Wait& wait = {});
    // Adds a learner: its empty results file (an existing one is kept) and its name at the
    // end of the list as it is on disk now. Deleting a learner deletes their results file
    // and their kanji tally.
    LearnerOutcome add_learner(const QString& name, const Wait& wait = {});
    LearnerOutcome delete_learner(const QString& name, const Wait& wait = {});
    LearnerOutcome delete_all_learners(const Wait& wait = {});

    // True for the names of the files this program keeps in the data folder.
    static bool is_data_file(QStringView name);

private:
    class Lock;
    class Transaction;

    // Runs `body` as one transaction: the lock taken as `wait` allows (a failure to take it
    // is noted in `outcome`), then `body(transaction)`.
    template <class Body>
    void transaction(Outcome& outcome, const Wait& wait, Body&& body);
    std::unique_ptr<Lock> take_lock(const QString& name, Outcome& outcome, const Wait& wait,
                                    bool patient);
    bool learner_usable(const Learner& learner, Outcome& outcome) const;
    // Appends `run` to its table as `t` reads it, and adds its answers to the tally.
    RecordOutcome apply_run(Transaction& t, const RunRecord& run);
    // Keeps `run` among this computer's pending runs; false when it could not be written.
    bool keep_pending(const PendingRun& run);
    // Records every pending run of every computer (under the data folder's lock); returns
    // where `own` went when it was among them.
    std::optional<RecordOutcome> record_pending(Transaction& t, const QString& own);

    QString m_program;
    QString m_data;
    QString m_host;
    QString m_user_folder;
    bool m_writable = true;
    FolderProblem m_folder_problem = FolderProblem::None;
};

} // namespace data
