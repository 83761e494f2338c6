/*
 * Opens the main windows one after another, answers what they ask for and keeps the session
 * between them. Signals that change the main window run through leave or when_free and end in
 * replace, which shows the new window before it closes the old. Work on the data folder goes to
 * m_worker.run as a pair of functions: the first gets the Store, the second gets its result and
 * deals with windows and session. Since a result can come after its window has gone, requests
 * either hold a QPointer to test or name that window as the first argument of run.
 */
#include "app/navigator.h"

#include "data/practice.h"
#include "data/store_worker.h"
#include "learners/frmsiyousya.h"
#include "platform/services.h"
#include "platform/wording.h"
#include "problems/frmmondai.h"
#include "reading/frmkanjiy1.h"
#include "records/frmkekka.h"
#include "records/frmtokuten.h"
#include "title/frmhyosi.h"
#include "writing/frmkanjik.h"

#include <QDialog>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

const QString kTitle = QStringLiteral("もじるん");

// Where `target` stands among `records`: its own place when the record there is still the
// one recorded, else the last record that holds the same run; nullopt when it is gone.
std::optional<qsizetype> place_of(const data::RecordTarget& target, const QList<data::Record>& records)
{
    // Without a copy of the record there is nothing to compare the table with, so no place is
    // given even when an index is set.
    if (!target.record)
        return std::nullopt;
    // The bound is tested before the row is read: index 4 in a table of 4 fails here and goes on
    // to the search. The whole record must match, since rows may have moved after the index was
    // noted.
    if (target.index && *target.index < records.size() && records[*target.index] == *target.record)
        return target.index;
    const data::Record& run = *target.record;
    // Searching from the end makes the last of several equal runs win: with matches at rows 1 and
    // 3, the answer is 3. Only name, date, study and points are compared, so a row that differs
    // elsewhere, in its grade for instance, is still found. An empty table starts at -1 and skips
    // the loop.
    for (qsizetype i = records.size() - 1; i >= 0; --i)
        if (records[i][data::kName] == run[data::kName] && records[i][data::kDate] == run[data::kDate]
            && records[i][data::kStudy] == run[data::kStudy] && records[i][data::kPoints] == run[data::kPoints])
            return i;
    return std::nullopt;
}

// Called before the write is queued, so learner and date are fixed at the run's end, however long
// the store takes to get to it.
data::RunRecord run_record(const data::Session& session, const data::RunResult& result)
{
    // One answer for each problem, in the same order and with repeats kept.
    const auto answers = [](const QList<data::Problem>& problems) {
        QStringList answers;
        for (const data::Problem& problem : problems)
            answers << problem.answer;
        return answers;
    };
    // The values are matched to the fields of RunRecord by position, so their order here must
    // follow the order there.
    return {session.learner, platform::short_date(), result.plan.study_label, result.score,
            result.plan.kind == data::DrillKind::Writing, answers(result.asked), answers(result.missed)};
}

} // namespace

// The worker is held by reference and must outlive the navigator; session and aids are copies, so
// later changes to the session stay in here. No window exists until start is called.
Navigator::Navigator(data::StoreWorker& worker, const data::Session& session,
                     const writing::AidSources& aids, QObject* parent)
    : QObject(parent), m_worker(worker), m_session(session), m_aids(aids)
{
}

void Navigator::start(const data::Outcome& told)
{
    // The title comes first because it sets m_current, the window that the messages below are
    // shown over.
    open_title();
    const data::Store& store = m_worker.store();
    if (!store.writable())
        platform::message_box(
            m_current, platform::nothing_kept_text(store.folder_problem(), store.program_folder(), store.user_folder()),
            kTitle);
    tell(told);
}

void Navigator::maintain()
{
    // The outcome is told over whichever main window is open when the answer comes, which may no
    // longer be the title.
    m_worker.run(this, [](data::Store& store, const data::Wait& wait) { return store.maintain(wait); },
                 [this](const data::Outcome& outcome) { tell(outcome); });
}

// ---- leaving a window ---------------------------------------------------------------------

