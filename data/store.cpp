#include "data/store.h"

#include "data/cp932.h"
#include "data/folder_lock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace data {
namespace {

constexpr auto kLockFileName = "kanji3.lock";
// Guards the files of pending runs, which a copy writes while another holds the main lock.
constexpr auto kPendingLockFileName = "kanji3.pending.lock";

// A change first tries this long; past it, the window is told that the change waits.
constexpr int kFirstTryMs = 200;
// How long a change other than recording a run waits for another copy's lock at most. A
// copy holds the lock for one change only, well under a second, and a lock left behind by a
// copy that crashed is broken after FolderLock::kStaleMs, well within this.
constexpr int kPatienceMs = FolderLock::kStaleMs + 20000;
// The steps of a wait, between which an ending program is noticed.
constexpr int kStepMs = 200;

// How much of each kind of file is read at most: a file larger than any the program writes
// is damage, and is not read whole.
qint64 bound_of(FileKind kind)
{
    switch (kind) {
    case FileKind::Settings:
        return kMaxSettingsFileBytes;
    case FileKind::Results:
        return kMaxResultsFileBytes;
    case FileKind::Tally:
        return kMaxTallyFileBytes;
    case FileKind::Roster:
        return kMaxLearnerListBytes;
    case FileKind::Pending:
        return kMaxPendingFileBytes;
    case FileKind::ProblemSet:
        return kMaxProblemSetBytes;
    case FileKind::UserSettings:
        return kMaxUserSettingsBytes;
    case FileKind::Folder:
    case FileKind::Lock:
        break;
    }
    return 0;
}

bool remove_file(const QString& path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    return !S_ISDIR(st.st_mode) && ::unlink(native.constData()) == 0;
}

Event event_of(WriteError error)
{
    switch (error) {
    case WriteError::Link:
        return Event::Link;
    case WriteError::NotAFile:
        return Event::NotAFile;
    case WriteError::NotCp932:
        return Event::NotKeepable;
    case WriteError::DiskFull:
        return Event::DiskFull;
    case WriteError::ReadOnly:
        return Event::ReadOnly;
    case WriteError::None:
    case WriteError::Failed:
        break;
    }
    return Event::WriteFailed;
}

// Failures that a later try may get past: the run stays pending for it.
bool passes_later(Event event)
{
    return event == Event::WriteFailed || event == Event::DiskFull || event == Event::ReadOnly
        || event == Event::LockBusy;
}

// A record found by what it holds: the grade is left out, since a run recorded by another
// copy takes the grade of the record before it then.
bool same_run(const Record& a, const Record& b)
{
    return a[kName] == b[kName] && a[kDate] == b[kDate] && a[kStudy] == b[kStudy]
        && a[kPoints] == b[kPoints];
}

} // namespace

// ---- the lock ---------------------------------------------------------------------------

// The data folder's lock for one change; released when it goes.
class Store::Lock {
public:
    explicit Lock(const QString& path) : m_lock(path) {}
    FolderLock& lock() { return m_lock; }

private:
    FolderLock m_lock;
};

