// The chart of the results, as its plugin draws it: one line for each drill, told apart by
// colour and by a legend in Japanese, the latest run marked, the points told when pointed at
// or tapped, and an empty table said to be empty.

#include "data/results_chart.h"
#include "platform/chart_plugin.h"
#include "tests/support/controls.h"
#include "tests/support/offscreen_main.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <QtTest>

#include <memory>

using testing::child;
using testing::text;
using namespace Qt::StringLiterals;

namespace {

// A dozen records of both drills, as a table holds them, oldest first: every third one of
// the reading drill, the last of the writing drill.
QList<data::Record> dozen()
{
    QList<data::Record> records;
    for (int i = 1; i <= 12; ++i) {
        const bool kaki = i % 3 != 0 || i == 12;
        records.append({u"たろう"_s, QStringLiteral("26/12/%1").arg(i, 2, 10, QChar(u'0')), u"３年"_s,
                        (kaki ? u"かく,"_s : u"よむ,"_s) + QStringLiteral("%1もんだい").arg(i),
                        QString::number(i * 37 % 11 * 10) + u"点"_s});
    }
    return records;
}

QList<QPointF> expected_points(const QList<data::Record>& records, bool kaki)
{
    QList<QPointF> points;
    for (int i = 0; i < records.size(); ++i)
        if (records[i][data::kStudy].startsWith(kaki ? u"かく," : u"よむ,"))
            points << QPointF(i + 1, records[i][data::kPoints].chopped(1).toInt());
    return points;
}

} // namespace

class tst_chart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { platform::set_plugin_folder(QStringLiteral(KANJI_PLUGIN_DIR)); }
    void cleanup() { m_window.reset(); }

    void each_drill_a_line_and_the_latest_marked();
    void a_point_pointed_at_or_tapped_is_told();
    void an_empty_table_says_so();

private:
    QDialog* open(const QList<data::Record>& records)
    {
        QString error;
        platform::ChartWindows* charts = platform::chart_windows(&error);
        if (!charts)
            qFatal("the chart's plugin: %s", qPrintable(error));
        m_window.reset(charts->make_chart_window(nullptr, data::chart_data(records)));
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qFatal("the chart window is not shown");
        return m_window.get();
    }
    QChartView* view() const { return child<QChartView>(m_window.get(), "chartview"); }
    template <class S>
    S* series(const char* name) const
    {
        for (QAbstractSeries* s : view()->chart()->series())
            if (s->objectName() == QLatin1String(name))
                return qobject_cast<S*>(s);
        return nullptr;
    }
    // Where the chart draws `point` of `s`, in the view's viewport.
    QPoint on_screen(QAbstractSeries* s, QPointF point) const
    {
        const QPointF scene = view()->chart()->mapToPosition(point, s);
        return view()->mapFromScene(scene);
    }

    std::unique_ptr<QDialog> m_window;
};

void tst_chart::each_drill_a_line_and_the_latest_marked()
{
    const QList<data::Record> records = dozen();
    QDialog* window = open(records);
    QCOMPARE(window->windowTitle(), u"せいせきのグラフ"_s);
    QVERIFY(window->minimumSize() != window->maximumSize());

    auto* kaki = series<QLineSeries>("kaki");
    auto* yomi = series<QLineSeries>("yomi");
    auto* latest = series<QScatterSeries>("latest");
    QVERIFY(kaki && yomi && latest);
    QCOMPARE(kaki->points(), expected_points(records, true));
    QCOMPARE(yomi->points(), expected_points(records, false));
    QCOMPARE(latest->points(), QList<QPointF>{QPointF(12, 12 * 37 % 11 * 10)});
    QVERIFY(kaki->color() != yomi->color());
    QVERIFY(kaki->pointsVisible() && yomi->pointsVisible());

    // The legend names each line, and the mark of the latest run, in Japanese.
    QStringList legend;
    for (QLegendMarker* marker : view()->chart()->legend()->markers())
        if (marker->isVisible())
            legend << marker->label();
    QCOMPARE(legend, (QStringList{u"かく"_s, u"よむ"_s, u"いちばん あたらしい回"_s}));
    QVERIFY(view()->chart()->legend()->isVisible());

    // 回目 along the bottom over every record, 0 to 100 点 up the side.
    auto* across = qobject_cast<QValueAxis*>(kaki->attachedAxes().value(0));
    auto* up = qobject_cast<QCategoryAxis*>(kaki->attachedAxes().value(1));
    QVERIFY(across && up);
    QCOMPARE(across->alignment(), Qt::AlignBottom);
    QCOMPARE(across->titleText(), u"回目"_s);
    QVERIFY(across->min() < 1 && across->max() >= 12 && across->max() < 13);
    QCOMPARE(up->alignment(), Qt::AlignLeft);
    QCOMPARE(up->categoriesLabels(), (QStringList{u"0点"_s, u"10点"_s, u"20点"_s, u"30点"_s, u"40点"_s, u"50点"_s,
                                                  u"60点"_s, u"70点"_s, u"80点"_s, u"90点"_s, u"100点"_s}));
    QCOMPARE(up->min(), 0.0);
    QCOMPARE(up->max(), 100.0);

    // The latest run of the reading drill is marked on that line.
    QList<data::Record> reading_last = records.mid(0, 9);
    open(reading_last);
    QCOMPARE(series<QScatterSeries>("latest")->points(), QList<QPointF>{QPointF(9, 9 * 37 % 11 * 10)});
}

// The mouse over a point, or a tap on one, tells its place, date, set and points.
void tst_chart::a_point_pointed_at_or_tapped_is_told()
{
    open(dozen());
    QVERIFY(text(m_window.get(), "lblsyousai").contains(u"マウス"_s));
    auto* yomi = series<QLineSeries>("yomi");
    QTest::mouseMove(view()->viewport(), on_screen(yomi, yomi->at(1)));
    QCOMPARE(text(m_window.get(), "lblsyousai"), u"6回目　26/12/06　6もんだい　20点"_s);

    auto* kaki = series<QLineSeries>("kaki");
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, on_screen(kaki, kaki->at(0)));
    QCOMPARE(text(m_window.get(), "lblsyousai"), u"1回目　26/12/01　1もんだい　40点"_s);
}

void tst_chart::an_empty_table_says_so()
{
    QDialog* window = open({});
    QCOMPARE(text(window, "lblnasi"), u"まだ せいせきが ありません。"_s);
    QVERIFY(child(window, "lblnasi")->isVisible());
    QVERIFY(!window->findChild<QChartView*>());
    testing::click(window, "cmdtojiru");
    QVERIFY(!window->isVisible());
}

KANJI_TEST_MAIN(tst_chart, 1024, 768)

#include "tst_chart.moc"