bool Navigator::can_leave() const
{
    // The program's own loop is the first; a message box or a system dialog runs another.
    return QThread::currentThread()->loopLevel() <= 1;
}

void Navigator::leave(const std::function<void()>& next)
{
    // A press refused here is dropped, not put off; what must not be lost goes through when_free
    // instead.
    if (!can_leave())
        return;
    // The modal window is a child of the main window that `next` is about to replace, so it has to
    // go first. Its finished signal clears m_modal through the handler in keep_modal.
    if (m_modal)
        m_modal->close();
    next();
}

// The navigator's modal window is over the main window until it closes (not until it is
// deleted, a moment later): another can be opened as soon as it is gone from the screen.
void Navigator::keep_modal(QDialog* dialog)
{
    // Set before the dialog is shown, so that an answer arriving while messages are told over it
    // already finds the place taken.
    m_modal = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // A late signal from an earlier dialog must not clear the pointer to the one that has
        // followed it.
        if (m_modal == dialog)
            m_modal = nullptr;
    });
}

void Navigator::replace(QWidget* next)
{
    QPointer<QWidget> before = m_current;
    // m_current changes before the window shows, so whatever runs from here on already sees the
    // new window as the current one.
    m_current = next;
    next->show();
    // The window before closes next: the keyboard comes here.
    next->activateWindow();
    // Nothing is closed for the very first window. Closing comes after showing because Qt by
    // default quits the program once its last visible window has closed.
    if (before && before != next)
        before->close();
}

void Navigator::tell(const data::Outcome& outcome, QWidget* over)
{
    // With `over` null, as when a guarded window has gone meanwhile, the messages fall back to the
    // main window.
    platform::show_messages(over ? over : m_current.data(), platform::told(outcome), kTitle);
}

// ---- the title screen ---------------------------------------------------------------------

QStringList Navigator::listed_folders() const
{
    // The token and an unusable folder both give the default folders; a usable folder of the
    // user's own is listed alone, without the defaults. The token is tested first, so it is never
    // tried as a path.
    const QString& folder = m_session.settings.mondai_folder;
    const bool default_folder = folder == QLatin1String(data::kAppPathToken);
    // A stored folder that can no longer be listed gives way to the program's own sets; the
    // setting itself is kept until the user changes it.
    if (default_folder || !data::folder_usable(folder))
        return m_worker.store().default_problem_folders();
    return {folder};
}

void Navigator::tell_missing_folder(frmhyosi* title)
{
    const QString& folder = m_session.settings.mondai_folder;
    // Silent in three cases: the folder is the program's own, it can be used, or its loss has been
    // told already. The last keeps the message from returning each time the title opens.
    if (folder == QLatin1String(data::kAppPathToken) || data::folder_usable(folder)
        || m_session.missing_folder_told)
        return;
    // Set before the box opens, because the box runs its own loop, in which this method could be
    // reached again.
    m_session.missing_folder_told = true;
    platform::message_box(title,
                          QStringLiteral("問題の保存場所が見つかりません。\r") + folder
                              + QStringLiteral("\r\rもじるんのフォルダの問題を表示します。"),
                          QStringLiteral("保存場所の変更について"));
}

