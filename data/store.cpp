#include "data/store.h"

#include "data/cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace data {
namespace {

constexpr auto kLockFileName = "kanji3.lock";

// How long a change waits for another copy of the program to finish its own, and after how
// long a lock whose owner cannot be asked (another computer) counts as left behind.
constexpr int kLockWaitMs = 10000;
constexpr int kStaleLockMs = 30000;

QString quoted(const QString& name)
{
    return QStringLiteral("「") + name + QStringLiteral("」");
}

// What a data file is called in a message: "成績のファイル「kanji23.dat」".
QString results_named(const QString& file) { return QStringLiteral("成績のファイル") + quoted(file); }
QString roster_named() { return QStringLiteral("学習者のリスト") + quoted(QString::fromLatin1(kLearnerListFile)); }
QString tally_named(const QString& file) { return QStringLiteral("かんじの記録のファイル") + quoted(file); }
QString settings_named() { return QStringLiteral("設定のファイル") + quoted(QString::fromLatin1(kSettingsFileName)); }

const QString kResultsNotKept = QStringLiteral("成績は保存されていません。");
const QString kResultsNotErased = QStringLiteral("成績は消えていません。");
const QString kCannotRecord = QStringLiteral("このままでは成績を記録できません。");
const QString kLearnerNotAdded = QStringLiteral("学習者はふえていません。");
const QString kLearnerNotDeleted = QStringLiteral("学習者は消えていません。");
const QString kSettingsNotKept = QStringLiteral("設定は保存されていません。");
const QString kTallyNotKept = QStringLiteral("この回のかんじの記録はつけていません。");
const QString kTallyNotErased = QStringLiteral("かんじの記録は消えていません。");
const QString kCannotTally = QStringLiteral("このままではかんじの記録をつけられません。");

QString moved_aside_message(const QString& named, const QString& moved, const QString& afterwards)
{
    return named + QStringLiteral("が読めませんでした。\rこのファイルは") + quoted(moved)
        + QStringLiteral("という名前でのこしてあります。") + (afterwards.isEmpty() ? QString() : u'\r' + afterwards);
}

QString unmovable_message(const QString& named, const QString& consequence)
{
    return named + QStringLiteral("が読めません。\rファイルはそのままにしてあります。\r") + consequence;
}

QString link_message(const QString& named, const QString& consequence)
{
    return named + QStringLiteral("はほかのファイルへのリンクなので、書きこみません。\r") + consequence;
}

QString write_failed_message(const QString& named, const QString& consequence)
{
    return named + QStringLiteral("に書きこめませんでした。\r") + consequence;
}

// The message for a write that did not happen, by its reason.
QString write_error_message(WriteError error, const QString& named, const QString& consequence)
{
    switch (error) {
    case WriteError::Link:
        return link_message(named, consequence);
    case WriteError::NotAFile:
        return named + QStringLiteral("の場所にファイルでないものがあるので、書きこみません。\r")
            + consequence;
    default:
        return write_failed_message(named, consequence);
    }
}

bool remove_file(const QString& path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    return !S_ISDIR(st.st_mode) && ::unlink(native.constData()) == 0;
}

} // namespace

