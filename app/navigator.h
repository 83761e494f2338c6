#pragma once
// The navigator: the one place that decides which window comes next, and the owner of what
// the program keeps between its windows (the session). Each window is given what it shows
// and says what the child asked for (start a run, back to the title, the run is over, show
// the results); the navigator opens the next main window, then closes the one before, so
// that exactly one main window is open at a time. It records each finished run and does, on
// the store's thread, every change to the data folder that a window asks for.
//
// No window or dialog runs an event loop of its own: the results and learner windows are
// the navigator's, opened over the main window without blocking, and closed before the
// window under them goes. While a message box or a system dialog runs its loop, a press
// that would change the main window (a screen reader's press reaches a button behind a
// modal box) is not taken, so nothing is deleted under a loop that still runs.

#include "data/drill.h"
#include "data/session.h"
#include "data/store.h"
#include "writing/drill_aids.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;
class frmhyosi;
class frmkekka;
class frmtokuten;

namespace data { class StoreWorker; }

class Navigator : public QObject {
    Q_OBJECT
public:
    Navigator(data::StoreWorker& worker, const data::Session& session,
              const writing::AidSources& aids, QObject* parent = nullptr);

    // The first window: the title screen, the one-time word that nothing can be kept when
    // no data folder can be written, and what start-up had to say (`told`).
    void start(const data::Outcome& told = {});
    // What start-up leaves until the first frame is drawn: temporary files of killed writes
    // removed, runs left pending by copies that ended recorded.
    void maintain();

    // A run ended: what a drill hands over when its last problem is done. It is recorded
    // when it should be, and the score screen opens.
    void finish_run(const data::RunResult& result);

    // The main window open now.
    QWidget* current() const { return m_current; }
    const data::Session& session() const { return m_session; }

private:
    void open_title();
    void open_drill(const data::RunPlan& plan);
    std::function<void(const data::RunResult&)> finisher(QWidget* drill);
    void open_editor();
    void open_score(const data::RunResult& result);
    void open_results();
    void open_learners(frmhyosi* title);

    void record(const data::RunResult& result);
    void practise(frmkekka* results, data::DrillKind kind, const QStringList& answers);
    void when_free(const std::function<void()>& next);
    void keep_settings(const data::Settings& settings, std::function<void(const data::Outcome&)> then);
    void keep_user_settings();
    void tell_missing_folder(frmhyosi* title);
    // The folders whose sets the title lists, for the problem folder of the session.
    QStringList listed_folders() const;

    // Messages over the window open now.
    void tell(const data::Outcome& outcome, QWidget* over = nullptr);
    // A press that changes the main window is taken only when no loop of a message box or a
    // system dialog runs; the navigator's own modal window over it is closed first.
    bool can_leave() const;
    void leave(const std::function<void()>& next);
    void keep_modal(QDialog* dialog);
    // Shows `next` and closes the main window before it.
    void replace(QWidget* next);

    data::StoreWorker& m_worker;
    data::Session m_session;
    writing::AidSources m_aids;
    QPointer<QWidget> m_current;
    QPointer<QDialog> m_modal;  // the results or the learner window, over m_current
    std::optional<data::RunResult> m_last_run;

    // The run recorded last: while it waits for the lock the score screen says so, and the
    // results window gives its name and grade to it once kept.
    struct Recorded {
        bool waiting = false;
        std::optional<data::RecordTarget> target;
        std::optional<data::Record> unkept;  // a full table could not keep it
    } m_recorded;
};
