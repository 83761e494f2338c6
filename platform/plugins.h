#pragma once
// The program's own plugins live in its folder beside the executable: each one the only
// library that links a part of Qt the first frame does not need (the sounds, the chart), so
// that start-up never maps it.

#include <QString>

namespace platform {

// The folder the plugins are loaded from: the executable's own unless set (by tests).
void set_plugin_folder(const QString& folder);
// The plugin file `file_name` in that folder.
QString plugin_path(const char* file_name);

} // namespace platform
