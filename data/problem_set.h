#pragma once
// A problem set: up to ten problems, each a sentence with the part to be written in kanji in
// kana, its kanji answer, and the 1-based position and the length of that part.
//
// The file (".ka3", and ".kam" from older installations) holds, in the text record form, a
// count line (the index of the last problem, 9 for a full set), then one line per problem:
// "sentence","answer",position,length.

#include "data/text_record.h"

#include <QString>

#include <array>
#include <optional>

namespace data {

inline constexpr int kProblemSlots = 10;
// Ten short lines: the editor's longest problem (a sentence of ten characters, an answer of
// two) takes 40 bytes, a full set under 500. 64 KiB leaves room for sets made elsewhere
// with sentences a hundred times as long; a larger file is no problem set.
inline constexpr qint64 kMaxProblemSetBytes = 64 * 1024;

struct ProblemSet {
    qint16 mondai_last = 0;                           // index of the last problem
    std::array<QString, kProblemSlots> mondai_text;   // sentences, the span in kana
    std::array<QString, kProblemSlots> mondai_kanji;  // answers, as the file holds them
    std::array<qint16, kProblemSlots> mondai_pos{};   // 1-based start of the span
    std::array<qint16, kProblemSlots> mondai_len{};   // characters of the span

    // A full set holds ten problems: only such a set can be asked in a run or saved.
    bool full() const { return mondai_last == kProblemSlots - 1; }
    // Every slot empty: texts empty, numbers 0; mondai_last is left as it is.
    void clear_slots();
    // Moves every problem after `index` up by one place; the slot at mondai_last becomes
    // empty. mondai_last itself is left for the caller, who decides what the set then holds.
    void remove(int index);
    bool operator==(const ProblemSet&) const = default;
};

// Reads the set at `path`. Fails on a file that cannot be opened or is not code page 932, a
// count line that is not a number from 0 to 9, and a file that ends before the promised
// problems. Symbolic links to problem files are followed.
std::optional<ProblemSet> read_problem_set(const QString& path);

// The first text of problems 0 to mondai_last that the file cannot keep (a double quote, a
// line break, a character outside code page 932).
struct TextProblem {
    int problem = -1;        // 0-based
    bool in_answer = false;  // in the answer, else in the sentence
    TextFault fault = TextFault::None;
};
std::optional<TextProblem> find_text_problem(const ProblemSet& set);

// The file's contents for problems 0 to mondai_last; nullopt when a text cannot be kept or
// the count is outside the ten slots.
std::optional<QString> problem_set_text(const ProblemSet& set);

inline const QString kLoadErrorText = QStringLiteral("この問題は読み込めません。");
inline const QString kLoadErrorTitle = QStringLiteral("エラー");

} // namespace data
