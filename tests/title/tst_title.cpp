// The title screen and the problem-folder dialog, driven as a user drives them.

#include "app/navigator.h"
#include "app/startup.h"
#include "data/settings.h"
#include "learners/frmsiyousya.h"
#include "problems/frmmondai.h"
#include "reading/frmkanjiy1.h"
#include "records/frmkekka.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"
#include "title/frmfile.h"
#include "title/frmhyosi.h"
#include "widgets/file_widgets.h"
#include "writing/frmkanjik.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QScrollBar>
#include <QtTest>

#include <dlfcn.h>
#include <memory>

using namespace testing;

namespace {

// Nine problems alike and a tenth of its own, so that a set read whole can be told.
QByteArray full_set()
{
    // The first line is the index of the last problem, not their number: 9 for the ten lines here,
    // 0 in the sets of one problem that other tests write. The two numbers ending a line are the
    // place, counted from 1, and the length of the part of the sentence that the kanji stands for:
    // 1,4 marks みずうみ.
    QString text = QStringLiteral("9\r\n");
    for (int i = 0; i < 9; ++i)
        text += QStringLiteral("\"みずうみでおよぐ\",\"湖\",1,4\r\n");
    return sjis(text + QStringLiteral("\"さむいふゆ\",\"寒\",1,2\r\n"));
}

// The exact bytes of a settings file, for comparing with what the program wrote or for laying one
// down beforehand. Folder /a, face F, bold and not italic give "/a","F",#TRUE#,#FALSE# and a CR
// LF, in code page 932. sjis() ends the program for a text without such bytes, so only names the
// file can hold may be passed.
QByteArray settings_line(const QString& folder, const QString& face, bool bold, bool italic)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#"); };
    return sjis(u'"' + folder + QStringLiteral("\",\"") + face + QStringLiteral("\",") + flag(bold)
                + u',' + flag(italic) + QStringLiteral("\r\n"));
}

QStringList listed(QWidget* title)
{
    return items(title, "File1");
}

void click_file(QWidget* title, const QString& name)
{
    click_item(title, "File1", name);
}

// A double click as a hand makes it: a click, then the second press.
void double_click(QListWidget* list, QPoint at)
{
    // `at` is in the viewport's coordinates, as visualItemRect and item_rect give it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

bool enabled(QWidget* w, const char* name) { return child<QWidget>(w, name)->isEnabled(); }
// isVisibleTo asks whether the control would show if its window did, so the answer does not depend
// on the window itself being on the screen.
bool shown(QWidget* w, const char* name) { return child<QWidget>(w, name)->isVisibleTo(w); }
bool item_enabled(QWidget* w, const char* name) { return action(w, name)->isEnabled(); }

// A control's place in its window.
QRect place_in(QWidget* window, QWidget* control)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// What a caption takes on the screen: its advance across, its glyphs' height.
QSize ink_size(const QFontMetrics& metrics, const QString& text)
{
    // The height is that of the drawn glyphs and not of the font's line, whose spare room above
    // and below would report overlaps that nobody sees.
    return {metrics.horizontalAdvance(text), metrics.tightBoundingRect(text).height()};
}

// The fault library (tests/data/fault_shim.cpp) is preloaded by ctest: a failing sync.
bool shim_loaded()
{
    // The symbol is looked up among everything loaded into the process. When the test program is
    // started by itself the lookup gives null, and the rows that need a failing disk are skipped.
    return ::dlsym(RTLD_DEFAULT, "kanji_fault_shim_loaded") != nullptr;
}

const QString kLoadError = QStringLiteral("この問題は読み込めません。");
// The texts are compared whole, so the line breaks count: the program's messages use a bare \r,
// without \n.
const QString kFolderNote = QStringLiteral(
    "ここで保存場所を変更すると、\r問題を選ぶ画面では、変更した\r"
    "フォルダの中の問題が、自動的に\r表示されるようになります。");
const QString kNotKept = QStringLiteral("設定は保存されていません。");

} // namespace

// Runs the title under a real Navigator, with the store and its thread working on a temporary
// folder; the desktop services are the part that is faked. A test first lays out files and
// settings, then calls open_title(), acts on the controls, calls settle() where the store's thread
// takes part, and checks the session, the files and the recorded messages.
class tst_title : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_dir;
    std::unique_ptr<FakeServices> m_fake;
    // Declared after the folder whose worker it refers to, so it is also destroyed before it if
    // cleanup() has not already done so.
    std::unique_ptr<Navigator> m_nav;

    // A start of the program: the session read from the folder (`adjust` changes it, as a
    // run before would have), the navigator on the store's thread, and its title screen.
    frmhyosi* open_title(const std::function<void(data::Session&)>& adjust = {})
    {
        // A second call in one test is a second start of the program. What the worker still has to
        // answer is delivered while the windows and the navigator exist; then the windows go, and
        // the navigator last.
        if (m_nav) {
            m_dir->settle();
            delete_all_windows();
            m_nav.reset();
        }
        // The session is read through store(), while the navigator works through the worker's own
        // store. Both look at the same folder, so settings written with store_settings() before
        // this call are the ones the title starts with.
        data::Session session = app::read_session(m_dir->store());
        if (adjust)
            adjust(session);
        m_nav = std::make_unique<Navigator>(m_dir->worker(), session, writing::AidSources{});
        m_nav->start();
        // Null when the navigator's first window is not the title.
        return qobject_cast<frmhyosi*>(m_nav->current());
    }
    const data::Session& session() const { return m_nav->session(); }
    // The settings file as the program writes it.
    void store_settings(const data::Settings& settings)
    {
        QVERIFY(m_dir->store().write_settings(settings).done);
    }
    // 問題の保存場所について: its note, then the problem-folder dialog over the title; nullptr
    // when either is missing. The note is taken off the messages.
    frmfile* open_folder_dialog(frmhyosi* w)
    {
        // The fake answers the note at once and the dialog does not hold up the call, so both can
        // be checked as soon as trigger returns. The message list must be empty before, because
        // exactly one message is expected here.
        trigger(w, "mnumondaihozon");
        if (m_fake->messages.size() != 1 || m_fake->messages[0].text != kFolderNote
            || m_fake->messages[0].title != QStringLiteral("保存場所の変更について"))
            return nullptr;
        // With the note taken off, messages[0] in the calling test is the first thing the dialog
        // itself tells.
        m_fake->messages.clear();
        auto* dialog = w->findChild<frmfile*>();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    // The first run started from the title, by what the title asked for.
    static data::RunPlan plan_of(const QSignalSpy& started)
    {
        // Reads the first argument of the first recorded signal, so the caller checks first that
        // the signal came at all.
        return started.first().first().value<data::RunPlan>();
    }

private slots:
    void init()
    {
        // QtTest calls this before each row of a data-driven test, not just once for the function,
        // so no row sees the files or messages of another.
        m_dir = std::make_unique<TestFolder>();
        m_fake = std::make_unique<FakeServices>();
    }
    void cleanup()
    {
        // Called after failed and skipped tests too. The order matters: the worker's answers
        // arrive while their receivers live, the windows and the navigator go before the fake that
        // their service calls reach, and the folder goes last because the worker belongs to it.
        m_dir->settle();
        delete_all_windows();
        m_nav.reset();
        m_fake.reset();
        m_dir.reset();
    }

    // A slot whose name ends in _data supplies rows: QtTest calls it first, then runs the slot of
    // the same name once for each row.
    void opening_state_data();
    void opening_state();
    void controls_lie_apart_inside_the_window();
    void lists_problem_sets_of_the_folder();
    void lists_the_users_sets_beside_the_programs();
    void long_set_names_are_cut_not_scrolled();
    void missing_folder_lists_program_folder();
    void clicking_a_file_enables_start();
    void start_a_run_data();
    void start_a_run();
    void start_refused_data();
    void start_refused();
    void buttons_ask_for_other_windows_data();
    void buttons_ask_for_other_windows();
    void enter_presses_the_focused_button_data();
    void enter_presses_the_focused_button();
    void learner_window_opens_over_the_title_data();
    void learner_window_opens_over_the_title();
    void records_table_on_and_off();
    void records_table_setting_not_kept_is_told();
    void font_dialog_rewrites_settings_data();
    void font_dialog_rewrites_settings();
    void hidden_credit_data();
    void hidden_credit();
    void end_menu_ends_the_program();

    void folder_dialog_buttons_data();
    void folder_dialog_buttons();
    void folder_dialog_keeps_the_files_form_data();
    void folder_dialog_keeps_the_files_form();
    void folder_dialog_refuses_bad_folder_data();
    void folder_dialog_refuses_bad_folder();
    void folder_dialog_tells_when_the_choice_is_not_kept_data();
    void folder_dialog_tells_when_the_choice_is_not_kept();
    void folder_dialog_unreadable_drive();
    void folder_menu_lists_the_new_folder_data();
    void folder_menu_lists_the_new_folder();
};

