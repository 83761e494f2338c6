#include "platform/chart_plugin.h"

#include <QCoreApplication>
#include <QPluginLoader>

namespace platform {
QString chart_plugin_path()
{
    return plugin_path(kChartPluginFile);
}

ChartWindows* chart_windows(QString* error)
{
    // Kept loaded for the rest of the program once loaded: its windows' code lives there.
    static QPluginLoader* loader = nullptr;
    static QString loaded_path;
    const QString path = chart_plugin_path();
    if (!loader || loaded_path != path) {
        loader = new QPluginLoader(path, qApp);
        loaded_path = path;
    }
    auto* windows = qobject_cast<ChartWindows*>(loader->instance());
    if (!windows && error)
        *error = loader->isLoaded() ? QStringLiteral("%1 is not the chart's plugin").arg(loader->fileName())
                                    : loader->errorString();
    return windows;
}

} // namespace platform