std::unique_ptr<Store::Lock> Store::take_lock(const QString& name, Outcome& outcome,
                                              const Wait& wait, bool patient)
{
    auto held = std::make_unique<Lock>(data_file(name));
    FolderLock& lock = held->lock();
    FolderLock::Status status = lock.take(lock.now() + kFirstTryMs);
    if (status == FolderLock::Status::Busy) {
        if (wait.started)
            wait.started();
        // Waited for in steps, so that an ending program stops waiting at once; the lock
        // keeps what it saw of a lock in the way from one step to the next.
        const qint64 give_up = lock.now() + kPatienceMs;
        while (status == FolderLock::Status::Busy && !(wait.abandoned && wait.abandoned())
               && (patient || lock.now() < give_up))
            status = lock.take(lock.now() + kStepMs);
    }
    switch (status) {
    case FolderLock::Status::Taken:
        return held;
    case FolderLock::Status::Busy:
        outcome.fail({Event::LockBusy, FileKind::Lock, data_file(name)});
        break;
    case FolderLock::Status::NotAFile: {
        const QFileInfo what(lock.failed_path());
        outcome.fail({Event::LockNotAFile, FileKind::Lock, what.filePath(), {},
                      what.isSymLink() ? QStringLiteral("link") : what.isDir() ? QStringLiteral("folder") : QString()});
        break;
    }
    case FolderLock::Status::CannotRemove:
        outcome.fail({Event::LockStuck, FileKind::Lock, lock.failed_path()});
        break;
    case FolderLock::Status::FolderNotWritable:
        outcome.fail({Event::ReadOnly, FileKind::Folder, m_data, {},
                      lock.error_code() == EROFS ? QStringLiteral("disk") : QString()});
        break;
    case FolderLock::Status::DiskFull:
        outcome.fail({Event::DiskFull, FileKind::Folder, m_data});
        break;
    case FolderLock::Status::Failed:
        outcome.fail({Event::WriteFailed, FileKind::Folder, m_data});
        break;
    }
    return nullptr;
}

// ---- one transaction --------------------------------------------------------------------

// What a change may do while it holds the lock: read a file as it is on disk now, moving a
// damaged one aside first, write and remove files. Every failure is noted in the outcome.
class Store::Transaction {
public:
    Transaction(Store& store, Outcome& outcome) : m_store(store), m_outcome(outcome) {}

    Outcome& outcome() { return m_outcome; }

    // Reads `file` with `parse` for a change: a missing file reads empty, a damaged one is
    // moved aside (noted) and reads empty; nullopt when the change must not be made.
    template <class Read>
    std::optional<Read> read(FileKind kind, const QString& file, Read (*parse)(const ReadResult&))
    {
        const QString path = m_store.data_file(file);
        Read read = parse(read_text_file(path, bound_of(kind)));
        switch (read.state) {
        case FileState::Ok:
        case FileState::Missing:
            return read;
        case FileState::Link:
            m_outcome.fail({Event::Link, kind, file});
            return std::nullopt;
        case FileState::Damaged:
            break;
        }
        const QString moved = move_aside(path);
        if (moved.isEmpty()) {
            m_outcome.fail({Event::Unmovable, kind, file});
            return std::nullopt;
        }
        m_outcome.note({Event::MovedAside, kind, file, moved});
        return Read{};
    }

    bool write(FileKind kind, const QString& file, const std::optional<QString>& text)
    {
        const WriteError error =
            text ? write_text_file(m_store.data_file(file), *text) : WriteError::NotCp932;
        if (error == WriteError::None)
            return true;
        m_outcome.fail({event_of(error), kind, file});
        return false;
    }

    // Removes `file`; a file that is not there is removed already.
    bool remove(FileKind kind, const QString& file)
    {
        if (remove_file(m_store.data_file(file)))
            return true;
        m_outcome.note({Event::NotRemoved, kind, file});
        return false;
    }

private:
    Store& m_store;
    Outcome& m_outcome;
};

template <class Body>
void Store::transaction(Outcome& outcome, const Wait& wait, Body&& body)
{
    if (!m_writable) {
        outcome.fail({Event::ReadOnly, FileKind::Folder, m_data});
        return;
    }
    const auto held = take_lock(QString::fromLatin1(kLockFileName), outcome, wait, false);
    if (!held)
        return;
    Transaction t(*this, outcome);
    body(t);
}

// ---- the folder -------------------------------------------------------------------------