void tst_title::opening_state_data()
{
    QTest::addColumn<bool>("use_records");
    QTest::addRow("records on") << true;
    QTest::addRow("records off") << false;
}

void tst_title::opening_state()
{
    QFETCH(bool, use_records);
    // The flag is kept in the per-user settings, which TestFolder has pointed into the temporary
    // folder. It is written before open_title(), since the session reads it at the start.
    data::write_records_flag(use_records);
    // A run before left the sounds off.
    frmhyosi* w = open_title([](data::Session& s) { s.sound_on = false; });
    QCOMPARE(w->windowTitle(), QStringLiteral("もじるん。３年 Ver 1.31"));
    // The adjusted session came in with the sounds off; the title switches them on as it opens.
    QVERIFY(session().sound_on);
    QVERIFY(child<QPushButton>(w, "opyomi")->isChecked());
    QVERIFY(!child<QPushButton>(w, "opkaki")->isChecked());
    QVERIFY(!enabled(w, "cmdok"));
    QVERIFY(!item_enabled(w, "mnugakusyu"));
    QCOMPARE(shown(w, "cmdseiseki"), use_records);
    QCOMPARE(shown(w, "cmdsiyosya"), use_records);
    QCOMPARE(item_enabled(w, "mnuseiseki"), use_records);
    QCOMPARE(item_enabled(w, "mnugakusyusya"), use_records);
    // The two menu items are opposites: the one that switches the results table off can be chosen
    // while it is on, the other while it is off.
    QCOMPARE(item_enabled(w, "mnunosiyou"), use_records);
    QCOMPARE(item_enabled(w, "mnuonsiyou"), !use_records);
    QCOMPARE(action(w, "mnuend")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QCOMPARE(text(w, "lbl1"), QStringLiteral("もんだいをえらんでね"));
    QCOMPARE(text(w, "cmdok"), QStringLiteral("がくしゅうをはじめる"));
    QCOMPARE(text(w, "opyomi"), QStringLiteral("よみかた"));
    QCOMPARE(text(w, "opkaki"), QStringLiteral("かきかた"));
    QVERIFY(child<QWidget>(w, "opkaki")->font().bold());
    // The sounds can be switched off and on for the next run.
    trigger(w, "mnuotonasi");
    QVERIFY(!session().sound_on);
    trigger(w, "mnuotoari");
    QVERIFY(session().sound_on);

    // Each opening starts again: the writing drill and silence chosen, then to the problem
    // editor and back.
    click(w, "opkaki");
    trigger(w, "mnuotonasi");
    click(w, "cmdmondai");
    QVERIFY(qobject_cast<frmmondai*>(m_nav->current()));
    click(m_nav->current(), "cmdcancel");
    // Fetched anew from the navigator, since the editor took the place of the first title and `w`
    // may no longer point to a window.
    auto* again = qobject_cast<frmhyosi*>(m_nav->current());
    QVERIFY(again);
    QVERIFY(child<QPushButton>(again, "opyomi")->isChecked());
    QVERIFY(!child<QPushButton>(again, "opkaki")->isChecked());
    QVERIFY(session().sound_on);
    QVERIFY(m_fake->messages.isEmpty());
}

// Run again by ctest on a wide screen (tests/title/CMakeLists.txt), where the height sets
// the scale and the controls stand centred.
void tst_title::controls_lie_apart_inside_the_window()
{
    data::write_records_flag(true);
    frmhyosi* w = open_title();
    // All places are compared in the window's own coordinates. The central widget is the room left
    // below the menu bar, and each control has to lie inside it.
    const QRect area(w->centralWidget()->mapTo(w, QPoint(0, 0)), w->centralWidget()->size());
    QVERIFY(w->rect().contains(area));
    QVERIFY(area.top() >= w->menuBar()->height());

    // The buttons, the list and the picture, and the caption's text over its label.
    const char* const controls[] = {"File1",      "cmdok",     "cmdseiseki", "cmdmondai",
                                    "cmdsiyosya", "opyomi",    "opkaki",     "imghyosi"};
    QList<QPair<QString, QRect>> places;
    for (const char* name : controls) {
        auto* control = child<QWidget>(w, name);
        places.append({QString::fromLatin1(name), place_in(w, control)});
        // A caption reads whole on its button.
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            // The caption must be strictly smaller than its button both ways, or its first or last
            // glyph could be cut off at the border.
            const QSize ink = ink_size(QFontMetrics(button->font()), button->text());
            QVERIFY2(ink.width() < button->width() && ink.height() < button->height(), name);
        }
    }
    auto* lbl1 = child<QLabel>(w, "lbl1");
    const QFontMetrics metrics(lbl1->font());
    const QSize text_size = ink_size(metrics, lbl1->text());
    QVERIFY(text_size.width() <= lbl1->width() && text_size.height() <= lbl1->height());
    // The label may be larger than its words and reach under a neighbour without harm, so the
    // rectangle entered here is that of the words, centred in the label.
    places.append({QStringLiteral("lbl1's text"),
                   QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, text_size, place_in(w, lbl1))});

    for (qsizetype i = 0; i < places.size(); ++i) {
        QVERIFY2(area.contains(places[i].second), qPrintable(places[i].first));
        // Starting at i + 1 compares each pair once and no rectangle with itself: nine rectangles
        // make 36 pairs.
        for (qsizetype j = i + 1; j < places.size(); ++j)
            QVERIFY2(!places[i].second.intersects(places[j].second),
                     qPrintable(places[i].first + u'/' + places[j].first));
    }
    // The controls stand in the middle of a screen wider than the design.
    auto* stage = child<QWidget>(w, "stage");
    // A centre in whole pixels is rounded when a width is even, so the two may differ by one.
    QVERIFY(qAbs(place_in(w, stage).center().x() - area.center().x()) <= 1);
}

