#pragma once
// The kanji tally: for one learner ("k3" + name + ".kan") or for everyone ("kanji23.kan"),
// how often each answer was asked and missed in the recorded runs of the writing and the
// reading drill. It lives beside the results file of the same learner and goes with it.
//
// Layout, in the text record form: the number of answers on the first line, then one line
// per answer, in the order they were first asked:
//   "answer",kaki_asked,kaki_missed,yomi_asked,yomi_missed
// The answer is a problem's answer exactly as the set file holds it (the kanji).

#include "data/data_file.h"
#include "data/results.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace data {

inline constexpr auto kSharedTallyFile = "kanji23.kan";
// One line per answer ever asked, about 30 bytes: the 440 kanji of the first three years
// and a family's own answers make a few thousand lines, under 100 KB. 4 MiB holds 40,000
// answers of ten characters with every count at its largest.
inline constexpr qint64 kMaxTallyFileBytes = 4 * 1024 * 1024;

struct TallyEntry {
    QString answer;
    int kaki_asked = 0;
    int kaki_missed = 0;
    int yomi_asked = 0;
    int yomi_missed = 0;

    int asked() const { return kaki_asked + yomi_asked; }
    int missed() const { return kaki_missed + yomi_missed; }
    bool operator==(const TallyEntry&) const = default;
};

// "k3" + name + ".kan" for a learner, "kanji23.kan" for everyone.
QString tally_file_name(const Learner& learner);

struct TallyRead {
    FileState state = FileState::Missing;
    QList<TallyEntry> entries;  // none unless the file was read whole
};

// A missing file is an empty tally. Anything else than the layout above, exactly, is
// Damaged: a count that is not a number, a line that does not hold one quoted answer and
// four counts, a count below zero or too large, more missed than asked, an empty answer, an
// answer twice, fewer or more lines than the count.
TallyRead parse_tally(const ReadResult& file);
QString tally_text(const QList<TallyEntry>& entries);

// The tally after one run of the drill `kaki` (writing, else reading) that asked the answers
// `asked` and missed the answers `missed` (each once per problem), taken in their file form
// (see file_form). Empty answers and answers that the file cannot keep are left out.
QList<TallyEntry> tallied(QList<TallyEntry> entries, bool kaki, const QStringList& asked,
                          const QStringList& missed);

// The answers missed at least once, most missed first; between equals, the one missed in the
// larger share of its askings, then the one tallied first.
QList<TallyEntry> weak_kanji(const QList<TallyEntry>& entries);

} // namespace data
