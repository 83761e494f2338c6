// The writing drill's helps beyond the child's own marking: the stroke order of the model
// answer, the strokes kept as point lists, and the computer's second look after たしかめ
// with its label. Runs offscreen on a screen of 1016 × 762, where the board is 500 × 380,
// the size the handwriting fixtures were written on.

#include "app/navigator.h"
#include "data/drill.h"
#include "data/session.h"
#include "data/settings.h"
#include "data/store_worker.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/stroke_numbers.h"
#include "tests/support/test_folder.h"
#include "title/frmhyosi.h"
#include "widgets/picture_box.h"
#include "widgets/stroke_order_text.h"
#include "writing/drill_aids.h"
#include "writing/frmkanjik.h"
#include "writing/ink.h"
#include "writing/second_look.h"

#if defined(KANJI_TEST_HANDWRITING)
#include "handwriting/tests/fixture.h"
#endif

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using handwriting::CharacterCheck;
using handwriting::Strokes;
using handwriting::Verdict;
using testing::FakeServices;
using testing::TestFolder;
using testing::click;
using testing::text;
using testing::trigger;
using widgets::PictureBox;

namespace {

const QString kStrokeFace = QStringLiteral("KanjiStrokeOrders");
const QColor kGreen(0, 128, 0);
const QColor kPracticeGrey(128, 128, 128);
const QColor kAnswerRed(255, 0, 0);
const QColor kGround(192, 255, 192);  // the drill's background

#if defined(KANJI_TEST_HANDWRITING)
const QString kModel = QStringLiteral(KANJI_TEST_HANDWRITING_MODEL);
#else
const QString kModel;
#endif

// A set whose every problem has the answer `answer`, so that the problem on show does not
// matter.
data::ProblemSet set_of(const QString& answer)
{
    data::ProblemSet set;
    for (int i = 0; i < 10; ++i)
        set.problems.append({QStringLiteral("もんだい") + QString::number(i), answer, 1, 2});
    return set;
}

void send_mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
                Qt::MouseButtons held)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A stroke through `points` with `button` held.
void stroke(QWidget* board, const QList<QPointF>& points, Qt::MouseButton button = Qt::LeftButton)
{
    send_mouse(board, QEvent::MouseButtonPress, points.first(), button, button);
    for (qsizetype i = 1; i < points.size(); ++i)
        send_mouse(board, QEvent::MouseMove, points[i], Qt::NoButton, button);
    send_mouse(board, QEvent::MouseButtonRelease, points.last(), button, Qt::NoButton);
}

bool all_of_colour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != colour)
                return false;
    return true;
}

#define SKIP_WITHOUT_STROKE_FACE()                                                     \
    if (!QFontDatabase::hasFamily(kStrokeFace))                                                 \
        QSKIP("no stroke-order face: install fonts-kanjistrokeorders");

CharacterCheck check(const char16_t* character, Verdict verdict, const char16_t* first = u"")
{
    return {QString::fromUtf16(character), verdict, QString::fromUtf16(first)};
}

} // namespace

