// The writing drill: asking order, the run's labels, marks and sounds, the end of a run and
// the result it hands back, the handwriting board with undo, clear and widths, the
// line-width dialog, the saved answers and the window's layout. Runs offscreen on a screen
// of 1016 × 762 (scale 1); tst_writing_wide runs it again on a wider screen.

#include "app/navigator.h"
#include "data/drill.h"
#include "data/session.h"
#include "data/store_worker.h"
#include "platform/layout.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"
#include "title/frmhyosi.h"
#include "widgets/picture_box.h"
#include "writing/frmfutosa.h"
#include "writing/frmkanjik.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using testing::FakeServices;
using testing::TestFolder;
using testing::click;
using testing::text;
using testing::trigger;
using widgets::PictureBox;

namespace {

const QColor kGreen(0, 128, 0);
const QColor kWhite(255, 255, 255);

// The extent the drill's layout was designed for; its scale is taken from it.
constexpr QSize kDesign(1016, 650);

struct Problem {
    const char16_t* text;
    const char16_t* kanji;
    int pos, len;
};

// Ten problems with distinct sentences, whose answers are one, two or no characters long.
constexpr Problem kSet[] = {
    {u"みずうみでおよぐ", u"湖", 1, 4},  {u"まいにちべんきょう", u"勉強", 5, 4},
    {u"さかみちをのぼる", u"坂道", 1, 4}, {u"はこをあける", u"箱", 1, 2},
    {u"きゅうしゅうへいく", u"州", 4, 3}, {u"おかのうえ", u"丘", 1, 2},
    {u"ちゅうしゃをする", u"注", 1, 3},  {u"くすりをのむ", u"薬", 1, 3},
    {u"ゆびをさす", u"指", 1, 2},       {u"こたえ", u"", 0, 0},
};

// The test's set, as the title hands it to the drill.
data::ProblemSet ten_problems()
{
    data::ProblemSet set;
    for (const Problem& p : kSet)
        set.problems.append({QString::fromUtf16(p.text), QString::fromUtf16(p.kanji),
                             static_cast<qint16>(p.pos), static_cast<qint16>(p.len)});
    return set;
}

void send_mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
                Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A left-button stroke through the given points.
void stroke(QWidget* board, std::initializer_list<QPoint> points)
{
    auto it = points.begin();
    send_mouse(board, QEvent::MouseButtonPress, *it, Qt::LeftButton, Qt::LeftButton);
    for (++it; it != points.end(); ++it)
        send_mouse(board, QEvent::MouseMove, *it, Qt::NoButton, Qt::LeftButton);
    send_mouse(board, QEvent::MouseButtonRelease, *std::prev(points.end()), Qt::LeftButton,
               Qt::NoButton);
}

bool all_of_colour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != colour)
                return false;
    return true;
}

