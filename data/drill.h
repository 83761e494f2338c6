#pragma once
// The runs of the two drills, apart from their windows: the asking order, the problem being
// asked, the marks and the score, and the arithmetic of the span (the part of a sentence
// that the answer stands for).

#include "data/problem_set.h"

#include <QList>
#include <QString>

#include <functional>

namespace data {

// Draws uniformly from [0, 1).
using RandomSource = std::function<double()>;

// The asking order of a run over `count` problems: a permutation of 0 to count − 1. For
// n = count − 1 down to 2, slot n is swapped with slot a = 1 + floor((n − 1) r), never n
// itself, so none of the problems 1 to count − 1 stays in its own slot; then slot 0 is
// swapped with slot a = floor(count r), which leaves problem 0 first when a is 0.
QList<int> ransu(int count, const RandomSource& random);

// The `len` characters of `text` from the 1-based position `pos`: fewer when the text ends
// first, none when `pos` lies past its end.
QString span_of(const QString& text, int pos, int len);
// The sentence with its span replaced by `kanji`.
QString with_span_replaced(const QString& text, int pos, int len, const QString& kanji);

enum class DrillKind { Writing, Reading };

// What a run asks and how it counts: a run over a whole set (what the title screen starts)
// is recorded in the results table; a run over some problems only (the missed ones once
// more, or the kanji a child keeps missing) is practice and never recorded.
struct RunPlan {
    DrillKind kind = DrillKind::Reading;
    QList<Problem> problems;  // asked in the order ransu draws
    bool practice = false;
    // "かく,name" or "よむ,name": the study a recorded run is kept under.
    QString study_label;
    // The problems not right in the run before, once more: the drill says so and how far
    // it has come ("まちがえたもんだい 2/3").
    bool retry = false;

    // A run over the whole of `set`, the file `file_name` ("name.ka3").
    static RunPlan whole_set(DrillKind kind, const ProblemSet& set, const QString& file_name);
    // A practice run of `kind` over `problems`.
    static RunPlan practice_over(DrillKind kind, const QList<Problem>& problems);
    bool operator==(const RunPlan&) const = default;
};

// What a finished run hands back: the problems in the order asked, those missed (marked ×
// in the writing drill, a first check wrong in the reading drill; the kanji tally counts
// these), the right answers, and the other problems that scored nothing (the writing
// drill's left without ○ or ×, or marked ○ after practice).
struct RunResult {
    RunPlan plan;
    QList<Problem> asked;
    QList<Problem> missed;
    int score = 0;
    QList<Problem> unscored;

    // The same drill over every problem not answered right, missed or unscored, in the
    // order they were asked.
    RunPlan retry_plan() const;
    bool operator==(const RunResult&) const = default;
};

// A run of the writing drill. Each problem passes from writing (the child writes) to
// revealed (the model answer is shown) to marked (○ or ×); the next problem starts in
// writing whatever state the last one was left in, and a problem not marked ○ scores nothing:
// it is missed when marked ×, else unscored.
class WritingRun {
public:
    enum class Stage { Writing, Revealed, Marked };

    // The run asks the plan's problems in the order ransu draws.
    WritingRun(const RunPlan& plan, const RandomSource& random);

    int count() const { return int(m_jyunban.size()); }
    const QList<int>& jyunban() const { return m_jyunban; }
    int mondai_no() const { return m_mondai_no; }
    // The problem being asked.
    const Problem& problem() const { return m_plan.problems[m_jyunban[m_mondai_no]]; }
    bool at_last() const { return m_mondai_no >= count() - 1; }
    Stage stage() const { return m_stage; }
    bool rensyu_chu() const { return m_rensyu_chu; }
    bool kotae_mita() const { return m_kotae_mita; }
    int score() const { return m_score; }
    // What the run asked and how it went, so far.
    RunResult result() const;

    void reveal();
    // ○: true when it scores a point (it does not after practice on this problem).
    bool mark_right();
    void mark_wrong();
    void practice() { m_rensyu_chu = true; }
    // To the next problem; false at the last one, where the run ends instead.
    bool next();
    // At the end the child chose to look at the saved answers first.
    void accept_offer() { m_kotae_mita = true; }

private:
    RunPlan m_plan;
    QList<int> m_jyunban;  // positions in the plan's problems, in asking order
    int m_mondai_no = 0;
    Stage m_stage = Stage::Writing;
    bool m_rensyu_chu = false;
    bool m_kotae_mita = false;
    int m_score = 0;
    QList<int> m_missed;  // positions, in asking order
    QList<int> m_scored;  // positions, in asking order
};

// A run of the reading drill. The child types the reading of the kanji shown in the
// sentence; a check marks it and pauses before the next problem; the problem before the
// current one can be redone once at a time, unscored.
class ReadingRun {
public:
    ReadingRun(const RunPlan& plan, const RandomSource& random);

    int count() const { return int(m_jyunban.size()); }
    const QList<int>& jyunban() const { return m_jyunban; }
    int mondai_no() const { return m_mondai_no; }
    const Problem& problem() const { return m_plan.problems[m_jyunban[m_mondai_no]]; }
    int score() const { return m_score; }
    bool tasikame_chu() const { return m_tasikame_chu; }
    bool naosi() const { return m_naosi; }
    bool can_redo() const { return m_can_redo; }
    RunResult result() const;

    // Whether the current problem's span lies inside its sentence (a span of length 0 is
    // allowed: the kanji then stands before character p).
    bool usable() const;
    // The expected reading: the span of the sentence.
    QString reading() const;
    // The sentence as shown: the span replaced by the kanji.
    QString shown_sentence() const;
    const QString& kanji() const { return problem().answer; }
    int pos() const { return problem().pos; }
    int len() const { return problem().len; }

    struct Check {
        bool right = false;
        bool scored = false;  // a first check, not a redo
        int mark = -1;        // the score mark to show for a scored right answer
    };
    // Checks `entry` against the reading, exactly; the pause begins. Ignored (nullopt)
    // during a pause.
    std::optional<Check> check(const QString& entry);
    // The pause is over: on to the next problem (or back to the one before the redo).
    // False when the run is over.
    bool pause_over();
    // Goes back one problem to redo it; false when that is not possible now.
    bool redo();

private:
    RunPlan m_plan;
    QList<int> m_jyunban;
    int m_mondai_no = 0;
    int m_score = 0;
    bool m_tasikame_chu = false;
    bool m_naosi = false;
    bool m_can_redo = false;
    QList<int> m_missed;
};

} // namespace data
