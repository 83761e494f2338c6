#pragma once
// What the program keeps while it runs, between its windows: the settings read at start-up,
// the learner whose results are kept, whether the sounds play and whether the results table
// is in use. The navigator owns the one session and hands each window what it shows.

#include "data/results.h"
#include "data/settings.h"

namespace data {

struct Session {
    Settings settings;           // the problem folder and the drills' typeface
    Learner learner;             // the named learner whose results are kept; nullopt: everyone
    bool sound_on = true;        // the right and wrong sounds of the writing drill
    bool use_records = false;    // the results table is in use
    WritingHelps helps;          // the writing drill's helps, kept per user
    ReadingHelps reading_helps;  // the reading drill's, kept per user
    bool missing_folder_told = false;  // the lost problem folder was told of, once a run
};

} // namespace data