void tst_title::lists_problem_sets_of_the_folder()
{
    const QString folder = m_dir->subfolder(QStringLiteral("もんだい"));
    // Written out of order and with near misses. Only names that end in .ka3 may be listed, in
    // either case, so note.txt and x.ka3.bak stay out. The order ignores case: C.KA3 comes last,
    // where a comparison of character codes would put it first.
    for (const char* name : {"b.ka3", "a.ka3", "C.KA3", "note.txt", "x.ka3.bak"})
        m_dir->write(QStringLiteral("もんだい/") + QString::fromUtf8(name), full_set());
    m_dir->write(QStringLiteral("own.ka3"), full_set());
    store_settings({folder, data::kDefaultFontName, false, false});
    QCOMPARE(listed(open_title()), (QStringList{"a.ka3", "b.ka3", "C.KA3"}));
    // Default settings name no folder of their own, so the second start lists the sets of the
    // program's folder. That own.ka3 was missing from the first list shows that the two folders
    // are not mixed.
    store_settings({});
    QCOMPARE(listed(open_title()), QStringList{"own.ka3"});
    QVERIFY(m_fake->messages.isEmpty());
}

// A name wider than the list is cut short and shown whole as its tip: no scroll bar across
// the list covers its lowest row (the screen here is 800 × 600, where names are widest for
// the list).
void tst_title::long_set_names_are_cut_not_scrolled()
{
    const QString long_name = QStringLiteral("12はたけといきものとこんちゅうのくらし.ka3");
    // The number is padded with a zero to two digits, 01 to 14. With the long name the list holds
    // fifteen entries.
    for (int i = 1; i <= 14; ++i)
        m_dir->write(QStringLiteral("%1のりもの.ka3").arg(i, 2, 10, QChar(u'0')), full_set());
    m_dir->write(long_name, full_set());
    frmhyosi* w = open_title();
    // The window has to be shown: isVisible() is false for each part of a hidden window, and the
    // check of the scroll bar would then pass whatever the list did.
    w->show();
    auto* list = child<QListWidget>(w, "File1");
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    const QList<QListWidgetItem*> found = list->findItems(long_name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0]->toolTip(), long_name);
    QCOMPARE(list->textElideMode(), Qt::ElideRight);
    // The rows fill the list's height down to its frame.
    QVERIFY(list->viewport()->geometry().bottom() >= list->height() - list->frameWidth() - 1);
}

// Where the program's folder cannot be written, the family's sets live in the user's data
// folder: both are listed, and the user's set is the one a name stands for in both.
void tst_title::lists_the_users_sets_beside_the_programs()
{
    m_dir->write(QStringLiteral("program.ka3"), full_set());
    // The program's own same.ka3 holds a single problem and the user's holds ten. A run of ten
    // problems that ends with 寒 can therefore only have come from the user's file.
    m_dir->write(QStringLiteral("same.ka3"), sjis(QStringLiteral("0\r\n\"やま\",\"山\",1,2\r\n")));
    // Made before the program's folder is locked, as nothing new can be created in it afterwards.
    // The lock is on the folder itself, so files can still be made inside this subfolder.
    m_dir->subfolder(QStringLiteral(".local/share"));
    ReadOnlyFolder program(m_dir->path());
    if (!program.held())
        QSKIP("this file system lets the test process write every folder");
    // The store is made once the lock is in place, so it finds the program's folder unwritable and
    // keeps its data in a separate folder.
    data::Store& store = m_dir->restart();
    QVERIFY(store.separate());
    const QDir user(store.data_folder());
    for (const QString& name : {QStringLiteral("users.ka3"), QStringLiteral("same.ka3")}) {
        // The file is closed at the end of each turn of the loop, so both sets are complete on the
        // disk before the title lists them.
        QFile file(user.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(full_set());
    }
    frmhyosi* w = open_title();
    QCOMPARE(listed(w), (QStringList{"program.ka3", "same.ka3", "users.ka3"}));
    QSignalSpy started(w, &frmhyosi::start_run);
    click_file(w, QStringLiteral("same.ka3"));
    click(w, "cmdok");
    QVERIFY(m_fake->messages.isEmpty());
    QCOMPARE(started.count(), 1);
    QCOMPARE(plan_of(started).problems.size(), 10);
    QCOMPARE(plan_of(started).problems[9].answer, QStringLiteral("寒"));
    QVERIFY(qobject_cast<frmkanjiy1*>(m_nav->current()));
}

void tst_title::missing_folder_lists_program_folder()
{
    m_dir->write(QStringLiteral("own.ka3"), full_set());
    // Only the path is formed; the folder is not created, so the stored setting points to nothing.
    const QString gone = m_dir->file(QStringLiteral("gone"));
    store_settings({gone, data::kDefaultFontName, false, false});
    frmhyosi* w = open_title();
    QCOMPARE(listed(w), QStringList{"own.ka3"});
    // Told once a run: not again when the title opens once more (here from the editor).
    click(w, "cmdmondai");
    click(m_nav->current(), "cmdcancel");
    w = qobject_cast<frmhyosi*>(m_nav->current());
    QVERIFY(w);
    QCOMPARE(listed(w), QStringList{"own.ka3"});
    // The count covers both openings of the title, so a second notice on the way back from the
    // editor would show here.
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].title, QStringLiteral("保存場所の変更について"));
    QCOMPARE(m_fake->messages[0].text, QStringLiteral("問題の保存場所が見つかりません。\r") + gone
                                           + QStringLiteral("\r\rもじるんのフォルダの問題を表示します。"));
    // The stored choice is kept until the user changes it.
    QCOMPARE(session().settings.mondai_folder, gone);
    QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat")),
             settings_line(gone, data::kDefaultFontName, false, false));
}

void tst_title::clicking_a_file_enables_start()
{
    m_dir->write(QStringLiteral("a.ka3"), full_set());
    frmhyosi* w = open_title();
    click_file(w, QStringLiteral("a.ka3"));
    // The opposite state, with no file chosen, is checked in opening_state(): there the button and
    // the menu item are both disabled.
    QVERIFY(enabled(w, "cmdok"));
    QVERIFY(item_enabled(w, "mnugakusyu"));
}

void tst_title::start_a_run_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("way");
    // The name of a button or menu item, or "double click"; any other value is taken as Enter in
    // the list. The label expected with it is よむ or かく, a comma, and the set's name without .ka3.
    QTest::addColumn<QString>("label");
    QTest::addRow("reading, がくしゅうをはじめる") << false << "cmdok" << "よむ,abc";
    QTest::addRow("writing, がくしゅうをはじめる") << true << "cmdok" << "かく,abc";
    QTest::addRow("writing, 学習をはじめる") << true << "mnugakusyu" << "かく,abc";
    QTest::addRow("reading, double click") << false << "double click" << "よむ,abc";
    QTest::addRow("writing, Enter in the list") << true << "Enter" << "かく,abc";
}

