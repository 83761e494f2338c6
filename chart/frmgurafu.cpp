/*
 * Builds the results dialog in the constructor from its own copy of the chart data: a notice when
 * there are no results, otherwise a chart with one line for each drill that has records and a star
 * on the latest run. A detail label and the closing button stand beneath. Hover and click signals
 * from the series lead to tell_point, which looks the record up in the same copy and writes its
 * caption to the label and, while the dialog is visible, to a tooltip.
 */
#include "chart/frmgurafu.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace {

// The two drills' colours, apart for every kind of colour vision: orange and blue.
const QColor kKakiColour(230, 97, 0);
const QColor kYomiColour(0, 90, 200);
const QColor kLatestColour(255, 210, 0);

const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kHint = QStringLiteral("点に マウスを のせるか、点を タッチすると、日にちと もんだいと 点が 出ます。");

constexpr qreal kPointSize = 11;
constexpr qreal kLatestSize = 26;

// Ticks along the bottom every 1, 5 or 10 runs, so that their labels never crowd.
int tick_step(int records)
{
    // 20 runs get a label each, 21 runs get four (5, 10, 15, 20) and 51 runs get five (10 to 50).
    return records <= 20 ? 1 : records <= 50 ? 5 : 10;
}

} // namespace

frmgurafu::frmgurafu(const data::ChartData& chart, QWidget* parent)
    : QDialog(parent), m_chart(chart)
{
    setObjectName(QStringLiteral("frmgurafu"));
    setWindowTitle(QStringLiteral("せいせきのグラフ"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setFont(QFont(kGothic, 10));

    auto* layout = new QVBoxLayout(this);
    if (m_chart.empty()) {
        auto* lblnasi = new QLabel(QStringLiteral("まだ せいせきが ありません。"), this);
        lblnasi->setObjectName(QStringLiteral("lblnasi"));
        lblnasi->setAlignment(Qt::AlignCenter);
        lblnasi->setFont(QFont(kGothic, 16));
        layout->addWidget(lblnasi, 1);
    } else {
        // The handlers connected in here write to lblsyousai, which is created only further down;
        // they run on mouse events, so after the constructor has finished.
        layout->addWidget(build_chart(), 1);
    }

    auto* row = new QHBoxLayout;
    // Made even without results, when it stays blank: its stretch keeps the closing button at the
    // right.
    lblsyousai = new QLabel(m_chart.empty() ? QString() : kHint, this);
    lblsyousai->setObjectName(QStringLiteral("lblsyousai"));
    lblsyousai->setWordWrap(true);
    row->addWidget(lblsyousai, 1);
    auto* cmdtojiru = new QPushButton(QStringLiteral("とじる"), this);
    cmdtojiru->setObjectName(QStringLiteral("cmdtojiru"));
    cmdtojiru->setDefault(true);
    connect(cmdtojiru, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(cmdtojiru);
    layout->addLayout(row);

    setMinimumSize(360, 260);
    resize(720, 480);
}

// The axes and series are children of the chart, the view takes ownership of the chart, and the
// dialog is the view's parent, so closing down needs no deletes here.
QChartView* frmgurafu::build_chart()
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setFont(QFont(kGothic, 10));
    chart->legend()->setFont(QFont(kGothic, 11));
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto* across = new QValueAxis(chart);
    across->setObjectName(QStringLiteral("axis_kai"));
    across->setTitleText(QStringLiteral("回目"));
    across->setLabelFormat(QStringLiteral("%d"));
    // Half a run of room at each side keeps the first and last points off the edges, and gives a
    // single record a range with some width, 0.5 to 1.5.
    across->setRange(0.5, m_chart.records + 0.5);
    const int step = tick_step(m_chart.records);
    across->setTickType(QValueAxis::TicksDynamic);
    // Ticks are counted from the anchor: with 30 runs the step is 5, and anchor 0 gives 5, 10 and
    // so on to 30, where anchor 1 would give 1, 6, 11. The tick at 0 itself falls outside the
    // range.
    across->setTickAnchor(step == 1 ? 1 : 0);
    across->setTickInterval(step);
    // The unit on every label up the side ("0点" to "100点"): a title there would stand on
    // its side, and a value axis's label format keeps to Latin-1.
    auto* up = new QCategoryAxis(chart);
    up->setObjectName(QStringLiteral("axis_ten"));
    up->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    up->setStartValue(0);
    // Each label stands at the end value of its category, and those values must rise from one
    // append to the next.
    for (int points = 0; points <= 100; points += 10)
        up->append(QString::number(points) + u'点', points);
    up->setRange(0, 100);
    // attachAxis needs the axis and the series to be in the same chart already, so the axes go in
    // first and add() adds a series before attaching it.
    chart->addAxis(across, Qt::AlignBottom);
    chart->addAxis(up, Qt::AlignLeft);

    auto add = [&](QXYSeries* series) {
        chart->addSeries(series);
        series->attachAxis(across);
        series->attachAxis(up);
    };
    const struct {
        bool kaki;
        const char* name;
        const char16_t* caption;
        QColor colour;
    } kinds[] = {
        {true, "kaki", u"かく", kKakiColour},
        {false, "yomi", u"よむ", kYomiColour},
    };
    for (const auto& kind : kinds) {
        const QList<data::ChartPoint>& points = kind.kaki ? m_chart.kaki : m_chart.yomi;
        // A drill without records gets neither a line nor a legend entry.
        if (points.isEmpty())
            continue;
        auto* line = new QLineSeries(chart);
        line->setObjectName(QString::fromLatin1(kind.name));
        line->setName(QString::fromUtf16(kind.caption));
        QPen pen(kind.colour, 3);
        line->setPen(pen);
        line->setPointsVisible(true);
        line->setMarkerSize(kPointSize);
        for (const data::ChartPoint& point : points)
            line->append(point.kai, point.points);
        add(line);
        // Captured by value, because `kind` and the array behind it are gone by the time a signal
        // arrives.
        const bool kaki = kind.kaki;
        // The signal also fires between two points of the line, so `where` need not be a record;
        // tell_point picks the nearest one. Leaving the line is ignored, which keeps the last
        // caption in the label.
        connect(line, &QXYSeries::hovered, this, [this, kaki](const QPointF& where, bool on) {
            if (on)
                tell_point(kaki, where);
        });
        connect(line, &QXYSeries::clicked, this, [this, kaki](const QPointF& where) { tell_point(kaki, where); });
    }
    if (m_chart.latest) {
        auto* latest = new QScatterSeries(chart);
        latest->setObjectName(QStringLiteral("latest"));
        latest->setName(QStringLiteral("いちばん あたらしい回"));
        latest->setMarkerShape(QScatterSeries::MarkerShapeStar);
        latest->setMarkerSize(kLatestSize);
        latest->setColor(kLatestColour);
        // The fill is the same for both drills; the border shows which one the latest run belongs
        // to.
        latest->setBorderColor(m_chart.latest_kaki ? kKakiColour : kYomiColour);
        latest->append(m_chart.latest->kai, m_chart.latest->points);
        add(latest);
        const bool kaki = m_chart.latest_kaki;
        // The star is larger than the point it marks, so it answers the mouse itself, with the
        // drill of the latest run.
        connect(latest, &QXYSeries::hovered, this, [this, kaki](const QPointF& where, bool on) {
            if (on)
                tell_point(kaki, where);
        });
        connect(latest, &QXYSeries::clicked, this, [this, kaki](const QPointF& where) { tell_point(kaki, where); });
    }

    auto* view = new QChartView(chart, this);
    view->setObjectName(QStringLiteral("chartview"));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

void frmgurafu::tell_point(bool kaki, const QPointF& where)
{
    const QList<data::ChartPoint>& points = kaki ? m_chart.kaki : m_chart.yomi;
    const data::ChartPoint* nearest = nullptr;
    // Only the distance along the bottom axis counts. For runs 3 and 7, x = 5.2 gives 2.2 against
    // 1.8 and picks 7; at x = 5 the tie keeps 3, the earlier in the list.
    for (const data::ChartPoint& point : points)
        if (!nearest || std::abs(point.kai - where.x()) < std::abs(nearest->kai - where.x()))
            nearest = &point;
    if (!nearest)
        return;
    const QString caption = QString::number(nearest->kai) + QStringLiteral("回目\n")
        + data::point_caption(*nearest);
    // The label takes the caption on one line, with a wide space for each line break; the copy
    // leaves the breaks in place for the tooltip.
    lblsyousai->setText(QString(caption).replace(u'\n', QStringLiteral("　")));
    if (isVisible())
        QToolTip::showText(QCursor::pos(), caption, this);
}
