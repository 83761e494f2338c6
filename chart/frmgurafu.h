#pragma once
// The chart of the results: the points of every record in the results table, oldest to
// newest, one line for the writing drill and one for the reading drill, the latest run
// marked; pointing at a point (or tapping it) tells its date, set and points. Shown modal
// over the results window. It lives in the chart's plugin (see platform/chart_plugin.h) and
// uses nothing of the program but the data it is given.

#include "data/results_chart.h"

#include <QDialog>

class QChartView;
class QLabel;
class QPointF;

class frmgurafu : public QDialog {
    Q_OBJECT
public:
    frmgurafu(const data::ChartData& chart, QWidget* parent = nullptr);

private:
    QChartView* build_chart();
    // Tells the point of the drill `kaki` nearest to `where` (in the chart's values).
    void tell_point(bool kaki, const QPointF& where);

    data::ChartData m_chart;
    QLabel* lblsyousai = nullptr;
};