class tst_writing_aids : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<FakeServices> fake;
    QPointer<frmkanjik> window;
    // The looks handed to the worker and not run yet, when the test holds them back.
    QList<std::function<void()>> held;
    // What the next drill is given: its set, the child's helps and where the aids are found.
    data::ProblemSet set;
    data::WritingHelps helps;
    writing::AidSources sources;
    // The helps the drill on show handed back, in order.
    QList<data::WritingHelps> handed_back;

    frmkanjik* open()
    {
        data::Settings typeface;
        typeface.font_name = QStringLiteral("IPAMincho");
        handed_back.clear();
        window = new frmkanjik(data::RunPlan::whole_set(data::DrillKind::Writing, set, QStringLiteral("set.ka3")),
                               {typeface, true, helps, sources});
        connect(window.data(), &frmkanjik::helps_changed, this,
                [this](const data::WritingHelps& changed) { handed_back << changed; });
        window->show();
        return window;
    }
    template <class T = QWidget>
    T* get(const char* name) const
    {
        return testing::child<T>(window.data(), name);
    }
    PictureBox* board() const { return get<PictureBox>("pickotae"); }
    QAction* item(const char* name) const { return testing::action(window.data(), name); }
    Strokes kept() const { return testing::child<writing::DrillAids>(window.data(), "aids")->ink().strokes(); }
    // The looks of the drill on show are held back until the test runs them.
    void hold_looks()
    {
        testing::child<writing::SecondLook>(window.data(), "second_look")
            ->set_runner([this](std::function<void()> job) { held.append(std::move(job)); });
    }
    // Runs the held looks and delivers what they said.
    void run_held()
    {
        for (const auto& job : std::exchange(held, {}))
            job();
        QCoreApplication::sendPostedEvents();
    }
    QString said() const { return text(window, "lblkonpyuta"); }
    // Every file in the test folder, the per-user settings among them.
    QStringList files_in_folder() const
    {
        QStringList files;
        QDirIterator it(folder->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }
    // A writing run of the set in the program's folder, started on the title screen.
    void start_from_title()
    {
        frmhyosi* title = testing::shown_window<frmhyosi>();
        QVERIFY(title);
        testing::click_item(title, "File1", QStringLiteral("set.ka3"));
        click(title, "opkaki");
        click(title, "cmdok");
        window = testing::shown_window<frmkanjik>();
    }
    QString answer_face() const { return QFontInfo(get<QLabel>("lblkotae")->font()).family(); }
#if defined(KANJI_TEST_HANDWRITING)
    // One of the handwriting fixtures, written on a board of the drill's size at scale 1.
    static Fixture fixture(const QString& name)
    {
        QString error;
        const Fixture f = read_fixture(
            QStringLiteral(KANJI_TEST_HANDWRITING_FIXTURES "/%1.strokes").arg(name), &error);
        if (f.strokes.isEmpty())
            qWarning("%s", qPrintable(error));
        return f;
    }
#endif

private slots:
    void init()
    {
        folder = std::make_unique<TestFolder>();
        fake = std::make_unique<FakeServices>();
        sources = {};
        sources.model_file = kModel;
        helps = {};
        held.clear();
        set = set_of(QStringLiteral("三"));
    }
    void cleanup()
    {
        held.clear();
        testing::delete_all_windows();
        fake.reset();
        folder.reset();
    }

    // 書き順を見る: disabled while the child writes, enabled once the model answer is shown
    // or practised, and the model answer in the stroke-order face, at the answer's size,
    // until the next problem.
    void stroke_order_through_a_run_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addRow("one character") << QStringLiteral("湖");
        QTest::addRow("two characters") << QStringLiteral("勉強");
    }
    void stroke_order_through_a_run()
    {
        SKIP_WITHOUT_STROKE_FACE();
        QFETCH(QString, answer);
        set = set_of(answer);
        open();
        auto* label = get<QLabel>("lblkotae");
        const QFont own = label->font();
        QAction* show = item("mnukakijyun");
        QVERIFY(!show->isEnabled());
        QCOMPARE(show->toolTip(), show->text()); // no tip of its own: nothing to explain
        trigger(window, "mnukakijyun"); // disabled: nothing
        QCOMPARE(text(window, "lblkotae"), QString());

        click(window, "cmdtasikame");
        QVERIFY(show->isEnabled());
        QCOMPARE(answer_face(), QFontInfo(own).family());
        trigger(window, "mnukakijyun");
        QCOMPARE(text(window, "lblkotae"), answer);
        QCOMPARE(answer_face(), kStrokeFace);
        QCOMPARE(label->font().pointSizeF(), own.pointSizeF());
        // The marks go on as before, in that face until the next problem.
        click(window, "cmdmaru");
        QCOMPARE(text(window, "lblkotae"), QStringLiteral("○"));
        QCOMPARE(text(window, "lblten"), QStringLiteral("10点"));
        QVERIFY(show->isEnabled());

        click(window, "cmdtugi");
        QVERIFY(!show->isEnabled());
        QCOMPARE(label->font(), own);
        QCOMPARE(text(window, "lblkotae"), QString());
        // Practice shows the model too: the item is there before たしかめ.
        click(window, "cmdrensyu");
        QVERIFY(show->isEnabled());
        trigger(window, "mnukakijyun");
        QCOMPARE(text(window, "lblkotae"), answer);
        QCOMPARE(answer_face(), kStrokeFace);
        click(window, "cmdtugi");
        QVERIFY(!show->isEnabled());
        QCOMPARE(label->font(), own);
    }

    // 書き順でれんしゅう: the grey model drawn in the stroke-order face; the choice is handed
    // back to be kept for the user, the drill itself writes nothing.
    void stroke_order_practice()
    {
        SKIP_WITHOUT_STROKE_FACE();
        const QStringList files = files_in_folder();
        open();
        QAction* practice = item("mnukakijyun_rensyu");
        QVERIFY(practice->isEnabled() && practice->isCheckable() && !practice->isChecked());
        click(window, "cmdrensyu");
        const QImage own_face = board()->snapshot();

        trigger(window, "mnukakijyun_rensyu");
        QVERIFY(practice->isChecked());
        click(window, "cmdrensyu");
        const QImage stroke_face = board()->snapshot();
        QVERIFY(stroke_face != own_face);
        {
            // The model as the board draws it in that face, grey, from the top-left corner.
            PictureBox reference;
            reference.resize(board()->size());
            reference.set_back_color(kGreen);
            QFont font = board()->font();
            font.setFamily(kStrokeFace);
            font.setBold(false);
            font.setItalic(false);
            reference.setFont(font);
            reference.set_fore_color(kPracticeGrey);
            reference.print_stroke_order(QStringLiteral("三"), widgets::kStrokeNumberHeight);
            QCOMPARE(stroke_face, reference.snapshot());
        }
        QCOMPARE(QFontInfo(board()->font()).family(), QFontInfo(QFont(QStringLiteral("IPAMincho"))).family());

        QCOMPARE(handed_back, (QList<data::WritingHelps>{{true, true}}));
        QCOMPARE(files_in_folder(), files);
        // The next drill given that choice starts with it.
        testing::delete_all_windows();
        helps = {true, true};
        open();
        QVERIFY(item("mnukakijyun_rensyu")->isChecked());
        trigger(window, "mnukakijyun_rensyu");
        QCOMPARE(handed_back, (QList<data::WritingHelps>{{false, true}}));
        QCOMPARE(files_in_folder(), files);
    }

    // What the child sees in the stroke-order face, on every screen the drill is run on (see
    // CMakeLists.txt): the model answer's and the practice model's stroke numbers at least 14
    // pixels high (the board's in the screen's pixels), and the answer's text as it was.
    void stroke_numbers_readable_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("strokes");
        QTest::addRow("one character") << QStringLiteral("湖") << 12;
        QTest::addRow("two characters") << QStringLiteral("勉強") << 21;
    }
    void stroke_numbers_readable()
    {
        SKIP_WITHOUT_STROKE_FACE();
        QFETCH(QString, answer);
        QFETCH(int, strokes);
        set = set_of(answer);
        helps.kakijyun_rensyu = true;
        open();
        click(window, "cmdtasikame");
        trigger(window, "mnukakijyun");
        QCOMPARE(text(window, "lblkotae"), answer);
        auto* label = get<QLabel>("lblkotae");
        const QImage shown = label->grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        const auto readable = [&](const QImage& picture, const QColor& ink, const QColor& ground, const QFont& font) {
            const QList<QRect> digits = testing::digits_seen(picture, ink, ground, QFontInfo(font).pixelSize() * ratio);
            QVERIFY2(digits.size() >= strokes, qPrintable(QString::number(digits.size())));
            for (const QRect& digit : digits)
                QVERIFY2(digit.height() >= 14 * ratio,
                         qPrintable(QStringLiteral("a digit %1 high at (%2, %3)").arg(digit.height()).arg(digit.x()).arg(digit.y())));
        };
        readable(shown, kAnswerRed, kGround, label->font());

        click(window, "cmdrensyu");
        QFont practice = board()->font();
        practice.setFamily(kStrokeFace);
        readable(board()->snapshot(), kPracticeGrey, kGreen, practice);
    }