void Navigator::open_title()
{
    // Every opening of the title starts again with the sounds on.
    m_session.sound_on = true;
    const data::Store& store = m_worker.store();
    auto* title = new frmhyosi({m_session.use_records, store.program_folder(), store.own_sets_folder()},
                               m_session.settings);
    title->list_sets(listed_folders());
    connect(title, &frmhyosi::start_run, this,
            [this](const data::RunPlan& plan) { leave([this, plan] { open_drill(plan); }); });
    connect(title, &frmhyosi::make_problems, this, [this] { leave([this] { open_editor(); }); });
    // Reached from the title, the results belong to no run just ended: with m_recorded emptied,
    // open_results marks no row, and a name given there goes to RecordTarget::last().
    connect(title, &frmhyosi::show_results, this, [this] {
        m_recorded = {};
        open_results();
    });
    connect(title, &frmhyosi::choose_learner, this, [this, title] { open_learners(title); });
    connect(title, &frmhyosi::sound_chosen, this, [this](bool on) { m_session.sound_on = on; });
    connect(title, &frmhyosi::records_chosen, this, [this, title](bool on) {
        // The session takes the choice before it is written, so it holds for this session even
        // when the write fails. The write is made right here, not through m_worker.
        m_session.use_records = on;
        platform::show_messages(title, platform::told(data::write_records_flag(on)),
                                QStringLiteral("成績表について"));
    });
    connect(title, &frmhyosi::typeface_chosen, this, [this](const platform::FontChoice& choice) {
        // The typeface enters the session at once, and a failed write is only told; the folder
        // below waits for its write to succeed.
        m_session.settings.font_name = choice.name;
        m_session.settings.font_bold = choice.bold;
        m_session.settings.font_italic = choice.italic;
        keep_settings(m_session.settings, [this](const data::Outcome& outcome) { tell(outcome); });
    });
    connect(title, &frmhyosi::folder_chosen, this, [this, title](const QString& folder) {
        // A copy carries the new folder to the store, so the session keeps the old one if the
        // write fails.
        data::Settings settings = m_session.settings;
        settings.mondai_folder = folder;
        const QPointer<frmhyosi> guard(title);
        keep_settings(settings, [this, guard, settings](const data::Outcome& outcome) {
            // Only the folder is taken from the copy: a typeface chosen while the write was
            // waiting would be undone if the whole of `settings` were put back.
            if (outcome.done)
                m_session.settings.mondai_folder = settings.mondai_folder;
            // The title may have closed meanwhile; the session is brought up to date all the same.
            // After a failed write folder_kept receives the settings with the old folder.
            if (guard)
                guard->folder_kept(outcome, m_session.settings);
        });
    });
    // Closing the dialog lists the sets afresh and clears the told flag first, so a folder that is
    // still missing is mentioned once more.
    connect(title, &frmhyosi::folder_dialog_closed, this, [this, title] {
        title->list_sets(listed_folders());
        m_session.missing_folder_told = false;
        tell_missing_folder(title);
    });
    // Shown before the missing folder is told, so that the box has a visible window under it.
    replace(title);
    tell_missing_folder(title);
}

void Navigator::keep_settings(const data::Settings& settings,
                              std::function<void(const data::Outcome&)> then)
{
    // The settings are captured by value: the argument may be m_session.settings itself, which
    // this thread can change before the store's thread gets to the write.
    m_worker.run(
        this,
        [settings](data::Store& store, const data::Wait& wait) { return store.write_settings(settings, wait); },
        std::move(then));
}

void Navigator::keep_user_settings()
{
    // Written on the calling thread, without the worker; the helps already stand in the session,
    // whatever the outcome.
    tell(data::write_writing_helps(m_session.helps));
}

// ---- the learner window -------------------------------------------------------------------

void Navigator::open_learners(frmhyosi* title)
{
    const QPointer<frmhyosi> guard(title);
    m_worker.run(
        this, [](data::Store& store, const data::Wait& wait) { return store.read_roster(wait); },
        [this, guard](const data::RosterView& roster) {
            // The roster comes later than the press, so it is dropped if the title has gone or
            // been replaced, or if a modal window is up. Two quick presses ask for two rosters:
            // the first opens the window, the second finds m_modal set and stops here.
            if (!guard || guard != m_current || m_modal)
                return;
            auto* learners = new frmsiyousya(roster.names, guard);
            learners->setAttribute(Qt::WA_DeleteOnClose);
            keep_modal(learners);
            const QPointer<frmsiyousya> window(learners);
            const auto waiting = [window] {
                if (window)
                    window->waiting();
            };
            // The name is copied into the request, since the store's thread uses it after this
            // signal has returned. The learner window is named as the receiver because the answer
            // is meant for it alone.
            connect(learners, &frmsiyousya::add_asked, this, [this, window, waiting](const QString& name) {
                m_worker.run(
                    window, [name](data::Store& store, const data::Wait& wait) { return store.add_learner(name, wait); },
                    [window](const data::LearnerOutcome& outcome) { window->added(outcome); }, waiting);
            });
            connect(learners, &frmsiyousya::delete_asked, this, [this, window, waiting](const QString& name) {
                m_worker.run(
                    window,
                    [name](data::Store& store, const data::Wait& wait) { return store.delete_learner(name, wait); },
                    [window](const data::LearnerOutcome& outcome) { window->deleted(outcome); }, waiting);
            });
            // The answer goes to the same deleted() as that of a single deletion.
            connect(learners, &frmsiyousya::delete_all_asked, this, [this, window, waiting] {
                m_worker.run(
                    window, [](data::Store& store, const data::Wait& wait) { return store.delete_all_learners(wait); },
                    [window](const data::LearnerOutcome& outcome) { window->deleted(outcome); }, waiting);
            });
            // The session's learner decides whose table open_results reads and whose name
            // run_record puts on the next run.
            connect(learners, &frmsiyousya::chosen, this,
                    [this](const data::Learner& learner) { m_session.learner = learner; });
            // What reading the list had to say is told over it before it shows.
            tell(roster, learners);
            // Telling may run the loop of a message box, in which the window can be destroyed, so
            // it is tested again. open() shows it modally and returns without waiting for it to
            // close.
            if (window)
                window->open();
        });
}