Store::Store(const QString& program_folder, const QString& user_data_root, const QString& host)
    : m_program(QDir::cleanPath(program_folder)),
      m_host(host.isEmpty() ? QSysInfo::machineHostName() : host)
{
    // The first start's copy into the user's folder takes the data files, not the sets (the
    // bundled sets are listed from the program folder beside the user's own) nor the runs
    // that this folder's copies left pending.
    const DataFolder chosen = choose_data_folder(m_program, user_data_root, [](QStringView name) {
        return is_data_file(name) && !name.endsWith(QStringLiteral(".ka3"), Qt::CaseInsensitive)
            && !is_pending_file(name);
    });
    m_data = chosen.folder;
    m_writable = chosen.writable;
    m_folder_problem = chosen.problem;
    m_user_folder = chosen.user_folder;
}

Store::~Store() = default;

QString Store::default_user_data_root()
{
    return data::default_user_data_root();
}

QString Store::data_file(const QString& name) const
{
    return QDir(m_data).filePath(name);
}

bool Store::is_data_file(QStringView name)
{
    const auto ends = [name](const char* tail) {
        return name.endsWith(QLatin1StringView(tail), Qt::CaseInsensitive);
    };
    if (name == QLatin1StringView(kSettingsFileName) || name == QLatin1StringView(kSharedResultsFile))
        return true;
    // The learner list and each learner's results: "k3" + name + ".dat".
    if (name.startsWith(u"k3") && ends(".dat"))
        return true;
    // The kanji tallies: everyone's and each learner's, "k3" + name + ".kan".
    if (name == QLatin1StringView(kSharedTallyFile) || (name.startsWith(u"k3") && ends(".kan")))
        return true;
    if (is_pending_file(name))
        return true;
    // Sets the problem editor saved into the data folder.
    return ends(".ka3");
}

Outcome Store::maintain(const Wait& wait)
{
    Outcome outcome;
    outcome.change = Change::Maintain;
    if (!m_writable)
        return outcome;
    const QStringList pending = QDir(m_data).entryList(
        {QStringLiteral("kanji3.*") + QString::fromLatin1(kPendingSuffix)}, QDir::Files | QDir::Hidden);
    // A look that writes and locks nothing comes first, so that an ordinary start writes
    // nothing.
    if (pending.isEmpty() && !has_stale_temporaries(m_data, &Store::is_data_file))
        return outcome;
    const auto held = take_lock(QString::fromLatin1(kLockFileName), outcome, wait, true);
    if (!held)
        return outcome;
    // No write of another copy is under way while the lock is held.
    remove_stale_temporaries(m_data, &Store::is_data_file);
    Transaction t(*this, outcome);
    record_pending(t, QString());
    return outcome;
}

// ---- settings ---------------------------------------------------------------------------

Settings Store::read_settings() const
{
    return parse_settings(
               read_text_file(data_file(QString::fromLatin1(kSettingsFileName)), kMaxSettingsFileBytes,
                              LinkPolicy::inside(m_data)))
        .settings;
}

Outcome Store::write_settings(const Settings& settings, const Wait& wait)
{
    Outcome outcome;
    outcome.change = Change::KeepSettings;
    const QString file = QString::fromLatin1(kSettingsFileName);
    const auto text = settings_text(settings);
    if (!text) {
        outcome.fail({Event::NotKeepable, FileKind::Settings, file});
        return outcome;
    }
    transaction(outcome, wait, [&](Transaction& t) {
        // A damaged file is kept aside before the new settings take its place.
        if (t.read(FileKind::Settings, file, &parse_settings))
            t.write(FileKind::Settings, file, text);
    });
    return outcome;
}

// ---- problem sets -----------------------------------------------------------------------

QStringList Store::default_problem_folders() const
{
    return separate() ? QStringList{m_program, m_data} : QStringList{m_program};
}

QString Store::own_sets_folder() const
{
    return m_data;
}

QStringList Store::set_folders(const QString& mondai_folder) const
{
    QStringList folders;
    if (mondai_folder != QLatin1String(kAppPathToken) && folder_usable(mondai_folder))
        folders << mondai_folder;
    return folders + default_problem_folders();
}

