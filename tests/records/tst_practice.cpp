// Practice runs, through the windows as a child uses them: the missed
// problems once more from the score screen, the kanji tally a recorded run leaves, the weak
// kanji of the results window and the practice run over them, and the chart's plugin loaded
// only when a chart is first shown.

#include "app/navigator.h"
#include "data/app_state.h"
#include "data/drill.h"
#include "learners/frmsiyousya.h"
#include "platform/chart_plugin.h"
#include "reading/frmkanjiy1.h"
#include "records/frmkekka.h"
#include "records/frmnigate.h"
#include "records/frmtokuten.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"
#include "title/frmhyosi.h"
#include "writing/frmkanjik.h"

#include <QFile>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

using testing::child;
using testing::click;
using testing::sjis;
using testing::text;
using namespace Qt::StringLiterals;

namespace {

struct Problem {
    const char16_t* text;
    const char16_t* kanji;
    int pos, len;
};

// Ten problems with distinct sentences and answers.
constexpr Problem kSet[10] = {
    {u"おおきなみずうみ", u"湖", 5, 4},  {u"はしをわたる", u"橋", 1, 2},
    {u"えきまであるく", u"駅", 1, 2},   {u"まちのびょういん", u"病院", 4, 5},
    {u"にもつをはこぶ", u"荷物", 1, 3}, {u"あついなつ", u"暑", 1, 2},
    {u"くすりをのむ", u"薬", 1, 3},     {u"しあわせなひ", u"幸", 1, 3},
    {u"さむいふゆ", u"寒", 1, 2},       {u"さかをのぼる", u"坂", 1, 2},
};

const QString kShared = QStringLiteral("kanji23.dat");
const QString kSharedTally = QStringLiteral("kanji23.kan");

QString str(const char16_t* s)
{
    return QString::fromUtf16(s);
}

void load_set()
{
    data::ProblemSet& set = data::app_state().problems;
    set.mondai_last = 9;
    for (int i = 0; i < 10; ++i) {
        set.mondai_text[i] = str(kSet[i].text);
        set.mondai_kanji[i] = str(kSet[i].kanji);
        set.mondai_pos[i] = static_cast<qint16>(kSet[i].pos);
        set.mondai_len[i] = static_cast<qint16>(kSet[i].len);
    }
}

// The problem a drill shows, by its sentence: as written (writing) or with the kanji in
// place of the span (reading); -1 for none of the set.
int problem_on_show(QWidget* drill, const data::ProblemSet& set)
{
    const QString shown = text(drill, "lblmondai");
    for (int i = 0; i <= set.mondai_last; ++i) {
        const QString reading_form = data::with_span_replaced(set.mondai_text[i], set.mondai_pos[i],
                                                              set.mondai_len[i], set.mondai_kanji[i]);
        if (shown == set.mondai_text[i] || shown == reading_form)
            return i;
    }
    return -1;
}

// What a run through a drill showed: the answers asked in order, and the counter on each.
struct Played {
    QStringList answers;
    QStringList counters;
};

// Answers every problem of the drill on show, right unless `wrong` says so, until the
// score screen comes; the writing drill's offer of the saved answers is answered No.
Played play(Navigator& navigator, const std::function<bool(const QString& answer)>& wrong)
{
    Played played;
    const data::ProblemSet set = data::app_state().problems;
    for (int guard = 0; guard < 12; ++guard) {
        QWidget* drill = navigator.current();
        if (qobject_cast<frmtokuten*>(drill))
            return played;
        const int k = problem_on_show(drill, set);
        if (k < 0) {
            qWarning("no problem of the set on show");
            return played;
        }
        played.answers << set.mondai_kanji[k];
        played.counters << text(drill, "lblkai");
        const bool right = !wrong(set.mondai_kanji[k]);
        if (qobject_cast<frmkanjik*>(drill)) {
            click(drill, "cmdtasikame");
            click(drill, right ? "cmdmaru" : "cmdbatu");
            click(drill, "cmdtugi");
        } else {
            const QString reading = data::span_of(set.mondai_text[k], set.mondai_pos[k], set.mondai_len[k]);
            child<QLineEdit>(drill, "txtkana")->setText(right ? reading : u"ちがう"_s);
            click(drill, "cmdtasikame");
            auto* timer = child<QTimer>(drill, "pause_timer");
            QTimerEvent tick(timer->timerId());
            QCoreApplication::sendEvent(timer, &tick);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    qWarning("the run did not end");
    return played;
}

auto none_wrong = [](const QString&) { return false; };

auto wrong_of(const QStringList& answers)
{
    return [answers](const QString& answer) { return answers.contains(answer); };
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The counters a drill shows on each of `count` problems.
QStringList counters(bool writing, int count)
{
    QStringList shown;
    for (int n = 1; n <= count; ++n)
        shown << (writing ? (n == 1 ? u"だい1もん"_s : QStringLiteral("だい %1 もん").arg(n))
                          : (n == 1 ? u"だい１もん"_s : QStringLiteral("だい%1もん").arg(n)));
    return shown;
}

// A tally file of entries (answer, kaki asked, kaki missed, yomi asked, yomi missed).
QByteArray tally_file(const QList<data::TallyEntry>& entries)
{
    return sjis(data::tally_text(entries));
}

// Whether the whole caption of the named button or label fits its control.
bool caption_fits(QWidget* window, const char* name)
{
    QWidget* control = child(window, name);
    return QFontMetrics(control->font()).horizontalAdvance(text(window, name)) <= control->width()
        && QFontMetrics(control->font()).height() <= control->height();
}

bool charts_loaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Charts");
}

} // namespace

class tst_practice : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missed_problems_once_more_data();
    void missed_problems_once_more();
    void tally_only_for_a_recorded_run_data();
    void tally_only_for_a_recorded_run();
    void weak_kanji_listed_and_practised_data();
    void weak_kanji_listed_and_practised();
    void weak_kanji_nowhere_in_the_sets();
    void erasing_and_deleting_take_the_tally();
    void chart_library_loaded_only_for_a_chart();

private:
    frmtokuten* score() const { return qobject_cast<frmtokuten*>(m_navigator->current()); }

    std::unique_ptr<testing::TestFolder> m_folder;
    std::unique_ptr<testing::FakeServices> m_services;
    std::unique_ptr<Navigator> m_navigator;
};

void tst_practice::init()
{
    m_folder = std::make_unique<testing::TestFolder>();
    m_services = std::make_unique<testing::FakeServices>();
    m_navigator = std::make_unique<Navigator>(m_folder->store());
    load_set();
    data::AppState& s = data::app_state();
    s.use_records = true;
    s.study_label = QStringLiteral("かく,もんだい1");
}

void tst_practice::cleanup()
{
    testing::delete_all_windows();
    m_navigator.reset();
    m_services.reset();
    m_folder.reset();
}

void tst_practice::missed_problems_once_more_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addRow("writing") << true;
    QTest::addRow("reading") << false;
}

