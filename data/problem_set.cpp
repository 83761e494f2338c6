/*
 * Reads a problem set from its file and builds the text of one, with the same field order both
 * ways. A set that cannot be read in full gives nullopt, never a shorter set. Before writing,
 * problem_set_text runs find_text_problem, which callers can also use to learn which text is at
 * fault.
 */
#include "data/problem_set.h"

#include "data/data_file.h"

namespace data {

std::optional<ProblemSet> read_problem_set(const QString& path)
{
    const ReadResult file = read_text_file(path, kMaxProblemSetBytes, LinkPolicy::any());
    if (!file)
        return std::nullopt;
    RecordReader reader(file.text);
    // The count line holds the index of the last problem, as older installations wrote it.
    const auto mondai_last = reader.integer16();
    // A count outside the ten slots would reach past the problems a set can hold.
    if (!mondai_last || *mondai_last < 0 || *mondai_last >= kProblemSlots)
        return std::nullopt;
    ProblemSet set;
    // The bound is inclusive because the count line holds an index: 0 means one problem, 9 means
    // ten.
    for (int i = 0; i <= *mondai_last; ++i) {
        const auto sentence = reader.text();
        const auto answer = sentence ? reader.text() : std::nullopt;
        const auto pos = answer ? reader.integer16() : std::nullopt;
        const auto len = pos ? reader.integer16() : std::nullopt;
        // Each read above depends on the one before, so len is present only when all four fields
        // are.
        if (!len)
            return std::nullopt;
        set.problems.append({*sentence, *answer, *pos, *len});
    }
    return set;
}

std::optional<TextProblem> find_text_problem(const QList<Problem>& problems)
{
    // Stops at the first fault, looking at a problem's sentence before its answer; the flag is
    // true when the answer is at fault.
    for (int i = 0; i < problems.size(); ++i) {
        if (const auto fault = text_fault(problems[i].sentence); fault != TextFault::None)
            return TextProblem{i, false, fault};
        if (const auto fault = text_fault(problems[i].answer); fault != TextFault::None)
            return TextProblem{i, true, fault};
    }
    return std::nullopt;
}

std::optional<QString> problem_set_text(const ProblemSet& set)
{
    const qsizetype count = set.problems.size();
    // An empty set is refused because its last index would be -1, which read_problem_set rejects.
    if (count < 1 || count > kProblemSlots || find_text_problem(set.problems))
        return std::nullopt;
    RecordWriter writer;
    const qsizetype mondai_last = count - 1;
    writer.integer(mondai_last);
    writer.end_line();
    for (const Problem& problem : set.problems) {
        writer.text(problem.sentence);
        writer.text(problem.answer);
        writer.integer(problem.pos);
        writer.integer(problem.len);
        writer.end_line();
    }
    return writer.contents();
}

} // namespace data