void tst_title::start_a_run()
{
    QFETCH(bool, writing);
    QFETCH(QString, way);
    QFETCH(QString, label);
    m_dir->write(QStringLiteral("abc.ka3"), full_set());
    frmhyosi* w = open_title();
    QSignalSpy started(w, &frmhyosi::start_run);
    click(w, writing ? "opkaki" : "opyomi");
    QCOMPARE(child<QPushButton>(w, "opkaki")->isChecked(), writing);
    click_file(w, QStringLiteral("abc.ka3"));
    // One click only chooses the set. Without this check, a run started by the first click of a
    // double click would look like a success.
    QCOMPARE(started.count(), 0);
    auto* list = child<QListWidget>(w, "File1");
    if (way == u"cmdok") {
        click(w, "cmdok");
    } else if (way == u"mnugakusyu") {
        trigger(w, "mnugakusyu");
    } else if (way == u"double click") {
        double_click(list, item_rect(list, QStringLiteral("abc.ka3")).center());
    } else {
        // Keyboard focus takes effect only in the active window, so the window is activated and
        // waited for before the list gets the focus and the key.
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
    }
    QVERIFY(m_fake->messages.isEmpty());
    // Exactly one start: the double click also delivers single clicks, and these must not start a
    // second run. The checks of the plan below rely on this one, since plan_of() reads the first
    // signal.
    QCOMPARE(started.count(), 1);
    const data::RunPlan plan = plan_of(started);
    QCOMPARE(plan.kind, writing ? data::DrillKind::Writing : data::DrillKind::Reading);
    QCOMPARE(plan.study_label, label);
    QVERIFY(!plan.practice);
    QCOMPARE(plan.problems.size(), 10);
    QCOMPARE(plan.problems[0].sentence, QStringLiteral("みずうみでおよぐ"));
    // Only the tenth problem differs from the others, so finding it at index 9 shows that the set
    // was read to its end and in order.
    QCOMPARE(plan.problems[9].answer, QStringLiteral("寒"));
    QCOMPARE(plan.problems[9].pos, 1);
    QCOMPARE(plan.problems[9].len, 2);
    // The drill of that kind replaces the title.
    QCOMPARE(bool(qobject_cast<frmkanjik*>(m_nav->current())), writing);
    QCOMPARE(bool(qobject_cast<frmkanjiy1*>(m_nav->current())), !writing);
    // shown_windows() first deletes the windows that are waiting to go, so a title that stayed
    // visible beside the drill would be found here.
    QCOMPARE(shown_windows(), QWidgetList{m_nav->current()});
}

void tst_title::start_refused_data()
{
    QTest::addColumn<QByteArray>("bytes");  // empty: the list is refreshed after the choice
    QTest::addColumn<bool>("removed");      // the file is removed after the choice
    QTest::addRow("nothing chosen after the list was refreshed") << QByteArray() << false;
    QTest::addRow("file removed after it was chosen") << full_set() << true;
    // The first line promises thirteen problems, index 0 to 12, and none follows.
    QTest::addRow("damaged file") << sjis(QStringLiteral("12\r\n")) << false;
    QTest::addRow("fewer than ten problems")
        << sjis(QStringLiteral("0\r\n\"あ\",\"亜\",1,1\r\n")) << false;
    // Given as raw bytes, because sjis() can only produce text that the code page holds.
    QTest::addRow("not code page 932") << QByteArray("9\r\n\"\xff\xfe\",\"x\",1,1\r\n") << false;
}

void tst_title::start_refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, removed);
    // A row without bytes still gets a good file: what it tests is the lost choice, not the
    // contents.
    m_dir->write(QStringLiteral("abc.ka3"), bytes.isEmpty() ? full_set() : bytes);
    frmhyosi* w = open_title();
    QSignalSpy started(w, &frmhyosi::start_run);
    click_file(w, QStringLiteral("abc.ka3"));
    if (bytes.isEmpty()) {
        // The problem-folder dialog, left with やめる, lists the folder anew.
        QPointer<frmfile> dialog = open_folder_dialog(w);
        QVERIFY(dialog);
        click(dialog, "CMDCANCEL");
        // The dialog may be deleted on closing or just hidden. The QPointer is null in the first
        // case, and both count as closed.
        QVERIFY(!dialog || !dialog->isVisible());
    }
    // The file goes after it was chosen, so the title has to cope with a set that is still in its
    // list but can no longer be read when the run is to start.
    if (removed)
        QVERIFY(QFile::remove(m_dir->file(QStringLiteral("abc.ka3"))));
    // The button can still be pressed in all these cases. The press has to end in one error
    // message, with no run and the title still in place.
    click(w, "cmdok");
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].text, kLoadError);
    QCOMPARE(m_fake->messages[0].title, QStringLiteral("エラー"));
    QCOMPARE(started.count(), 0);
    QVERIFY(w->isVisible());
    QCOMPARE(m_nav->current(), w);
}

void tst_title::buttons_ask_for_other_windows_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("results");  // else the problem editor
    QTest::addRow("問題をつくる") << "cmdmondai" << false << false;
    QTest::addRow("問題を作る") << "mnumondai" << true << false;
    QTest::addRow("せいせき") << "cmdseiseki" << false << true;
    QTest::addRow("成績を見る") << "mnuseiseki" << true << true;
}

void tst_title::buttons_ask_for_other_windows()
{
    QFETCH(QString, control);
    QFETCH(bool, menu);
    QFETCH(bool, results);
    data::write_records_flag(true);
    frmhyosi* w = open_title();
    QSignalSpy editor(w, &frmhyosi::make_problems);
    QSignalSpy table(w, &frmhyosi::show_results);
    QSignalSpy started(w, &frmhyosi::start_run);
    // Kept in a variable of its own, because constData() points into it; the bytes of a temporary
    // would be gone before the lookup uses them.
    const QByteArray name = control.toLatin1();
    if (menu)
        trigger(w, name.constData());
    else
        click(w, name.constData());
    // What the press asked of the store's thread has to be answered before the windows are looked
    // for.
    m_dir->settle();
    // Both signals are counted in each row, so a control that asks for the wrong window, or for
    // both, fails as well.
    QCOMPARE(editor.count(), results ? 0 : 1);
    QCOMPARE(table.count(), results ? 1 : 0);
    QCOMPARE(started.count(), 0);
    QVERIFY(m_fake->messages.isEmpty());
    // The editor replaces the title; the results window opens over it.
    if (results) {
        auto* shown = shown_window<frmkekka>();
        QVERIFY(shown);
        QCOMPARE(shown->parentWidget(), w);
        QCOMPARE(m_nav->current(), w);
    } else {
        QVERIFY(qobject_cast<frmmondai*>(m_nav->current()));
        QCOMPARE(shown_windows(), QWidgetList{m_nav->current()});
    }
}

// As Space does, and as on the other windows of the program.
void tst_title::enter_presses_the_focused_button_data()
{
    QTest::addColumn<QString>("button");
    // The next two columns are the numbers of start_run and show_results signals expected right
    // after the key. The row for かきかた expects neither, since that button only changes the kind of
    // drill.
    QTest::addColumn<int>("started");
    QTest::addColumn<int>("results");
    QTest::addColumn<bool>("writing");
    QTest::addRow("がくしゅうをはじめる") << "cmdok" << 1 << 0 << false;
    QTest::addRow("せいせき") << "cmdseiseki" << 0 << 1 << false;
    QTest::addRow("かきかた") << "opkaki" << 0 << 0 << true;
}

