// The problem-set file.
// - Reading for the writing drill and for the reading drill fills the same sentences,
//   positions and lengths, the answers into their own column only, and a successful read
//   has a count from 0 to 9.
// - A set that reads successfully and is saved again reads back to the same state; when it
//   cannot be saved, the save names a text that the file cannot keep.
// - The drills' span arithmetic takes any position and length a set holds: a span inside
//   the sentence has its length, and putting it back in its place gives the sentence.

#include "fuzz/fuzz_target.h"

#include "core/app_state.h"
#include "core/drill.h"
#include "problems/problem_file.h"

#include <QFile>

#include <algorithm>

namespace {

const QString kMark = QStringLiteral("untouched");

bool same_problems(const core::AppState& a, const core::AppState& b)
{
    if (a.mondai_last != b.mondai_last)
        return false;
    for (int i = 0; i <= a.mondai_last; ++i)
        if (a.mondai_text[i] != b.mondai_text[i] || a.mondai_kanji[i] != b.mondai_kanji[i]
            || a.mondai_pos[i] != b.mondai_pos[i] || a.mondai_len[i] != b.mondai_len[i])
            return false;
    return true;
}

QString check(QByteArrayView data)
{
    const QString path = fuzz::work_file(QStringLiteral("input.ka3"));
    fuzz::write_bytes(path, data);

    core::AppState writing;
    writing.mondai_kanji_y.fill(kMark);
    const bool read = problems::read_problem_file(path, true, writing);
    core::AppState reading;
    reading.mondai_kanji.fill(kMark);
    if (problems::read_problem_file(path, false, reading) != read)
        return QStringLiteral("the two drills disagree on whether the file reads");
    const auto untouched = [](const auto& column) {
        return std::all_of(column.begin(), column.end(), [](const QString& s) { return s == kMark; });
    };
    if (!untouched(writing.mondai_kanji_y) || !untouched(reading.mondai_kanji))
        return QStringLiteral("a read filled the other drill's answers");
    if (!read)
        return {};
    if (writing.mondai_last < 0 || writing.mondai_last >= core::kProblemSlots)
        return QStringLiteral("a file read with the count %1").arg(writing.mondai_last);
    reading.mondai_kanji = reading.mondai_kanji_y;
    if (!same_problems(writing, reading))
        return QStringLiteral("the two drills read different problems");

    for (int i = 0; i <= writing.mondai_last; ++i) {
        const QString& text = writing.mondai_text[i];
        const int pos = writing.mondai_pos[i];
        const int len = writing.mondai_len[i];
        const QString span = core::span_of(text, pos, len);
        if (span.size() > std::max(len, 0))
            return QStringLiteral("a span longer than its length");
        if (core::span_inside(text, pos, len)
            && (span.size() != len || core::with_span_replaced(text, pos, len, span) != text))
            return QStringLiteral("a span inside the sentence does not fit back into it");
        core::with_span_replaced(text, pos, len, writing.mondai_kanji[i]);
    }

    const QString saved = fuzz::work_file(QStringLiteral("saved.ka3"));
    QFile::remove(saved);
    const problems::SaveResult result = problems::save_problem_file(saved, writing);
    if (result.kind == problems::SaveResult::Kind::WriteFailed)
        return QStringLiteral("saving a set that was read failed to write");
    if (result.kind == problems::SaveResult::Kind::BadText) {
        if (QFile::exists(saved))
            return QStringLiteral("a refused save left a file");
        if (result.problem < 0 || result.problem > writing.mondai_last)
            return QStringLiteral("a refused save names no problem of the set");
        const QString& bad = result.in_answer ? writing.mondai_kanji[result.problem]
                                              : writing.mondai_text[result.problem];
        if (core::text_fault(bad) == core::TextFault::None || core::text_fault(bad) != result.fault)
            return QStringLiteral("a refused save names a text that can be kept");
        return {};
    }
    core::AppState back;
    if (!problems::read_problem_file(saved, true, back))
        return QStringLiteral("a saved set does not read back");
    if (!same_problems(writing, back))
        return QStringLiteral("a saved set reads back different");
    return {};
}

} // namespace

KANJI_FUZZ_TARGET(problem_file, check)
