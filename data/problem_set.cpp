#include "data/problem_set.h"

#include "data/data_file.h"

#include <algorithm>

namespace data {

void ProblemSet::clear_slots()
{
    for (int i = 0; i < kProblemSlots; ++i) {
        mondai_text[i].clear();
        mondai_kanji[i].clear();
        mondai_pos[i] = 0;
        mondai_len[i] = 0;
    }
}

void ProblemSet::remove(int index)
{
    const int last = std::clamp<int>(mondai_last, 0, kProblemSlots - 1);
    if (index < 0 || index > last)
        return;
    for (int i = index; i < last; ++i) {
        mondai_text[i] = mondai_text[i + 1];
        mondai_kanji[i] = mondai_kanji[i + 1];
        mondai_pos[i] = mondai_pos[i + 1];
        mondai_len[i] = mondai_len[i + 1];
    }
    mondai_text[last].clear();
    mondai_kanji[last].clear();
    mondai_pos[last] = 0;
    mondai_len[last] = 0;
}

std::optional<ProblemSet> read_problem_set(const QString& path)
{
    const ReadResult file = read_text_file(path, kMaxProblemSetBytes, LinkPolicy::any());
    if (!file)
        return std::nullopt;
    RecordReader reader(file.text);
    const auto count = reader.integer16();
    // A count outside the ten slots would reach past the problems a set can hold.
    if (!count || *count < 0 || *count >= kProblemSlots)
        return std::nullopt;
    ProblemSet set;
    set.mondai_last = *count;
    for (int i = 0; i <= *count; ++i) {
        const auto text = reader.text();
        const auto kanji = text ? reader.text() : std::nullopt;
        const auto pos = kanji ? reader.integer16() : std::nullopt;
        const auto len = pos ? reader.integer16() : std::nullopt;
        if (!len)
            return std::nullopt;
        set.mondai_text[i] = *text;
        set.mondai_kanji[i] = *kanji;
        set.mondai_pos[i] = *pos;
        set.mondai_len[i] = *len;
    }
    return set;
}

std::optional<TextProblem> find_text_problem(const ProblemSet& set)
{
    const int last = std::min<int>(set.mondai_last, kProblemSlots - 1);
    for (int i = 0; i <= last; ++i) {
        if (const auto fault = text_fault(set.mondai_text[i]); fault != TextFault::None)
            return TextProblem{i, false, fault};
        if (const auto fault = text_fault(set.mondai_kanji[i]); fault != TextFault::None)
            return TextProblem{i, true, fault};
    }
    return std::nullopt;
}

std::optional<QString> problem_set_text(const ProblemSet& set)
{
    const int last = set.mondai_last;
    if (last < 0 || last >= kProblemSlots || find_text_problem(set))
        return std::nullopt;
    RecordWriter writer;
    writer.integer(last);
    writer.end_line();
    for (int i = 0; i <= last; ++i) {
        writer.text(set.mondai_text[i]);
        writer.text(set.mondai_kanji[i]);
        writer.integer(set.mondai_pos[i]);
        writer.integer(set.mondai_len[i]);
        writer.end_line();
    }
    return writer.contents();
}

} // namespace data