// ---- the drills -------------------------------------------------------------------------

// What a drill's end does: the run is recorded and scored once, even when its end waits for
// a message box to go and the child presses つぎ again meanwhile.
std::function<void(const data::RunResult&)> Navigator::finisher(QWidget* drill)
{
    // Shared, because a std::function can be copied: all copies must see the same flag, or each
    // would let one result through.
    auto finished = std::make_shared<bool>(false);
    const QPointer<QWidget> from(drill);
    return [this, finished, from](const data::RunResult& result) {
        if (*finished)
            return;
        *finished = true;
        // The flag is up before the wait begins, so a second press is ignored during it. When the
        // wait ends the drill must still be the current window; if the child has left it, the run
        // is neither recorded nor scored.
        when_free([this, from, result] {
            if (from && from == m_current)
                finish_run(result);
        });
    };
}

void Navigator::open_drill(const data::RunPlan& plan)
{
    if (plan.kind == data::DrillKind::Writing) {
        auto* drill = new frmkanjik(plan, {m_session.settings, m_session.sound_on, m_session.helps, m_aids});
        connect(drill, &frmkanjik::back_to_title, this, [this] { leave([this] { open_title(); }); });
        // Each drill gets a finisher of its own, and so a fresh flag; running the same plan again
        // is recorded anew.
        connect(drill, &frmkanjik::finished, this, finisher(drill));
        connect(drill, &frmkanjik::helps_changed, this, [this](const data::WritingHelps& helps) {
            m_session.helps = helps;
            keep_user_settings();
        });
        replace(drill);
    } else {
        // Any kind other than Writing comes here. Its helps are kept in a separate field of the
        // session and written by a separate call, so neither drill disturbs the other's.
        auto* drill = new frmkanjiy1(plan, m_session.settings, m_session.reading_helps);
        connect(drill, &frmkanjiy1::back_to_title, this, [this] { leave([this] { open_title(); }); });
        connect(drill, &frmkanjiy1::finished, this, finisher(drill));
        connect(drill, &frmkanjiy1::helps_changed, this, [this](const data::ReadingHelps& helps) {
            m_session.reading_helps = helps;
            tell(data::write_reading_helps(helps));
        });
        replace(drill);
    }
}

void Navigator::open_editor()
{
    auto* editor = new frmmondai({m_session.settings.mondai_folder, m_worker.store().own_sets_folder()});
    connect(editor, &frmmondai::back_to_title, this, [this] { leave([this] { open_title(); }); });
    const QPointer<frmmondai> window(editor);
    connect(editor, &frmmondai::save_asked, this, [this, window](const QString& path, const data::ProblemSet& set) {
        // Path and set are copied for the store's thread, so the editor may go on changing its own
        // while the save is under way.
        m_worker.run(
            window,
            [path, set](data::Store& store, const data::Wait& wait) { return store.save_problem_set(path, set, wait); },
            [window](const data::Outcome& outcome) { window->saved(outcome); });
    });
    replace(editor);
}

