#pragma once
// Start-up: the application's settings that must come before its first window, the shared
// state read from the settings, and the first window.

#include <QStringList>

class QApplication;

namespace data { class Store; }

namespace app {

// The program's component id: the name of its desktop entry, icon and AppStream description.
inline constexpr auto kDesktopFileName = "org.kanjidrill.kanji3";

// Before the QApplication is made: attributes that must be set first.
void set_application_attributes();
// Names, Japanese translations and the substitutes for the Windows typeface names.
void prepare_application(QApplication& application);
// Reads the settings file and the per-user flag of the results table into the shared state,
// and tells the sounds where their files are and the writing drill where its handwriting
// model is (both in the program folder). Returns what to tell once the first window is open
// (a damaged per-user settings file and the results table's setting lost with it).
QStringList load_shared_state(data::Store& store);
// Once the first window has painted its first frame: what start-up leaves until then (the
// sounds, readied in their own thread).
void after_first_frame();

} // namespace app