void tst_title::enter_presses_the_focused_button()
{
    QFETCH(QString, button);
    QFETCH(int, started);
    QFETCH(int, results);
    QFETCH(bool, writing);
    data::write_records_flag(true);
    m_dir->write(QStringLiteral("abc.ka3"), full_set());
    frmhyosi* w = open_title();
    QSignalSpy start(w, &frmhyosi::start_run);
    QSignalSpy table(w, &frmhyosi::show_results);
    // The start button is disabled until a set is chosen, and a disabled button takes neither
    // focus nor keys.
    click_file(w, QStringLiteral("abc.ka3"));
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* focused = child<QPushButton>(w, button.toLatin1().constData());
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Return);
    m_dir->settle();
    QCOMPARE(start.count(), started);
    QCOMPARE(table.count(), results);
    QVERIFY(m_fake->messages.isEmpty());
    // Reached by the かきかた row alone. Enter there shows nothing but a checked button, so the start
    // button is pressed afterwards to prove that the choice reaches the run.
    if (started == 0 && results == 0) {
        QCOMPARE(child<QPushButton>(w, "opkaki")->isChecked(), writing);
        // The next run is of the kind chosen.
        click(w, "cmdok");
    }
    // By now the かきかた row has started its run too, so every row but the one for the results has
    // exactly one plan to check.
    if (results == 0) {
        QCOMPARE(start.count(), 1);
        QCOMPARE(plan_of(start).kind, writing ? data::DrillKind::Writing : data::DrillKind::Reading);
    }
}

void tst_title::learner_window_opens_over_the_title_data()
{
    QTest::addColumn<bool>("menu");
    QTest::addRow("学習する人 button") << false;
    QTest::addRow("学習する人 menu item") << true;
}

void tst_title::learner_window_opens_over_the_title()
{
    QFETCH(bool, menu);
    data::write_records_flag(true);
    frmhyosi* w = open_title();
    if (menu)
        trigger(w, "mnugakusyusya");
    else
        click(w, "cmdsiyosya");
    // The window is looked for only after the store's thread has answered what opening it may have
    // asked.
    m_dir->settle();
    auto* learners = shown_window<frmsiyousya>();
    QVERIFY(learners);
    QCOMPARE(learners->parentWidget(), w);
    QVERIFY(learners->isModal());
    // Closing without a choice must leave the same title current and visible, not open a new one.
    learners->reject();
    QVERIFY(w->isVisible());
    QCOMPARE(m_nav->current(), w);
}

void tst_title::records_table_on_and_off()
{
    frmhyosi* w = open_title();
    // Queued before the menu item is used, because the question is asked and answered inside
    // trigger(). After No, the session, the buttons and the stored flag must all be as they were.
    m_fake->answers.enqueue(platform::Answer::No);
    trigger(w, "mnuonsiyou");
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].title, QStringLiteral("成績表について"));
    QCOMPARE(m_fake->messages[0].text,
             QStringLiteral("成績表を使用するにはMsflxgrd.ocxという\rファイルがシステムに必要です。\r"
                            "成績表を使用しますか。"));
    QCOMPARE(m_fake->messages[0].buttons, platform::Buttons::YesNo);
    QVERIFY(!session().use_records);
    QVERIFY(!shown(w, "cmdseiseki"));
    QVERIFY(!data::read_records_flag());

    m_fake->answers.enqueue(platform::Answer::Yes);
    // After Yes the same three places are checked the other way round: the session, the controls
    // and menu items, and the flag that the next start reads.
    trigger(w, "mnuonsiyou");
    QVERIFY(session().use_records);
    QVERIFY(shown(w, "cmdseiseki") && shown(w, "cmdsiyosya"));
    QVERIFY(item_enabled(w, "mnuseiseki") && item_enabled(w, "mnugakusyusya")
            && item_enabled(w, "mnunosiyou"));
    QVERIFY(!item_enabled(w, "mnuonsiyou"));
    QVERIFY(data::read_records_flag());

    trigger(w, "mnunosiyou");
    QCOMPARE(m_fake->messages.size(), 2);  // switching off asks nothing
    QVERIFY(!session().use_records);
    QVERIFY(!shown(w, "cmdseiseki") && !shown(w, "cmdsiyosya"));
    QVERIFY(!item_enabled(w, "mnuseiseki") && !item_enabled(w, "mnugakusyusya")
            && !item_enabled(w, "mnunosiyou"));
    QVERIFY(item_enabled(w, "mnuonsiyou"));
    // A new start reads the choice back.
    QVERIFY(!app::read_session(m_dir->restart()).use_records);
}

// The per-user settings file's folder cannot be written: switching the results table on or
// off works for this start, and the parent is told that the choice is not kept.
void tst_title::records_table_setting_not_kept_is_told()
{
    frmhyosi* w = open_title();
    const QString ini = data::user_settings_path();
    // The title is already open when the folder is locked, so only the later writes meet the lock.
    // The guard is a local variable and gives the permission back at the end of the test, before
    // cleanup() removes the folder.
    const ReadOnlyFolder read_only(QFileInfo(ini).absolutePath());
    if (!read_only.held())
        QSKIP("this file system lets the test process write every folder");
    const QString not_kept = QStringLiteral("設定のファイル「") + ini
        + QStringLiteral("」に書きこめませんでした。\r"
                         "この設定は保存されていないので、つぎに起動したときは、もとの設定にもどります。");
    m_fake->answers.enqueue(platform::Answer::Yes);
    trigger(w, "mnuonsiyou");
    // The first message is the question and the second the notice that the choice is not kept.
    // Switching off asks nothing, so it adds only its notice and the count goes from 2 to 3.
    QCOMPARE(m_fake->messages.size(), 2);
    QCOMPARE(m_fake->messages[1].text, not_kept);
    QCOMPARE(m_fake->messages[1].title, QStringLiteral("成績表について"));
    QVERIFY(session().use_records);
    QVERIFY(shown(w, "cmdseiseki"));
    trigger(w, "mnunosiyou");
    QCOMPARE(m_fake->messages.size(), 3);
    QCOMPARE(m_fake->messages[2].text, not_kept);
    QVERIFY(!session().use_records);
    // Neither attempt may leave a settings file behind, not even an empty one.
    QVERIFY(!QFileInfo::exists(ini));
}

void tst_title::font_dialog_rewrites_settings_data()
{
    QTest::addColumn<QString>("chosen");  // empty: cancelled
    QTest::addColumn<bool>("link");       // the settings file is a link to another file
    QTest::addColumn<QString>("message"); // empty: none, the choice kept
    QTest::addRow("cancelled") << QString() << false << QString();
    QTest::addRow("chosen") << "IPAGothic" << false << QString();
    // Code page 932 has no Korean letters, so this face cannot be written in the settings file's
    // encoding. The old file must then stay as it was.
    QTest::addRow("a face the file cannot keep")
        << "한글" << false
        << QStringLiteral("設定のファイル「yomisettei.dat」に書きこめませんでした。\r") + kNotKept;
    QTest::addRow("a link in the settings file's place")
        << "IPAGothic" << true
        << QStringLiteral("設定のファイル「yomisettei.dat」はほかのファイルへのリンクなので、書きこみません。\r")
               + kNotKept;
}

