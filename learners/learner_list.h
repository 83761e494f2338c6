#pragma once
// The learner list "k3siyou.dat" in the program's own folder: the number of names, then one
// name per line in the order the learners were added, all in print form.

#include "core/data_file.h"

#include <QStringList>

namespace learners {

inline constexpr auto kLearnerListFile = "k3siyou.dat";

// The names in list order. A missing list, or one whose count cannot be read, is empty; a
// list with fewer names than its count gives the names it has.
QStringList read_learner_list(const QString& path);

// Replaces the list atomically with `names`. A name that would not read back unquoted (a
// comma, blanks at either end) is written in quotes; when a name can be kept neither way (a
// double quote that would end its quotes, a line break), nothing is written and NotCp932 is
// returned.
core::WriteError write_learner_list(const QString& path, const QStringList& names);

} // namespace learners