// The rightmost column, counted from the label's left edge, that holds a dark pixel of
// `label` drawn with `text`; -1 for none.
int ink_right(QLabel* label, const QString& text)
{
    const QString before = label->text();
    label->setText(text);
    const QImage image = label->grab().toImage();
    label->setText(before);
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 96)
                return x;
    return -1;
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class tst_writing : public QObject {
    Q_OBJECT

private:
    // How the line-width dialog is left.
    enum class Close { Ok, CloseBox, Escape };

    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<FakeServices> fake;
    QPointer<frmkanjik> window;
    // What the next drill is given: the set and how to show it.
    data::ProblemSet set;
    data::Settings typeface;
    bool sound_on = true;

    frmkanjik* open(const QList<double>& draws = {})
    {
        return open_plan(data::RunPlan::whole_set(data::DrillKind::Writing, set, QStringLiteral("set.ka3")),
                         draws);
    }
    frmkanjik* open_plan(const data::RunPlan& plan, const QList<double>& draws = {})
    {
        for (double r : draws)
            fake->randoms.enqueue(r);
        window = new frmkanjik(plan, {typeface, sound_on, {}, testing::test_aid_sources()});
        window->show();
        return window;
    }
    template <class T = QWidget>
    T* get(const char* name) const
    {
        return testing::child<T>(window.data(), name);
    }
    PictureBox* board_box() const { return get<PictureBox>("pickotae"); }
    QImage board() const { return board_box()->snapshot(); }
    // The scale the drill's layout takes from the area below its menu bar.
    float scale() const { return platform::fit_scale(window->centralWidget()->size(), kDesign); }
    // The problem on show, found from its sentence.
    int shown_problem() const
    {
        const QString sentence = text(window, "lblmondai");
        for (int i = 0; i < set.problems.size(); ++i)
            if (set.problems[i].sentence == sentence)
                return i;
        return -1;
    }
    void reveal_and_mark_right()
    {
        click(window, "cmdtasikame");
        click(window, "cmdmaru");
    }
    // On with つぎ to the end of the run, the saved answers not looked at: what the drill
    // handed back through `finished`, if it did.
    std::optional<data::RunResult> finish()
    {
        std::optional<data::RunResult> result;
        const auto connection = connect(window.data(), &frmkanjik::finished, this,
                                        [&result](const data::RunResult& r) { result = r; });
        for (int n = 0; n <= data::kProblemSlots && !result; ++n)
            click(window, "cmdtugi");
        disconnect(connection);
        return result;
    }
    // Opens the line-width dialog by `opener`, chooses option `option` (0 to 4, -1 for none)
    // and leaves it by `way`; `look` sees the dialog as it opens. The dialog runs no loop of
    // its own: the press returns with the dialog on show, modal over the drill.
    void choose_width(const char* opener, int option, Close way = Close::Ok,
                      std::function<void(frmfutosa*)> look = {})
    {
        // A dialog that ran a loop of its own would hold the press until it closed: it is
        // closed after a while, so that the test fails rather than hangs.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] {
            if (auto* held = testing::shown_window<frmfutosa>())
                held->reject();
        });
        guard.start(3000);
        if (QByteArray(opener).startsWith("mnu"))
            trigger(window, opener);
        else
            click(window, opener);
        guard.stop();
        const QPointer<frmfutosa> dialog = testing::shown_window<frmfutosa>();
        QVERIFY2(dialog, "no line-width dialog on show");
        QVERIFY(dialog->isModal());
        if (look)
            look(dialog);
        static const char* const options[] = {"Option1", "Option2", "Option3", "Option4", "Option5"};
        const int before = board_box()->draw_width();
        if (option >= 0)
            click(dialog, options[option]);
        // Not before the dialog closes.
        QCOMPARE(board_box()->draw_width(), before);
        switch (way) {
        case Close::Ok:
            click(dialog, "Command1");
            break;
        case Close::CloseBox:
            dialog->close();
            break;
        case Close::Escape:
            QTest::keyClick(dialog.data(), Qt::Key_Escape);
            break;
        }
        QVERIFY(!dialog || !dialog->isVisible());
        QVERIFY(!testing::shown_window<frmfutosa>());
    }

