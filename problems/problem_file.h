#pragma once
// The problem-set file: a count line (the index of the last problem, 9 for a full set) and
// one line per problem, "sentence","answer",position,length, in the text record form.

#include "core/app_state.h"
#include "core/text_record.h"

#include <QString>

class QWidget;

namespace problems {

inline const QString kLoadErrorText = QStringLiteral("この問題は読み込めません。");
inline const QString kLoadErrorTitle = QStringLiteral("エラー");

// Reads the set at `path` into `state`: the answers into mondai_kanji when `kaki_mode` is
// true, into mondai_kanji_y otherwise. Fails on a file that cannot be opened or is not code
// page 932, a count line that is not a number from 0 to 9, and a file that ends before the
// promised problems; what was read before the failure stays in `state`.
bool read_problem_file(const QString& path, bool kaki_mode, core::AppState& state);

// read_problem_file into the shared state, telling the user with the load-error message
// when it fails.
bool load_problem_file(QWidget* parent, const QString& path, bool kaki_mode);

struct SaveResult {
    enum class Kind { Saved, BadText, WriteFailed } kind = Kind::Saved;
    int problem = -1;         // the 0-based problem whose text cannot be kept
    bool in_answer = false;   // the fault is in the answer (else in the sentence)
    core::TextFault fault = core::TextFault::None;
    explicit operator bool() const { return kind == Kind::Saved; }
};

// Finds the first text of problems 0 to mondai_last that the file cannot keep (a double
// quote, a line break, a character outside code page 932): Kind::BadText naming it, else
// Kind::Saved.
SaveResult check_problem_texts(const core::AppState& state);

// Writes problems 0 to mondai_last of `state` to `path`, replacing any file there
// atomically. A text that the file cannot keep (a double quote, a line break, a character
// outside code page 932) writes nothing and names the problem.
SaveResult save_problem_file(const QString& path, const core::AppState& state);

} // namespace problems