Outcome Store::save_problem_set(const QString& path, const ProblemSet& set, const Wait& wait)
{
    Outcome outcome;
    outcome.change = Change::SaveSet;
    const auto text = problem_set_text(set);
    if (!text) {
        outcome.fail({Event::NotKeepable, FileKind::ProblemSet, path});
        return outcome;
    }
    const auto write = [&] {
        const WriteError error = write_text_file(path, *text);
        if (error != WriteError::None)
            outcome.fail({event_of(error), FileKind::ProblemSet, path});
    };
    // A write into the data folder keeps out of the way of another copy's clean-up.
    if (QFileInfo(path).absolutePath() == QFileInfo(m_data).absoluteFilePath() && m_writable)
        transaction(outcome, wait, [&](Transaction&) { write(); });
    else
        write();
    return outcome;
}

// ---- results ----------------------------------------------------------------------------

// A learner name read from a list copied from elsewhere may not be one that can name a file
// of the folder: such a learner's results are neither read nor written.
bool Store::learner_usable(const Learner& learner, Outcome& outcome) const
{
    if (!learner)
        return true;
    const auto problem = learner_name_fault(*learner);
    if (!problem)
        return true;
    Note note{Event::NameRefused, FileKind::Results, *learner, {}, problem->character};
    note.name_fault = problem->fault;
    outcome.fail(note);
    return false;
}

ResultsView Store::read_results(const Learner& learner, const Wait& wait)
{
    ResultsView view;
    view.change = Change::ReadResults;
    if (!learner_usable(learner, view)) {
        view.can_write = false;
        return view;
    }
    const QString file = results_file_name(learner);
    const QString path = data_file(file);
    ResultsRead read = parse_results(read_text_file(path, kMaxResultsFileBytes, LinkPolicy::inside(m_data)));
    if (read.state == FileState::Damaged) {
        view.can_write = false;
        transaction(view, wait, [&](Transaction& t) {
            if (const auto now = t.read(FileKind::Results, file, &parse_results)) {
                read = *now;
                view.can_write = true;
            }
        });
    } else if (is_symlink(path)) {
        view.can_write = false;
        view.fail({Event::Link, FileKind::Results, file});
    }
    view.records = read.records;
    return view;
}

RecordOutcome Store::record_run(const RunRecord& run, const Wait& wait)
{
    RecordOutcome outcome;
    outcome.change = Change::KeepRun;
    if (!m_writable) {
        outcome.fail({Event::ReadOnly, FileKind::Folder, m_data});
        return outcome;
    }
    if (!learner_usable(run.learner, outcome))
        return outcome;
    const PendingRun mine{new_pending_id(), run};
    bool kept_pending = false;
    // The wait is said once the run is safe among the pending runs.
    Wait patient = wait;
    patient.started = [&] {
        kept_pending = keep_pending(mine);
        if (wait.started)
            wait.started();
    };
    Outcome locking;
    const auto held = take_lock(QString::fromLatin1(kLockFileName), locking, patient, true);
    if (!held) {
        outcome.notes += locking.notes;
        // A lock that cannot be had now may be had later: the run waits for it.
        if (!kept_pending)
            kept_pending = keep_pending(mine);
        if (kept_pending) {
            outcome.kind = RecordOutcome::Kind::Pending;
            outcome.done = false;
            outcome.note({Event::Pending, FileKind::Results, results_file_name(run.learner)});
        } else {
            outcome.done = false;
        }
        return outcome;
    }
    Transaction t(*this, outcome);
    const auto own = record_pending(t, kept_pending ? mine.id : QString());
    if (!kept_pending) {
        const RecordOutcome applied = apply_run(t, run);
        outcome.kind = applied.kind;
        outcome.target = applied.target;
        outcome.record = applied.record;
        return outcome;
    }
    if (own) {
        outcome.kind = own->kind;
        outcome.target = own->target;
        outcome.record = own->record;
        outcome.done = own->done;
    } else {
        // Another copy held the lock first and recorded the run: found by what it holds.
        outcome.kind = RecordOutcome::Kind::Kept;
        outcome.record = make_record(run.learner.value_or(QString()), run.date, QString(),
                                     run.study, run.score);
        outcome.target = RecordTarget::recorded(std::nullopt, outcome.record);
    }
    return outcome;
}