// The button for the missed problems shows over the column of buttons after a run with a
// miss; the run it starts asks just those, in the drawn order, counts and ends on fewer than
// ten, and is never recorded; もういちどする repeats it, ちがうもんだいをする leads to the
// title, from where a run asks the whole set again.
void tst_practice::missed_problems_once_more()
{
    QFETCH(bool, writing);
    data::AppState& s = data::app_state();
    s.kaki_mode = writing;
    const QStringList missed{u"橋"_s, u"荷物"_s, u"坂"_s};
    m_navigator->open_drill();
    const Played full = play(*m_navigator, wrong_of(missed));
    QCOMPARE(full.counters, counters(writing, 10));
    QPointer<frmtokuten> window = score();
    QVERIFY(window);
    QCOMPARE(text(window, "Label2"), u"70"_s);
    QVERIFY(!child(window, "lblseikai")->isVisible());
    auto* retry = child<QPushButton>(window, "cmdmatigai");
    QVERIFY(retry->isVisible());
    QCOMPARE(retry->text(), u"まちがえたもんだい"_s);
    // Directly above the place of せいせきを見る, as wide and high as the buttons below it,
    // in their look and font.
    const auto* again = child<QPushButton>(window, "Command1");
    const QRect kekka = child(window, "cmdkekka")->geometry();
    QCOMPARE(retry->geometry().left(), kekka.left());
    QCOMPARE(retry->geometry().width(), kekka.width());
    QCOMPARE(retry->geometry().bottom() + 1, kekka.top());
    QVERIFY(qAbs(retry->height() - again->height()) <= 1);
    QCOMPARE(retry->font(), again->font());
    QCOMPARE(retry->styleSheet(), again->styleSheet());
    QVERIFY(caption_fits(window, "cmdmatigai"));
    const QByteArray recorded = m_folder->read(kShared);
    const QByteArray tallied = m_folder->read(kSharedTally);
    QVERIFY(recorded.startsWith("1\r\n"));

    // Just the three missed, in the order drawn over three.
    const int before = int(m_services->messages.size());
    click(window, "cmdmatigai");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    QStringList missed_in_asking_order;
    for (const QString& answer : full.answers)
        if (missed.contains(answer))
            missed_in_asking_order << answer;
    QStringList in_order;
    for (const int k : testing::asking_order({}, 3))
        in_order << missed_in_asking_order[k];
    const Played retried = play(*m_navigator, wrong_of({in_order[0]}));
    QCOMPARE(retried.answers, in_order);
    QCOMPARE(retried.counters, counters(writing, 3));
    window = score();
    QVERIFY(window);
    QCOMPARE(text(window, "Label2"), u"20"_s);
    QVERIFY(child(window, "lblseikai")->isVisible());
    QCOMPARE(text(window, "lblseikai"), u"3もんちゅう 2もん せいかい"_s);
    QVERIFY(caption_fits(window, "lblseikai"));
    QVERIFY(child(window, "cmdmatigai")->isVisible());
    QVERIFY(child(window, "cmdkekka")->isVisible());
    QCOMPARE(m_folder->read(kShared), recorded);
    QCOMPARE(m_folder->read(kSharedTally), tallied);
    // Nothing was told but the writing drill's offer of the saved answers.
    for (qsizetype i = before; i < m_services->messages.size(); ++i)
        QCOMPARE(m_services->messages[i].title, u"おわりです"_s);

    // もういちどする: the same three again.
    click(window, "Command1");
    const Played repeated = play(*m_navigator, none_wrong);
    QCOMPARE(sorted(repeated.answers), sorted(missed));
    window = score();
    QCOMPARE(text(window, "Label2"), u"30"_s);
    QCOMPARE(text(window, "lblseikai"), u"3もんちゅう 3もん せいかい"_s);
    QVERIFY(!child(window, "cmdmatigai")->isVisible());
    QCOMPARE(m_folder->read(kShared), recorded);

    // ちがうもんだいをする: the title; a run started there asks all ten and is recorded.
    click(window, "Command2");
    auto* title = qobject_cast<frmhyosi*>(m_navigator->current());
    QVERIFY(title);
    click(title, writing ? "opkaki" : "opyomi");
    emit title->start_drill();
    const Played whole = play(*m_navigator, none_wrong);
    QCOMPARE(whole.answers.size(), 10);
    QCOMPARE(whole.counters, counters(writing, 10));
    QVERIFY(!child(score(), "lblseikai")->isVisible());
    QVERIFY(m_folder->read(kShared).startsWith("2\r\n"));
}