#if defined(KANJI_TEST_HANDWRITING)
    // The helps come in with the drill's look, each item checked as they say; switching one
    // hands both back, the other as it was, and writes nothing.
    void helps_come_with_the_look_data()
    {
        QTest::addColumn<bool>("rensyu");
        QTest::addColumn<bool>("konpyuta");
        QTest::addColumn<QByteArray>("switched");
        QTest::addRow("stroke face on, look off: face off") << true << false << QByteArray("mnukakijyun_rensyu");
        QTest::addRow("both off: look on") << false << false << QByteArray("mnukonpyuta");
        QTest::addRow("as at first: face on") << false << true << QByteArray("mnukakijyun_rensyu");
        QTest::addRow("as at first: look off") << false << true << QByteArray("mnukonpyuta");
    }
    void helps_come_with_the_look()
    {
        SKIP_WITHOUT_STROKE_FACE();
        QFETCH(bool, rensyu);
        QFETCH(bool, konpyuta);
        QFETCH(QByteArray, switched);
        const QStringList files = files_in_folder();
        helps = {rensyu, konpyuta};
        open();
        QCOMPARE(item("mnukakijyun_rensyu")->isChecked(), rensyu);
        QCOMPARE(item("mnukonpyuta")->isChecked(), konpyuta);
        QVERIFY(handed_back.isEmpty());
        trigger(window, switched.constData());
        data::WritingHelps after = helps;
        (switched == "mnukonpyuta" ? after.konpyuta : after.kakijyun_rensyu) ^= true;
        QCOMPARE(handed_back, QList<data::WritingHelps>{after});
        QCOMPARE(item("mnukakijyun_rensyu")->isChecked(), after.kakijyun_rensyu);
        QCOMPARE(item("mnukonpyuta")->isChecked(), after.konpyuta);
        QCOMPARE(files_in_folder(), files);
    }
