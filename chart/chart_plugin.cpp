// The chart's plugin: the one piece of the program that links Qt Charts, loaded on the first
// chart shown (platform/chart_plugin.h).

#include "chart/frmgurafu.h"
#include "platform/chart_plugin.h"

#include <QObject>

class ChartPlugin : public QObject, public platform::ChartWindows {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KANJI_CHART_WINDOWS_IID)
    Q_INTERFACES(platform::ChartWindows)
public:
    QDialog* make_chart_window(QWidget* parent, const data::ChartData& chart) override
    {
        return new frmgurafu(chart, parent);
    }
};

#include "chart_plugin.moc"
