#pragma once
// The chart of the results is drawn with Qt Charts. So that start-up never loads that
// library and the OpenGL libraries it pulls in, the chart's window lives in a plugin of its
// own beside the program ("kanji3_chart.so" in the program's folder), loaded on the first
// chart shown; the program itself links nothing of Qt Charts.

#include "data/results_chart.h"
#include "platform/plugins.h"

#include <QString>
#include <QtPlugin>

class QDialog;
class QWidget;

namespace platform {

class ChartWindows {
public:
    virtual ~ChartWindows() = default;
    // The window "せいせきのグラフ" over `parent`, drawing `chart`; the caller shows it
    // modal and deletes it.
    virtual QDialog* make_chart_window(QWidget* parent, const data::ChartData& chart) = 0;
};

inline constexpr auto kChartPluginFile = "kanji3_chart.so";

// The plugin's file, in the plugin folder (platform/plugins.h).
QString chart_plugin_path();
// The plugin's windows, loaded on the first call; nullptr when it is missing or cannot be
// loaded, and then `error` says why.
ChartWindows* chart_windows(QString* error = nullptr);

} // namespace platform

#define KANJI_CHART_WINDOWS_IID "jp.kanji3.ChartWindows/1"
Q_DECLARE_INTERFACE(platform::ChartWindows, KANJI_CHART_WINDOWS_IID)