#endif

    // Through the navigator, a help switched in one run is kept for the user, in the
    // per-user settings and nowhere else, and the next run starts with it.
    void helps_kept_for_the_user()
    {
        SKIP_WITHOUT_STROKE_FACE();
        const QByteArray settings_file = testing::sjis(QStringLiteral("\"app_path\",\"ＭＳ 明朝\",#FALSE#,#FALSE#\r\n"));
        folder->write(QStringLiteral("yomisettei.dat"), settings_file);
        QVERIFY(folder->store().save_problem_set(folder->file(QStringLiteral("set.ka3")), set).done);
        Navigator navigator(folder->worker(), data::Session{}, sources);
        navigator.start();
        start_from_title();
        QVERIFY(window);
        QVERIFY(!item("mnukakijyun_rensyu")->isChecked());
        trigger(window, "mnukakijyun_rensyu");
        QCOMPARE(data::read_writing_helps().kakijyun_rensyu, true);
        const bool look_available = item("mnukonpyuta")->isEnabled();
        if (look_available) {
            trigger(window, "mnukonpyuta");
            QCOMPARE(data::read_writing_helps().konpyuta, false);
        }
        QCOMPARE(navigator.session().helps, data::read_writing_helps());
        trigger(window, "mnumodoru");
        start_from_title();
        QVERIFY(window);
        QVERIFY(item("mnukakijyun_rensyu")->isChecked());
        QCOMPARE(item("mnukonpyuta")->isChecked(), !look_available);
        folder->settle();
        QCOMPARE(folder->read(QStringLiteral("yomisettei.dat")), settings_file);
    }

    // The per-user settings file's folder cannot be written: a help switched on or off works
    // for this run, and the child's parent is told that the choice is not kept.
    void help_not_kept_is_told()
    {
        QVERIFY(folder->store().save_problem_set(folder->file(QStringLiteral("set.ka3")), set).done);
        Navigator navigator(folder->worker(), data::Session{}, sources);
        navigator.start();
        start_from_title();
        QVERIFY(window);
        const QString ini = data::user_settings_path();
        const testing::ReadOnlyFolder read_only(QFileInfo(ini).absolutePath());
        if (!read_only.held())
            QSKIP("this file system lets the test process write every folder");
        int switched = 0;
        for (const char* name : {"mnukakijyun_rensyu", "mnukonpyuta"}) {
            if (!item(name)->isEnabled())
                continue;
            const bool before = item(name)->isChecked();
            trigger(window, name);
            QCOMPARE(item(name)->isChecked(), !before);
            ++switched;
            QCOMPARE(fake->messages.size(), switched);
            QCOMPARE(fake->messages.last().text,
                     QStringLiteral("設定のファイル「") + ini
                         + QStringLiteral("」に書きこめませんでした。\r"
                                          "この設定は保存されていないので、つぎに起動したときは、もとの設定にもどります。"));
        }
        if (switched == 0)
            QSKIP("neither help can be switched on this system (no stroke-order face, no recogniser)");
        QVERIFY(!QFileInfo::exists(ini));
    }

    // Without the face both items are disabled, their tool tips saying why, and the model
    // answer keeps its own face.
    void stroke_face_missing()
    {
        sources.stroke_order_face = QStringLiteral("NoSuchStrokeOrderFace");
        helps = {true, true};
        open();
        const QFont own = get<QLabel>("lblkotae")->font();
        for (const char* name : {"mnukakijyun", "mnukakijyun_rensyu"}) {
            QVERIFY2(!item(name)->isEnabled(), name);
            QVERIFY2(item(name)->toolTip().contains(QStringLiteral("NoSuchStrokeOrderFace")), name);
        }
        QVERIFY(!item("mnukakijyun_rensyu")->isChecked());
        click(window, "cmdrensyu");
        QVERIFY(!item("mnukakijyun")->isEnabled());
        click(window, "cmdtasikame");
        QVERIFY(!item("mnukakijyun")->isEnabled());
        trigger(window, "mnukakijyun");
        QCOMPARE(get<QLabel>("lblkotae")->font(), own);
        // The remembered choice stays for a system that has the face: nothing is handed back.
        QVERIFY(handed_back.isEmpty());
    }

    // The pen strokes as point lists, through what the board's tools do to its picture.
    void strokes_kept()
    {
        open();
        QWidget* b = board();
        const QList<QPointF> across = {{50, 100}, {150, 100}, {250, 104}};
        const QList<QPointF> down = {{400, 50}, {402, 150}, {404, 300}};
        stroke(b, across);
        stroke(b, down);
        QCOMPARE(kept(), (Strokes{across, down}));
        // Other buttons draw nothing and keep nothing.
        stroke(b, {{20, 300}, {200, 320}}, Qt::RightButton);
        QCOMPARE(kept(), (Strokes{across, down}));

        // The eraser: passing beside the first stroke without touching its ink leaves it;
        // grazing the edge of its ink takes all of it out of what is kept.
        click(window, "cmdkesu");
        const int width = board()->draw_width();
        stroke(b, {{100, 104 + width + 1.0}, {200, 104 + width + 1.0}});
        QCOMPARE(kept(), (Strokes{across, down}));
        stroke(b, {{60, 100 - width + 2.0}, {140, 100 - width + 2.0}});
        QCOMPARE(kept(), Strokes{down});
        // Undo brings back what the last stroke took; one level, as on the board.
        click(window, "cmdyarinaosi");
        QCOMPARE(kept(), (Strokes{across, down}));
        trigger(window, "mnuyarinaosu");
        QCOMPARE(kept(), (Strokes{across, down}));

        click(window, "cmdsen");
        const QList<QPointF> third = {{60, 250}, {120, 260}};
        stroke(b, third);
        click(window, "cmdclear");
        QVERIFY(kept().isEmpty());
        QVERIFY(all_of_colour(board()->snapshot(), kGreen));
        click(window, "cmdyarinaosi"); // the clear undone with the last stroke
        QCOMPARE(kept(), (Strokes{across, down}));

        click(window, "cmdtugi");
        QVERIFY(kept().isEmpty());
        click(window, "cmdyarinaosi"); // the last problem's board, as the picture does
        QCOMPARE(kept(), (Strokes{across, down}));
        click(window, "cmdrensyu");
        QVERIFY(kept().isEmpty());
    }

    // The shortest distance between two segments, which decides what the eraser touches.
    void segment_distance_data()
    {
        QTest::addColumn<QLineF>("ab");
        QTest::addColumn<QLineF>("cd");
        QTest::addColumn<qreal>("distance");
        QTest::addRow("crossing") << QLineF(0, 0, 10, 10) << QLineF(0, 10, 10, 0) << 0.0;
        QTest::addRow("parallel") << QLineF(0, 0, 10, 0) << QLineF(0, 3, 10, 3) << 3.0;
        QTest::addRow("end beside a middle") << QLineF(5, 4, 5, 9) << QLineF(0, 0, 10, 0) << 4.0;
        QTest::addRow("ends apart") << QLineF(0, 0, 1, 0) << QLineF(4, 4, 9, 9) << 5.0;
        QTest::addRow("a point") << QLineF(3, 5, 3, 5) << QLineF(0, 1, 10, 1) << 4.0;
    }
    void segment_distance()
    {
        QFETCH(QLineF, ab);
        QFETCH(QLineF, cd);
        QFETCH(qreal, distance);
        QCOMPARE(writing::segment_distance(ab.p1(), ab.p2(), cd.p1(), cd.p2()), distance);
        QCOMPARE(writing::segment_distance(cd.p2(), cd.p1(), ab.p2(), ab.p1()), distance);
    }

    // What the label says for the checks of an answer's characters.
    void label_texts_data()
    {
        QTest::addColumn<QList<CharacterCheck>>("checks");
        QTest::addColumn<QString>("text");
        QTest::addRow("seen") << QList{check(u"湖", Verdict::Seen, u"胡")}
                              << QStringLiteral("コンピュータにも「湖」に見えたよ");
        QTest::addRow("not seen") << QList{check(u"湖", Verdict::NotSeen, u"胡")}
                                  << QStringLiteral("コンピュータには「胡」に見えたよ");
        QTest::addRow("both halves seen")
            << QList{check(u"勉", Verdict::Seen, u"勉"), check(u"強", Verdict::Seen, u"弓")}
            << QStringLiteral("コンピュータにも「勉強」に見えたよ");
        QTest::addRow("one half not seen")
            << QList{check(u"勉", Verdict::Seen, u"勉"), check(u"強", Verdict::NotSeen, u"弓")}
            << QStringLiteral("コンピュータには「勉弓」に見えたよ");
        QTest::addRow("one half not written")
            << QList{check(u"勉", Verdict::Seen, u"勉"), check(u"強", Verdict::NoStrokes)}
            << QStringLiteral("コンピュータには「勉」に見えたよ");
        QTest::addRow("no strokes") << QList{check(u"湖", Verdict::NoStrokes)} << QString();
        QTest::addRow("no strokes in either half")
            << QList{check(u"勉", Verdict::NoStrokes), check(u"強", Verdict::NoStrokes)} << QString();
        QTest::addRow("model unreadable") << QList{check(u"湖", Verdict::Unavailable)} << QString();
        QTest::addRow("empty answer") << QList<CharacterCheck>{} << QString();
    }
    void label_texts()
    {
        QFETCH(QList<CharacterCheck>, checks);
        QFETCH(QString, text);
        QCOMPARE(writing::second_look_text(checks), text);
    }

    // Without its model the item is disabled and unchecked, its tool tip naming the file,
    // and たしかめ says nothing.
    void model_missing()
    {
        sources.model_file = folder->file(QStringLiteral("handwriting-ja-grade1to3.model"));
        open();
        QAction* look = item("mnukonpyuta");
        QVERIFY(!look->isEnabled());
        QVERIFY(!look->isChecked());
        // Built without recognition, the tool tip says that instead.
        const QString why = kModel.isEmpty() ? QStringLiteral("libzinnia-dev")
                                             : QStringLiteral("handwriting-ja-grade1to3.model");
        QVERIFY2(look->toolTip().contains(why), qPrintable(look->toolTip()));
        stroke(board(), {{120, 90}, {380, 92}});
        click(window, "cmdtasikame");
        QCOMPARE(text(window, "lblkotae"), QStringLiteral("三"));
        QCOMPARE(said(), QString());
        // The choice of the user is not overwritten by a missing model: nothing is handed back.
        QVERIFY(handed_back.isEmpty());
    }

