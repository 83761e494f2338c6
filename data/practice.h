#pragma once
// The practice run over the kanji a child keeps missing: problems with those answers, found
// in the problem sets on this computer, gathered into one set of their own.

#include "data/problem_set.h"

#include <QStringList>

namespace data {

inline constexpr int kPracticeProblems = kProblemSlots;

// One problem for each of the first ten of `answers` that some set in `folders` holds (the
// ".ka3" and ".kam" files, each folder in name order, the folders in the order given), in
// the order of `answers`; fewer problems when fewer are found, none when no set holds any.
// A problem whose span lies inside its sentence is taken before one whose span does not, so
// that the reading drill can ask it too.
QList<Problem> practice_problems(const QStringList& answers, const QStringList& folders);

} // namespace data
