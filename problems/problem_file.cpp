/*
 * Moves a problem set between a file and the parallel mondai_ arrays of an AppState, where one
 * index picks a problem's sentence, answer, position and length. Reading takes the fields in the
 * order in which saving puts them, so the two loops must change together. Saving runs the text
 * check before it builds any output.
 */
#include "problems/problem_file.h"

#include "core/data_file.h"
#include "core/text_record.h"
#include "platform/platform.h"

#include <algorithm>

namespace problems {

bool read_problem_file(const QString& path, bool kaki_mode, core::AppState& state)
{
    const core::ReadResult file = core::read_text_file(path);
    if (!file)
        return false;
    core::RecordReader reader(file.text);
    const auto count = reader.integer16();
    if (!count)
        return false;
    // A count outside the ten slots is not kept: a later step through the problems by
    // mondai_last would run past the arrays.
    if (*count < 0 || *count >= core::kProblemSlots)
        return false;
    // The count is the last index, so 9 means ten problems and the loop includes it. It is stored
    // before the problems are read: with a count of 4 and a file ending in the third problem,
    // mondai_last stays 4 while slots 3 and 4 keep their earlier contents.
    state.mondai_last = *count;
    for (int i = 0; i <= *count; ++i) {
        const auto text = reader.text();
        if (!text)
            return false;
        state.mondai_text[i] = *text;
        const auto kanji = reader.text();
        if (!kanji)
            return false;
        (kaki_mode ? state.mondai_kanji : state.mondai_kanji_y)[i] = *kanji;
        const auto pos = reader.integer16();
        if (!pos)
            return false;
        state.mondai_pos[i] = *pos;
        const auto len = reader.integer16();
        if (!len)
            return false;
        state.mondai_len[i] = *len;
    }
    return true;
}

bool load_problem_file(QWidget* parent, const QString& path, bool kaki_mode)
{
    if (read_problem_file(path, kaki_mode, core::app_state()))
        return true;
    platform::message_box(parent, kLoadErrorText, kLoadErrorTitle);
    return false;
}

SaveResult check_problem_texts(const core::AppState& state)
{
    // Clamped so that the check can be called on its own with a mondai_last past the slots; a
    // negative one checks nothing and gives Saved.
    const int last = std::min<int>(state.mondai_last, core::kProblemSlots - 1);
    for (int i = 0; i <= last; ++i) {
        if (const auto fault = core::text_fault(state.mondai_text[i]); fault != core::TextFault::None)
            return {SaveResult::Kind::BadText, i, false, fault};
        if (const auto fault = core::text_fault(state.mondai_kanji[i]); fault != core::TextFault::None)
            return {SaveResult::Kind::BadText, i, true, fault};
    }
    return {};
}

SaveResult save_problem_file(const QString& path, const core::AppState& state)
{
    const int last = state.mondai_last;
    // Unlike the check, saving refuses an index outside the slots instead of clamping it.
    if (last < 0 || last >= core::kProblemSlots)
        return {SaveResult::Kind::WriteFailed};
    if (const SaveResult texts = check_problem_texts(state); !texts)
        return texts;
    core::RecordWriter writer;
    writer.integer(last);
    writer.end_line();
    for (int i = 0; i <= last; ++i) {
        writer.text(state.mondai_text[i]);
        writer.text(state.mondai_kanji[i]);
        writer.integer(state.mondai_pos[i]);
        writer.integer(state.mondai_len[i]);
        writer.end_line();
    }
    if (core::write_text_file(path, writer.contents()) != core::WriteError::None)
        return {SaveResult::Kind::WriteFailed};
    return {};
}

} // namespace problems
