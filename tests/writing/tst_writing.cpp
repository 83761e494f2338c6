// The writing drill: asking order, the run's labels, marks and sounds, the end of a run,
// the handwriting board with undo, clear and widths, the line-width dialog and the saved
// answers. Runs offscreen on a screen of KANJI_TEST_SCREEN_WIDTH pixels (1016 by default,
// scale 1).

#include "core/app_state.h"
#include "core/layout.h"
#include "core/startup.h"
#include "platform/picture_box.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_folder.h"
#include "writing/frmfutosa.h"
#include "records/frmtokuten.h"
#include "title/frmhyosi.h"
#include "writing/frmkanjik.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using testing::FakeServices;
using testing::TestFolder;
using testing::delete_all_windows;
using testing::shown_window;

namespace {

const QColor kGreen(0, 128, 0);
const QColor kWhite(255, 255, 255);

struct Problem {
    const char16_t* text;
    const char16_t* kanji;
    int pos, len;
};

// Ten problems whose answers are one, two or no characters long.
constexpr Problem kSet[] = {
    {u"みずうみでおよぐ", u"湖", 1, 4},  {u"まいにちべんきょう", u"勉強", 5, 4},
    {u"さかみちをのぼる", u"坂道", 1, 4}, {u"はこをあける", u"箱", 1, 2},
    {u"きゅうしゅうへいく", u"州", 4, 3}, {u"おかのうえ", u"丘", 1, 2},
    {u"ちゅうしゃをする", u"注", 1, 3},  {u"くすりをのむ", u"薬", 1, 3},
    {u"ゆびをさす", u"指", 1, 2},       {u"こたえ", u"", 0, 0},
};

void load_set()
{
    core::AppState& s = core::app_state();
    s.mondai_last = 9;
    for (int i = 0; i < 10; ++i) {
        s.mondai_text[i] = QString::fromUtf16(kSet[i].text);
        s.mondai_kanji[i] = QString::fromUtf16(kSet[i].kanji);
        s.mondai_pos[i] = static_cast<qint16>(kSet[i].pos);
        s.mondai_len[i] = static_cast<qint16>(kSet[i].len);
    }
    s.sound_on = true;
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

// Acts on the next modal dialog once it shows; a dialog still open a few seconds after that
// is rejected, so that a failing test does not hang.
void on_next_modal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, clock, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> guard(modal);
            act(modal);
            QTimer::singleShot(3000, qApp, [guard] {
                if (auto* dialog = qobject_cast<QDialog*>(guard.data()); dialog && dialog->isVisible())
                    dialog->reject();
            });
        } else if (clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(0);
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

} // namespace

class tst_writing : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<FakeServices> fake;
    QPointer<frmkanjik> window;

    frmkanjik* open(QList<double> draws = {})
    {
        for (double r : draws)
            fake->randoms.enqueue(r);
        window = new frmkanjik;
        window->show();
        return window;
    }
    int k() const { return window->jyunban()[window->mondai_no()]; }
    QImage board() const { return window->pickotae->snapshot(); }
    void check_and_mark_right()
    {
        window->cmdtasikame->click();
        window->cmdmaru->click();
    }

private slots:
    void init()
    {
        folder = std::make_unique<TestFolder>();
        fake = std::make_unique<FakeServices>();
        load_set();
    }
    void cleanup()
    {
        delete_all_windows();
        fake.reset();
        folder.reset();
    }