void tst_practice::tally_only_for_a_recorded_run_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addColumn<bool>("in_use");
    QTest::addColumn<int>("records_before");
    QTest::addColumn<QString>("learner");
    QTest::addColumn<bool>("tallied");
    QTest::addRow("writing, recorded") << true << true << 0 << QString() << true;
    QTest::addRow("reading, recorded for たろう") << false << true << 3 << u"たろう"_s << true;
    QTest::addRow("table not in use") << true << false << 0 << QString() << false;
    QTest::addRow("table full") << false << true << 100 << QString() << false;
}

// A run the table keeps counts every answer it asked, and the missed ones, in the drill's
// columns of its learner's tally; a run not kept counts nothing.
void tst_practice::tally_only_for_a_recorded_run()
{
    QFETCH(bool, writing);
    QFETCH(bool, in_use);
    QFETCH(int, records_before);
    QFETCH(QString, learner);
    QFETCH(bool, tallied);
    data::AppState& s = data::app_state();
    s.kaki_mode = writing;
    s.use_records = in_use;
    s.learner_chosen = !learner.isEmpty();
    s.learner_name = learner;
    const QString results = learner.isEmpty() ? kShared : u"k3"_s + learner + u".dat"_s;
    const QString tally = learner.isEmpty() ? kSharedTally : u"k3"_s + learner + u".kan"_s;
    QString table = QString::number(records_before) + u"\r\n"_s;
    for (int i = 0; i < records_before; ++i)
        table += u"\"\"\r\n\"26/12/01\"\r\n\"３年\"\r\n\"よむ,もんだい\"\r\n\"50点\"\r\n"_s;
    m_folder->write(results, sjis(table));
    // An earlier run's counts stay and grow.
    m_folder->write(tally, tally_file({{u"坂"_s, 1, 1, 2, 1}, {u"池"_s, 3, 0, 0, 0}}));
    const QByteArray tally_before = m_folder->read(tally);

    m_navigator->open_drill();
    const Played run = play(*m_navigator, wrong_of({u"湖"_s, u"坂"_s}));
    QVERIFY(score());
    if (!tallied) {
        QCOMPARE(m_folder->read(tally), tally_before);
        return;
    }
    QList<data::TallyEntry> expected{{u"坂"_s, 1, 1, 2, 1}, {u"池"_s, 3, 0, 0, 0}};
    for (const QString& answer : run.answers) {
        const bool wrong = answer == u"湖" || answer == u"坂";
        auto it = std::find_if(expected.begin(), expected.end(),
                               [&](const data::TallyEntry& e) { return e.answer == answer; });
        if (it == expected.end())
            it = expected.insert(expected.end(), {answer});
        (writing ? it->kaki_asked : it->yomi_asked) += 1;
        (writing ? it->kaki_missed : it->yomi_missed) += wrong ? 1 : 0;
    }
    QCOMPARE(m_folder->read(tally), tally_file(expected));
}

