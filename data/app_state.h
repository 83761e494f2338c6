#pragma once
// The one record of state that every window of the program shares: what the next run asks
// and how, the run's score, the chosen learner, and the settings read at start-up. Windows
// read and change it directly; what must outlast the program is written to files through
// the data store.

#include "data/problem_set.h"
#include "data/settings.h"

#include <QList>
#include <QString>

namespace data {

struct AppState {
    bool kaki_mode = false;     // the next run is a writing drill (else a reading drill)
    bool sound_on = false;      // play the right and wrong sounds in the writing drill
    bool use_records = false;   // the results table is in use

    ProblemSet problems;        // the set loaded for a run, or being made in the editor

    qint16 score = 0;           // right answers of the current run
    // The problems the next run asks, as indices into `problems`: empty for a run over the
    // whole set, which is recorded; a practice run (the missed problems once more, or the
    // kanji a child keeps missing) asks just these and is never recorded.
    QList<int> run_problems;
    // The run that ended last: the problems it asked, in asking order, and those it missed
    // (marked × in the writing drill, a first check wrong in the reading drill).
    QList<int> run_asked;
    QList<int> run_missed;
    QString study_label;        // "かく,name" or "よむ,name": what the run studied
    qint16 pen_width = 0;       // 0 to 4, thinnest to thickest line on the writing board
    bool learner_chosen = false;
    QString learner_name;       // the named learner whose results file is used

    QString mondai_folder;      // the problem folder, or "app_path" for the default one
    QString font_name;          // typeface of the drills' problem and answer text
    bool font_bold = false;
    bool font_italic = false;

    bool practice_run() const { return !run_problems.isEmpty(); }
    // The problems the next run asks: run_problems, or all ten of the set.
    QList<int> next_run_problems() const;

    // The four fields that the settings file keeps.
    Settings settings() const { return {mondai_folder, font_name, font_bold, font_italic}; }
    void set_settings(const Settings& settings)
    {
        mondai_folder = settings.mondai_folder;
        font_name = settings.font_name;
        font_bold = settings.font_bold;
        font_italic = settings.font_italic;
    }
};

// The process-wide instance.
AppState& app_state();

} // namespace data