// ---- the end of a run -------------------------------------------------------------------

// A run over a whole set is recorded when the results table is in use, before the score
// screen is built; the screen shows at once, whatever the record waits for.
void Navigator::finish_run(const data::RunResult& result)
{
    // Kept for the buttons of the score screen, which start the same plan or the missed problems
    // again.
    m_last_run = result;
    // Emptied for each run, also one that is not recorded; otherwise the results window would
    // point at the row of the run before.
    m_recorded = {};
    if (m_session.use_records && !result.plan.practice)
        record(result);
    open_score(result);
}

void Navigator::record(const data::RunResult& result)
{
    const data::RunRecord run = run_record(m_session, result);
    m_recorded.waiting = false;
    // Three functions are handed over: the write itself, what to do with its outcome, and what to
    // do when it has to wait.
    m_worker.run(
        this, [run](data::Store& store, const data::Wait& wait) { return store.record_run(run, wait); },
        [this](const data::RecordOutcome& outcome) {
            m_recorded.waiting = false;
            // The cast gives null when another window is current, and then only m_recorded holds
            // the state. When the score screen is built later, open_score reads it from there.
            if (auto* score = qobject_cast<frmtokuten*>(m_current.data()))
                score->set_recording(false);
            // A kept run leaves its target, by which open_results finds its row; a full table
            // leaves the record itself, to be shown though it is not in the table. Other kinds
            // leave both empty.
            if (outcome.kind == data::RecordOutcome::Kind::Kept)
                m_recorded.target = outcome.target;
            else if (outcome.kind == data::RecordOutcome::Kind::Full)
                m_recorded.unkept = outcome.record;
            // Told last: a message box may hold this line for long, and by then the screen and
            // m_recorded are already right.
            tell(outcome);
        },
        [this] {
            m_recorded.waiting = true;
            if (auto* score = qobject_cast<frmtokuten*>(m_current.data()))
                score->set_recording(true);
        });
}

void Navigator::open_score(const data::RunResult& result)
{
    // The count is cast because braces refuse the narrowing from Qt's 64-bit size to int. The
    // fourth value says whether there is anything to retry.
    auto* score = new frmtokuten({result.score, int(result.asked.size()), result.plan.practice,
                                  !result.retry_plan().problems.isEmpty(), m_session.use_records});
    // The record may have begun to wait before this screen existed, so the state is fetched once
    // here; later changes come from the functions in record.
    score->set_recording(m_recorded.waiting);
    connect(score, &frmtokuten::show_results, this, &Navigator::open_results);
    connect(score, &frmtokuten::again, this, [this] {
        // m_last_run holds a value here, because finish_run, the one caller of open_score, fills
        // it first.
        leave([this] { open_drill(m_last_run->plan); });
    });
    connect(score, &frmtokuten::another_set, this, [this] { leave([this] { open_title(); }); });
    connect(score, &frmtokuten::retry_missed, this, [this] {
        leave([this] { open_drill(m_last_run->retry_plan()); });
    });
    replace(score);
}

// ---- the results window -----------------------------------------------------------------

