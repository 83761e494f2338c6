/*
 * Sorts the records of a results table into two series of points in a single pass. A record needs
 * both a drill word at the start of its study content and points that points_of can read to be
 * added to a series.
 */
#include "data/results_chart.h"

namespace data {
namespace {

std::optional<int> points_of(const QString& field)
{
    if (!field.endsWith(u'点'))
        return std::nullopt;
    const QStringView digits = QStringView(field).chopped(1);
    // At most three digits, so toInt cannot overflow; "100" passes, "101" fails the range test
    // below.
    if (digits.isEmpty() || digits.size() > 3)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int points = digits.toInt();
    if (points > 100)
        return std::nullopt;
    return points;
}

} // namespace

ChartData chart_data(const QList<Record>& records)
{
    ChartData chart;
    chart.records = int(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        const QString& study = record[kStudy];
        const bool kaki = study.startsWith(QStringLiteral("かく,"));
        const bool yomi = study.startsWith(QStringLiteral("よむ,"));
        const auto points = points_of(record[kPoints]);
        if ((!kaki && !yomi) || !points)
            continue;
        // Both drill words are three characters long with their comma, so mid(3) leaves the set's
        // name. The place comes from the table, not the series: if the second of three records is
        // skipped, the points have kai 1 and 3.
        const ChartPoint point{int(i + 1), *points, record[kDate], study.mid(3)};
        (kaki ? chart.kaki : chart.yomi).append(point);
        if (i == records.size() - 1) {
            chart.latest = point;
            chart.latest_kaki = kaki;
        }
    }
    return chart;
}

} // namespace data