private slots:
    void init()
    {
        folder = std::make_unique<TestFolder>();
        fake = std::make_unique<FakeServices>();
        set = ten_problems();
        typeface = {};
        sound_on = true;
    }
    void cleanup()
    {
        testing::delete_all_windows();
        fake.reset();
        folder.reset();
    }

    // The problems come in the order drawn from the random numbers, one draw after another.
    void asked_in_drawn_order_data()
    {
        QTest::addColumn<QList<double>>("draws");
        QTest::addRow("all draws 0") << QList<double>(9, 0.0);
        QTest::addRow("all draws just below 1") << QList<double>(9, 0.999);
        QTest::addRow("mixed") << QList<double>{0.99, 0.0, 0.5, 0.25, 0.75, 0.33, 0.66, 0.1, 0.55};
    }
    void asked_in_drawn_order()
    {
        QFETCH(QList<double>, draws);
        open(draws);
        QVERIFY(fake->randoms.isEmpty()); // every one of the nine draws is used
        QStringList asked, expected;
        for (int n = 0; n < 10; ++n) {
            if (n > 0)
                click(window, "cmdtugi");
            asked << text(window, "lblmondai");
        }
        for (int k : testing::asking_order(draws))
            expected << set.problems[k].sentence;
        QCOMPARE(asked, expected);
    }

    // At the end the drill hands back its run: the problems in the order asked, those marked
    // ×, and the ○ that scored (not those after practice), for a whole set and for a
    // practice run over a few problems. Per problem asked: o ○, x ×, p practice and ○,
    // q practice and ×, - revealed only, . nothing done.
    void run_result_data()
    {
        QTest::addColumn<QList<int>>("chosen"); // empty: the whole set; else a practice run over these
        QTest::addColumn<QList<double>>("draws");
        QTest::addColumn<QString>("marks");
        QTest::addRow("whole set") << QList<int>{}
                                   << QList<double>{0.99, 0.0, 0.5, 0.25, 0.75, 0.33, 0.66, 0.1, 0.55}
                                   << QStringLiteral("oxo-poxq.o");
        QTest::addRow("practice of three") << QList<int>{2, 5, 7} << QList<double>{0.7, 0.9}
                                           << QStringLiteral("oqx");
    }
    void run_result()
    {
        QFETCH(QList<int>, chosen);
        QFETCH(QList<double>, draws);
        QFETCH(QString, marks);
        QList<data::Problem> some;
        for (int k : chosen)
            some << set.problems[k];
        const data::RunPlan plan = chosen.isEmpty()
            ? data::RunPlan::whole_set(data::DrillKind::Writing, set, QStringLiteral("set.ka3"))
            : data::RunPlan::practice_over(data::DrillKind::Writing, some);
        open_plan(plan, draws);
        QVERIFY(fake->randoms.isEmpty());
        const QList<int> order = testing::asking_order(draws, int(plan.problems.size()));
        QCOMPARE(marks.size(), order.size());
        QList<data::Problem> asked, missed;
        int score = 0;
        for (int n = 0; n < marks.size(); ++n) {
            if (n > 0)
                click(window, "cmdtugi");
            const data::Problem& problem = plan.problems[order[n]];
            QCOMPARE(text(window, "lblmondai"), problem.sentence);
            asked << problem;
            const QChar mark = marks[n];
            if (mark == u'p' || mark == u'q')
                click(window, "cmdrensyu");
            if (mark != u'.')
                click(window, "cmdtasikame");
            if (mark == u'o' || mark == u'p')
                click(window, "cmdmaru");
            if (mark == u'x' || mark == u'q') {
                click(window, "cmdbatu");
                missed << problem;
            }
            score += mark == u'o' ? 1 : 0;
        }
        const auto result = finish();
        QVERIFY(result);
        QCOMPARE(result->plan, plan);
        QCOMPARE(result->asked, asked);
        QCOMPARE(result->missed, missed);
        QCOMPARE(result->score, score);
        QCOMPARE(text(window, "lblten"), QString::number(score * 10) + QStringLiteral("点"));
    }

    void answer_sizes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<float>("board");
        QTest::addColumn<float>("label");
        QTest::addRow("one character") << QStringLiteral("湖") << 280.f << 200.f;
        QTest::addRow("two characters") << QStringLiteral("勉強") << 180.f << 120.f;
        QTest::addRow("empty") << QString() << 180.f << 120.f;
    }
    void answer_sizes()
    {
        QFETCH(QString, answer);
        QFETCH(float, board);
        QFETCH(float, label);
        // The second problem asked has the other kind of answer, so that Next must change
        // the sizes there and back.
        const QList<int> order = testing::asking_order({});
        for (data::Problem& problem : set.problems)
            problem.answer = answer;
        set.problems[order[1]].answer = answer.size() == 1 ? QStringLiteral("勉強") : QStringLiteral("湖");
        open();
        const float sc = scale();
        auto* answer_label = get<QLabel>("lblkotae");
        QCOMPARE(board_box()->font().pointSizeF(), double(sc * board));
        QCOMPARE(answer_label->font().pointSizeF(), double(sc * label));
        click(window, "cmdtugi");
        QVERIFY(board_box()->font().pointSizeF() != double(sc * board));
        QVERIFY(answer_label->font().pointSizeF() != double(sc * label));
        click(window, "cmdtugi");
        QCOMPARE(board_box()->font().pointSizeF(), double(sc * board));
        QCOMPARE(answer_label->font().pointSizeF(), double(sc * label));
    }

    void counter_and_score_labels()
    {
        open();
        QCOMPARE(text(window, "lblkai"), QStringLiteral("だい1もん"));
        QCOMPARE(text(window, "lblten"), QString());
        click(window, "cmdtasikame");
        QCOMPARE(text(window, "lblkotae"), set.problems.value(shown_problem()).answer);
        QCOMPARE(text(window, "lblten"), QString()); // nothing until the first ○
        click(window, "cmdtugi"); // left in the revealed state: no point
        QCOMPARE(text(window, "lblkai"), QStringLiteral("だい 2 もん"));
        QCOMPARE(text(window, "lblten"), QStringLiteral("0点"));
        QCOMPARE(text(window, "lblkotae"), QString());
        QVERIFY(get("cmdtasikame")->isEnabled());
        QVERIFY(!get("cmdmaru")->isEnabled() && !testing::action(window, "mnumaru")->isEnabled());
        reveal_and_mark_right();
        QCOMPARE(text(window, "lblten"), QStringLiteral("10点"));
        for (int n = 3; n <= 10; ++n)
            click(window, "cmdtugi");
        QCOMPARE(text(window, "lblkai"), QStringLiteral("だい 10 もん"));
    }

    void marks_data()
    {
        using platform::Sound;
        QTest::addColumn<bool>("practice");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("sound_on");
        QTest::addColumn<QList<Sound>>("sounds");
        QTest::addColumn<int>("score");
        QTest::addRow("○") << false << true << true << QList<Sound>{Sound::Right} << 1;
        QTest::addRow("practice, ○") << true << true << true << QList<Sound>{} << 0;
        QTest::addRow("×") << false << false << true << QList<Sound>{Sound::Wrong} << 0;
        QTest::addRow("practice, ×") << true << false << true << QList<Sound>{Sound::Wrong} << 0;
        QTest::addRow("○, sound off") << false << true << false << QList<Sound>{} << 1;
        QTest::addRow("×, sound off") << false << false << false << QList<Sound>{} << 0;
    }
    void marks()
    {
        QFETCH(bool, practice);
        QFETCH(bool, right);
        QFETCH(bool, sound_on);
        QFETCH(QList<platform::Sound>, sounds);
        QFETCH(int, score);
        this->sound_on = sound_on;
        open();
        QWidget* reveal = get("cmdtasikame");
        QWidget* maru = get("cmdmaru");
        QWidget* batu = get("cmdbatu");
        QAction* mnutasikame = testing::action(window, "mnutasikame");
        QAction* mnumaru = testing::action(window, "mnumaru");
        QAction* mnubatu = testing::action(window, "mnubatu");
        if (practice)
            click(window, "cmdrensyu");
        QVERIFY(!maru->isEnabled());
        trigger(window, "mnutasikame");
        QVERIFY(!reveal->isEnabled() && !mnutasikame->isEnabled());
        QVERIFY(maru->isEnabled() && batu->isEnabled());
        QVERIFY(mnumaru->isEnabled() && mnubatu->isEnabled());
        click(window, right ? "cmdmaru" : "cmdbatu");
        QCOMPARE(text(window, "lblkotae"), right ? QStringLiteral("○") : QStringLiteral("×"));
        QVERIFY(!maru->isEnabled() && !batu->isEnabled());
        QVERIFY(!mnumaru->isEnabled() && !mnubatu->isEnabled());
        QCOMPARE(text(window, "lblten"),
                 right ? QString::number(score * 10) + QStringLiteral("点") : QString());
        QCOMPARE(fake->sounds, sounds);
        // The run counts it so: the score, and a × among the missed.
        const auto result = finish();
        QVERIFY(result);
        QCOMPARE(result->score, score);
        QCOMPARE(result->missed.size(), right ? 0 : 1);
    }

    // The end of the run hands over through `finished`; the drill opens nothing itself.
    void end_of_run_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addRow("No: straight on") << false;
        QTest::addRow("Yes: the saved answers, then on") << true;
    }
    void end_of_run()
    {
        QFETCH(bool, yes);
        open();
        QSignalSpy finished(window.data(), &frmkanjik::finished);
        QSignalSpy back(window.data(), &frmkanjik::back_to_title);
        for (int n = 0; n < 10; ++n) {
            reveal_and_mark_right();
            if (n < 9)
                trigger(window, "mnutugi");
        }
        QCOMPARE(text(window, "lblten"), QStringLiteral("100点"));
        QVERIFY(fake->messages.isEmpty());
        QCOMPARE(finished.count(), 0);
        fake->answers.enqueue(yes ? platform::Answer::Yes : platform::Answer::No);
        click(window, "cmdtugi");
        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].text, QStringLiteral("今までの答えを見ますか"));
        QCOMPARE(fake->messages[0].title, QStringLiteral("おわりです"));
        QCOMPARE(fake->messages[0].buttons, platform::Buttons::YesNo);
        if (yes) {
            QCOMPARE(finished.count(), 0);
            QVERIFY(get("pichozon")->isVisible());
            QCOMPARE(text(window, "lblkai"), QStringLiteral("だい 10 もん"));
            click(window, "cmdtugi");
            QCOMPARE(fake->messages.size(), 1); // asked only once
        }
        QCOMPARE(finished.count(), 1);
        QCOMPARE(back.count(), 0);
        QCOMPARE(finished[0][0].value<data::RunResult>().score, 10);
        // Nothing else opened: the drill alone is on show, for the navigator to replace.
        QCOMPARE(testing::shown_windows(), QWidgetList{window.data()});
    }

    // Through the navigator, もどる takes the drill's place with the title screen.
    void back_to_title()
    {
        QVERIFY(folder->store().save_problem_set(folder->file(QStringLiteral("set.ka3")), set).done);
        Navigator navigator(folder->worker(), data::Session{}, testing::test_aid_sources());
        navigator.start();
        frmhyosi* title = testing::shown_window<frmhyosi>();
        QVERIFY(title);
        testing::click_item(title, "File1", QStringLiteral("set.ka3"));
        click(title, "opkaki");
        click(title, "cmdok");
        window = qobject_cast<frmkanjik*>(navigator.current());
        QVERIFY(window && window->isVisible());
        QSignalSpy finished(window.data(), &frmkanjik::finished);
        reveal_and_mark_right();
        trigger(window, "mnumodoru");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QVERIFY(testing::shown_window<frmhyosi>());
        QCOMPARE(finished.count(), 0);
        QVERIFY(fake->messages.isEmpty());
    }

    // Every control lies inside the window and on the screen; the controls that the design
    // keeps apart do not overlap. The saved answers are meant to cover the others, the
    // highlight lies over the sentence, and the board's undo copy is never shown.
    void layout()
    {
        open();
        QWidget* area = get("area");
        const QRect screen = window->screen()->geometry();
        // The controls stand centred across the window; on a screen of the design's
        // proportions or taller they span its whole width.
        QVERIFY(qAbs(area->x() - (window->width() - area->geometry().right() - 1)) <= 1);
        if (scale() == float(window->width()) / float(kDesign.width()))
            QCOMPARE(area->width(), window->width());

        const QWidgetList controls = area->findChildren<QWidget*>();
        QVERIFY(controls.size() >= 19);
        for (QWidget* c : controls) {
            const QRect in_window(c->mapTo(window.data(), QPoint(0, 0)), c->size());
            const QByteArray where = c->objectName().toLatin1() + " at " + describe(in_window).toLatin1();
            QVERIFY2(!c->size().isEmpty(), where);
            QVERIFY2(window->rect().contains(in_window), where);
            const QRect on_screen(c->mapToGlobal(QPoint(0, 0)), c->size());
            QVERIFY2(screen.contains(on_screen), where + ", on the screen " + describe(on_screen).toLatin1());
            // Below the menu bar.
            QVERIFY2(in_window.top() >= window->centralWidget()->y(), where);
        }

        const QStringList on_purpose = {QStringLiteral("pichozon"), QStringLiteral("picback")};
        const QWidgetList apart = area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (int i = 0; i < apart.size(); ++i)
            for (int j = i + 1; j < apart.size(); ++j) {
                const QString a = apart[i]->objectName(), b = apart[j]->objectName();
                if (on_purpose.contains(a) || on_purpose.contains(b))
                    continue;
                if (QStringList{a, b}.contains(QStringLiteral("lblkana"))
                    && QStringList{a, b}.contains(QStringLiteral("lblmondai")))
                    continue;
                QVERIFY2(!apart[i]->geometry().intersects(apart[j]->geometry()),
                         qPrintable(a + QLatin1Char(' ') + describe(apart[i]->geometry()) + QStringLiteral(" overlaps ")
                                    + b + QLatin1Char(' ') + describe(apart[j]->geometry())));
            }
        // The pen tools lie apart from each other on their panel.
        const QWidgetList tools = get("pictool")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(tools.size(), 6);
        for (int i = 0; i < tools.size(); ++i)
            for (int j = i + 1; j < tools.size(); ++j)
                QVERIFY2(!tools[i]->geometry().intersects(tools[j]->geometry()),
                         qPrintable(tools[i]->objectName() + QLatin1Char(' ') + tools[j]->objectName()));

        // The answer label meets the board at its left edge.
        const QRect answer = get("lblkotae")->geometry(), board_rect = board_box()->geometry();
        QCOMPARE(answer.right() + 1, board_rect.left());
        QCOMPARE(answer.top(), board_rect.top());

        // The undo copy has the board's size; both start as the empty green board.
        QCOMPARE(get("picback")->size(), board_box()->size());
        QCOMPARE(board().size(), board_box()->size());
        QVERIFY(all_of_colour(board(), kGreen));
        QVERIFY(!get("picback")->isVisible() && !get("pichozon")->isVisible());
        // The saved answers, when shown, lie over everything, the highlight included.
        trigger(window, "mnudasu");
        const QPoint over_sentence = get("lblkana")->geometry().center();
        QCOMPARE(area->childAt(over_sentence), get("pichozon"));
        trigger(window, "mnukakusu");
        QCOMPARE(area->childAt(over_sentence), get("lblkana"));
    }

    void highlight_over_span_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addRow("monospaced mincho") << QStringLiteral("IPAMincho");
        QTest::addRow("proportional gothic") << QStringLiteral("IPAPGothic");
    }
    void highlight_over_span()
    {
        QFETCH(QString, face);
        typeface.font_name = face;
        for (data::Problem& problem : set.problems)
            problem = {QStringLiteral("いちにちじゅうあそぶ"), problem.answer, 5, 3};
        open();
        auto* sentence = get<QLabel>("lblmondai");
        auto* kana = get<QLabel>("lblkana");
        QVERIFY(kana->isVisible());
        QCOMPARE(kana->text(), QStringLiteral("じゅう"));
        QCOMPARE(kana->font(), sentence->font());
        QCOMPARE(QFontInfo(sentence->font()).family(), face);
        QCOMPARE(kana->y(), sentence->y());
        const int left = kana->x() - sentence->x();
        const int right = left + kana->width();
        // The characters before the span end before the highlight; the span's end inside it.
        const int before = ink_right(sentence, QStringLiteral("いちにち"));
        const int through = ink_right(sentence, QStringLiteral("いちにちじゅう"));
        QVERIFY2(before < left, qPrintable(QStringLiteral("%1 %2").arg(before).arg(left)));
        QVERIFY2(through >= left && through < right,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(left).arg(through).arg(right)));
        // Its own text starts where the span's does.
        QCOMPARE(ink_right(kana, QStringLiteral("じゅう")) + left, through);
    }

    void no_highlight_without_span()
    {
        for (int i = 0; i < 10; ++i) {
            set.problems[i].pos = static_cast<qint16>(i % 2 ? 0 : 2);
            set.problems[i].len = static_cast<qint16>(i % 2 ? 3 : 0);
        }
        open();
        QVERIFY(!get("lblkana")->isVisible());
        QCOMPARE(text(window, "lblmondai"), set.problems[testing::asking_order({})[0]].sentence);
        click(window, "cmdtugi");
        QVERIFY(!get("lblkana")->isVisible());
    }

    void strokes_are_round()
    {
        open();
        const int half = board_box()->draw_width() / 2;
        QVERIFY(half >= 3);
        stroke(board_box(), {{100, 100}, {200, 100}, {200, 200}});
        const QImage img = board();
        QCOMPARE(img.pixelColor(150, 100), kWhite);
        QCOMPARE(img.pixelColor(100 - half + 2, 100), kWhite); // round start
        QCOMPARE(img.pixelColor(200 + half - 2, 100), kWhite); // round joint, no notch
        QCOMPARE(img.pixelColor(200, 200 + half - 2), kWhite); // round end
        QCOMPARE(img.pixelColor(100 - half - 2, 100), kGreen);
        QCOMPARE(img.pixelColor(150, 100 + half + 2), kGreen);
        QCOMPARE(img.pixelColor(img.width() - 10, img.height() - 10), kGreen);
    }

    // A segment repaints only the rectangle it covers, so that the board keeps up at any size.
    void segment_repaints_its_rectangle()
    {
        struct PaintSpy : QObject {
            QRegion region;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    region += static_cast<QPaintEvent*>(event)->region();
                return false;
            }
        } spy;
        PictureBox box;
        box.resize(400, 300);
        box.set_back_color(kGreen);
        box.set_fore_color(kWhite);
        box.set_draw_width(10);
        box.installEventFilter(&spy);
        box.show();
        QTRY_VERIFY(!spy.region.isEmpty());
        QCOMPARE(spy.region.boundingRect(), box.rect());
        spy.region = QRegion();
        box.set_current_point(QPointF(100, 100));
        box.line_to(QPointF(180, 140));
        QTRY_VERIFY(!spy.region.isEmpty());
        const QRect painted = spy.region.boundingRect();
        QVERIFY2(QRect(QPoint(94, 94), QPoint(186, 146)).contains(painted), qPrintable(describe(painted)));
        QVERIFY(painted.contains(QRect(QPoint(95, 95), QPoint(185, 145))));
        QCOMPARE(box.grab().toImage().pixelColor(140, 120), kWhite);

        // Segments drawn one after another before the next frame all reach that frame.
        spy.region = QRegion();
        box.set_current_point(QPointF(40, 40));
        box.line_to(QPointF(60, 50));
        box.set_current_point(QPointF(300, 220));
        box.line_to(QPointF(330, 250));
        QTRY_VERIFY(spy.region.contains(QRect(QPoint(36, 36), QPoint(64, 54))));
        QTRY_VERIFY(spy.region.contains(QRect(QPoint(296, 216), QPoint(334, 254))));
    }

    void other_buttons_draw_nothing_data()
    {
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("held");
        QTest::addRow("right drag") << int(Qt::RightButton) << int(Qt::RightButton);
        QTest::addRow("middle drag") << int(Qt::MiddleButton) << int(Qt::MiddleButton);
        QTest::addRow("left with right held") << int(Qt::LeftButton)
                                              << int(Qt::LeftButton | Qt::RightButton);
    }
    void other_buttons_draw_nothing()
    {
        QFETCH(int, press);
        QFETCH(int, held);
        open();
        QWidget* b = board_box();
        stroke(b, {{50, 50}, {150, 50}});
        const QImage first = board();
        send_mouse(b, QEvent::MouseButtonPress, {60, 200}, Qt::MouseButton(press),
                   Qt::MouseButtons(held));
        send_mouse(b, QEvent::MouseMove, {160, 220}, Qt::NoButton, Qt::MouseButtons(held));
        send_mouse(b, QEvent::MouseMove, {260, 240}, Qt::NoButton, Qt::MouseButtons(held));
        QCOMPARE(board(), first);
        // Only a left press renews the backup.
        click(window, "cmdyarinaosi");
        if (press == Qt::LeftButton)
            QCOMPARE(board(), first);
        else
            QVERIFY(all_of_colour(board(), kGreen));
    }

    void undo()
    {
        open();
        QWidget* b = board_box();
        const QImage empty = board();
        // Before any stroke: the empty board.
        click(window, "cmdyarinaosi");
        QCOMPARE(board(), empty);
        stroke(b, {{50, 50}, {150, 80}});
        const QImage one = board();
        QVERIFY(one != empty);
        stroke(b, {{50, 200}, {250, 220}});
        QVERIFY(board() != one);
        click(window, "cmdyarinaosi");
        QCOMPARE(board(), one);
        trigger(window, "mnuyarinaosu");
        QCOMPARE(board(), one);
        // After a clear: the board before the last stroke, the clear undone as well.
        stroke(b, {{300, 300}, {350, 320}});
        click(window, "cmdclear");
        QCOMPARE(board(), empty);
        click(window, "cmdyarinaosi");
        QCOMPARE(board(), one);
        // Next leaves the backup alone: undo brings back the last problem's board.
        click(window, "cmdtugi");
        QCOMPARE(board(), empty);
        click(window, "cmdyarinaosi");
        QCOMPARE(board(), one);
    }

    void eraser_and_pen()
    {
        open();
        QWidget* b = board_box();
        click(window, "cmdrensyu");
        const QImage model = board();
        QVERIFY(!all_of_colour(model, kGreen)); // the grey model
        QVERIFY(model.pixelColor(0, 0) == kGreen);
        // The eraser paints the background, so it takes the model away too.
        click(window, "cmdkesu");
        for (int y = 0; y < b->height(); y += 4)
            stroke(b, {{0, y}, {b->width(), y}});
        QVERIFY(all_of_colour(board(), kGreen));
        trigger(window, "mnusen");
        stroke(b, {{20, 20}, {80, 20}});
        QCOMPARE(board().pixelColor(50, 20), kWhite);
        // A colour chosen in the dialog, and a cancelled dialog keeps it.
        fake->colors.enqueue(QColor(255, 0, 0));
        click(window, "cmdcolor");
        fake->colors.enqueue(std::nullopt);
        trigger(window, "mnucolor");
        stroke(b, {{20, 60}, {80, 60}});
        QCOMPARE(board().pixelColor(50, 60), QColor(255, 0, 0));
    }

    // Each option gives a line of its width in design pixels, times the drill's scale.
    void widths_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("design_width");
        QTest::addRow("もっとほそい") << 0 << 3;
        QTest::addRow("ほそい") << 1 << 6;
        QTest::addRow("ふつう") << 2 << 10;
        QTest::addRow("ふとい") << 3 << 15;
        QTest::addRow("もっとふとい") << 4 << 20;
    }
    void widths()
    {
        QFETCH(int, option);
        QFETCH(int, design_width);
        open();
        const int expected = platform::placed(scale(), design_width);
        QCOMPARE(board_box()->draw_width(), platform::placed(scale(), 10)); // ふつう
        choose_width("cmdfutosa", option);
        QCOMPARE(board_box()->draw_width(), expected);
        // The drawn line is that wide.
        stroke(board_box(), {{100, 100}, {300, 100}});
        const QImage img = board();
        int covered = 0;
        for (int y = 0; y < img.height(); ++y)
            covered += qGray(img.pixel(200, y)) > 128 ? 1 : 0;
        QVERIFY2(qAbs(covered - expected) <= 1, qPrintable(QString::number(covered)));
    }

    // The dialog opens without a loop of its own, on ふつう whatever was chosen before; the
    // width chosen in it is the board's once it closes, however it closes.
    void width_dialog_data()
    {
        QTest::addColumn<int>("option"); // -1: none clicked
        QTest::addColumn<int>("way");    // Close
        QTest::addColumn<int>("pen_width");
        QTest::addRow("open and OK") << -1 << int(Close::Ok) << 2;
        QTest::addRow("open and close box") << -1 << int(Close::CloseBox) << 2;
        QTest::addRow("open and Escape") << -1 << int(Close::Escape) << 2;
        QTest::addRow("ふとい, close box") << 3 << int(Close::CloseBox) << 3;
        QTest::addRow("もっとほそい, OK") << 0 << int(Close::Ok) << 0;
        QTest::addRow("ほそい, Escape") << 1 << int(Close::Escape) << 1;
    }
    void width_dialog()
    {
        QFETCH(int, option);
        QFETCH(int, way);
        QFETCH(int, pen_width);
        const int widths[] = {3, 6, 10, 15, 20};
        open();
        // Another width in use before.
        choose_width("mnufutosa", 4);
        QCOMPARE(board_box()->draw_width(), platform::placed(scale(), widths[4]));
        QString title;
        bool normal_on_open = false;
        choose_width("cmdfutosa", option, Close(way), [&](frmfutosa* dialog) {
            title = dialog->windowTitle();
            normal_on_open = testing::child<QPushButton>(dialog, "Option3")->isChecked()
                && !testing::child<QPushButton>(dialog, "Option5")->isChecked();
        });
        QCOMPARE(title, QStringLiteral("線の太さ"));
        QVERIFY(normal_on_open);
        QCOMPARE(board_box()->draw_width(), platform::placed(scale(), widths[pen_width]));
    }

    void saved_answers()
    {
        open();
        QWidget* b = board_box();
        // A white band across the middle of the board, from edge to edge.
        const int mid = b->height() / 2;
        for (int dy = -20; dy <= 20; dy += 5)
            stroke(b, {{0, mid + dy}, {b->width(), mid + dy}});
        click(window, "cmdtasikame"); // problem 1: checked
        click(window, "cmdtugi");     // problem 2: never checked
        click(window, "cmdrensyu");
        click(window, "cmdtugi");
        click(window, "cmdrensyu");   // problem 3: the practice model goes into its cell
        click(window, "cmdtasikame");
        trigger(window, "mnudasu");
        QVERIFY(get("pichozon")->isVisible());
        // Two rows of five square cells of 200 design pixels, in asking order.
        const QImage panel = get<PictureBox>("pichozon")->snapshot();
        const int side = platform::placed32(scale(), 200);
        const auto cell_left = [this](int k) { return platform::placed32(scale(), 200 * k); };
        QVERIFY(qAbs(panel.width() - 5 * side) <= 2 && qAbs(panel.height() - 2 * side) <= 2);
        const QImage cell1 = panel.copy(0, 0, side, side);
        const QImage cell2 = panel.copy(cell_left(1), 0, side, side);
        const QImage cell3 = panel.copy(cell_left(2), 0, side, side);
        QCOMPARE(cell1.pixelColor(side / 2, side / 2), kWhite);
        QCOMPARE(cell1.pixelColor(side / 2, side / 10), kGreen);
        QCOMPARE(cell1.pixelColor(0, side / 2), kWhite); // squeezed: the band spans the cell
        QCOMPARE(cell1.pixelColor(side - 1, side / 2), kWhite);
        QVERIFY(all_of_colour(cell2, kGreen));
        QVERIFY(!all_of_colour(cell3, kGreen));
        QVERIFY(all_of_colour(panel.copy(cell_left(3), 0, panel.width() - cell_left(3), panel.height()),
                              kGreen));
        QVERIFY(all_of_colour(panel.copy(0, side, panel.width(), panel.height() - side), kGreen));
        trigger(window, "mnukakusu");
        QVERIFY(!get("pichozon")->isVisible());
        // Hidden, the box lets its picture go; shown again, every pixel is back.
        trigger(window, "mnudasu");
        QCOMPARE(get<PictureBox>("pichozon")->snapshot(), panel);
        // An answer checked while they are shown goes into its cell at once.
        click(window, "cmdtugi");
        stroke(b, {{0, mid}, {b->width(), mid}});
        click(window, "cmdtasikame");   // problem 4
        const QImage cell4 = get<PictureBox>("pichozon")->snapshot().copy(cell_left(3), 0, side, side);
        QCOMPARE(cell4.pixelColor(side / 2, side / 2), kWhite);
        QCOMPARE(cell4.pixelColor(side / 2, side / 10), kGreen);
        trigger(window, "mnukakusu");
    }

    void menus_and_help()
    {
        open();
        QStringList captions;
        for (const char* name : {"mnufile", "mnukinou", "mnuh"}) {
            auto* menu = get<QMenu>(name);
            QStringList items;
            for (QAction* a : menu->actions())
                items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            captions << menu->title() + QStringLiteral(":") + items.join(QLatin1Char('|'));
        }
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("えらぶ:たしかめる|-|○|×|-|れんしゅうする|-|つぎの問題|-|もどる|おわり"),
                              // The pen tools, the stroke order, the computer's looks, the guide.
                              QStringLiteral("きのう:せんをかく|けしごむ|やりなおす|きれいにする|太さをかえる|色をかえる"
                                             "|-|書き順を見る|書き順でれんしゅう|-|コンピュータにも見てもらう|書き順も見てもらう|-|ますめ"),
                              QStringLiteral("保存した答え:今までの答えを出す|答えをかくす")}));
        QVERIFY(!testing::action(window, "mnumaru")->isEnabled());
        QVERIFY(!testing::action(window, "mnubatu")->isEnabled());
        trigger(window, "mnuhelp");
        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].title, QStringLiteral("このソフトの使い方"));
        QCOMPARE(fake->messages[0].text,
                 QStringLiteral("カタカナの部分を漢字になおします。\r漢字をかいたら「たしかめる」をおします。\r"
                                "漢字が合っているかどうかは、自分でやります。"));
        QCOMPARE(fake->messages[0].buttons, platform::Buttons::Ok);
        trigger(window, "mnuend");
        QCOMPARE(fake->ended, 1);
    }
};

KANJI_TEST_MAIN(tst_writing, 1016, 762)

#include "tst_writing.moc"