void tst_title::font_dialog_rewrites_settings()
{
    QFETCH(QString, chosen);
    QFETCH(bool, link);
    QFETCH(QString, message);
    const QString folder = m_dir->subfolder(QStringLiteral("mondai"));
    // Bold and not italic here, while the dialog gives back not bold and italic. Both flags
    // change, so a flag that was swapped or left at its old value shows in the bytes.
    const QByteArray before = settings_line(folder, QStringLiteral("ＭＳ 明朝"), true, false);
    // In the link case the settings are in other.dat and yomisettei.dat is a symbolic link to it.
    // Reading goes through the link, so the dialog still starts on the stored face; only writing
    // is refused.
    const QString file = link ? QStringLiteral("other.dat") : QStringLiteral("yomisettei.dat");
    m_dir->write(file, before);
    if (link)
        QVERIFY(QFile::link(m_dir->file(file), m_dir->file(QStringLiteral("yomisettei.dat"))));
    frmhyosi* w = open_title();
    // For a cancelled dialog nothing is queued, and the fake then returns no choice.
    if (!chosen.isEmpty())
        m_fake->fonts.enqueue(platform::FontChoice{chosen, false, true});
    trigger(w, "mnufont");
    m_dir->settle();
    // The dialog starts on the stored face, bold and italic.
    QCOMPARE(m_fake->font_requests.size(), 1);
    QCOMPARE(m_fake->font_requests[0], (platform::FontChoice{QStringLiteral("ＭＳ 明朝"), true, false}));
    if (message.isEmpty()) {
        QVERIFY(m_fake->messages.isEmpty());
        QCOMPARE(m_dir->read(file), chosen.isEmpty() ? before : settings_line(folder, chosen, false, true));
    } else {
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(m_fake->messages[0].text, message);
        QCOMPARE(m_fake->messages[0].title, QStringLiteral("もじるん"));
        QCOMPARE(m_fake->messages[0].parent, w);
        QCOMPARE(m_dir->read(file), before);
    }
    // Checked in each row: a refused write must not put an ordinary file in the link's place, and
    // a normal one must not turn the file into a link.
    QCOMPARE(QFileInfo(m_dir->file(QStringLiteral("yomisettei.dat"))).isSymLink(), link);
}

void tst_title::hidden_credit_data()
{
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<int>("shown");
    const QList<Qt::Key> word{Qt::Key_P, Qt::Key_O, Qt::Key_K, Qt::Key_I, Qt::Key_R, Qt::Key_U};
    QTest::addRow("the word") << word << 1;
    // The keys are U P P O K I R U. The second P comes where an O would carry the word on, and it
    // must still count as the start of a new attempt.
    QTest::addRow("letters before it") << QList<Qt::Key>{Qt::Key_U, Qt::Key_P} + word << 1;
    QTest::addRow("a space resets it")
        << QList<Qt::Key>{Qt::Key_P, Qt::Key_O, Qt::Key_K, Qt::Key_Space, Qt::Key_I, Qt::Key_R,
                          Qt::Key_U} << 0;
    QTest::addRow("another letter resets it")
        << QList<Qt::Key>{Qt::Key_P, Qt::Key_O, Qt::Key_A, Qt::Key_K, Qt::Key_I, Qt::Key_R,
                          Qt::Key_U} << 0;
    // Twelve keys that spell the word twice show the credit twice, so the first showing must not
    // stop the second from being recognised.
    QTest::addRow("the buffer is kept after it") << word + word << 2;
}

void tst_title::hidden_credit()
{
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(int, shown);
    m_dir->write(QStringLiteral("a.ka3"), full_set());
    frmhyosi* w = open_title();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Keys go to the list, which has the focus: the window sees them first all the same.
    auto* list = child<QWidget>(w, "File1");
    list->setFocus();
    for (Qt::Key key : keys)
        QTest::keyClick(list, key);
    QCOMPARE(m_fake->messages.size(), shown);
    for (const ShownMessage& m : m_fake->messages) {
        QCOMPARE(m.text, QStringLiteral("そらまめ　ぽこ"));
        QCOMPARE(m.title, QStringLiteral("制作"));
    }
}

void tst_title::end_menu_ends_the_program()
{
    frmhyosi* w = open_title();
    trigger(w, "mnuend");
    // The fake only counts the call, so the test program itself goes on running.
    QCOMPARE(m_fake->ended, 1);
}

void tst_title::folder_dialog_buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("stored");  // "chosen": the folder picked in the dialog
    QTest::addRow("決定") << "cmdhenko" << "chosen";
    // This word is what the settings store in place of a path when the program's own folder is
    // meant. The button for going back writes it, whatever folder has been picked in the dialog.
    QTest::addRow("元に戻す") << "cmdmodoru" << "app_path";
    QTest::addRow("やめる") << "CMDCANCEL" << "unchanged";
}

void tst_title::folder_dialog_buttons()
{
    QFETCH(QString, button);
    QFETCH(QString, stored);
    const QString start = m_dir->subfolder(QStringLiteral("start"));
    // Made below the starting folder, so that it has an entry in the folder list when the dialog
    // opens.
    const QString chosen = m_dir->subfolder(QStringLiteral("start/えらんだ"));
    store_settings({start, data::kDefaultFontName, false, false});
    const QByteArray before = m_dir->read(QStringLiteral("yomisettei.dat"));

    frmhyosi* w = open_title();
    QPointer<frmfile> dialog = open_folder_dialog(w);
    QVERIFY(dialog);
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    QCOMPARE(text(dialog, "txthenko"), start);
    auto* folders = child<widgets::FolderList>(dialog, "Dir1");
    QCOMPARE(folders->path(), start);
    // Entering a subfolder shows it in the text box.
    const auto items = folders->findItems(QStringLiteral("えらんだ"), Qt::MatchEndsWith);
    QCOMPARE(items.size(), 1);
    double_click(folders, folders->visualItemRect(items[0]).center());
    QCOMPARE(folders->path(), chosen);
    QCOMPARE(text(dialog, "txthenko"), chosen);

    click(dialog, button.toLatin1().constData());
    m_dir->settle();
    QVERIFY(m_fake->messages.isEmpty());
    QVERIFY(!dialog || !dialog->isVisible());
    QCOMPARE(finished.count(), 1);
    // Leaving with やめる must change nothing although another folder was already entered in the
    // dialog: the session keeps the old folder and the file keeps its bytes.
    if (stored == u"unchanged") {
        QCOMPARE(finished[0][0].toInt(), int(QDialog::Rejected));
        QCOMPARE(session().settings.mondai_folder, start);
        QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat")), before);
    } else {
        // For 決定 the value is the real path picked above; for 元に戻す the word in the row is itself
        // the value stored.
        const QString value = stored == u"chosen" ? chosen : stored;
        QCOMPARE(finished[0][0].toInt(), int(QDialog::Accepted));
        QCOMPARE(session().settings.mondai_folder, value);
        QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat")),
                 settings_line(value, data::kDefaultFontName, false, false));
        // A new start of the program finds the same folder.
        QCOMPARE(m_dir->restart().read_settings().mondai_folder, value);
    }
}

// A folder typed with the look-alikes of other input methods is kept as the settings file
// writes it, and it is that folder, found again after a restart, that must be there.
void tst_title::folder_dialog_keeps_the_files_form_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("on_disk");
    // Code page 932 gives back the fullwidth forms U+FF5E and U+FF0D. A wave dash U+301C or a
    // minus sign U+2212 typed into the box therefore reads back from the file as another character
    // that looks almost the same.
    QTest::addRow("wave dash") << QStringLiteral("なみ\u301Cせん") << QStringLiteral("なみ\uFF5Eせん");
    QTest::addRow("minus sign") << QStringLiteral("A\u2212B") << QStringLiteral("A\uFF0DB");
}

