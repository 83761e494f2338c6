#pragma once
// A problem set: up to ten problems, each a sentence with the part to be written in kanji in
// kana, its kanji answer, and the 1-based position and the length of that part.
//
// The file (".ka3", and ".kam" from older installations) holds, in the text record form, a
// count line (the index of the last problem, 9 for a full set), then one line per problem:
// "sentence","answer",position,length.

#include "data/text_record.h"

#include <QList>
#include <QString>

#include <optional>

namespace data {

inline constexpr int kProblemSlots = 10;
// Ten short lines: the editor's longest problem (a sentence of ten characters, an answer of
// two) takes 40 bytes, a full set under 500. 64 KiB leaves room for sets made elsewhere
// with sentences a hundred times as long; a larger file is no problem set.
inline constexpr qint64 kMaxProblemSetBytes = 64 * 1024;

struct Problem {
    QString sentence;  // the span in kana
    QString answer;    // the kanji, as the file holds them
    qint16 pos = 0;    // 1-based start of the span
    qint16 len = 0;    // characters of the span
    bool operator==(const Problem&) const = default;
};

struct ProblemSet {
    QList<Problem> problems;
    // A full set holds ten problems: only such a set can be asked in a run or saved.
    bool full() const { return problems.size() == kProblemSlots; }
    bool operator==(const ProblemSet&) const = default;
};

// Reads the set at `path`. Fails on a file that cannot be opened or is not code page 932, a
// count line that is not a number from 0 to 9, and a file that ends before the promised
// problems. Symbolic links to problem files are followed.
std::optional<ProblemSet> read_problem_set(const QString& path);

// The first text of `problems` that the file cannot keep (a double quote, a line break, a
// character outside code page 932).
struct TextProblem {
    int problem = -1;        // 0-based
    bool in_answer = false;  // in the answer, else in the sentence
    TextFault fault = TextFault::None;
};
std::optional<TextProblem> find_text_problem(const QList<Problem>& problems);

// The file's contents for a set of one to ten problems; nullopt when a text cannot be kept
// or the set holds none or more than ten.
std::optional<QString> problem_set_text(const ProblemSet& set);

} // namespace data