void tst_practice::weak_kanji_listed_and_practised_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("writing");
    QTest::addRow("かく") << u"opkaki"_s << true;
    QTest::addRow("よむ") << u"opyomi"_s << false;
}

// The results window's にがてなかんじ lists the learner's missed answers, most missed first,
// with their counts; the practice run in the drill the child chose asks one problem for each
// of them that a set of this computer holds, and is not recorded.
void tst_practice::weak_kanji_listed_and_practised()
{
    QFETCH(QString, option);
    QFETCH(bool, writing);
    data::AppState& s = data::app_state();
    s.learner_chosen = true;
    s.learner_name = u"たろう"_s;
    s.mondai_folder = u"app_path"_s;
    m_folder->write(u"k3たろう.dat"_s, "0\r\n");
    m_folder->write(u"k3たろう.kan"_s, tally_file({{u"湖"_s, 4, 1, 0, 0},
                                                  {u"池"_s, 2, 0, 2, 0},
                                                  {u"港"_s, 1, 1, 1, 1},
                                                  {u"橋"_s, 3, 3, 3, 2},
                                                  {u"箱"_s, 0, 0, 2, 2}}));
    const QByteArray tally = m_folder->read(u"k3たろう.kan"_s);
    // The sets of the program folder: 港 is in none of them.
    m_folder->write(u"a.ka3"_s, sjis(u"1\r\n\"はこをあける\",\"箱\",1,2\r\n\"おおきなみずうみ\",\"湖\",5,4\r\n"_s));
    m_folder->write(u"b.ka3"_s, sjis(u"0\r\n\"はしをわたる\",\"橋\",1,2\r\n"_s));

    QStringList rows;
    bool listed = false;
    testing::when_modal<frmkekka>([&](frmkekka* results) {
        testing::when_modal<frmnigate>([&](frmnigate* weak) {
            listed = true;
            auto* list = child<QTreeWidget>(weak, "lstnigate");
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QStringList cells;
                for (int c = 0; c < list->columnCount(); ++c)
                    cells << list->topLevelItem(i)->text(c);
                rows << cells.join(u' ');
            }
            // The drill missed more often is chosen to begin with.
            QVERIFY(child<QPushButton>(weak, "opkaki")->isChecked());
            QVERIFY(caption_fits(weak, "cmdrensyu"));
            click(weak, option.toLatin1().constData());
            click(weak, "cmdrensyu");
        });
        testing::trigger(results, "mnunigate");
    });
    m_navigator->open_title();
    emit qobject_cast<frmhyosi*>(m_navigator->current())->show_results();
    QVERIFY(listed);
    QCOMPARE(rows, (QStringList{u"橋 5 6 3／3 2／3"_s, u"港 2 2 1／1 1／1"_s, u"箱 2 2 0／0 2／2"_s,
                                u"湖 1 4 1／4 0／0"_s}));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* drill = m_navigator->current();
    QVERIFY(writing ? bool(qobject_cast<frmkanjik*>(drill)) : bool(qobject_cast<frmkanjiy1*>(drill)));
    const Played run = play(*m_navigator, wrong_of({u"湖"_s}));
    QCOMPARE(sorted(run.answers), sorted({u"橋"_s, u"箱"_s, u"湖"_s}));
    QCOMPARE(run.counters, counters(writing, 3));
    QCOMPARE(text(score(), "Label2"), u"20"_s);
    QCOMPARE(text(score(), "lblseikai"), u"3もんちゅう 2もん せいかい"_s);
    QCOMPARE(m_folder->read(u"k3たろう.dat"_s), QByteArray("0\r\n"));
    QCOMPARE(m_folder->read(u"k3たろう.kan"_s), tally);

    // The missed one once more, from that practice's score screen.
    click(score(), "cmdmatigai");
    QCOMPARE(play(*m_navigator, none_wrong).answers, QStringList{u"湖"_s});
}