// The table as it is on disk once every change asked for before has been made (the run's
// record among them), modal over the window open now.
void Navigator::open_results()
{
    if (m_modal)
        return;
    // A copy that every action of this window uses, so naming, erasing and the tally all concern
    // the learner whose table is shown.
    const data::Learner learner = m_session.learner;
    const QPointer<QWidget> over = m_current;
    m_worker.run(
        this, [learner](data::Store& store, const data::Wait& wait) { return store.read_results(learner, wait); },
        [this, learner, over](const data::ResultsView& view) {
            // The answer is dropped if the main window it was asked from is no longer the current
            // one, or if another modal window came first.
            if (!over || over != m_current || m_modal)
                return;
            ResultsShown shown{learner, view.records, view.can_write, std::nullopt, m_recorded.unkept};
            // The noted index may be out of date, so the place is looked up in the table just
            // read; the window marks no row when the run is not found.
            if (m_recorded.target)
                shown.target = place_of(*m_recorded.target, view.records);
            auto* results = new frmkekka(shown, over);
            results->setAttribute(Qt::WA_DeleteOnClose);
            keep_modal(results);
            // A name goes to the row found, along with the record as just read: for row 12 the
            // target is index 12 plus a copy of records[12]. With no row found it goes to the last
            // record.
            const data::RecordTarget target = shown.target
                ? data::RecordTarget::recorded(*shown.target, view.records[*shown.target])
                : data::RecordTarget::last();
            connect(results, &frmkekka::named, this,
                    [this, learner, target](const QString& name, const QString& grade) {
                        m_worker.run(
                            this,
                            [=](data::Store& store, const data::Wait& wait) {
                                return store.rename_record(learner, target, name, grade, wait);
                            },
                            [this, name, grade](const data::Outcome& outcome) {
                                // The next opening finds the record as it is now named.
                                if (outcome.done && m_recorded.target && m_recorded.target->record) {
                                    (*m_recorded.target->record)[data::kName] = name;
                                    (*m_recorded.target->record)[data::kGrade] = grade;
                                }
                                tell(outcome);
                            });
                    });
            connect(results, &frmkekka::erase_asked, this, [this, learner] {
                // Forgotten as soon as erasing is asked for, so the next opening neither looks for
                // the run's row nor shows a record that could not be kept.
                m_recorded = {};
                m_worker.run(
                    this, [learner](data::Store& store, const data::Wait& wait) { return store.erase_records(learner, wait); },
                    [this](const data::Outcome& outcome) { tell(outcome); });
            });
            const QPointer<frmkekka> window(results);
            connect(results, &frmkekka::weak_kanji_asked, this, [this, learner, window] {
                m_worker.run(
                    window, [learner](data::Store& store, const data::Wait& wait) { return store.read_tally(learner, wait); },
                    [this, window](const data::TallyView& tally) {
                        // A damaged or unreadable tally may bring messages of its own, so these
                        // are told before the kanji are shown.
                        tell(tally, window);
                        window->show_weak_kanji(data::weak_kanji(tally.entries));
                    });
            });
            connect(results, &frmkekka::practise, this,
                    [this, window](data::DrillKind kind, const QStringList& answers) {
                        practise(window, kind, answers);
                    });
            // What reading the table had to say is told over it before it shows.
            const QPointer<frmkekka> told_over(results);
            tell(view, results);
            // Tested again because telling may have run a message box loop, as with the learner
            // window.
            if (told_over)
                told_over->open();
        });
}

// The problems for the weak kanji are looked for in the sets on this computer; once found,
// the results window closes and the practice run starts.
void Navigator::practise(frmkekka* results, data::DrillKind kind, const QStringList& answers)
{
    // The folders are settled here, before the request: the search on the store's thread works
    // from this list and does not use the Store it is given.
    const QStringList folders = m_worker.store().set_folders(m_session.settings.mondai_folder);
    const QPointer<frmkekka> window(results);
    m_worker.run(
        window,
        [answers, folders](data::Store&, const data::Wait&) { return data::practice_problems(answers, folders); },
        [this, window, kind](const QList<data::Problem>& problems) {
            // With nothing to practise the results window stays open and says so; no plan is made.
            if (problems.isEmpty()) {
                window->no_practice_problems();
                return;
            }
            const data::RunPlan plan = data::RunPlan::practice_over(kind, problems);
            // This is an answer, not a press, so it must wait out any message box. The leave
            // inside when_free closes the results window before the drill replaces the main one.
            when_free([this, plan] { open_drill(plan); });
        });
}

// What comes of a run's end or of an answer of the store's thread, not of a press, is never
// dropped: while a message box or a system dialog runs its loop it waits until that is gone.
void Navigator::when_free(const std::function<void()>& next)
{
    if (!can_leave()) {
        // The timer also fires inside the loop of a message box, so this repeats until the box has
        // gone: one closed after 250 ms is noticed at about 300 ms. Giving `this` as context
        // cancels the call if the navigator is destroyed.
        QTimer::singleShot(100, this, [this, next] { when_free(next); });
        return;
    }
    leave(next);
}