Store::Store(const QString& program_folder, const QString& user_data_root)
    : m_program(QDir::cleanPath(program_folder))
{
    // The first start's copy into the user's folder takes the data files, not the sets: the
    // bundled sets are listed from the program folder beside the user's own.
    const DataFolder chosen = choose_data_folder(m_program, user_data_root, [](QStringView name) {
        return is_data_file(name) && !name.endsWith(QStringLiteral(".ka3"), Qt::CaseInsensitive);
    });
    m_data = chosen.folder;
    m_writable = chosen.writable;
    m_folder_problem = chosen.problem;
    m_unwritable_message = chosen.message;
    if (!m_writable)
        return;
    // Writes killed before their rename left temporary files behind; no write of another
    // copy is under way while the lock is held. The lock (a synced file) is taken only when
    // there is something to remove, so that an ordinary start writes nothing.
    if (!has_stale_temporaries(m_data, &Store::is_data_file))
        return;
    QStringList ignored;
    if (const auto held = lock(ignored, QString()))
        remove_stale_temporaries(m_data, &Store::is_data_file);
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

QString Store::unwritable_message() const
{
    return m_unwritable_message;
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
    // Sets the problem editor saved into the data folder.
    return ends(".ka3");
}

std::unique_ptr<QLockFile> Store::lock(QStringList& messages, const QString& consequence)
{
    auto file = std::make_unique<QLockFile>(data_file(QString::fromLatin1(kLockFileName)));
    file->setStaleLockTime(kStaleLockMs);
    if (file->tryLock(kLockWaitMs))
        return file;
    if (file->error() == QLockFile::LockFailedError)
        messages << QStringLiteral("ほかのウインドウがファイルを使っているので、書きこめませんでした。\r")
                + consequence;
    else
        messages << QStringLiteral("フォルダ") + quoted(QDir::toNativeSeparators(m_data))
                + QStringLiteral("に書きこめませんでした。\r") + consequence;
    return nullptr;
}

// ---- settings ---------------------------------------------------------------------------

Settings Store::read_settings()
{
    return parse_settings(
               read_text_file(data_file(QString::fromLatin1(kSettingsFileName)), kMaxSettingsFileBytes,
                              LinkPolicy::inside(m_data)))
        .settings;
}

Outcome Store::write_settings(const Settings& settings)
{
    Outcome outcome;
    const auto text = settings_text(settings);
    if (!text)
        return {false, {write_failed_message(settings_named(), kSettingsNotKept)}};
    const auto held = lock(outcome.messages, kSettingsNotKept);
    if (!held)
        return {false, outcome.messages};
    const QString path = data_file(QString::fromLatin1(kSettingsFileName));
    const SettingsRead now = parse_settings(read_text_file(path, kMaxSettingsFileBytes));
    // A damaged file is kept aside before the new settings take its place.
    if (now.state == FileState::Damaged) {
        const QString moved = move_aside(path);
        if (moved.isEmpty())
            return {false, {unmovable_message(settings_named(), kSettingsNotKept)}};
        outcome.messages << moved_aside_message(settings_named(), moved, QString());
    }
    const WriteError error = write_text_file(path, *text);
    if (error != WriteError::None) {
        outcome.ok = false;
        outcome.messages << write_error_message(error, settings_named(), kSettingsNotKept);
        return outcome;
    }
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

Outcome Store::save_problem_set(const QString& path, const ProblemSet& set)
{
    const auto text = problem_set_text(set);
    const QString failed = QStringLiteral("問題を保存できませんでした。\r") + QDir::toNativeSeparators(path)
        + QStringLiteral("\r\r作った問題はそのまま残っています。");
    if (!text)
        return {false, {failed}};
    Outcome outcome;
    // A write into the data folder keeps out of the way of another copy's clean-up.
    std::unique_ptr<QLockFile> held;
    if (QFileInfo(path).absolutePath() == QFileInfo(m_data).absoluteFilePath())
        held = lock(outcome.messages, QStringLiteral("作った問題はそのまま残っています。"));
    if (!outcome.messages.isEmpty())
        return {false, outcome.messages};
    switch (write_text_file(path, *text)) {
    case WriteError::None:
        return outcome;
    case WriteError::Link:
        return {false, {quoted(QDir::toNativeSeparators(path))
                        + QStringLiteral("はほかのファイルへのリンクなので、書きこみません。\r"
                                         "作った問題はそのまま残っています。")}};
    default:
        return {false, {failed}};
    }
}

// ---- results ----------------------------------------------------------------------------

// A learner name read from a list copied from elsewhere may not be one that can name a file
// of the folder: such a learner's results are neither read nor written.
bool Store::learner_usable(const Learner& learner, QStringList& messages) const
{
    if (!learner)
        return true;
    const QString problem = learner_name_problem(*learner);
    if (problem.isEmpty())
        return true;
    messages << QStringLiteral("学習者の名前") + quoted(*learner) + QStringLiteral("は使えません。\r")
            + problem + u'\r' + kCannotRecord;
    return false;
}

bool Store::read_for_change(const QString& file, QStringList& messages, ResultsRead& results)
{
    const QString path = data_file(file);
    results = parse_results(read_text_file(path, kMaxResultsFileBytes));
    switch (results.state) {
    case FileState::Ok:
    case FileState::Missing:
        return true;
    case FileState::Link:
        messages << link_message(results_named(file), kCannotRecord);
        return false;
    case FileState::Damaged:
        break;
    }
    const QString moved = move_aside(path);
    if (moved.isEmpty()) {
        messages << unmovable_message(results_named(file), kCannotRecord);
        return false;
    }
    messages << moved_aside_message(results_named(file), moved,
                                    QStringLiteral("成績は新しくつけはじめます。"));
    results = {FileState::Missing, {}};
    return true;
}

ResultsView Store::read_results(const Learner& learner)
{
    const QString file = results_file_name(learner);
    const QString path = data_file(file);
    ResultsView view;
    if (!learner_usable(learner, view.messages)) {
        view.can_write = false;
        return view;
    }
    ResultsRead read = parse_results(read_text_file(path, kMaxResultsFileBytes, LinkPolicy::inside(m_data)));
    if (read.state == FileState::Damaged) {
        const auto held = lock(view.messages, kCannotRecord);
        view.can_write = held && read_for_change(file, view.messages, read);
    } else if (is_symlink(path)) {
        view.can_write = false;
        view.messages << link_message(results_named(file), kCannotRecord);
    }
    view.records = read.records;
    return view;
}

AppendOutcome Store::append_run(const Learner& learner, const QString& date, const QString& study,
                                int score)
{
    AppendOutcome outcome;
    if (!learner_usable(learner, outcome.messages))
        return outcome;
    const QString file = results_file_name(learner);
    const auto held = lock(outcome.messages, kResultsNotKept);
    ResultsRead now;
    if (!held || !read_for_change(file, outcome.messages, now))
        return outcome;
    const Record record =
        make_record(learner.value_or(QString()), date, grade_after(now.records), study, score);
    outcome.record = record;
    if (now.records.size() >= kMaxRecords) {
        outcome.kind = AppendOutcome::Kind::Full;
        return outcome;
    }
    for (const QString& field : record)
        if (!field_problem(field).isEmpty()) {
            outcome.messages << quoted(field) + QStringLiteral("は成績に記録できません。\r")
                    + field_problem(field);
            return outcome;
        }
    now.records.append(record);
    const WriteError error = write_text_file(data_file(file), results_text(now.records));
    if (error != WriteError::None) {
        outcome.messages << write_error_message(error, results_named(file), kResultsNotKept);
        return outcome;
    }
    outcome.kind = AppendOutcome::Kind::Kept;
    outcome.index = now.records.size() - 1;
    return outcome;
}

Outcome Store::rename_record(const Learner& learner, const RecordTarget& target,
                             const QString& name, const QString& grade)
{
    if (QStringList refused; !learner_usable(learner, refused))
        return {false, refused};
    const QString file = results_file_name(learner);
    const QString not_kept = QStringLiteral("名前と学年は保存されていません。");
    Outcome outcome;
    const auto held = lock(outcome.messages, not_kept);
    ResultsRead now;
    if (!held || !read_for_change(file, outcome.messages, now))
        return {false, outcome.messages};
    qsizetype index = now.records.size() - 1;
    if (target.index) {
        const bool still_there = *target.index < now.records.size()
            && now.records[*target.index] == target.record;
        index = still_there ? *target.index : -1;
    }
    if (index < 0) {
        outcome.ok = false;
        outcome.messages << QStringLiteral("成績はもう消されていたので、名前と学年は記録していません。");
        return outcome;
    }
    Record& record = now.records[index];
    if (record[kName] == name && record[kGrade] == grade)
        return outcome;
    record[kName] = name;
    record[kGrade] = grade;
    const WriteError error = write_text_file(data_file(file), results_text(now.records));
    if (error != WriteError::None) {
        outcome.ok = false;
        outcome.messages << write_error_message(error, results_named(file), not_kept);
    }
    return outcome;
}

Outcome Store::erase_records(const Learner& learner)
{
    if (QStringList refused; !learner_usable(learner, refused))
        return {false, refused};
    const QString file = results_file_name(learner);
    Outcome outcome;
    const auto held = lock(outcome.messages, kResultsNotErased);
    ResultsRead now;
    if (!held || !read_for_change(file, outcome.messages, now))
        return {false, outcome.messages};
    const WriteError error = write_text_file(data_file(file), results_text({}));
    if (error != WriteError::None) {
        outcome.ok = false;
        outcome.messages << write_error_message(error, results_named(file), kResultsNotErased);
        return outcome;
    }
    // The tally goes with the records; a damaged one is kept aside rather than removed.
    const QString tally = tally_file_name(learner);
    TallyRead now_tally;
    if (read_for_change(tally, outcome.messages, now_tally, kTallyNotErased)
        && now_tally.state == FileState::Ok && !remove_file(data_file(tally)))
        outcome.messages << tally_named(tally) + QStringLiteral("を消せませんでした。");
    return outcome;
}

// ---- kanji tally ------------------------------------------------------------------------

bool Store::read_for_change(const QString& file, QStringList& messages, TallyRead& tally,
                            const QString& consequence)
{
    const QString path = data_file(file);
    tally = parse_tally(read_text_file(path, kMaxTallyFileBytes));
    switch (tally.state) {
    case FileState::Ok:
    case FileState::Missing:
        return true;
    case FileState::Link:
        messages << link_message(tally_named(file), consequence);
        return false;
    case FileState::Damaged:
        break;
    }
    const QString moved = move_aside(path);
    if (moved.isEmpty()) {
        messages << unmovable_message(tally_named(file), consequence);
        return false;
    }
    messages << moved_aside_message(tally_named(file), moved,
                                    QStringLiteral("かんじの記録は新しくつけはじめます。"));
    tally = {FileState::Missing, {}};
    return true;
}

TallyView Store::read_tally(const Learner& learner)
{
    TallyView view;
    if (!learner_usable(learner, view.messages))
        return view;
    const QString file = tally_file_name(learner);
    TallyRead read =
        parse_tally(read_text_file(data_file(file), kMaxTallyFileBytes, LinkPolicy::inside(m_data)));
    if (read.state == FileState::Damaged) {
        const auto held = lock(view.messages, kCannotTally);
        if (!held || !read_for_change(file, view.messages, read, kCannotTally))
            read.entries.clear();
    }
    view.entries = read.entries;
    return view;
}

Outcome Store::tally_run(const Learner& learner, bool kaki, const QStringList& asked,
                         const QStringList& missed)
{
    if (QStringList refused; !learner_usable(learner, refused))
        return {false, refused};
    const QString file = tally_file_name(learner);
    Outcome outcome;
    const auto held = lock(outcome.messages, kTallyNotKept);
    TallyRead now;
    if (!held || !read_for_change(file, outcome.messages, now, kTallyNotKept))
        return {false, outcome.messages};
    const QList<TallyEntry> entries = tallied(now.entries, kaki, asked, missed);
    if (entries == now.entries)
        return outcome;
    const WriteError error = write_text_file(data_file(file), tally_text(entries));
    if (error != WriteError::None) {
        outcome.ok = false;
        outcome.messages << write_error_message(error, tally_named(file), kTallyNotKept);
    }
    return outcome;
}

// ---- learners ---------------------------------------------------------------------------

bool Store::read_for_change(QStringList& messages, RosterRead& roster)
{
    const QString path = data_file(QString::fromLatin1(kLearnerListFile));
    roster = parse_roster(read_text_file(path, kMaxLearnerListBytes));
    switch (roster.state) {
    case FileState::Ok:
    case FileState::Missing:
        return true;
    case FileState::Link:
        messages << link_message(roster_named(),
                                 QStringLiteral("このままでは学習者をふやしたり消したりできません。"));
        return false;
    case FileState::Damaged:
        break;
    }
    const QString moved = move_aside(path);
    if (moved.isEmpty()) {
        messages << unmovable_message(roster_named(),
                                      QStringLiteral("このままでは学習者をふやしたり消したりできません。"));
        return false;
    }
    messages << moved_aside_message(roster_named(), moved,
                                    QStringLiteral("学習者のリストは新しくつけはじめます。"));
    roster = {FileState::Missing, {}};
    return true;
}

RosterView Store::read_roster()
{
    const QString path = data_file(QString::fromLatin1(kLearnerListFile));
    RosterView view;
    RosterRead read = parse_roster(read_text_file(path, kMaxLearnerListBytes, LinkPolicy::inside(m_data)));
    if (read.state == FileState::Damaged) {
        const auto held =
            lock(view.messages, QStringLiteral("このままでは学習者をふやしたり消したりできません。"));
        view.can_write = held && read_for_change(view.messages, read);
    } else if (is_symlink(path)) {
        view.can_write = false;
        view.messages << link_message(roster_named(),
                                      QStringLiteral("このままでは学習者をふやしたり消したりできません。"));
    }
    view.names = read.names;
    return view;
}

LearnerOutcome Store::add_learner(const QString& typed)
{
    const QString name = file_form(typed);
    LearnerOutcome outcome;
    if (const QString problem = learner_name_problem(name); !problem.isEmpty()) {
        outcome.kind = LearnerOutcome::Kind::Refused;
        outcome.messages << quoted(name) + QStringLiteral("という名前は使えません。\r") + problem;
        return outcome;
    }
    const auto held = lock(outcome.messages, kLearnerNotAdded);
    RosterRead now;
    if (!held || !read_for_change(outcome.messages, now))
        return outcome;
    outcome.names = now.names;
    if (now.names.contains(name)) {
        outcome.kind = LearnerOutcome::Kind::Duplicate;
        return outcome;
    }
    // A results file already there belongs to this name from an earlier list: it is kept.
    const QString file = results_file_name(name);
    ResultsRead results;
    if (!read_for_change(file, outcome.messages, results))
        return outcome;
    const bool made = results.state == FileState::Missing;
    if (made && write_text_file(data_file(file), empty_results_text()) != WriteError::None) {
        outcome.messages << QStringLiteral("学習者の成績のファイルを作れませんでした。\r") + kLearnerNotAdded;
        return outcome;
    }
    const QStringList names = now.names + QStringList{name};
    const auto text = roster_text(names);
    const WriteError error = text ? write_text_file(data_file(QString::fromLatin1(kLearnerListFile)), *text)
                                  : WriteError::NotCp932;
    if (error != WriteError::None) {
        // The learner was not added: the empty results file made for them goes too.
        if (made)
            remove_file(data_file(file));
        outcome.messages << write_error_message(error, roster_named(), kLearnerNotAdded);
        return outcome;
    }
    outcome.kind = LearnerOutcome::Kind::Done;
    outcome.names = names;
    return outcome;
}

LearnerOutcome Store::delete_learner(const QString& name)
{
    LearnerOutcome outcome;
    const auto held = lock(outcome.messages, kLearnerNotDeleted);
    RosterRead now;
    if (!held || !read_for_change(outcome.messages, now))
        return outcome;
    QStringList names = now.names;
    names.removeAll(name);
    // The list is written first: when it cannot be, nothing is deleted.
    const auto text = roster_text(names);
    const WriteError error = text ? write_text_file(data_file(QString::fromLatin1(kLearnerListFile)), *text)
                                  : WriteError::NotCp932;
    if (error != WriteError::None) {
        outcome.names = now.names;
        outcome.messages << write_error_message(error, roster_named(), kLearnerNotDeleted);
        return outcome;
    }
    outcome.kind = LearnerOutcome::Kind::Done;
    outcome.names = names;
    // A name that cannot be a file name of the folder never had a results file there.
    if (!learner_name_problem(name).isEmpty())
        return outcome;
    const QString file = results_file_name(name);
    if (!remove_file(data_file(file)))
        outcome.messages << results_named(file) + QStringLiteral("を消せませんでした。");
    const QString tally = tally_file_name(name);
    if (!remove_file(data_file(tally)))
        outcome.messages << tally_named(tally) + QStringLiteral("を消せませんでした。");
    return outcome;
}

LearnerOutcome Store::delete_all_learners()
{
    LearnerOutcome outcome;
    const auto held = lock(outcome.messages, kLearnerNotDeleted);
    RosterRead now;
    if (!held || !read_for_change(outcome.messages, now))
        return outcome;
    const WriteError error =
        write_text_file(data_file(QString::fromLatin1(kLearnerListFile)), *roster_text({}));
    if (error != WriteError::None) {
        outcome.names = now.names;
        outcome.messages << write_error_message(error, roster_named(), kLearnerNotDeleted);
        return outcome;
    }
    outcome.kind = LearnerOutcome::Kind::Done;
    QStringList kept;
    for (const QString& name : now.names) {
        if (!learner_name_problem(name).isEmpty())
            continue;
        for (const QString& file : {results_file_name(name), tally_file_name(name)})
            if (!remove_file(data_file(file)))
                kept << file;
    }
    if (!kept.isEmpty())
        outcome.messages << QStringLiteral("消せなかった成績のファイルがあります。\r") + kept.join(u'\r');
    return outcome;
}

} // namespace data