// Weak kanji that no set holds: the child is told, and the results window stays.
void tst_practice::weak_kanji_nowhere_in_the_sets()
{
    m_folder->write(kSharedTally, tally_file({{u"港"_s, 1, 1, 0, 0}}));
    frmkekka results(m_folder->store(), {std::nullopt, {}, {}});
    results.show();
    testing::when_modal<frmnigate>([](frmnigate* weak) { click(weak, "cmdrensyu"); });
    testing::trigger(&results, "mnunigate");
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, u"にがてなかんじの もんだいが、このコンピュータの もんだいに ありません。"_s);
    QVERIFY(results.isVisible());

    // With no weak kanji there is nothing to practise.
    m_folder->write(kSharedTally, tally_file({{u"港"_s, 1, 0, 0, 0}}));
    testing::when_modal<frmnigate>([](frmnigate* weak) {
        QVERIFY(!child(weak, "cmdrensyu")->isEnabled());
        QCOMPARE(child<QTreeWidget>(weak, "lstnigate")->topLevelItemCount(), 0);
        QCOMPARE(text(weak, "lblsetumei"), u"まちがえた かんじは まだ ありません。"_s);
        weak->reject();
    });
    testing::trigger(&results, "mnunigate");
    QCOMPARE(m_services->messages.size(), 1);
}

// The results window's けす erases the tally with the records on show; the learner window's
// 学習者を消す deletes the learner's tally with their results.
void tst_practice::erasing_and_deleting_take_the_tally()
{
    const QByteArray tally = tally_file({{u"湖"_s, 1, 1, 0, 0}});
    for (const QString& name : {u"k3たろう.dat"_s, u"k3はなこ.dat"_s, kShared})
        m_folder->write(name, "0\r\n");
    for (const QString& name : {u"k3たろう.kan"_s, u"k3はなこ.kan"_s, kSharedTally})
        m_folder->write(name, tally);
    m_folder->write(u"k3siyou.dat"_s, sjis(u" 2 \r\nたろう\r\nはなこ\r\n"_s));

    auto* results = new frmkekka(m_folder->store(), {u"はなこ"_s, {}, {}});
    results->show();
    m_services->answers.enqueue(platform::Answer::Yes);
    click(results, "cmdkesu");
    QVERIFY(!m_folder->exists(u"k3はなこ.kan"_s));
    QCOMPARE(m_folder->read(kSharedTally), tally);
    QCOMPARE(m_folder->read(u"k3たろう.kan"_s), tally);

    auto* learners = new frmsiyousya(m_folder->store());
    learners->show();
    QCOMPARE(child<QListWidget>(learners, "List1")->currentItem()->text(), u"たろう"_s);
    m_services->answers.enqueue(platform::Answer::Yes);
    click(learners, "cmddel");
    QVERIFY(!m_folder->exists(u"k3たろう.kan"_s));
    QVERIFY(!m_folder->exists(u"k3たろう.dat"_s));
    QCOMPARE(m_folder->read(kSharedTally), tally);
}

// Neither start-up nor the results window loads Qt Charts: the chart's plugin comes with
// the first chart shown. Without the plugin the child is told, and nothing else happens.
void tst_practice::chart_library_loaded_only_for_a_chart()
{
    m_navigator->start();
    frmkekka results(m_folder->store(), {std::nullopt, {}, {}});
    results.show();
    QVERIFY(!charts_loaded());

    platform::set_plugin_folder(m_folder->subfolder(u"empty"_s));
    testing::trigger(&results, "mnuseisekigurafu");
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text,
             u"グラフを出すファイル「kanji3_chart.so」が読みこめないので、グラフを出せません。"_s);
    QVERIFY(!charts_loaded());

    platform::set_plugin_folder(QStringLiteral(KANJI_PLUGIN_DIR));
    QString title;
    testing::when_modal("frmgurafu", [&title](QWidget* chart) {
        title = chart->windowTitle();
        static_cast<QDialog*>(chart)->accept();
    });
    testing::trigger(&results, "mnuseisekigurafu");
    QCOMPARE(title, u"せいせきのグラフ"_s);
    QVERIFY(charts_loaded());
    QCOMPARE(m_services->messages.size(), 1);
}

KANJI_TEST_MAIN(tst_practice, 1024, 740)

#include "tst_practice.moc"