    void ransu_data()
    {
        QTest::addColumn<QList<double>>("draws");
        QTest::addColumn<QList<int>>("expected"); // empty: only the properties are checked
        QTest::addRow("all draws 0") << QList<double>(9, 0.0)
                                     << QList<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 1};
        QTest::addRow("all draws just below 1") << QList<double>(9, 0.999)
                                                << QList<int>{8, 9, 1, 2, 3, 4, 5, 6, 7, 0};
        QTest::addRow("mixed, final 0") << QList<double>{0.5, 0.1, 0.9, 0.3, 0.7, 0.2, 0.6, 0.4, 0.0}
                                        << QList<int>{};
        QTest::addRow("mixed, final 0.09") << QList<double>{0.3, 0.8, 0.2, 0.6, 0.1, 0.9, 0.4, 0.7, 0.09}
                                           << QList<int>{};
        QTest::addRow("mixed, final 0.1") << QList<double>{0.5, 0.1, 0.9, 0.3, 0.7, 0.2, 0.6, 0.4, 0.1}
                                          << QList<int>{};
        QTest::addRow("mixed, final 0.55") << QList<double>{0.99, 0.0, 0.5, 0.25, 0.75, 0.33, 0.66, 0.1, 0.55}
                                           << QList<int>{};
    }
    void ransu()
    {
        QFETCH(QList<double>, draws);
        QFETCH(QList<int>, expected);
        open(draws);
        QVERIFY(fake->randoms.isEmpty()); // every one of the nine draws is used
        const core::AskingOrder order = window->jyunban();
        QList<int> sorted(order.begin(), order.end());
        if (!expected.isEmpty())
            QCOMPARE(sorted, expected);
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // Undo the final swap of slot 0 with slot a: no problem 1 to 9 was in its own slot.
        const int a = static_cast<int>(10 * draws.last());
        core::AskingOrder before = order;
        std::swap(before[0], before[a]);
        QCOMPARE(before[0], 0);
        for (int i = 1; i < 10; ++i)
            QVERIFY2(before[i] != i, qPrintable(QString::number(i)));
        QCOMPARE(order[0] == 0, a == 0);
        // The first problem asked is the one shown.
        QCOMPARE(window->lblmondai->text(), core::app_state().mondai_text[order[0]]);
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
        // The first problem gets the other kind of answer, so that Next must change the sizes.
        const QString other = answer.size() == 1 ? QStringLiteral("勉強") : QStringLiteral("湖");
        core::AppState& s = core::app_state();
        for (int i = 0; i < 10; ++i)
            s.mondai_kanji[i] = answer;
        open();
        const float sc = window->scale();
        QCOMPARE(window->pickotae->font().pointSizeF(), double(sc * board));
        QCOMPARE(window->lblkotae->font().pointSizeF(), double(sc * label));
        s.mondai_kanji[window->jyunban()[1]] = other;
        window->cmdtugi->click();
        QVERIFY(window->pickotae->font().pointSizeF() != double(sc * board));
        s.mondai_kanji[window->jyunban()[2]] = answer;
        window->cmdtugi->click();
        QCOMPARE(window->pickotae->font().pointSizeF(), double(sc * board));
        QCOMPARE(window->lblkotae->font().pointSizeF(), double(sc * label));
    }

    void counter_and_score_labels()
    {
        open();
        QCOMPARE(window->lblkai->text(), QStringLiteral("だい1もん"));
        QCOMPARE(window->lblten->text(), QString());
        window->cmdtasikame->click();
        QCOMPARE(window->lblkotae->text(), core::app_state().mondai_kanji[k()]);
        QCOMPARE(window->lblten->text(), QString()); // nothing until the first ○
        window->cmdtugi->click(); // left in the revealed state: no point
        QCOMPARE(window->lblkai->text(), QStringLiteral("だい 2 もん"));
        QCOMPARE(window->lblten->text(), QStringLiteral("0点"));
        QCOMPARE(window->lblkotae->text(), QString());
        QVERIFY(window->cmdtasikame->isEnabled());
        QVERIFY(!window->cmdmaru->isEnabled() && !window->mnumaru->isEnabled());
        check_and_mark_right();
        QCOMPARE(window->lblten->text(), QStringLiteral("10点"));
        for (int n = 3; n <= 10; ++n)
            window->cmdtugi->click();
        QCOMPARE(window->lblkai->text(), QStringLiteral("だい 10 もん"));
    }

    void marks_data()
    {
        QTest::addColumn<bool>("practice");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("sound_on");
        QTest::addColumn<QStringList>("sounds");
        QTest::addColumn<int>("score");
        const QString right = QStringLiteral("seikai.wav"), wrong = QStringLiteral("matigai.wav");
        QTest::addRow("○") << false << true << true << QStringList{right} << 1;
        QTest::addRow("practice, ○") << true << true << true << QStringList{} << 0;
        QTest::addRow("×") << false << false << true << QStringList{wrong} << 0;
        QTest::addRow("practice, ×") << true << false << true << QStringList{wrong} << 0;
        QTest::addRow("○, sound off") << false << true << false << QStringList{} << 1;
        QTest::addRow("×, sound off") << false << false << false << QStringList{} << 0;
    }
    void marks()
    {
        QFETCH(bool, practice);
        QFETCH(bool, right);
        QFETCH(bool, sound_on);
        QFETCH(QStringList, sounds);
        QFETCH(int, score);
        core::app_state().sound_on = sound_on;
        open();
        if (practice)
            window->cmdrensyu->click();
        QVERIFY(!window->cmdmaru->isEnabled());
        window->mnutasikame->trigger();
        QVERIFY(!window->cmdtasikame->isEnabled() && !window->mnutasikame->isEnabled());
        QVERIFY(window->cmdmaru->isEnabled() && window->cmdbatu->isEnabled());
        QVERIFY(window->mnumaru->isEnabled() && window->mnubatu->isEnabled());
        (right ? window->cmdmaru : window->cmdbatu)->click();
        QCOMPARE(window->lblkotae->text(), right ? QStringLiteral("○") : QStringLiteral("×"));
        QVERIFY(!window->cmdmaru->isEnabled() && !window->cmdbatu->isEnabled());
        QVERIFY(!window->mnumaru->isEnabled() && !window->mnubatu->isEnabled());
        QCOMPARE(core::app_state().score, score);
        QCOMPARE(window->lblten->text(),
                 right ? QString::number(score * 10) + QStringLiteral("点") : QString());
        QStringList played;
        for (const QString& path : fake->sounds)
            played << QFileInfo(path).fileName();
        QCOMPARE(played, sounds);
        for (const QString& path : fake->sounds)
            QCOMPARE(QFileInfo(path).absolutePath(), QDir(folder->path()).absolutePath());
    }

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
        for (int n = 0; n < 10; ++n) {
            check_and_mark_right();
            if (n < 9)
                window->mnutugi->trigger();
        }
        QCOMPARE(core::app_state().score, 10);
        QCOMPARE(window->lblten->text(), QStringLiteral("100点"));
        QVERIFY(fake->messages.isEmpty());
        fake->answers.enqueue(yes ? platform::Answer::Yes : platform::Answer::No);
        window->cmdtugi->click();
        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].text, QStringLiteral("今までの答えを見ますか"));
        QCOMPARE(fake->messages[0].title, QStringLiteral("おわりです"));
        QCOMPARE(fake->messages[0].buttons, platform::Buttons::YesNo);
        if (yes) {
            QVERIFY(window->isVisible());
            QVERIFY(window->pichozon->isVisible());
            QCOMPARE(window->lblkai->text(), QStringLiteral("だい 10 もん"));
            window->cmdtugi->click();
            QCOMPARE(fake->messages.size(), 1); // asked only once
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QCOMPARE(core::app_state().score, 10);
        QVERIFY(shown_window<frmtokuten>()); // the score screen took the drill's place
    }

    void layout()
    {
        open();
        const float sc = window->scale();
        QCOMPARE(sc, float(window->findChild<QWidget*>("area")->width()) / 1016.f);
        const auto placed = [sc](int x, int y, int w, int h) {
            return QRect(core::placed(sc, x), core::placed(sc, y), core::placed(sc, w),
                         core::placed(sc, h));
        };
        QCOMPARE(window->pickotae->geometry(), placed(400, 180, 500, 380));
        QCOMPARE(window->picback->size(), window->pickotae->size());
        QCOMPARE(window->pichozon->geometry(), placed(0, 0, 1000, 400));
        QCOMPARE(window->cmdcolor->parentWidget(), window->pictool);
        QCOMPARE(window->cmdcolor->geometry(), placed(10, 210, 80, 30));
        QCOMPARE(board().size(), window->pickotae->size());
        QVERIFY(all_of_colour(board(), kGreen));
        QVERIFY(!window->picback->isVisible() && !window->pichozon->isVisible());
        // The saved answers, when shown, lie over everything, the highlight included.
        window->mnudasu->trigger();
        const QPoint over_sentence = window->lblkana->geometry().center();
        QCOMPARE(window->findChild<QWidget*>("area")->childAt(over_sentence), window->pichozon);
        window->mnukakusu->trigger();
        QCOMPARE(window->findChild<QWidget*>("area")->childAt(over_sentence), window->lblkana);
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
        core::AppState& s = core::app_state();
        s.font_name = face;
        for (int i = 0; i < 10; ++i) {
            s.mondai_text[i] = QStringLiteral("いちにちじゅうあそぶ");
            s.mondai_pos[i] = 5;
            s.mondai_len[i] = 3;
        }
        open();
        QLabel* sentence = window->lblmondai;
        QLabel* kana = window->lblkana;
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
        core::AppState& s = core::app_state();
        for (int i = 0; i < 10; ++i)
            s.mondai_pos[i] = static_cast<qint16>(i % 2 ? 0 : 2);
        for (int i = 0; i < 10; ++i)
            s.mondai_len[i] = static_cast<qint16>(i % 2 ? 3 : 0);
        open();
        QVERIFY(!window->lblkana->isVisible());
        QCOMPARE(window->lblmondai->text(), s.mondai_text[k()]);
        window->cmdtugi->click();
        QVERIFY(!window->lblkana->isVisible());
    }

    void strokes_are_round()
    {
        open();
        QWidget* b = window->pickotae;
        const int half = window->pickotae->draw_width() / 2;
        QVERIFY(half >= 3);
        stroke(b, {{100, 100}, {200, 100}, {200, 200}});
        const QImage img = board();
        QCOMPARE(img.pixelColor(150, 100), kWhite);
        QCOMPARE(img.pixelColor(100 - half + 2, 100), kWhite); // round start
        QCOMPARE(img.pixelColor(200 + half - 2, 100), kWhite); // round joint, no notch
        QCOMPARE(img.pixelColor(200, 200 + half - 2), kWhite); // round end
        QCOMPARE(img.pixelColor(100 - half - 2, 100), kGreen);
        QCOMPARE(img.pixelColor(150, 100 + half + 2), kGreen);
        QCOMPARE(img.pixelColor(300, 300), kGreen);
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
        platform::PictureBox box;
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
        QVERIFY2(QRect(QPoint(94, 94), QPoint(186, 146)).contains(painted),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(painted.x()).arg(painted.y())
                                .arg(painted.width()).arg(painted.height())));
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
        QWidget* b = window->pickotae;
        stroke(b, {{50, 50}, {150, 50}});
        const QImage first = board();
        send_mouse(b, QEvent::MouseButtonPress, {60, 200}, Qt::MouseButton(press),
                   Qt::MouseButtons(held));
        send_mouse(b, QEvent::MouseMove, {160, 220}, Qt::NoButton, Qt::MouseButtons(held));
        send_mouse(b, QEvent::MouseMove, {260, 240}, Qt::NoButton, Qt::MouseButtons(held));
        QCOMPARE(board(), first);
        // Only a left press renews the backup.
        window->cmdyarinaosi->click();
        if (press == Qt::LeftButton)
            QCOMPARE(board(), first);
        else
            QVERIFY(all_of_colour(board(), kGreen));
    }

    void undo()
    {
        open();
        QWidget* b = window->pickotae;
        const QImage empty = board();
        // Before any stroke: the empty board.
        window->cmdyarinaosi->click();
        QCOMPARE(board(), empty);
        stroke(b, {{50, 50}, {150, 80}});
        const QImage one = board();
        QVERIFY(one != empty);
        stroke(b, {{50, 200}, {250, 220}});
        QVERIFY(board() != one);
        window->cmdyarinaosi->click();
        QCOMPARE(board(), one);
        window->mnuyarinaosu->trigger();
        QCOMPARE(board(), one);
        // After a clear: the board before the last stroke, the clear undone as well.
        stroke(b, {{300, 300}, {350, 320}});
        window->cmdclear->click();
        QCOMPARE(board(), empty);
        window->cmdyarinaosi->click();
        QCOMPARE(board(), one);
        // Next leaves the backup alone: undo brings back the last problem's board.
        window->cmdtugi->click();
        QCOMPARE(board(), empty);
        window->cmdyarinaosi->click();
        QCOMPARE(board(), one);
    }

    void eraser_and_pen()
    {
        open();
        QWidget* b = window->pickotae;
        window->cmdrensyu->click();
        const QImage model = board();
        QVERIFY(!all_of_colour(model, kGreen)); // the grey model
        QVERIFY(model.pixelColor(0, 0) == kGreen);
        // The eraser paints the background, so it takes the model away too.
        window->cmdkesu->click();
        for (int y = 0; y < b->height(); y += 4)
            stroke(b, {{0, y}, {b->width(), y}});
        QVERIFY(all_of_colour(board(), kGreen));
        window->mnusen->trigger();
        stroke(b, {{20, 20}, {80, 20}});
        QCOMPARE(board().pixelColor(50, 20), kWhite);
        // A colour chosen in the dialog, and a cancelled dialog keeps it.
        fake->colors.enqueue(QColor(255, 0, 0));
        window->cmdcolor->click();
        fake->colors.enqueue(std::nullopt);
        window->mnucolor->trigger();
        stroke(b, {{20, 60}, {80, 60}});
        QCOMPARE(board().pixelColor(50, 60), QColor(255, 0, 0));
    }

    void widths_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("at_1");
        QTest::addColumn<int>("at_1_25");
        QTest::addRow("もっとほそい") << 0 << 3 << 4;
        QTest::addRow("ほそい") << 1 << 6 << 8;
        QTest::addRow("ふつう") << 2 << 10 << 12;
        QTest::addRow("ふとい") << 3 << 15 << 19;
        QTest::addRow("もっとふとい") << 4 << 20 << 25;
    }
    void widths()
    {
        QFETCH(int, option);
        QFETCH(int, at_1);
        QFETCH(int, at_1_25);
        open();
        const float sc = window->scale();
        QVERIFY2(sc == 1.0f || sc == 1.25f, qPrintable(QString::number(sc)));
        const int expected = sc == 1.0f ? at_1 : at_1_25;
        QCOMPARE(window->pickotae->draw_width(), sc == 1.0f ? 10 : 12);
        on_next_modal([option](QWidget* modal) {
            auto* dialog = qobject_cast<frmfutosa*>(modal);
            QVERIFY(dialog);
            QPushButton* options[] = {dialog->Option1, dialog->Option2, dialog->Option3,
                                      dialog->Option4, dialog->Option5};
            QTest::mouseClick(options[option], Qt::LeftButton);
            QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        });
        window->cmdfutosa->click();
        QCOMPARE(core::app_state().pen_width, option);
        QCOMPARE(window->pickotae->draw_width(), expected);
        // The drawn line is that wide.
        stroke(window->pickotae, {{100, 100}, {300, 100}});
        const QImage img = board();
        int covered = 0;
        for (int y = 0; y < img.height(); ++y)
            covered += qGray(img.pixel(200, y)) > 128 ? 1 : 0;
        QVERIFY2(qAbs(covered - expected) <= 1, qPrintable(QString::number(covered)));
    }

    void width_dialog_data()
    {
        QTest::addColumn<int>("option"); // -1: none clicked
        QTest::addColumn<bool>("close_box");
        QTest::addColumn<int>("pen_width");
        QTest::addRow("open and OK") << -1 << false << 2;
        QTest::addRow("open and close box") << -1 << true << 2;
        QTest::addRow("ふとい, close box") << 3 << true << 3;
        QTest::addRow("もっとほそい, OK") << 0 << false << 0;
    }
    void width_dialog()
    {
        QFETCH(int, option);
        QFETCH(bool, close_box);
        QFETCH(int, pen_width);
        open();
        // Another width in use before.
        on_next_modal([](QWidget* modal) {
            auto* dialog = qobject_cast<frmfutosa*>(modal);
            QVERIFY(dialog);
            dialog->Option5->click();
            dialog->Command1->click();
        });
        window->mnufutosa->trigger();
        QCOMPARE(core::app_state().pen_width, 4);
        bool checked_on_open = false;
        on_next_modal([&](QWidget* modal) {
            auto* dialog = qobject_cast<frmfutosa*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("線の太さ"));
            checked_on_open = dialog->Option3->isChecked() && !dialog->Option5->isChecked();
            QPushButton* options[] = {dialog->Option1, dialog->Option2, dialog->Option3,
                                      dialog->Option4, dialog->Option5};
            if (option >= 0)
                QTest::mouseClick(options[option], Qt::LeftButton);
            if (close_box)
                dialog->close();
            else
                QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        });
        window->cmdfutosa->click();
        QVERIFY(checked_on_open);
        QCOMPARE(core::app_state().pen_width, pen_width);
        const int widths[] = {3, 6, 10, 15, 20};
        QCOMPARE(window->pickotae->draw_width(), core::placed(window->scale(), widths[pen_width]));
    }

    void saved_answers()
    {
        open();
        const float sc = window->scale();
        const int side = core::placed32(sc, 200);
        QWidget* b = window->pickotae;
        // A white band across the middle of the board, from edge to edge.
        const int mid = b->height() / 2;
        for (int dy = -20; dy <= 20; dy += 5)
            stroke(b, {{0, mid + dy}, {b->width(), mid + dy}});
        window->cmdtasikame->click(); // problem 1: checked
        window->cmdtugi->click();     // problem 2: never checked
        window->cmdrensyu->click();
        window->cmdtugi->click();
        window->cmdrensyu->click();   // problem 3: the practice model goes into its cell
        window->cmdtasikame->click();
        window->mnudasu->trigger();
        QVERIFY(window->pichozon->isVisible());
        const QImage panel = window->pichozon->snapshot();
        QCOMPARE(panel.size(), QSize(core::placed(sc, 1000), core::placed(sc, 400)));
        const QImage cell1 = panel.copy(0, 0, side, side);
        const QImage cell2 = panel.copy(side, 0, side, side);
        const QImage cell3 = panel.copy(2 * side, 0, side, side);
        QCOMPARE(cell1.pixelColor(side / 2, side / 2), kWhite);
        QCOMPARE(cell1.pixelColor(side / 2, side / 10), kGreen);
        QCOMPARE(cell1.pixelColor(0, side / 2), kWhite); // squeezed: the band spans the cell
        QCOMPARE(cell1.pixelColor(side - 1, side / 2), kWhite);
        QVERIFY(all_of_colour(cell2, kGreen));
        QVERIFY(!all_of_colour(cell3, kGreen));
        QVERIFY(all_of_colour(panel.copy(3 * side, 0, panel.width() - 3 * side, panel.height()),
                              kGreen));
        QVERIFY(all_of_colour(panel.copy(0, side, panel.width(), panel.height() - side), kGreen));
        window->mnukakusu->trigger();
        QVERIFY(!window->pichozon->isVisible());
    }

    void back_to_title()
    {
        core::app_state().mondai_folder = QStringLiteral("app_path");
        open();
        check_and_mark_right();
        window->mnumodoru->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QVERIFY(shown_window<frmhyosi>());
        QVERIFY(fake->messages.isEmpty());
    }

    void menus_and_help()
    {
        open();
        QStringList captions;
        for (const char* name : {"mnufile", "mnukinou", "mnuh"}) {
            auto* menu = window->findChild<QMenu*>(QString::fromLatin1(name));
            QVERIFY(menu);
            QStringList items;
            for (QAction* a : menu->actions())
                items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            captions << menu->title() + QStringLiteral(":") + items.join(QLatin1Char('|'));
        }
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("えらぶ:たしかめる|-|○|×|-|れんしゅうする|-|つぎの問題|-|もどる|おわり"),
                              QStringLiteral("きのう:せんをかく|けしごむ|やりなおす|きれいにする|太さをかえる|色をかえる"),
                              QStringLiteral("保存した答え:今までの答えを出す|答えをかくす")}));
        QVERIFY(!window->mnumaru->isEnabled() && !window->mnubatu->isEnabled());
        window->mnuhelp->trigger();
        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].title, QStringLiteral("このソフトの使い方"));
        QCOMPARE(fake->messages[0].text,
                 QStringLiteral("カタカナの部分を漢字になおします。\r漢字をかいたら「たしかめる」をおします。\r"
                                "漢字が合っているかどうかは、自分でやります。"));
        QCOMPARE(fake->messages[0].buttons, platform::Buttons::Ok);
        window->mnuend->trigger();
        QCOMPARE(fake->ended, 1);
    }
};

int main(int argc, char* argv[])
{
    // An offscreen screen of the width asked for, 1016 (scale 1) by default.
    const int width = qEnvironmentVariableIsSet("KANJI_TEST_SCREEN_WIDTH")
        ? qEnvironmentVariableIntValue("KANJI_TEST_SCREEN_WIDTH")
        : 1016;
    const QString config = QDir::temp().filePath(
        QStringLiteral("kanji_writing_screen_%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(QStringLiteral("{\"screens\":[{\"name\":\"s0\",\"x\":0,\"y\":0,\"width\":%1,"
                              "\"height\":%2,\"logicalDpi\":96,\"dpr\":1}]}")
                   .arg(width)
                   .arg(width * 3 / 4)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    core::set_application_attributes();
    QApplication application(argc, argv);
    core::prepare_application(application);
    tst_writing test;
    const int result = QTest::qExec(&test, argc, argv);
    QFile::remove(config);
    return result;
}

#include "tst_writing.moc"
