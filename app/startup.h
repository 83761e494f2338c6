#pragma once
// Start-up: the application's settings that must come before its first window, the shared
// state read from the settings, and the first window.

#include "data/session.h"
#include "writing/drill_aids.h"

#include <functional>
#include "writing/drill_aids.h"

class QApplication;

namespace data { class Store; }

namespace app {

// The program's component id: the name of its desktop entry, icon and AppStream description.
inline constexpr auto kDesktopFileName = "org.kanjidrill.kanji3";

// Before the QApplication is made: attributes that must be set first.
void set_application_attributes();
// Names, Japanese translations and the substitutes for the Windows typeface names.
void prepare_application(QApplication& application);
// The session as start-up finds it: the settings file, the per-user flag of the results
// table and the writing drill's helps; the sounds are told where their files are. What
// became of a damaged per-user settings file goes into `told`, to be said once.
data::Session read_session(const data::Store& store, data::Outcome& told);
// The same where nothing is told at start (the benchmark, tests of other things).
inline data::Session read_session(const data::Store& store)
{
    data::Outcome ignored;
    return read_session(store, ignored);
}
// Where the writing drill finds its helps: the handwriting model and the stroke-order table
// in the program folder.
writing::AidSources aid_sources(const data::Store& store);
// Once the first window has painted its first frame, `then` runs, after the sounds are
// readied in their own thread.
void after_first_frame(std::function<void()> then);

} // namespace app