RecordOutcome Store::apply_run(Transaction& t, const RunRecord& run)
{
    RecordOutcome outcome;
    outcome.change = Change::KeepRun;
    Outcome& told = t.outcome();
    const auto failed = [&] {
        outcome.kind = RecordOutcome::Kind::Refused;
        outcome.done = false;
        return outcome;
    };
    const qsizetype before = told.notes.size();
    const auto take_notes = [&] {
        outcome.notes = told.notes.mid(before);
    };
    const QString file = results_file_name(run.learner);
    const auto now = t.read(FileKind::Results, file, &parse_results);
    if (!now) {
        take_notes();
        return failed();
    }
    outcome.record = make_record(run.learner.value_or(QString()), run.date,
                                 grade_after(now->records), run.study, run.score);
    if (now->records.size() >= kMaxRecords) {
        take_notes();
        outcome.kind = RecordOutcome::Kind::Full;
        return outcome;
    }
    for (const QString& field : outcome.record)
        if (const auto problem = field_fault(field)) {
            Note note{Event::NotKeepable, FileKind::Results, file, {}, problem->character};
            note.text_fault = problem->fault;
            told.fail(note);
            take_notes();
            return failed();
        }
    QList<Record> records = now->records;
    records.append(outcome.record);
    if (!t.write(FileKind::Results, file, results_text(records))) {
        take_notes();
        return failed();
    }
    outcome.kind = RecordOutcome::Kind::Kept;
    outcome.target = RecordTarget::recorded(records.size() - 1, outcome.record);
    // The run's answers go into the learner's tally; a failure there leaves the record kept.
    const QString tally = tally_file_name(run.learner);
    if (const auto counted = t.read(FileKind::Tally, tally, &parse_tally)) {
        // The run's day as its record holds it; a date of another form counts without one.
        const TallyRun counting{parse_record_date(run.date).value_or(QDate()), run.kaki};
        const QList<TallyEntry> entries = tallied(counted->entries, counting, run.asked, run.missed);
        if (entries != counted->entries)
            t.write(FileKind::Tally, tally, tally_text(entries));
    }
    take_notes();
    return outcome;
}

bool Store::keep_pending(const PendingRun& run)
{
    Outcome ignored;
    const auto held = take_lock(QString::fromLatin1(kPendingLockFileName), ignored, {}, false);
    if (!held)
        return false;
    const QString file = pending_file_name(m_host);
    Transaction t(*this, ignored);
    const auto now = t.read(FileKind::Pending, file, &parse_pending);
    if (!now)
        return false;
    return t.write(FileKind::Pending, file, pending_text(now->runs + QList<PendingRun>{run}));
}

std::optional<RecordOutcome> Store::record_pending(Transaction& t, const QString& own)
{
    const QStringList files = QDir(m_data).entryList(
        {QStringLiteral("kanji3.*") + QString::fromLatin1(kPendingSuffix)}, QDir::Files | QDir::Hidden);
    if (files.isEmpty())
        return std::nullopt;
    Outcome locking;
    const auto held = take_lock(QString::fromLatin1(kPendingLockFileName), locking, {}, false);
    if (!held)
        return std::nullopt;
    std::optional<RecordOutcome> mine;
    for (const QString& file : files) {
        if (!is_pending_file(file))
            continue;
        // What is wrong with another copy's runs is not this user's to be told, but a file
        // moved aside is.
        Outcome quiet;
        Transaction pending_t(*this, quiet);
        const auto read = pending_t.read(FileKind::Pending, file, &parse_pending);
        for (const Note& note : quiet.notes)
            if (note.event == Event::MovedAside)
                t.outcome().note(note);
        if (!read || read->runs.isEmpty())
            continue;
        QList<PendingRun> left;
        for (const PendingRun& run : read->runs) {
            Outcome theirs;
            Transaction run_t(*this, run.id == own ? t.outcome() : theirs);
            const RecordOutcome recorded = apply_run(run_t, run.run);
            if (run.id == own)
                mine = recorded;
            for (const Note& note : theirs.notes)
                if (note.event == Event::MovedAside)
                    t.outcome().note(note);
            const bool later = recorded.kind == RecordOutcome::Kind::Refused
                && std::any_of(recorded.notes.begin(), recorded.notes.end(),
                               [](const Note& n) { return passes_later(n.event); });
            if (later)
                left.append(run);
        }
        if (left.isEmpty())
            pending_t.remove(FileKind::Pending, file);
        else
            pending_t.write(FileKind::Pending, file, pending_text(left));
    }
    return mine;
}

