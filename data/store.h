#pragma once
// The data store: owns the folder that holds the program's data files (the settings file,
// the learner list and the results files) and every read and write in it.
//
// Where the data lives: when the program's own folder can be written (a portable install,
// or one the family owns), the data files stay there beside the program. When it cannot (a
// system-wide install), they live in the user's own data folder, $XDG_DATA_HOME/kanji3
// (~/.local/share/kanji3), made on the first start and seeded with the data files that the
// program's folder holds.
//
// Every read-modify-write runs under the data folder's lock file and applies its change to
// the file as it is on disk at that moment, so that two copies of the program (two windows,
// or two computers sharing a folder) never undo each other's records or learners. A file
// that cannot be read whole is moved aside ("name.old") before anything writes in its place;
// a symbolic link is never written through or replaced. Each operation returns the messages
// to show the user, in Japanese, in order.

#include "data/data_folder.h"
#include "data/problem_set.h"
#include "data/results.h"
#include "data/roster.h"
#include "data/settings.h"
#include "data/tally.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLockFile;

namespace data {

// What an operation did: whether its change was made, and what to tell the user.
struct Outcome {
    bool ok = true;
    QStringList messages;
};

struct ResultsView {
    QList<Record> records;
    // False when the file is there but could not be read or moved aside: then nothing may
    // write in its place.
    bool can_write = true;
    QStringList messages;
};

struct AppendOutcome {
    enum class Kind { Kept, Full, Failed } kind = Kind::Failed;
    qsizetype index = -1;  // the record's place in the file when kept
    Record record;         // the record made for the run
    QStringList messages;
};

// The record that a name and grade are given to: the one this program appended for the run
// just played (its place known from the append), or the last record on disk.
struct RecordTarget {
    std::optional<qsizetype> index;
    Record record;  // what was appended there
    static RecordTarget last() { return {}; }
    static RecordTarget appended(qsizetype index, const Record& record) { return {index, record}; }
};

struct TallyView {
    QList<TallyEntry> entries;
    QStringList messages;
};

struct RosterView {
    QStringList names;
    bool can_write = true;
    QStringList messages;
};

struct LearnerOutcome {
    enum class Kind { Done, Refused, Duplicate, Failed } kind = Kind::Failed;
    QStringList names;  // the learner list as it is on disk afterwards
    QStringList messages;
};

class Store {
public:
    // `user_data_root` is where the user's own data folder is made when the program's folder
    // cannot be written; by default $XDG_DATA_HOME, else ~/.local/share.
    explicit Store(const QString& program_folder, const QString& user_data_root = {});
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    static QString default_user_data_root();

    const QString& program_folder() const { return m_program; }
    const QString& data_folder() const { return m_data; }
    // The data files live apart from the program, in the user's data folder.
    bool separate() const { return m_data != m_program; }
    // False when neither the program's folder nor the user's data folder can be written, or
    // there is no user's data folder, or the first copy into it failed: then the program
    // folder's files are read and nothing is kept.
    bool writable() const { return m_writable; }
    // Why nothing can be kept (None when writable).
    FolderProblem folder_problem() const { return m_folder_problem; }
    QString data_file(const QString& name) const;
    // Said once at start-up when nothing can be kept.
    QString unwritable_message() const;

    // The settings file. A missing or damaged one gives the defaults; a damaged one is moved
    // aside by the first write, and a link is never written.
    Settings read_settings();
    Outcome write_settings(const Settings& settings);

    // The folders listed for the problem folder "app_path": the program's own, then the
    // user's data folder when the data lives apart (a set there hides one of the same name).
    QStringList default_problem_folders() const;
    // Where the problem editor's file dialogs start for "app_path": the folder that holds the
    // family's own sets and can be written.
    QString own_sets_folder() const;
    // Writes a set where the user chose, atomically. False, with the reason, on failure.
    Outcome save_problem_set(const QString& path, const ProblemSet& set);
    // Every folder where this computer keeps problem sets that the program knows of: the
    // problem folder `mondai_folder` when it is not "app_path" and can be listed, then the
    // folders listed for "app_path".
    QStringList set_folders(const QString& mondai_folder) const;

    ResultsView read_results(const Learner& learner);
    // Appends the record of a finished run to the learner's table as it is on disk now, in
    // the school year of the record before it ("１年" when there is none). Kind::Full when
    // the table already holds the most records it keeps: nothing is written.
    AppendOutcome append_run(const Learner& learner, const QString& date, const QString& study,
                             int score);
    // Gives `name` and `grade` to the target record as it is on disk now; when the records
    // were erased meanwhile, nothing is changed and the user is told.
    Outcome rename_record(const Learner& learner, const RecordTarget& target, const QString& name,
                          const QString& grade);
    // Empties the table; the learner's kanji tally goes with it.
    Outcome erase_records(const Learner& learner);

    // The learner's kanji tally as it is on disk now; a damaged one is moved aside (told in
    // the messages) and reads as empty.
    TallyView read_tally(const Learner& learner);
    // Adds a recorded run to the learner's tally as it is on disk now: the answers of the
    // problems it asked and of those it missed, one for each problem.
    Outcome tally_run(const Learner& learner, bool kaki, const QStringList& asked,
                      const QStringList& missed);

    RosterView read_roster();
    // Adds a learner: its empty results file (an existing one is kept) and its name at the
    // end of the list as it is on disk now. Deleting a learner deletes their results file
    // and their kanji tally.
    LearnerOutcome add_learner(const QString& name);
    LearnerOutcome delete_learner(const QString& name);
    LearnerOutcome delete_all_learners();

    // True for the names of the files this program keeps in the data folder.
    static bool is_data_file(QStringView name);

private:
    class Lock;
    std::unique_ptr<QLockFile> lock(QStringList& messages, const QString& what_happens);
    bool learner_usable(const Learner& learner, QStringList& messages) const;

    // Reads a results file or the learner list for a change: a damaged file is moved aside
    // (told in `messages`); false when the change must not be made.
    bool read_for_change(const QString& file, QStringList& messages, ResultsRead& results);
    bool read_for_change(QStringList& messages, RosterRead& roster);
    bool read_for_change(const QString& file, QStringList& messages, TallyRead& tally,
                         const QString& consequence);

    QString m_program;
    QString m_data;
    bool m_writable = true;
    FolderProblem m_folder_problem = FolderProblem::None;
    QString m_unwritable_message;
};

} // namespace data
