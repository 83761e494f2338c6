#include "app/navigator.h"

#include "data/app_state.h"
#include "data/practice.h"
#include "data/store.h"
#include "platform/services.h"
#include "problems/frmmondai.h"
#include "reading/frmkanjiy1.h"
#include "records/frmkekka.h"
#include "records/frmtokuten.h"
#include "title/frmhyosi.h"
#include "writing/frmkanjik.h"

#include <optional>
#include <utility>

Navigator::Navigator(data::Store& store, QObject* parent) : QObject(parent), m_store(store) {}

void Navigator::start(const QStringList& told)
{
    open_title();
    if (!m_store.writable())
        platform::message_box(m_current, m_store.unwritable_message(), QStringLiteral("もじるん"));
    platform::show_messages(m_current, told, QStringLiteral("もじるん"));
}

void Navigator::replace(QWidget* next)
{
    QPointer<QWidget> before = m_current;
    m_current = next;
    next->show();
    // The window before closes next: the keyboard comes here.
    next->activateWindow();
    if (before && before != next)
        before->close();
}

void Navigator::open_title()
{
    auto* title = new frmhyosi(m_store);
    // A run started from the title asks the whole set.
    connect(title, &frmhyosi::start_drill, this, [this] {
        data::app_state().run_problems.clear();
        open_drill();
    });
    connect(title, &frmhyosi::make_problems, this, &Navigator::open_editor);
    connect(title, &frmhyosi::show_results, this, [this, title] {
        const data::AppState& s = data::app_state();
        show_results(title, {s.learner_chosen ? data::Learner(s.learner_name) : std::nullopt, {}, {}});
    });
    replace(title);
    title->report_missing_folder();
}

void Navigator::open_drill()
{
    if (data::app_state().kaki_mode) {
        auto* drill = new frmkanjik;
        connect(drill, &frmkanjik::back_to_title, this, &Navigator::open_title);
        connect(drill, &frmkanjik::finished, this, &Navigator::open_score);
        replace(drill);
    } else {
        auto* drill = new frmkanjiy1;
        connect(drill, &frmkanjiy1::back_to_title, this, &Navigator::open_title);
        connect(drill, &frmkanjiy1::finished, this, &Navigator::open_score);
        replace(drill);
    }
}

void Navigator::open_practice(const data::ProblemSet& set, bool kaki)
{
    data::AppState& s = data::app_state();
    s.kaki_mode = kaki;
    s.problems = set;
    s.run_problems = data::problems_of(set);
    open_drill();
}

void Navigator::open_retry()
{
    data::AppState& s = data::app_state();
    s.run_problems = s.run_missed;
    open_drill();
}

void Navigator::open_editor()
{
    auto* editor = new frmmondai(m_store);
    connect(editor, &frmmondai::back_to_title, this, &Navigator::open_title);
    replace(editor);
}

void Navigator::open_score()
{
    auto* score = new frmtokuten(m_store);
    connect(score, &frmtokuten::show_results, this,
            [this, score](const ResultsRequest& request) { show_results(score, request); });
    connect(score, &frmtokuten::again, this, &Navigator::open_drill);
    connect(score, &frmtokuten::another_set, this, &Navigator::open_title);
    connect(score, &frmtokuten::retry_missed, this, &Navigator::open_retry);
    replace(score);
}

// A practice run asked for from the results window starts once the window is closed.
void Navigator::show_results(QWidget* over, const ResultsRequest& request)
{
    std::optional<std::pair<data::ProblemSet, bool>> practice;
    {
        frmkekka results(m_store, request, over);
        connect(&results, &frmkekka::practise, this,
                [&practice](const data::ProblemSet& set, bool kaki) { practice.emplace(set, kaki); });
        results.exec();
    }
    if (practice)
        open_practice(practice->first, practice->second);
}