Outcome Store::rename_record(const Learner& learner, const RecordTarget& target,
                             const QString& name, const QString& grade, const Wait& wait)
{
    Outcome outcome;
    outcome.change = Change::NameRecord;
    if (!learner_usable(learner, outcome))
        return outcome;
    const QString file = results_file_name(learner);
    transaction(outcome, wait, [&](Transaction& t) {
        const auto now = t.read(FileKind::Results, file, &parse_results);
        if (!now)
            return;
        QList<Record> records = now->records;
        qsizetype index = records.size() - 1;
        if (target.record) {
            index = -1;
            if (target.index && *target.index < records.size() && records[*target.index] == *target.record)
                index = *target.index;
            else if (!target.index)
                for (qsizetype i = records.size() - 1; i >= 0 && index < 0; --i)
                    if (same_run(records[i], *target.record))
                        index = i;
        }
        if (index < 0) {
            outcome.fail({Event::RecordGone, FileKind::Results, file});
            return;
        }
        Record& record = records[index];
        if (record[kName] == name && record[kGrade] == grade)
            return;
        record[kName] = name;
        record[kGrade] = grade;
        t.write(FileKind::Results, file, results_text(records));
    });
    return outcome;
}

Outcome Store::erase_records(const Learner& learner, const Wait& wait)
{
    Outcome outcome;
    outcome.change = Change::EraseRecords;
    if (!learner_usable(learner, outcome))
        return outcome;
    const QString file = results_file_name(learner);
    transaction(outcome, wait, [&](Transaction& t) {
        if (!t.read(FileKind::Results, file, &parse_results)
            || !t.write(FileKind::Results, file, results_text({})))
            return;
        // The tally goes with the records; a damaged one is kept aside rather than removed.
        const QString tally = tally_file_name(learner);
        Outcome tally_outcome;
        Transaction tally_t(*this, tally_outcome);
        const auto counted = tally_t.read(FileKind::Tally, tally, &parse_tally);
        outcome.notes += tally_outcome.notes;
        if (counted && counted->state == FileState::Ok)
            t.remove(FileKind::Tally, tally);
    });
    return outcome;
}

// ---- kanji tally ------------------------------------------------------------------------

TallyView Store::read_tally(const Learner& learner, const Wait& wait)
{
    TallyView view;
    view.change = Change::ReadTally;
    if (!learner_usable(learner, view))
        return view;
    const QString file = tally_file_name(learner);
    const TallyRead read =
        parse_tally(read_text_file(data_file(file), kMaxTallyFileBytes, LinkPolicy::inside(m_data)));
    if (read.state != FileState::Damaged) {
        view.entries = read.entries;
        return view;
    }
    transaction(view, wait, [&](Transaction& t) {
        if (const auto now = t.read(FileKind::Tally, file, &parse_tally))
            view.entries = now->entries;
    });
    return view;
}

// ---- learners ---------------------------------------------------------------------------

