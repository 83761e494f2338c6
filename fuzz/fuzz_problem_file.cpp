// The problem-set file.
// - A successful read has one to ten problems.
// - A set that reads successfully and is saved again reads back to the same set; when it
//   cannot be saved, a text of the set is one that the file cannot keep.
// - The drills take any position and length a set holds: a span is never longer than its
//   length, and a reading run over the set prepares every problem without failing.

#include "fuzz/fuzz_target.h"

#include "data/drill.h"
#include "data/problem_set.h"
#include "data/data_file.h"

#include <QFile>

#include <algorithm>

namespace {

QString check(QByteArrayView data)
{
    const QString path = fuzz::work_file(QStringLiteral("input.ka3"));
    fuzz::write_bytes(path, data);
    const auto read = data::read_problem_set(path);
    if (fuzz::read_bytes(path) != data)
        return QStringLiteral("reading changed the file");
    if (!read)
        return {};
    const data::ProblemSet& set = *read;
    if (set.problems.isEmpty() || set.problems.size() > data::kProblemSlots)
        return QStringLiteral("a file read with %1 problems").arg(set.problems.size());

    for (const data::Problem& problem : set.problems) {
        const QString span = data::span_of(problem.sentence, problem.pos, problem.len);
        if (span.size() > std::max<int>(problem.len, 0))
            return QStringLiteral("a span longer than its length");
    }
    if (set.full()) {
        data::ReadingRun run(data::RunPlan::whole_set(data::DrillKind::Reading, set, QStringLiteral("input.ka3")),
                             [] { return 0.0; });
        for (int i = 0; i < run.count(); ++i) {
            if (run.usable() && data::with_span_replaced(run.shown_sentence(), run.pos(),
                                                         int(run.kanji().size()), run.reading())
                                    != run.problem().sentence)
                return QStringLiteral("the reading does not fit back where the kanji stands");
            run.check(run.reading());
            run.pause_over();
        }
    }

    const QString saved = fuzz::work_file(QStringLiteral("saved.ka3"));
    QFile::remove(saved);
    const auto text = data::problem_set_text(set);
    if (!text) {
        const auto bad = data::find_text_problem(set.problems);
        if (!bad || bad->problem < 0 || bad->problem >= set.problems.size())
            return QStringLiteral("a set that cannot be written names no problem of the set");
        return {};
    }
    if (data::write_text_file(saved, *text) != data::WriteError::None)
        return QStringLiteral("saving a set that was read failed to write");
    const auto back = data::read_problem_set(saved);
    if (!back)
        return QStringLiteral("a saved set does not read back");
    if (!(*back == set))
        return QStringLiteral("a saved set reads back different");
    return {};
}

} // namespace

KANJI_FUZZ_TARGET(problem_file, check)
