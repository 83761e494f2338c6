#pragma once
// The one record of state that every window of the program shares.

#include <QString>

#include <array>

namespace core {

inline constexpr int kProblemSlots = 10;

struct AppState {
    bool kaki_mode = false;     // the next run is a writing drill (else a reading drill)
    bool sound_on = false;      // play the right and wrong sounds
    bool use_records = false;   // the results table is in use

    qint16 mondai_last = 0;     // index of the last problem of the loaded set
    std::array<QString, kProblemSlots> mondai_text;    // sentences, the span in kana
    std::array<QString, kProblemSlots> mondai_kanji;   // answers (writing drill, editor)
    std::array<QString, kProblemSlots> mondai_kanji_y; // answers loaded for a reading drill
    std::array<qint16, kProblemSlots> mondai_pos{};    // 1-based start of the span
    std::array<qint16, kProblemSlots> mondai_len{};    // characters of the span
    std::array<QString, kProblemSlots> mondai_text_y;  // sentences as the reading drill shows them

    qint16 score = 0;           // right answers of the current run
    QString study_label;        // "かく,name" or "よむ,name"
    qint16 pen_width = 0;       // 0 to 4, thinnest to thickest
    bool record_pending = false;
    bool learner_chosen = false;
    QString learner_name;

    QString mondai_folder;      // the problem folder, or "app_path" for the program's folder
    QString font_name;          // typeface of the drills' problem and answer text
    bool font_bold = false;
    bool font_italic = false;
};

// The process-wide instance.
AppState& app_state();

} // namespace core