#if defined(KANJI_TEST_HANDWRITING)
    // たしかめ shows the model at once; the look runs elsewhere and its text comes after.
    // A look still under way when the next problem comes is never said.
    void check_returns_before_recognition()
    {
        const Fixture written = fixture("san");
        open();
        hold_looks();
        for (const handwriting::Stroke& s : written.strokes)
            stroke(board(), s);
        click(window, "cmdtasikame");
        QCOMPARE(text(window, "lblkotae"), QStringLiteral("三"));
        QVERIFY(get("cmdmaru")->isEnabled());
        QCOMPARE(held.size(), 1);
        QCOMPARE(said(), QString());
        run_held();
        QCOMPARE(said(), QStringLiteral("コンピュータにも「三」に見えたよ"));
        // The child still marks; the look changes nothing of it.
        click(window, "cmdbatu");
        QCOMPARE(text(window, "lblkotae"), QStringLiteral("×"));
        QCOMPARE(said(), QStringLiteral("コンピュータにも「三」に見えたよ"));

        click(window, "cmdtugi");
        QCOMPARE(said(), QString());
        stroke(board(), {{120, 90}, {380, 92}});
        click(window, "cmdtasikame");
        click(window, "cmdtugi");
        run_held();
        QCOMPARE(said(), QString());
    }

    // Nothing is looked at without strokes, for an empty answer, or when the child switched
    // the look off; switching it off also takes away what was said.
    void nothing_to_look_at()
    {
        set.problems[testing::asking_order({})[1]].answer = QString();
        open();
        hold_looks();
        QVERIFY(item("mnukonpyuta")->isChecked());
        click(window, "cmdtasikame"); // no strokes
        QVERIFY(held.isEmpty());
        QCOMPARE(said(), QString());
        click(window, "cmdtugi");
        stroke(board(), {{120, 90}, {380, 92}}); // an empty answer
        click(window, "cmdtasikame");
        QVERIFY(held.isEmpty());
        click(window, "cmdtugi");
        stroke(board(), {{120, 90}, {380, 92}});
        click(window, "cmdtasikame");
        run_held();
        QVERIFY(!said().isEmpty());
        trigger(window, "mnukonpyuta");
        QVERIFY(!item("mnukonpyuta")->isChecked());
        QCOMPARE(said(), QString());
        QCOMPARE(handed_back, (QList<data::WritingHelps>{{false, false}}));
        click(window, "cmdtugi");
        stroke(board(), {{120, 90}, {380, 92}});
        click(window, "cmdtasikame");
        QVERIFY(held.isEmpty());
        QCOMPARE(said(), QString());

        // Remembered: the next drill, given what was handed back, starts with the look off.
        testing::delete_all_windows();
        helps = handed_back.last();
        open();
        QVERIFY(!item("mnukonpyuta")->isChecked());
        QVERIFY(item("mnukonpyuta")->isEnabled());
    }

    // Answers written on the board as the fixtures hold them: what the computer saw, with
    // a two-character answer split into its halves. The strokes of 三 written for 十 are
    // not seen as 十.
    void prepared_strokes_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        QTest::addRow("三") << "san" << "三" << "コンピュータにも「三」に見えたよ";
        QTest::addRow("十") << "juu" << "十" << "コンピュータにも「十」に見えたよ";
        QTest::addRow("川") << "kawa" << "川" << "コンピュータにも「川」に見えたよ";
        QTest::addRow("山川") << "yamakawa" << "山川" << "コンピュータにも「山川」に見えたよ";
        QTest::addRow("三 for 十") << "san" << "十" << "コンピュータには「三」に見えたよ";
        QTest::addRow("大木 for 大水") << "taiboku" << "大水" << "コンピュータには「大木」に見えたよ";
    }
    void prepared_strokes()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, answer);
        QFETCH(QString, text);
        const Fixture written = this->fixture(fixture);
        QVERIFY(!written.strokes.isEmpty());
        set = set_of(answer);
        open();
        QCOMPARE(QSizeF(board()->size()), written.board);
        hold_looks();
        for (const handwriting::Stroke& s : written.strokes)
            stroke(board(), s);
        QCOMPARE(kept(), written.strokes);
        click(window, "cmdtasikame");
        run_held();
        QCOMPARE(said(), text);
    }

    // On the drill's own worker thread: the label is filled when the look is done, and the
    // recogniser goes with the drill.
    void worker_thread()
    {
        const Fixture written = fixture("kawa");
        QVERIFY(!written.strokes.isEmpty());
        set = set_of(QStringLiteral("川"));
        open();
        for (const handwriting::Stroke& s : written.strokes)
            stroke(board(), s);
        QPointer<writing::SecondLook> look = testing::child<writing::SecondLook>(window.data(), "second_look");
        QSignalSpy said_spy(look.data(), &writing::SecondLook::said);
        click(window, "cmdtasikame");
        QVERIFY(said_spy.wait(10000));
        QCOMPARE(said(), QStringLiteral("コンピュータにも「川」に見えたよ"));
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QVERIFY(look.isNull());
    }
#endif
};

KANJI_TEST_MAIN(tst_writing_aids, 1016, 762)

#include "tst_writing_aids.moc"
