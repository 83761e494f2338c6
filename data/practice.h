#pragma once
// The practice run over the kanji a child keeps missing: problems with those answers, found
// in the problem sets on this computer, gathered into one set of their own.

#include "data/problem_set.h"

#include <QStringList>

namespace data {

inline constexpr int kPracticeProblems = kProblemSlots;

// A set of one problem for each of the first ten of `answers` that some set in `folders`
// holds (the ".ka3" and ".kam" files, each folder in name order, the folders in the order
// given), in the order of `answers`; fewer problems when fewer are found, none when no set
// holds any. A problem whose span lies inside its sentence is taken before one whose span
// does not, so that the reading drill can ask it too. The set's mondai_last is the index of
// its last problem (-1 when there is none).
ProblemSet practice_set(const QStringList& answers, const QStringList& folders);

// The problems of a set, as indices: 0 to mondai_last.
QList<int> problems_of(const ProblemSet& set);

} // namespace data
