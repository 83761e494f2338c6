#pragma once
// The kanji tally: for one learner ("k3" + name + ".kan") or for everyone ("kanji23.kan"),
// how often each answer was asked and missed in the writing and the reading drill, when it
// was last asked and with what outcome, and when it is next due for review. A practice run
// (the missed problems again, the weak kanji) counts as a recorded run over a whole set
// does: the counts say how often the child met the answer, and an answer leaves the weak
// kanji as soon as the child gets it right. Store::record_run tallies the recorded runs. The
// tally lives beside the results file of the same learner and goes with it.
//
// Layout, in the text record form: the number of answers on the first line, then one line
// per answer, in the order they were first asked:
//   "answer",kaki_asked,kaki_missed,yomi_asked,yomi_missed,"date",right,"date",right,"date",right,"review",step
// for example
//   "湖",3,1,2,0,"26/12/20",#TRUE#,"26/12/17",#FALSE#,"",#FALSE#,"26/12/21",1
// The answer is a problem's answer exactly as the set file holds it (the kanji). Then its
// last three askings, the newest first, each its date (yy/MM/dd, as the results file dates a
// record) and #TRUE# when it was answered right; a place not yet used is "",#FALSE#. Then the
// day it is next due for review ("" before its first dated asking) and its step on the review
// ladder (0 to kReviewLadder's size; see tallied). A line of the first form, which ends after
// the four counts, is read as an answer with no asking dated and no review day, and is
// written in the full form at the next write.

#include "data/data_file.h"
#include "data/results.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <iterator>

namespace data {

inline constexpr auto kSharedTallyFile = "kanji23.kan";
// One line per answer ever asked, about 80 bytes: the 440 kanji of the first three years
// and a family's own answers make a few thousand lines, under 300 KB. 8 MiB holds 40,000
// answers of ten characters with every count at its largest (about 150 bytes a line).
inline constexpr qint64 kMaxTallyFileBytes = 8 * 1024 * 1024;

// The days from a right answer to the next review, by the number of right answers in a row:
// the first one 1 day, the second 3, and so on; from the fifth on, 30 days each time.
inline constexpr int kReviewLadder[] = {1, 3, 7, 14, 30};
inline constexpr int kTopStep = int(std::size(kReviewLadder));
// How many askings each answer keeps, the newest first.
inline constexpr int kKeptAskings = 3;

struct Asking {
    QDate date{};
    bool right = false;
    bool operator==(const Asking&) const = default;
};

struct TallyEntry {
    QString answer;
    int kaki_asked = 0;
    int kaki_missed = 0;
    int yomi_asked = 0;
    int yomi_missed = 0;
    QList<Asking> askings{};  // the last kKeptAskings at most, the newest first
    QDate review{};           // next due; null before the first dated asking
    int step = 0;             // right answers in a row, up to kTopStep; 0 after a miss

    int asked() const { return kaki_asked + yomi_asked; }
    int missed() const { return kaki_missed + yomi_missed; }
    bool operator==(const TallyEntry&) const = default;
};

// Where the child stands with an answer.
enum class LearningState {
    Mada,       // まだ: never asked
    Nigate,     // にがて: missed the last time it was asked
    RensyuChu,  // れんしゅうちゅう: right the last time, not yet learnt
    Oboeta,     // おぼえた: right in its last three askings, on two days or more
};

// The state of `entry` from its askings. An answer counted before askings were dated (read
// from a file of the first form) is にがて when it was ever missed, else れんしゅうちゅう.
LearningState learning_state(const TallyEntry& entry);

// "k3" + name + ".kan" for a learner, "kanji23.kan" for everyone.
QString tally_file_name(const Learner& learner);

struct TallyRead {
    FileState state = FileState::Missing;
    QList<TallyEntry> entries;  // none unless the file was read whole
};

// A missing file is an empty tally. Anything else than the layout above, exactly, is
// Damaged: a count that is not a number, a line that does not hold one quoted answer and
// four counts (and then, in the full form, three askings, a review day and a step), a count
// below zero or too large, more missed than asked, an empty answer, an answer twice, fewer or
// more lines than the count; a date that is not a day in the form yy/MM/dd, an outcome that is
// not a flag, a used place after an unused one or an unused one that is not "",#FALSE#,
// askings not newest first, more dated askings than counted ones or more dated misses than
// counted misses, a review day without an asking or not after the newest one, an asking
// without a review day, a step above kTopStep, a step of 0 after a right answer or above 0
// after a miss.
TallyRead parse_tally(const ReadResult& file);
QString tally_text(const QList<TallyEntry>& entries);

// One run as the tally takes it: its day and its drill (writing, else reading).
struct TallyRun {
    QDate date{};
    bool kaki = false;
};

// The tally after one run, recorded or practice alike, that asked the answers `asked` and
// missed the answers `missed` (each once per problem), taken in their file form (see
// file_form). Empty answers and answers that the file cannot keep are left out; a missed
// answer that `asked` does not hold counts as asked once.
// Each answer of the run counts once per problem in its drill's columns and gains one asking
// dated the run's day: right unless the run missed it. Then the review ladder: a right answer
// climbs a step (up to kTopStep) and is due kReviewLadder[step - 1] days later; a miss goes
// back to step 0 and is due the next day. A run dated before an answer's newest asking (a run
// kept pending while a later one was recorded) takes its place among the askings and leaves
// the step and the review day alone. A run whose day the file cannot write, or whose review
// day it could not, is counted without an asking.
QList<TallyEntry> tallied(QList<TallyEntry> entries, const TallyRun& run, const QStringList& asked,
                          const QStringList& missed);

// The answers in state にがて, most missed first; between equals, the one missed in the
// larger share of its askings, then the one tallied first.
QList<TallyEntry> weak_kanji(const QList<TallyEntry>& entries);

// The answers due for review on `day` (review day on or before it), the longest overdue
// first, between equals in the tally's order; at most `limit` of them.
QList<TallyEntry> due_for_review(const QList<TallyEntry>& entries, QDate day, int limit);

} // namespace data
