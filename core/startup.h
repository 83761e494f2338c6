#pragma once

class QApplication;

namespace core {

// Before the QApplication is made: attributes that must be set first.
void set_application_attributes();
// Names, Japanese translations and the substitutes for the Windows typeface names.
void prepare_application(QApplication& application);
// Reads the settings into AppState and opens the title screen.
void start_up();

inline constexpr auto kSoundRight = "seikai.wav";
inline constexpr auto kSoundWrong = "matigai.wav";

} // namespace core