void tst_title::folder_dialog_keeps_the_files_form()
{
    QFETCH(QString, typed);
    QFETCH(QString, on_disk);
    // Only the form that the file gives back exists as a folder. The typed form is on no disk, so
    // the dialog can accept it only by converting the name before it looks for the folder.
    const QString folder = m_dir->subfolder(on_disk);
    store_settings({});
    frmhyosi* w = open_title();
    QPointer<frmfile> dialog = open_folder_dialog(w);
    QVERIFY(dialog);
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    auto* box = child<QLineEdit>(dialog, "txthenko");
    box->clear();
    type_text(box, m_dir->path() + u'/' + typed);
    click(dialog, "cmdhenko");
    m_dir->settle();
    QVERIFY(m_fake->messages.isEmpty());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished[0][0].toInt(), int(QDialog::Accepted));
    QCOMPARE(session().settings.mondai_folder, folder);
    QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat")),
             settings_line(folder, data::kDefaultFontName, false, false));
    QCOMPARE(m_dir->restart().read_settings().mondai_folder, folder);
}

void tst_title::folder_dialog_refuses_bad_folder_data()
{
    QTest::addColumn<QString>("typed");    // relative to the test folder, or as given
    QTest::addColumn<QString>("message");  // before the typed text
    const QString not_found = QStringLiteral("このフォルダは見つかりません。");
    const QString dots = QStringLiteral("「..」や「.」の入った場所は使えません。\rフォルダは一覧からえらんでね。");
    const QString not_kept = QStringLiteral("このフォルダの名前は記録できません。");
    QTest::addRow("does not exist") << "gone" << not_found;
    QTest::addRow("empty") << "" << not_found;
    // The folder "start" exists, so trimming the blank would wrongly find it.
    QTest::addRow("a blank after the name") << "start " << not_found;
    QTest::addRow("a file, not a folder") << "file.txt"
                                          << QStringLiteral("これはファイルです。フォルダをえらんでね。");
    QTest::addRow("relative path") << "./start" << dots;
    QTest::addRow("relative path without a dot") << "@start" << not_found;
    // This path leads to a real folder and is still refused, so the dots are judged by themselves
    // and not by whether the folder is there.
    QTest::addRow(".. to a folder that is there") << "start/../start" << dots;
    QTest::addRow(".. at the end") << "start/.." << dots;
    QTest::addRow(".. through a folder that is not") << "gone/../start" << dots;
    QTest::addRow("a quote the settings file cannot keep") << "with\"quote" << not_kept;
    QTest::addRow("a character the settings file cannot keep") << "한글" << not_kept;
    // The folder exists with U+301C in its name, but the settings file would give the name back
    // with U+FF5E. Such a choice would be lost at the next start, so it is refused now.
    QTest::addRow("a folder there only in the typed form")
        << QStringLiteral("なみ\u301Cだけ")
        << QStringLiteral("このフォルダの名前には記録できない字があります。");
}

void tst_title::folder_dialog_refuses_bad_folder()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    m_dir->write(QStringLiteral("file.txt"), "x");
    // The folders with a quote, with Korean letters and with the wave dash do exist, so their
    // refusal can only come from their names and not from a failed search.
    for (const QString& name : {QStringLiteral("with\"quote"), QStringLiteral("start"),
                                QStringLiteral("한글"), QStringLiteral("なみ\u301Cだけ")})
        m_dir->subfolder(name);
    frmhyosi* w = open_title();
    QPointer<frmfile> dialog = open_folder_dialog(w);
    QVERIFY(dialog);
    // A text that is empty or starts with a dot is typed as it stands. A leading @ is dropped, so
    // "@start" is typed as the relative path "start". Anything else is put below the test folder:
    // "gone" becomes that folder's path followed by /gone.
    const QString entered = typed.startsWith(u'.') || typed.isEmpty() ? typed
                          : typed.startsWith(u'@')                    ? typed.mid(1)
                                                                      : m_dir->path() + u'/' + typed;
    const auto before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    auto* box = child<QLineEdit>(dialog, "txthenko");
    box->clear();
    type_text(box, entered);
    click(dialog, "cmdhenko");
    m_dir->settle();
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].text, message + u'\r' + entered);
    QCOMPARE(m_fake->messages[0].title, QStringLiteral("もじるん"));
    // The same entries as before the press: the dialog must not create a folder that it did not
    // find, nor leave a file behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(dialog && dialog->isVisible());
    // The dialog stays usable after the refusal, so the user can correct the text and press again.
    QVERIFY(enabled(dialog, "cmdhenko"));
    QCOMPARE(session().settings.mondai_folder, QStringLiteral("app_path"));
    QVERIFY(!m_dir->exists(QStringLiteral("yomisettei.dat")));
}

// When the setting cannot be kept, the dialog tells why and stays open on the choice, its
// buttons ready again; once the cause is gone the same press keeps it, the dialog closes and
// the title lists the sets of the folder now chosen.
void tst_title::folder_dialog_tells_when_the_choice_is_not_kept_data()
{
    QTest::addColumn<QString>("button");
    // "link": the settings file is a symbolic link. "disk": the preloaded library makes the write
    // fail. "read-only": the data folder is locked while the dialog is open.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    const QString link = QStringLiteral(
        "設定のファイル「yomisettei.dat」はほかのファイルへのリンクなので、書きこみません。\r") + kNotKept;
    const QString not_written = QStringLiteral("設定のファイル「yomisettei.dat」に書きこめませんでした。\r") + kNotKept;
    QTest::addRow("決定, a link") << "cmdhenko" << "link" << link;
    QTest::addRow("元に戻す, a link") << "cmdmodoru" << "link" << link;
    QTest::addRow("決定, the disk does not take the write") << "cmdhenko" << "disk" << not_written;
    QTest::addRow("元に戻す, the disk does not take the write") << "cmdmodoru" << "disk" << not_written;
    // The message names the data folder: filled in by the test.
    QTest::addRow("決定, the data folder read-only") << "cmdhenko" << "read-only" << QString();
}

