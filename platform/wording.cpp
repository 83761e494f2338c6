/*
 * Puts what happened to the program's files, and what is wrong with a name, a field or the data
 * folder, into Japanese for the user. told() goes through an outcome's notes and has sentence()
 * word them: named() says which file, consequence() what did not happen, and afterwards() how
 * things go on after a file was kept aside. The texts break their lines with '\r', which the
 * message boxes turn into line feeds. Nothing here changes a file or keeps state; the shared
 * sentences are constants.
 */
#include "platform/wording.h"

#include "data/settings.h"

#include <QDir>
#include <QFileInfo>

namespace platform {
namespace {

using data::Change;
using data::Event;
using data::FileKind;
using data::Note;

QString quoted(const QString& name)
{
    return QStringLiteral("「") + name + QStringLiteral("」");
}

// What a file is called: "成績のファイル「kanji23.dat」".
QString named(const Note& note)
{
    // Problem sets, folders and the per-user settings are shown as paths with the system's
    // separators; the other kinds show `note.file` as it stands. A lock gets its name in quotes
    // and no description.
    switch (note.kind) {
    case FileKind::Results:
        return QStringLiteral("成績のファイル") + quoted(note.file);
    case FileKind::Tally:
        return QStringLiteral("かんじの記録のファイル") + quoted(note.file);
    case FileKind::Roster:
        return QStringLiteral("学習者のリスト") + quoted(note.file);
    case FileKind::Settings:
        return QStringLiteral("設定のファイル") + quoted(note.file);
    case FileKind::Pending:
        return QStringLiteral("記録をまつ成績のファイル") + quoted(note.file);
    case FileKind::ProblemSet:
        return quoted(QDir::toNativeSeparators(note.file));
    case FileKind::Folder:
        return QStringLiteral("フォルダ") + quoted(QDir::toNativeSeparators(note.file));
    case FileKind::Lock:
        return quoted(note.file);
    case FileKind::UserSettings:
        return QStringLiteral("設定のファイル") + quoted(QDir::toNativeSeparators(note.file));
    }
    return quoted(note.file);
}

// Added when the per-user settings were kept aside under another name, since the choice to use the
// results table went with them.
const QString kRecordsLost = QStringLiteral(
    "成績表を使うかどうかの設定も消えたので、成績表は使わないようになっています。\r"
    "成績表を使うときは、はじめの画面のメニュー「成績表の使用について」から「使用する」をえらんでください。");
// The consequence of ReadUserSettings: here the file is still in its place, so the user is told to
// mend or move it and start again.
const QString kRecordsUnread = QStringLiteral(
    "成績表を使うかどうかの設定が読めないので、成績表は使わないようになっています。\r"
    "このファイルをなおすか、ほかの場所に移してから、もう一度起動してください。");
// Shared by the two changes to per-user settings, KeepRecordsFlag and KeepHelps: the new value
// holds until the program ends.
const QString kUserSettingNotKept =
    QStringLiteral("この設定は保存されていないので、つぎに起動したときは、もとの設定にもどります。");

// These three are constants because both consequence() and sentence() use them.
const QString kCannotRecord = QStringLiteral("このままでは成績を記録できません。");
const QString kCannotChangeLearners = QStringLiteral("このままでは学習者をふやしたり消したりできません。");
const QString kSetKept = QStringLiteral("作った問題はそのまま残っています。");

// What a failure means for the user: what did not happen.
QString consequence(Change change, FileKind kind)
{
    // A learner list that cannot be read or written through stops every change of learners.
    switch (change) {
    // A run touches both the results and the tally, so the kind of file that failed decides which
    // loss is told.
    case Change::KeepRun:
        return kind == FileKind::Tally ? QStringLiteral("この回のかんじの記録はつけていません。")
                                       : QStringLiteral("成績は保存されていません。");
    case Change::NameRecord:
        return QStringLiteral("名前と学年は保存されていません。");
    case Change::EraseRecords:
        return kind == FileKind::Tally ? QStringLiteral("かんじの記録は消えていません。")
                                       : QStringLiteral("成績は消えていません。");
    case Change::ReadResults:
        return kCannotRecord;
    case Change::ReadTally:
        return QStringLiteral("このままではかんじの記録をつけられません。");
    case Change::ReadRoster:
        return kCannotChangeLearners;
    case Change::AddLearner:
        // Results here means that the learner's results file stands in the way of recording.
        // sentence() passes Roster instead when that file could not be written, to get the text
        // that no learner was added.
        return kind == FileKind::Results ? kCannotRecord : QStringLiteral("学習者はふえていません。");
    case Change::DeleteLearner:
    case Change::DeleteAllLearners:
        return QStringLiteral("学習者は消えていません。");
    case Change::KeepSettings:
        return QStringLiteral("設定は保存されていません。");
    case Change::SaveSet:
        // Tells what is still there instead of what was lost: the set being made stays in the
        // program.
        return kSetKept;
    case Change::ReadUserSettings:
        return kRecordsUnread;
    case Change::KeepRecordsFlag:
    case Change::KeepHelps:
        return kUserSettingNotKept;
    // Upkeep was not asked for by the user, so there is nothing to report as not done; the empty
    // text makes sentence() leave the line out.
    case Change::Maintain:
        break;
    }
    return {};
}

// What becomes of a file kept aside.
QString afterwards(FileKind kind)
{
    // Just these three are begun anew in words of their own; for other kinds the empty text drops
    // the last line. sentence() handles the per-user settings itself.
    switch (kind) {
    case FileKind::Results:
        return QStringLiteral("成績は新しくつけはじめます。");
    case FileKind::Tally:
        return QStringLiteral("かんじの記録は新しくつけはじめます。");
    case FileKind::Roster:
        return QStringLiteral("学習者のリストは新しくつけはじめます。");
    default:
        return {};
    }
}

// Words one note. It needs the whole outcome, because the change made and the other notes decide
// which consequence fits.
QString sentence(const data::Outcome& outcome, const Note& note)
{
    const Change change = outcome.change;
    // The learner list's own damage stops every change of learners, whatever the change.
    // A run kept among the pending runs is not lost: the note of its keeping says so instead.
    const bool kept_for_later = change == Change::KeepRun && outcome.has(Event::Pending);
    // A new learner's results file that the disk did not take leaves the learner not added.
    const bool new_learners_file = change == Change::AddLearner && note.kind == FileKind::Results
        && (note.event == Event::DiskFull || note.event == Event::ReadOnly);
    // The first match wins. Deleting a learner while the roster is a link tells that learners
    // cannot be added or deleted, not just that this one is still there. A run kept as pending
    // gets no consequence, because its Pending note follows with its own text. Adding a learner on
    // a full disk, with a Results note, asks as Roster and so tells that no learner was added.
    const QString then = (note.kind == FileKind::Roster
                          && (note.event == Event::Link || note.event == Event::Unmovable))
        ? kCannotChangeLearners
        : kept_for_later ? QString()
                         : consequence(change, new_learners_file ? FileKind::Roster : note.kind);
    // Puts the consequence on a line of its own, or nothing when it is empty. Advice on what to do
    // is added outside this call, so that it comes last.
    const auto with = [&then](const QString& text) { return then.isEmpty() ? text : text + u'\r' + then; };
    // A problem set is named by its path, and its failures keep the set being made.
    if (note.kind == FileKind::ProblemSet) {
        // Settled before the switch: apart from a link, whatever went wrong with a set gets the
        // same text with its path.
        if (note.event == Event::Link)
            return named(note) + QStringLiteral("はほかのファイルへのリンクなので、書きこみません。\r") + kSetKept;
        return QStringLiteral("問題を保存できませんでした。\r") + QDir::toNativeSeparators(note.file)
            + QStringLiteral("\r\r") + kSetKept;
    }
    switch (note.event) {
    case Event::MovedAside: {
        // The per-user settings kept aside take the results table's setting with them, unless
        // that is what is being kept now.
        const QString after = note.kind == FileKind::UserSettings
            ? (change == Change::KeepRecordsFlag ? QString() : kRecordsLost)
            : afterwards(note.kind);
        // The consequence `then` is not used here: the file was put aside and work goes on with a
        // new one, which `after` tells. Unreadable results thus give three lines: that they could
        // not be read, the name they are kept under, and that results start afresh.
        return named(note) + QStringLiteral("が読めませんでした。\rこのファイルは") + quoted(note.moved_to)
            + QStringLiteral("という名前でのこしてあります。") + (after.isEmpty() ? QString() : u'\r' + after);
    }
    case Event::Unmovable:
        return with(named(note) + QStringLiteral("が読めません。\rファイルはそのままにしてあります。"));
    case Event::Link:
        return with(named(note) + QStringLiteral("はほかのファイルへのリンクなので、書きこみません。"));
    case Event::NotAFile:
        return with(named(note) + QStringLiteral("の場所にファイルでないものがあるので、書きこみません。"));
    case Event::WriteFailed:
        // The new learner's file does not exist yet, so the text says it could not be made instead
        // of naming it. Roster is passed for the same reason as with a full disk: the learner was
        // not added.
        if (change == Change::AddLearner && note.kind == FileKind::Results)
            return QStringLiteral("学習者の成績のファイルを作れませんでした。\r")
                + consequence(change, FileKind::Roster);
        return with(named(note) + QStringLiteral("に書きこめませんでした。"));
    case Event::DiskFull:
        // Three lines in order: the full disk and the file, what did not happen, and the advice to
        // make room.
        return with(QStringLiteral("ディスクがいっぱいなので、") + named(note) + QStringLiteral("に書きこめませんでした。"))
            + QStringLiteral("\rいらないファイルを消して、ディスクに空きを作ってください。");
    case Event::ReadOnly:
        // The detail "disk" means that the whole disk takes no writing; any other detail is told
        // as a lack of permission.
        return with(named(note)
                    + (note.detail == u"disk" ? QStringLiteral("は書きこみのできないディスクにあるので、")
                                              : QStringLiteral("に書きこむことが許されていないので、"))
                    + QStringLiteral("書きこめませんでした。"))
            + QStringLiteral("\r書きこめるフォルダで使うか、コンピュータの管理者にたのんでください。");
    case Event::NotKeepable:
        // `note.detail` is the text that was refused. The note does not carry the reason, so
        // field_fault() examines the text again; should it find nothing, a default FieldProblem is
        // worded.
        if (note.kind == FileKind::Results)
            return quoted(note.detail) + QStringLiteral("は成績に記録できません。\r")
                + field_fault_text(data::field_fault(note.detail).value_or(data::FieldProblem{}));
        return with(named(note) + QStringLiteral("に書きこめませんでした。"));
    case Event::NotRemoved:
        // Reached for single deletions; told() gathers these notes itself when all learners were
        // deleted.
        return named(note) + QStringLiteral("を消せませんでした。");
    case Event::LockNotAFile: {
        // Splits the path so that folder and name are told apart: "/data/x.lock" gives "/data" and
        // "x.lock".
        const QFileInfo lock(note.file);
        // Used twice below, for what is in the way and for what to delete, so that both name the
        // same thing.
        const QString thing = note.detail == u"link" ? QStringLiteral("ほかのファイルへのリンク")
            : note.detail == u"folder"               ? QStringLiteral("フォルダ")
                                                     : QStringLiteral("ファイルでないもの");
        return with(QStringLiteral("データのフォルダ") + quoted(QDir::toNativeSeparators(lock.path()))
                    + QStringLiteral("に") + quoted(lock.fileName()) + QStringLiteral("という") + thing
                    + QStringLiteral("があるので、書きこめませんでした。"))
            + QStringLiteral("\rこの") + thing + QStringLiteral("を消してください。");
    }
    case Event::LockStuck: {
        // Unlike LockNotAFile, this is a real lock file left over from earlier use, so the user is
        // sent to an administrator if it cannot be deleted.
        const QFileInfo lock(note.file);
        return with(QStringLiteral("データのフォルダ") + quoted(QDir::toNativeSeparators(lock.path()))
                    + QStringLiteral("に、使い終わった") + quoted(lock.fileName())
                    + QStringLiteral("というファイルがのこっていて、消すことができないので、書きこめませんでした。"))
            + QStringLiteral("\rこのファイルを消してください。消せないときは、コンピュータの管理者にたのんでください。");
    }
    case Event::LockBusy:
        // Names no file: nothing is broken, and waiting is the advice.
        return with(QStringLiteral("ほかのウインドウかほかのコンピュータがファイルを使っているので、書きこめませんでした。"))
            + QStringLiteral("\rしばらくしてから、もう一度ためしてください。");
    case Event::NameRefused: {
        const data::NameProblem problem{note.name_fault, note.detail};
        // A name just typed is simply refused. In other changes the name belongs to a learner
        // already there, so the text also says that results cannot be recorded.
        if (change == Change::AddLearner)
            return quoted(note.file) + QStringLiteral("という名前は使えません。\r") + name_fault_text(problem);
        return QStringLiteral("学習者の名前") + quoted(note.file) + QStringLiteral("は使えません。\r")
            + name_fault_text(problem) + u'\r' + kCannotRecord;
    }
    case Event::RecordGone:
        return QStringLiteral("成績はもう消されていたので、名前と学年は記録していません。");
    case Event::Pending:
        // The counterpart of `kept_for_later`: this text takes the place of the consequence left
        // out of the run's other notes.
        return QStringLiteral("この回の成績はとってあるので、書きこめるようになったら記録します。");
    }
    return {};
}

} // namespace

// One text per note, in the order of the notes; an outcome without notes gives an empty list.
QStringList told(const data::Outcome& outcome)
{
    QStringList texts;
    QStringList not_removed;
    for (const Note& note : outcome.notes) {
        // The files that deleting every learner left are told together.
        if (outcome.change == Change::DeleteAllLearners && note.event == Event::NotRemoved) {
            // Two files left over, a.dat and b.dat, give one message of three lines, the heading
            // and the two names, instead of two messages. It comes after the other texts.
            not_removed << note.file;
            continue;
        }
        texts << sentence(outcome, note);
    }
    if (!not_removed.isEmpty())
        texts << QStringLiteral("消せなかった成績のファイルがあります。\r") + not_removed.join(u'\r');
    return texts;
}

QString name_fault_text(const data::NameProblem& problem)
{
    using data::NameFault;
    // No fault gives an empty text. The words speak of the name without repeating it, so that
    // sentence() can put the quoted name in front.
    switch (problem.fault) {
    case NameFault::None:
        break;
    case NameFault::Empty:
        return QStringLiteral("名前がありません。");
    case NameFault::Forbidden:
        return QStringLiteral("/ \\ : * ? \" < > | , の字は名前に使えません。");
    case NameFault::Invisible:
        return QStringLiteral("名前に見えない字がはいっています。");
    case NameFault::DotsOrBlanks:
        return QStringLiteral("「.」や空白だけの名前は使えません。");
    case NameFault::EdgeBlank:
        return QStringLiteral("名前の前や後ろに空白は入れられません。");
    case NameFault::NotCp932:
        // This fault needs the character itself: code page 932, the Japanese Windows encoding,
        // lacks it, and the user could hardly tell which one is meant.
        return quoted(problem.character) + QStringLiteral("の字は使えません。");
    case NameFault::ListFileName:
        return QStringLiteral("この名前は、学習者のリストのファイルと同じ名前になるので使えません。");
    case NameFault::TooLong:
        return QStringLiteral("名前が長すぎます。");
    }
    return {};
}

QString field_fault_text(const data::FieldProblem& problem)
{
    // The same scheme for a text that goes into a results field: no fault gives an empty text, and
    // just a character outside code page 932 is quoted.
    switch (problem.fault) {
    case data::TextFault::None:
        break;
    case data::TextFault::DoubleQuote:
        return QStringLiteral("「\"」の字は使えません。");
    case data::TextFault::LineBreak:
        return QStringLiteral("改行は使えません。");
    case data::TextFault::NotCp932:
        return quoted(problem.character) + QStringLiteral("の字は使えません。");
    }
    return {};
}

// Explains why nothing will be recorded in this session; an empty result means there is no problem
// to tell.
QString nothing_kept_text(data::FolderProblem problem, const QString& program_folder,
                          const QString& user_folder)
{
    // Part of all three messages: learning itself still works.
    const QString nothing_kept = QStringLiteral("学習はできますが、成績や学習者、設定は記録されません。");
    const auto shown = [](const QString& path) { return QDir::toNativeSeparators(path); };
    switch (problem) {
    case data::FolderProblem::None:
        break;
    case data::FolderProblem::NotWritable:
        // Both folders are listed, since neither can be written to.
        return QStringLiteral("成績や設定をしまうフォルダに書きこめません。\r") + shown(program_folder) + u'\r'
            + shown(user_folder) + QStringLiteral("\r\r") + nothing_kept;
    case data::FolderProblem::NoHome:
        // No path is shown: without a home folder there is no user folder to name.
        return QStringLiteral("成績や設定をしまうフォルダが決められません。\r"
                              "このユーザーにはホームフォルダがありません。\r\r")
            + nothing_kept + QStringLiteral("\r記録するには、ホームフォルダのあるユーザーで使ってください。");
    case data::FolderProblem::SeedFailed:
        // Names the user folder alone, the one that could not be made; a full disk is offered as a
        // possible cause, not a certain one.
        return QStringLiteral("成績や設定をしまうフォルダを作れませんでした。\r") + shown(user_folder)
            + QStringLiteral("\rディスクがいっぱいなのかもしれません。\r\r") + nothing_kept
            + QStringLiteral("\rディスクの空きをふやしてから、もう一度起動してください。");
    }
    return {};
}

} // namespace platform