RosterView Store::read_roster(const Wait& wait)
{
    RosterView view;
    view.change = Change::ReadRoster;
    const QString file = QString::fromLatin1(kLearnerListFile);
    const QString path = data_file(file);
    RosterRead read = parse_roster(read_text_file(path, kMaxLearnerListBytes, LinkPolicy::inside(m_data)));
    if (read.state == FileState::Damaged) {
        view.can_write = false;
        transaction(view, wait, [&](Transaction& t) {
            if (const auto now = t.read(FileKind::Roster, file, &parse_roster)) {
                read = *now;
                view.can_write = true;
            }
        });
    } else if (is_symlink(path)) {
        view.can_write = false;
        view.fail({Event::Link, FileKind::Roster, file});
    }
    view.names = read.names;
    return view;
}

LearnerOutcome Store::add_learner(const QString& typed, const Wait& wait)
{
    const QString name = file_form(typed);
    LearnerOutcome outcome;
    outcome.change = Change::AddLearner;
    if (!learner_usable(name, outcome)) {
        outcome.kind = LearnerOutcome::Kind::Refused;
        return outcome;
    }
    const QString list = QString::fromLatin1(kLearnerListFile);
    transaction(outcome, wait, [&](Transaction& t) {
        const auto now = t.read(FileKind::Roster, list, &parse_roster);
        if (!now)
            return;
        outcome.names = now->names;
        if (now->names.contains(name)) {
            outcome.kind = LearnerOutcome::Kind::Duplicate;
            return;
        }
        // A results file already there belongs to this name from an earlier list: it is kept.
        const QString file = results_file_name(name);
        const auto results = t.read(FileKind::Results, file, &parse_results);
        if (!results)
            return;
        const bool made = results->state == FileState::Missing;
        if (made && !t.write(FileKind::Results, file, empty_results_text()))
            return;
        const QStringList names = now->names + QStringList{name};
        if (!t.write(FileKind::Roster, list, roster_text(names))) {
            // The learner was not added: the empty results file made for them goes too.
            if (made)
                remove_file(data_file(file));
            return;
        }
        outcome.kind = LearnerOutcome::Kind::Done;
        outcome.names = names;
    });
    return outcome;
}

LearnerOutcome Store::delete_learner(const QString& name, const Wait& wait)
{
    LearnerOutcome outcome;
    outcome.change = Change::DeleteLearner;
    const QString list = QString::fromLatin1(kLearnerListFile);
    transaction(outcome, wait, [&](Transaction& t) {
        const auto now = t.read(FileKind::Roster, list, &parse_roster);
        if (!now)
            return;
        outcome.names = now->names;
        QStringList names = now->names;
        names.removeAll(name);
        // The list is written first: when it cannot be, nothing is deleted.
        if (!t.write(FileKind::Roster, list, roster_text(names)))
            return;
        outcome.kind = LearnerOutcome::Kind::Done;
        outcome.names = names;
        // A name that cannot be a file name of the folder never had a results file there.
        if (learner_name_fault(name))
            return;
        t.remove(FileKind::Results, results_file_name(name));
        t.remove(FileKind::Tally, tally_file_name(name));
    });
    return outcome;
}

LearnerOutcome Store::delete_all_learners(const Wait& wait)
{
    LearnerOutcome outcome;
    outcome.change = Change::DeleteAllLearners;
    const QString list = QString::fromLatin1(kLearnerListFile);
    transaction(outcome, wait, [&](Transaction& t) {
        const auto now = t.read(FileKind::Roster, list, &parse_roster);
        if (!now)
            return;
        outcome.names = now->names;
        if (!t.write(FileKind::Roster, list, roster_text({})))
            return;
        outcome.kind = LearnerOutcome::Kind::Done;
        outcome.names.clear();
        for (const QString& name : now->names) {
            if (learner_name_fault(name))
                continue;
            t.remove(FileKind::Results, results_file_name(name));
            t.remove(FileKind::Tally, tally_file_name(name));
        }
    });
    return outcome;
}

} // namespace data