void tst_title::folder_dialog_tells_when_the_choice_is_not_kept()
{
    QFETCH(QString, button);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    const QString settings_file = m_dir->file(QStringLiteral("yomisettei.dat"));
    const QString start = m_dir->subfolder(QStringLiteral("start"));
    const QString next = m_dir->subfolder(QStringLiteral("start/next"));
    // Each of the three folders holds one set with a name of its own, so the title's list tells
    // which folder it is showing.
    m_dir->write(QStringLiteral("own.ka3"), full_set());
    m_dir->write(QStringLiteral("start/start.ka3"), full_set());
    m_dir->write(QStringLiteral("start/next/next.ka3"), full_set());
    const QByteArray before = settings_line(start, data::kDefaultFontName, false, false);
    if (fault == u"disk" && !shim_loaded())
        QSKIP("the fault library is not preloaded (run through ctest)");
    if (fault == u"link") {
        m_dir->write(QStringLiteral("other.dat"), before);
        QVERIFY(QFile::link(m_dir->file(QStringLiteral("other.dat")), settings_file));
    } else {
        m_dir->write(QStringLiteral("yomisettei.dat"), before);
    }
    frmhyosi* w = open_title();
    QCOMPARE(session().settings.mondai_folder, start);
    QCOMPARE(listed(w), QStringList{"start.ka3"});
    QPointer<frmfile> dialog = open_folder_dialog(w);
    QVERIFY(dialog);
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    // Held by pointer so that the lock can be taken off in the middle of the test. If a check
    // fails earlier, leaving the function takes it off before cleanup() removes the folder.
    std::unique_ptr<ReadOnlyFolder> read_only;
    if (fault == u"read-only") {
        // Locked only now, with the title and the dialog already open, so the start of the program
        // found a folder it could write.
        read_only = std::make_unique<ReadOnlyFolder>(m_dir->path());
        if (!read_only->held())
            QSKIP("this file system lets the test process write every folder");
        message = QStringLiteral("フォルダ「") + QDir::toNativeSeparators(m_dir->path())
            + QStringLiteral("」に書きこむことが許されていないので、書きこめませんでした。\r") + kNotKept
            + QStringLiteral("\r書きこめるフォルダで使うか、コンピュータの管理者にたのんでください。");
    }
    // The disk fails every sync until the cause is taken away.
    if (fault == u"disk")
        qputenv("KANJI_FAIL_FDATASYNC", "1");
    auto* box = child<QLineEdit>(dialog, "txthenko");
    box->clear();
    // The same text is typed for both buttons. With 元に戻す it must have no effect, which the last
    // checks show: the word app_path is stored, not this path.
    type_text(box, next);
    click(dialog, button.toLatin1().constData());
    m_dir->settle();
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].text, message);
    QCOMPARE(m_fake->messages[0].title, QStringLiteral("もじるん"));
    QCOMPARE(m_fake->messages[0].parent, dialog);
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(finished.count(), 0);
    QVERIFY(enabled(dialog, "cmdhenko") && enabled(dialog, "cmdmodoru") && enabled(dialog, "CMDCANCEL"));
    // The session takes the new folder only once it has been written. After a failed write, the
    // session, the title's list and the file all still agree on the old one.
    QCOMPARE(session().settings.mondai_folder, start);
    QCOMPARE(listed(w), QStringList{"start.ka3"});
    if (fault == u"link") {
        // The link's target keeps its bytes and the link stays a link: the write neither went
        // through it nor replaced it.
        QCOMPARE(m_dir->read(QStringLiteral("other.dat")), before);
        QVERIFY(QFileInfo(settings_file).isSymLink());
    } else {
        QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat")), before);
    }

    // The cause taken away, the same press keeps the choice.
    if (fault == u"link")
        QVERIFY(QFile::remove(settings_file));
    else if (fault == u"disk")
        qunsetenv("KANJI_FAIL_FDATASYNC");
    else
        read_only.reset();
    // The box has not been touched since the failure, so this press also shows that the dialog
    // kept the typed choice.
    click(dialog, button.toLatin1().constData());
    m_dir->settle();
    const bool chosen = button == u"cmdhenko";
    const QString now = chosen ? next : QStringLiteral("app_path");
    // Still the one message from the failed attempt: success is not announced.
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished[0][0].toInt(), int(QDialog::Accepted));
    QVERIFY(!dialog || !dialog->isVisible());
    QCOMPARE(session().settings.mondai_folder, now);
    QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat")),
             settings_line(now, data::kDefaultFontName, false, false));
    QCOMPARE(listed(w), QStringList{chosen ? "next.ka3" : "own.ka3"});
}

void tst_title::folder_dialog_unreadable_drive()
{
    // The path is not created, which makes it a drive whose contents cannot be read.
    const QString empty_drive = m_dir->file(QStringLiteral("no-disk"));  // a drive that cannot be read
    // Over the drive "/" and one that cannot be read, the setting naming no folder.
    auto* dialog = new frmfile({QString::fromLatin1(data::kAppPathToken), m_dir->store().own_sets_folder(),
                                m_dir->path()},
                               nullptr, {QStringLiteral("/"), empty_drive});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    dialog->start();
    auto* drives = child<widgets::DriveList>(dialog, "Drive1");
    QCOMPARE(drives->drive(), QStringLiteral("/"));
    // Queued before the drive is changed, because both questions are asked inside setCurrentIndex.
    // Yes tries the drive once more, which fails and asks again; the No then ends it.
    m_fake->answers << platform::Answer::Yes << platform::Answer::No;
    drives->setCurrentIndex(1);
    QCOMPARE(m_fake->messages.size(), 2);  // asked again after Yes, as long as it fails
    for (const ShownMessage& m : m_fake->messages) {
        QCOMPARE(m.text, QStringLiteral("フロッピーディスクを入れてね。"));
        QCOMPARE(m.title, QStringLiteral("フロッピーがないよ"));
        QCOMPARE(m.buttons, platform::Buttons::YesNo);
    }
    // No: back to the program's drive, showing the folder the dialog started in.
    QCOMPARE(drives->drive(), QStringLiteral("/"));
    // The folder list and the text box must both return to the starting folder, or 決定 would store
    // a place that the dialog no longer shows.
    QCOMPARE(child<widgets::FolderList>(dialog, "Dir1")->path(), m_dir->path());
    QCOMPARE(text(dialog, "txthenko"), m_dir->path());
}

// A folder in the settings file's place is kept aside, told over the dialog, and the choice is
// kept in a new settings file.
void tst_title::folder_menu_lists_the_new_folder_data()
{
    QTest::addColumn<bool>("folder_in_place");
    QTest::addRow("no settings file") << false;
    QTest::addRow("a folder in the settings file's place") << true;
}

void tst_title::folder_menu_lists_the_new_folder()
{
    QFETCH(bool, folder_in_place);
    const QString settings_file = m_dir->file(QStringLiteral("yomisettei.dat"));
    if (folder_in_place)
        QVERIFY(QDir().mkdir(settings_file));
    const QString other = m_dir->subfolder(QStringLiteral("other"));
    m_dir->write(QStringLiteral("other/new.ka3"), full_set());
    m_dir->write(QStringLiteral("own.ka3"), full_set());
    frmhyosi* w = open_title();
    QCOMPARE(listed(w), QStringList{"own.ka3"});
    // Point the dialog at the other folder and press 決定.
    trigger(w, "mnumondaihozon");
    // The note is left in the list here, unlike in open_folder_dialog(), so the counts further
    // down include it.
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].title, QStringLiteral("保存場所の変更について"));
    QCOMPARE(m_fake->messages[0].text, kFolderNote);
    QPointer<frmfile> dialog = shown_window<frmfile>();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), w);
    QVERIFY(dialog->isModal());
    auto* box = child<QLineEdit>(dialog, "txthenko");
    box->clear();
    type_text(box, other);
    click(dialog, "cmdhenko");
    m_dir->settle();
    QVERIFY(!dialog || !dialog->isVisible());
    // The note alone, or the note and the message about the settings that could not be read.
    QCOMPARE(m_fake->messages.size(), folder_in_place ? 2 : 1);
    if (folder_in_place) {
        QCOMPARE(m_fake->messages[1].text,
                 QStringLiteral("設定のファイル「yomisettei.dat」が読めませんでした。\r"
                                "このファイルは「yomisettei.dat.old」という名前でのこしてあります。"));
        // What stood in the way is renamed and not deleted, so it is still a folder under its new
        // name.
        QVERIFY(QFileInfo(m_dir->file(QStringLiteral("yomisettei.dat.old"))).isDir());
    }
    QCOMPARE(session().settings.mondai_folder, other);
    QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat")),
             settings_line(other, data::kDefaultFontName, false, false));
    // The title that was already open lists the new folder without being opened again, and own.ka3
    // is gone from it.
    QCOMPARE(listed(w), QStringList{"new.ka3"});
}

// The size is the default for this program; the environment variables let ctest run the same tests
// on another screen. The generated .moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
KANJI_TEST_MAIN(tst_title, 800, 600)
#include "tst_title.moc"
