#pragma once
// What the chart of the results shows: the points of every record of a results table,
// oldest first, one line for the writing drill and one for the reading drill.

#include "data/results.h"

#include <QList>
#include <QString>

#include <optional>

namespace data {

struct ChartPoint {
    int kai = 0;     // the record's place in the table, 1 for the oldest ("1回目")
    int points = 0;  // 0 to 100
    QString date;
    QString set;     // the study content after the drill's word: the set's name
};

struct ChartData {
    QList<ChartPoint> kaki;  // the records of the writing drill ("かく,…"), oldest first
    QList<ChartPoint> yomi;  // the records of the reading drill ("よむ,…")
    int records = 0;         // the records in the table, charted or not
    // The latest record of the table, when it is charted, and which line it is on.
    std::optional<ChartPoint> latest;
    bool latest_kaki = false;

    bool empty() const { return kaki.isEmpty() && yomi.isEmpty(); }
};

// A record is charted when its study content starts with "かく," or "よむ," and its points
// are a number of 0 to 100 followed by "点", as a run records them; others (edited by hand)
// keep their place in the count but draw no point.
ChartData chart_data(const QList<Record>& records);

// What a point says when it is pointed at: its date, its set and its points, one a line.
// Inline, so that the chart's plugin, which links none of the program's libraries, has it.
inline QString point_caption(const ChartPoint& point)
{
    return point.date + u'\n' + point.set + u'\n' + QString::number(point.points) + u'点';
}

} // namespace data
