// The title screen and the problem-folder dialog, driven as a user drives them.

#include "app/startup.h"
#include "data/app_state.h"
#include "data/settings.h"
#include "learners/frmsiyousya.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"
#include "title/frmfile.h"
#include "title/frmhyosi.h"
#include "widgets/file_widgets.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using namespace testing;

namespace {

// Nine problems alike and a tenth of its own, so that a set read whole can be told.
QByteArray full_set()
{
    QString text = QStringLiteral("9\r\n");
    for (int i = 0; i < 9; ++i)
        text += QStringLiteral("\"みずうみでおよぐ\",\"湖\",1,4\r\n");
    return sjis(text + QStringLiteral("\"さむいふゆ\",\"寒\",1,2\r\n"));
}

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
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

bool enabled(QWidget* w, const char* name) { return child<QWidget>(w, name)->isEnabled(); }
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
    return {metrics.horizontalAdvance(text), metrics.tightBoundingRect(text).height()};
}

const QString kLoadError = QStringLiteral("この問題は読み込めません。");
const QString kFolderNote = QStringLiteral(
    "ここで保存場所を変更すると、\r問題を選ぶ画面では、変更した\r"
    "フォルダの中の問題が、自動的に\r表示されるようになります。");
const QString kNotKept = QStringLiteral("設定は保存されていません。");

} // namespace

class TitleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_dir;
    std::unique_ptr<FakeServices> m_fake;

    // The title screen as start-up shows it, on the shared state read from the folder.
    frmhyosi* open_title()
    {
        app::load_shared_state(m_dir->store());
        auto* w = new frmhyosi(m_dir->store());
        w->show();
        return w;
    }
    // The settings file as the program writes it, and read into the shared state.
    void store_settings(const data::Settings& settings)
    {
        QVERIFY(m_dir->store().write_settings(settings).ok);
        app::load_shared_state(m_dir->store());
    }
    // The problem-folder dialog over the drive "/" alone (and `more` drives).
    frmfile* open_folder_dialog(const QStringList& more = {})
    {
        auto* dialog = new frmfile(m_dir->store(), nullptr, QStringList{QStringLiteral("/")} + more);
        dialog->show();
        return dialog;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TestFolder>();
        m_fake = std::make_unique<FakeServices>();
    }
    void cleanup()
    {
        delete_all_windows();
        m_fake.reset();
        m_dir.reset();
    }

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
    void folder_menu_lists_the_new_folder();
};

void TitleTest::opening_state_data()
{
    QTest::addColumn<bool>("use_records");
    QTest::addRow("records on") << true;
    QTest::addRow("records off") << false;
}

void TitleTest::opening_state()
{
    QFETCH(bool, use_records);
    data::write_records_flag(use_records);
    // What a run before left behind.
    data::AppState& s = data::app_state();
    s.kaki_mode = true;
    s.sound_on = false;
    s.problems.mondai_last = 9;
    s.problems.mondai_text.fill(QStringLiteral("old"));
    s.problems.mondai_kanji.fill(QStringLiteral("old"));
    frmhyosi* w = open_title();
    QCOMPARE(w->windowTitle(), QStringLiteral("もじるん。３年 Ver 1.31"));
    QVERIFY(!s.kaki_mode);
    QVERIFY(s.sound_on);
    QVERIFY(child<QPushButton>(w, "opyomi")->isChecked());
    QVERIFY(!child<QPushButton>(w, "opkaki")->isChecked());
    QCOMPARE(s.problems.mondai_last, 0);
    QCOMPARE(s.problems.mondai_text[9], QString());
    QCOMPARE(s.problems.mondai_kanji[0], QString());
    QVERIFY(!enabled(w, "cmdok"));
    QVERIFY(!item_enabled(w, "mnugakusyu"));
    QCOMPARE(shown(w, "cmdseiseki"), use_records);
    QCOMPARE(shown(w, "cmdsiyosya"), use_records);
    QCOMPARE(item_enabled(w, "mnuseiseki"), use_records);
    QCOMPARE(item_enabled(w, "mnugakusyusya"), use_records);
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
    QVERIFY(!s.sound_on);
    trigger(w, "mnuotoari");
    QVERIFY(s.sound_on);
}

// Run again by ctest on a wide screen (tests/title/CMakeLists.txt), where the height sets
// the scale and the controls stand centred.
void TitleTest::controls_lie_apart_inside_the_window()
{
    data::write_records_flag(true);
    frmhyosi* w = open_title();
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
            const QSize ink = ink_size(QFontMetrics(button->font()), button->text());
            QVERIFY2(ink.width() < button->width() && ink.height() < button->height(), name);
        }
    }
    auto* lbl1 = child<QLabel>(w, "lbl1");
    const QFontMetrics metrics(lbl1->font());
    const QSize text_size = ink_size(metrics, lbl1->text());
    QVERIFY(text_size.width() <= lbl1->width() && text_size.height() <= lbl1->height());
    places.append({QStringLiteral("lbl1's text"),
                   QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, text_size, place_in(w, lbl1))});

    for (qsizetype i = 0; i < places.size(); ++i) {
        QVERIFY2(area.contains(places[i].second), qPrintable(places[i].first));
        for (qsizetype j = i + 1; j < places.size(); ++j)
            QVERIFY2(!places[i].second.intersects(places[j].second),
                     qPrintable(places[i].first + u'/' + places[j].first));
    }
    // The controls stand in the middle of a screen wider than the design.
    auto* stage = child<QWidget>(w, "stage");
    QVERIFY(qAbs(place_in(w, stage).center().x() - area.center().x()) <= 1);
}

void TitleTest::lists_problem_sets_of_the_folder()
{
    const QString folder = m_dir->subfolder(QStringLiteral("もんだい"));
    for (const char* name : {"b.ka3", "a.ka3", "C.KA3", "note.txt", "x.ka3.bak"})
        m_dir->write(QStringLiteral("もんだい/") + QString::fromUtf8(name), full_set());
    m_dir->write(QStringLiteral("own.ka3"), full_set());
    store_settings({folder, data::kDefaultFontName, false, false});
    QCOMPARE(listed(open_title()), (QStringList{"a.ka3", "b.ka3", "C.KA3"}));
    store_settings({});
    QCOMPARE(listed(open_title()), QStringList{"own.ka3"});
    QVERIFY(m_fake->messages.isEmpty());
}

// A name wider than the list is cut short and shown whole as its tip: no scroll bar across
// the list covers its lowest row (the screen here is 800 × 600, where names are widest for
// the list).
void TitleTest::long_set_names_are_cut_not_scrolled()
{
    const QString long_name = QStringLiteral("12はたけといきものとこんちゅうのくらし.ka3");
    for (int i = 1; i <= 14; ++i)
        m_dir->write(QStringLiteral("%1のりもの.ka3").arg(i, 2, 10, QChar(u'0')), full_set());
    m_dir->write(long_name, full_set());
    frmhyosi* w = open_title();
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
void TitleTest::lists_the_users_sets_beside_the_programs()
{
    m_dir->write(QStringLiteral("program.ka3"), full_set());
    m_dir->write(QStringLiteral("same.ka3"), sjis(QStringLiteral("0\r\n\"やま\",\"山\",1,2\r\n")));
    m_dir->subfolder(QStringLiteral(".local/share"));
    ReadOnlyFolder program(m_dir->path());
    if (!program.held())
        QSKIP("this file system lets the test process write every folder");
    data::Store& store = m_dir->restart();
    QVERIFY(store.separate());
    const QDir user(store.data_folder());
    for (const QString& name : {QStringLiteral("users.ka3"), QStringLiteral("same.ka3")}) {
        QFile file(user.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(full_set());
    }
    frmhyosi* w = open_title();
    QCOMPARE(listed(w), (QStringList{"program.ka3", "same.ka3", "users.ka3"}));
    QSignalSpy started(w, &frmhyosi::start_drill);
    click_file(w, QStringLiteral("same.ka3"));
    click(w, "cmdok");
    QVERIFY(m_fake->messages.isEmpty());
    QCOMPARE(started.count(), 1);
    QCOMPARE(data::app_state().problems.mondai_kanji[9], QStringLiteral("寒"));
}

void TitleTest::missing_folder_lists_program_folder()
{
    m_dir->write(QStringLiteral("own.ka3"), full_set());
    const QString gone = m_dir->file(QStringLiteral("gone"));
    store_settings({gone, data::kDefaultFontName, false, false});
    frmhyosi* w = open_title();
    w->report_missing_folder();
    w->report_missing_folder();
    QCOMPARE(listed(w), QStringList{"own.ka3"});
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].title, QStringLiteral("保存場所の変更について"));
    QCOMPARE(m_fake->messages[0].text, QStringLiteral("問題の保存場所が見つかりません。\r") + gone
                                           + QStringLiteral("\r\rもじるんのフォルダの問題を表示します。"));
    // The stored choice is kept until the user changes it.
    QCOMPARE(data::app_state().mondai_folder, gone);
    QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat")),
             settings_line(gone, data::kDefaultFontName, false, false));
}

void TitleTest::clicking_a_file_enables_start()
{
    m_dir->write(QStringLiteral("a.ka3"), full_set());
    frmhyosi* w = open_title();
    click_file(w, QStringLiteral("a.ka3"));
    QVERIFY(enabled(w, "cmdok"));
    QVERIFY(item_enabled(w, "mnugakusyu"));
}

void TitleTest::start_a_run_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("label");
    QTest::addRow("reading, がくしゅうをはじめる") << false << "cmdok" << "よむ,abc";
    QTest::addRow("writing, がくしゅうをはじめる") << true << "cmdok" << "かく,abc";
    QTest::addRow("writing, 学習をはじめる") << true << "mnugakusyu" << "かく,abc";
    QTest::addRow("reading, double click") << false << "double click" << "よむ,abc";
    QTest::addRow("writing, Enter in the list") << true << "Enter" << "かく,abc";
}

void TitleTest::start_a_run()
{
    QFETCH(bool, writing);
    QFETCH(QString, way);
    QFETCH(QString, label);
    m_dir->write(QStringLiteral("abc.ka3"), full_set());
    frmhyosi* w = open_title();
    QSignalSpy started(w, &frmhyosi::start_drill);
    click(w, writing ? "opkaki" : "opyomi");
    QCOMPARE(data::app_state().kaki_mode, writing);
    click_file(w, QStringLiteral("abc.ka3"));
    QCOMPARE(started.count(), 0);
    auto* list = child<QListWidget>(w, "File1");
    if (way == u"cmdok") {
        click(w, "cmdok");
    } else if (way == u"mnugakusyu") {
        trigger(w, "mnugakusyu");
    } else if (way == u"double click") {
        double_click(list, item_rect(list, QStringLiteral("abc.ka3")).center());
    } else {
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
    }
    QVERIFY(m_fake->messages.isEmpty());
    QCOMPARE(started.count(), 1);
    const data::AppState& s = data::app_state();
    QCOMPARE(s.study_label, label);
    QCOMPARE(s.problems.mondai_last, 9);
    QCOMPARE(s.problems.mondai_text[0], QStringLiteral("みずうみでおよぐ"));
    QCOMPARE(s.problems.mondai_kanji[9], QStringLiteral("寒"));
    QCOMPARE(s.problems.mondai_pos[9], 1);
    QCOMPARE(s.problems.mondai_len[9], 2);
}

void TitleTest::start_refused_data()
{
    QTest::addColumn<QByteArray>("bytes");  // empty: the list is refreshed after the choice
    QTest::addColumn<bool>("removed");      // the file is removed after the choice
    QTest::addRow("nothing chosen after the list was refreshed") << QByteArray() << false;
    QTest::addRow("file removed after it was chosen") << full_set() << true;
    QTest::addRow("damaged file") << sjis(QStringLiteral("12\r\n")) << false;
    QTest::addRow("fewer than ten problems")
        << sjis(QStringLiteral("0\r\n\"あ\",\"亜\",1,1\r\n")) << false;
    QTest::addRow("not code page 932") << QByteArray("9\r\n\"\xff\xfe\",\"x\",1,1\r\n") << false;
}

void TitleTest::start_refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, removed);
    m_dir->write(QStringLiteral("abc.ka3"), bytes.isEmpty() ? full_set() : bytes);
    frmhyosi* w = open_title();
    QSignalSpy started(w, &frmhyosi::start_drill);
    click_file(w, QStringLiteral("abc.ka3"));
    if (bytes.isEmpty()) {
        // The problem-folder dialog, left with やめる, lists the folder anew.
        when_modal<frmfile>([](frmfile* dialog) { click(dialog, "CMDCANCEL"); });
        trigger(w, "mnumondaihozon");
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(m_fake->messages[0].text, kFolderNote);
        m_fake->messages.clear();
    }
    if (removed)
        QVERIFY(QFile::remove(m_dir->file(QStringLiteral("abc.ka3"))));
    click(w, "cmdok");
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].text, kLoadError);
    QCOMPARE(m_fake->messages[0].title, QStringLiteral("エラー"));
    QCOMPARE(started.count(), 0);
    QVERIFY(w->isVisible());
    QCOMPARE(data::app_state().study_label, QString());
    QCOMPARE(data::app_state().problems.mondai_last, 0);
}

void TitleTest::buttons_ask_for_other_windows_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("results");  // else the problem editor
    QTest::addRow("問題をつくる") << "cmdmondai" << false << false;
    QTest::addRow("問題を作る") << "mnumondai" << true << false;
    QTest::addRow("せいせき") << "cmdseiseki" << false << true;
    QTest::addRow("成績を見る") << "mnuseiseki" << true << true;
}

void TitleTest::buttons_ask_for_other_windows()
{
    QFETCH(QString, control);
    QFETCH(bool, menu);
    QFETCH(bool, results);
    data::write_records_flag(true);
    frmhyosi* w = open_title();
    QSignalSpy editor(w, &frmhyosi::make_problems);
    QSignalSpy table(w, &frmhyosi::show_results);
    QSignalSpy started(w, &frmhyosi::start_drill);
    const QByteArray name = control.toLatin1();
    if (menu)
        trigger(w, name.constData());
    else
        click(w, name.constData());
    QCOMPARE(editor.count(), results ? 0 : 1);
    QCOMPARE(table.count(), results ? 1 : 0);
    QCOMPARE(started.count(), 0);
    QVERIFY(m_fake->messages.isEmpty());
}

// As Space does, and as on the other windows of the program.
void TitleTest::enter_presses_the_focused_button_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("started");
    QTest::addColumn<int>("results");
    QTest::addColumn<bool>("writing");
    QTest::addRow("がくしゅうをはじめる") << "cmdok" << 1 << 0 << false;
    QTest::addRow("せいせき") << "cmdseiseki" << 0 << 1 << false;
    QTest::addRow("かきかた") << "opkaki" << 0 << 0 << true;
}

void TitleTest::enter_presses_the_focused_button()
{
    QFETCH(QString, button);
    QFETCH(int, started);
    QFETCH(int, results);
    QFETCH(bool, writing);
    data::write_records_flag(true);
    m_dir->write(QStringLiteral("abc.ka3"), full_set());
    frmhyosi* w = open_title();
    QSignalSpy start(w, &frmhyosi::start_drill);
    QSignalSpy table(w, &frmhyosi::show_results);
    click_file(w, QStringLiteral("abc.ka3"));
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* focused = child<QPushButton>(w, button.toLatin1().constData());
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Return);
    QCOMPARE(start.count(), started);
    QCOMPARE(table.count(), results);
    QCOMPARE(data::app_state().kaki_mode, writing);
    QCOMPARE(child<QPushButton>(w, "opkaki")->isChecked(), writing);
    QVERIFY(m_fake->messages.isEmpty());
}

void TitleTest::learner_window_opens_over_the_title_data()
{
    QTest::addColumn<bool>("menu");
    QTest::addRow("学習する人 button") << false;
    QTest::addRow("学習する人 menu item") << true;
}

void TitleTest::learner_window_opens_over_the_title()
{
    QFETCH(bool, menu);
    data::write_records_flag(true);
    frmhyosi* w = open_title();
    QWidget* parent = nullptr;
    bool modal = false;
    when_modal<frmsiyousya>([&](frmsiyousya* learners) {
        parent = learners->parentWidget();
        modal = learners->isModal();
        learners->reject();
    });
    if (menu)
        trigger(w, "mnugakusyusya");
    else
        click(w, "cmdsiyosya");
    QCOMPARE(parent, w);
    QVERIFY(modal);
    QVERIFY(w->isVisible());
}

void TitleTest::records_table_on_and_off()
{
    frmhyosi* w = open_title();
    m_fake->answers.enqueue(platform::Answer::No);
    trigger(w, "mnuonsiyou");
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].title, QStringLiteral("成績表について"));
    QCOMPARE(m_fake->messages[0].text,
             QStringLiteral("成績表を使用するにはMsflxgrd.ocxという\rファイルがシステムに必要です。\r"
                            "成績表を使用しますか。"));
    QCOMPARE(m_fake->messages[0].buttons, platform::Buttons::YesNo);
    QVERIFY(!data::app_state().use_records);
    QVERIFY(!shown(w, "cmdseiseki"));
    QVERIFY(!data::read_records_flag());

    m_fake->answers.enqueue(platform::Answer::Yes);
    trigger(w, "mnuonsiyou");
    QVERIFY(data::app_state().use_records);
    QVERIFY(shown(w, "cmdseiseki") && shown(w, "cmdsiyosya"));
    QVERIFY(item_enabled(w, "mnuseiseki") && item_enabled(w, "mnugakusyusya")
            && item_enabled(w, "mnunosiyou"));
    QVERIFY(!item_enabled(w, "mnuonsiyou"));
    QVERIFY(data::read_records_flag());

    trigger(w, "mnunosiyou");
    QCOMPARE(m_fake->messages.size(), 2);  // switching off asks nothing
    QVERIFY(!data::app_state().use_records);
    QVERIFY(!shown(w, "cmdseiseki") && !shown(w, "cmdsiyosya"));
    QVERIFY(!item_enabled(w, "mnuseiseki") && !item_enabled(w, "mnugakusyusya")
            && !item_enabled(w, "mnunosiyou"));
    QVERIFY(item_enabled(w, "mnuonsiyou"));
    // A new start reads the choice back.
    data::app_state().use_records = true;
    app::load_shared_state(m_dir->restart());
    QVERIFY(!data::app_state().use_records);
}

// The per-user settings file's folder cannot be written: switching the results table on or
// off works for this start, and the parent is told that the choice is not kept.
void TitleTest::records_table_setting_not_kept_is_told()
{
    frmhyosi* w = open_title();
    const QString ini = data::user_settings_path();
    const ReadOnlyFolder read_only(QFileInfo(ini).absolutePath());
    if (!read_only.held())
        QSKIP("this file system lets the test process write every folder");
    const QString not_kept = QStringLiteral("設定のファイル「") + ini
        + QStringLiteral("」に書きこめませんでした。\r"
                         "この設定は保存されていないので、つぎに起動したときは、もとの設定にもどります。");
    m_fake->answers.enqueue(platform::Answer::Yes);
    trigger(w, "mnuonsiyou");
    QCOMPARE(m_fake->messages.size(), 2);
    QCOMPARE(m_fake->messages[1].text, not_kept);
    QCOMPARE(m_fake->messages[1].title, QStringLiteral("成績表について"));
    QVERIFY(data::app_state().use_records);
    QVERIFY(shown(w, "cmdseiseki"));
    trigger(w, "mnunosiyou");
    QCOMPARE(m_fake->messages.size(), 3);
    QCOMPARE(m_fake->messages[2].text, not_kept);
    QVERIFY(!data::app_state().use_records);
    QVERIFY(!QFileInfo::exists(ini));
}

void TitleTest::font_dialog_rewrites_settings_data()
{
    QTest::addColumn<QString>("chosen");  // empty: cancelled
    QTest::addColumn<bool>("link");       // the settings file is a link to another file
    QTest::addColumn<QString>("message"); // empty: none, the choice kept
    QTest::addRow("cancelled") << QString() << false << QString();
    QTest::addRow("chosen") << "IPAGothic" << false << QString();
    QTest::addRow("a face the file cannot keep")
        << "한글" << false
        << QStringLiteral("設定のファイル「yomisettei.dat」に書きこめませんでした。\r") + kNotKept;
    QTest::addRow("a link in the settings file's place")
        << "IPAGothic" << true
        << QStringLiteral("設定のファイル「yomisettei.dat」はほかのファイルへのリンクなので、書きこみません。\r")
               + kNotKept;
}

void TitleTest::font_dialog_rewrites_settings()
{
    QFETCH(QString, chosen);
    QFETCH(bool, link);
    QFETCH(QString, message);
    const QString folder = m_dir->subfolder(QStringLiteral("mondai"));
    const QByteArray before = settings_line(folder, QStringLiteral("ＭＳ 明朝"), true, false);
    const QString file = link ? QStringLiteral("other.dat") : QStringLiteral("yomisettei.dat");
    m_dir->write(file, before);
    if (link)
        QVERIFY(QFile::link(m_dir->file(file), m_dir->file(QStringLiteral("yomisettei.dat"))));
    frmhyosi* w = open_title();
    if (!chosen.isEmpty())
        m_fake->fonts.enqueue(platform::FontChoice{chosen, false, true});
    trigger(w, "mnufont");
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
        QCOMPARE(m_dir->read(file), before);
    }
    QCOMPARE(QFileInfo(m_dir->file(QStringLiteral("yomisettei.dat"))).isSymLink(), link);
}

void TitleTest::hidden_credit_data()
{
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<int>("shown");
    const QList<Qt::Key> word{Qt::Key_P, Qt::Key_O, Qt::Key_K, Qt::Key_I, Qt::Key_R, Qt::Key_U};
    QTest::addRow("the word") << word << 1;
    QTest::addRow("letters before it") << QList<Qt::Key>{Qt::Key_U, Qt::Key_P} + word << 1;
    QTest::addRow("a space resets it")
        << QList<Qt::Key>{Qt::Key_P, Qt::Key_O, Qt::Key_K, Qt::Key_Space, Qt::Key_I, Qt::Key_R,
                          Qt::Key_U} << 0;
    QTest::addRow("another letter resets it")
        << QList<Qt::Key>{Qt::Key_P, Qt::Key_O, Qt::Key_A, Qt::Key_K, Qt::Key_I, Qt::Key_R,
                          Qt::Key_U} << 0;
    QTest::addRow("the buffer is kept after it") << word + word << 2;
}

void TitleTest::hidden_credit()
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

void TitleTest::end_menu_ends_the_program()
{
    frmhyosi* w = open_title();
    trigger(w, "mnuend");
    QCOMPARE(m_fake->ended, 1);
}

void TitleTest::folder_dialog_buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("stored");  // "chosen": the folder picked in the dialog
    QTest::addRow("決定") << "cmdhenko" << "chosen";
    QTest::addRow("元に戻す") << "cmdmodoru" << "app_path";
    QTest::addRow("やめる") << "CMDCANCEL" << "unchanged";
}

void TitleTest::folder_dialog_buttons()
{
    QFETCH(QString, button);
    QFETCH(QString, stored);
    const QString start = m_dir->subfolder(QStringLiteral("start"));
    const QString chosen = m_dir->subfolder(QStringLiteral("start/えらんだ"));
    store_settings({start, data::kDefaultFontName, false, false});
    const QByteArray before = m_dir->read(QStringLiteral("yomisettei.dat"));

    frmfile* dialog = open_folder_dialog();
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
    QVERIFY(m_fake->messages.isEmpty());
    QVERIFY(!dialog->isVisible());
    const data::AppState& s = data::app_state();
    if (stored == u"unchanged") {
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(s.mondai_folder, start);
        QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat")), before);
    } else {
        const QString value = stored == u"chosen" ? chosen : stored;
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(s.mondai_folder, value);
        QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat")),
                 settings_line(value, data::kDefaultFontName, false, false));
        // A new start of the program finds the same folder.
        QCOMPARE(m_dir->restart().read_settings().mondai_folder, value);
    }
}

// A folder typed with the look-alikes of other input methods is kept as the settings file
// writes it, and it is that folder, found again after a restart, that must be there.
void TitleTest::folder_dialog_keeps_the_files_form_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("on_disk");
    QTest::addRow("wave dash") << QStringLiteral("なみ\u301Cせん") << QStringLiteral("なみ\uFF5Eせん");
    QTest::addRow("minus sign") << QStringLiteral("A\u2212B") << QStringLiteral("A\uFF0DB");
}

void TitleTest::folder_dialog_keeps_the_files_form()
{
    QFETCH(QString, typed);
    QFETCH(QString, on_disk);
    const QString folder = m_dir->subfolder(on_disk);
    store_settings({});
    frmfile* dialog = open_folder_dialog();
    auto* box = child<QLineEdit>(dialog, "txthenko");
    box->clear();
    type_text(box, m_dir->path() + u'/' + typed);
    click(dialog, "cmdhenko");
    QVERIFY(m_fake->messages.isEmpty());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(data::app_state().mondai_folder, folder);
    QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat")),
             settings_line(folder, data::kDefaultFontName, false, false));
    QCOMPARE(m_dir->restart().read_settings().mondai_folder, folder);
}

void TitleTest::folder_dialog_refuses_bad_folder_data()
{
    QTest::addColumn<QString>("typed");    // relative to the test folder, or as given
    QTest::addColumn<QString>("message");  // before the typed text
    const QString not_found = QStringLiteral("このフォルダは見つかりません。");
    const QString dots = QStringLiteral("「..」や「.」の入った場所は使えません。\rフォルダは一覧からえらんでね。");
    const QString not_kept = QStringLiteral("このフォルダの名前は記録できません。");
    QTest::addRow("does not exist") << "gone" << not_found;
    QTest::addRow("empty") << "" << not_found;
    QTest::addRow("a blank after the name") << "start " << not_found;
    QTest::addRow("a file, not a folder") << "file.txt"
                                          << QStringLiteral("これはファイルです。フォルダをえらんでね。");
    QTest::addRow("relative path") << "./start" << dots;
    QTest::addRow("relative path without a dot") << "@start" << not_found;
    QTest::addRow(".. to a folder that is there") << "start/../start" << dots;
    QTest::addRow(".. at the end") << "start/.." << dots;
    QTest::addRow(".. through a folder that is not") << "gone/../start" << dots;
    QTest::addRow("a quote the settings file cannot keep") << "with\"quote" << not_kept;
    QTest::addRow("a character the settings file cannot keep") << "한글" << not_kept;
    QTest::addRow("a folder there only in the typed form")
        << QStringLiteral("なみ\u301Cだけ")
        << QStringLiteral("このフォルダの名前には記録できない字があります。");
}

void TitleTest::folder_dialog_refuses_bad_folder()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    m_dir->write(QStringLiteral("file.txt"), "x");
    for (const QString& name : {QStringLiteral("with\"quote"), QStringLiteral("start"),
                                QStringLiteral("한글"), QStringLiteral("なみ\u301Cだけ")})
        m_dir->subfolder(name);
    app::load_shared_state(m_dir->store());
    frmfile* dialog = open_folder_dialog();
    const QString entered = typed.startsWith(u'.') || typed.isEmpty() ? typed
                          : typed.startsWith(u'@')                    ? typed.mid(1)
                                                                      : m_dir->path() + u'/' + typed;
    const auto before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    auto* box = child<QLineEdit>(dialog, "txthenko");
    box->clear();
    type_text(box, entered);
    click(dialog, "cmdhenko");
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].text, message + u'\r' + entered);
    QCOMPARE(m_fake->messages[0].title, QStringLiteral("もじるん"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(dialog->isVisible());
    QCOMPARE(data::app_state().mondai_folder, QStringLiteral("app_path"));
    QVERIFY(!m_dir->exists(QStringLiteral("yomisettei.dat")));
}

void TitleTest::folder_dialog_tells_when_the_choice_is_not_kept_data()
{
    QTest::addColumn<QString>("button");
    QTest::addRow("決定") << "cmdhenko";
    QTest::addRow("元に戻す") << "cmdmodoru";
}

void TitleTest::folder_dialog_tells_when_the_choice_is_not_kept()
{
    QFETCH(QString, button);
    const QString start = m_dir->subfolder(QStringLiteral("start"));
    const QByteArray before = settings_line(start, data::kDefaultFontName, false, false);
    m_dir->write(QStringLiteral("other.dat"), before);
    QVERIFY(QFile::link(m_dir->file(QStringLiteral("other.dat")), m_dir->file(QStringLiteral("yomisettei.dat"))));
    app::load_shared_state(m_dir->store());
    QCOMPARE(data::app_state().mondai_folder, start);
    m_dir->subfolder(QStringLiteral("start/next"));
    frmfile* dialog = open_folder_dialog();
    auto* box = child<QLineEdit>(dialog, "txthenko");
    box->clear();
    type_text(box, start + QStringLiteral("/next"));
    click(dialog, button.toLatin1().constData());
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].text,
             QStringLiteral("設定のファイル「yomisettei.dat」はほかのファイルへのリンクなので、書きこみません。\r")
                 + kNotKept);
    QCOMPARE(m_fake->messages[0].title, QStringLiteral("もじるん"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(data::app_state().mondai_folder, start);
    QCOMPARE(m_dir->read(QStringLiteral("other.dat")), before);
    QVERIFY(QFileInfo(m_dir->file(QStringLiteral("yomisettei.dat"))).isSymLink());
}

void TitleTest::folder_dialog_unreadable_drive()
{
    store_settings({});
    const QString empty_drive = m_dir->file(QStringLiteral("no-disk"));  // a drive that cannot be read
    frmfile* dialog = open_folder_dialog({empty_drive});
    auto* drives = child<widgets::DriveList>(dialog, "Drive1");
    QCOMPARE(drives->drive(), QStringLiteral("/"));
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
    QCOMPARE(child<widgets::FolderList>(dialog, "Dir1")->path(), m_dir->path());
    QCOMPARE(text(dialog, "txthenko"), m_dir->path());
}

void TitleTest::folder_menu_lists_the_new_folder()
{
    const QString other = m_dir->subfolder(QStringLiteral("other"));
    m_dir->write(QStringLiteral("other/new.ka3"), full_set());
    m_dir->write(QStringLiteral("own.ka3"), full_set());
    frmhyosi* w = open_title();
    QCOMPARE(listed(w), QStringList{"own.ka3"});
    // The modal dialog: point it at the other folder and press 決定.
    when_modal<frmfile>([&](frmfile* dialog) {
        auto* box = child<QLineEdit>(dialog, "txthenko");
        box->clear();
        type_text(box, other);
        click(dialog, "cmdhenko");
    });
    trigger(w, "mnumondaihozon");
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].title, QStringLiteral("保存場所の変更について"));
    QCOMPARE(m_fake->messages[0].text, kFolderNote);
    QCOMPARE(data::app_state().mondai_folder, other);
    QCOMPARE(listed(w), QStringList{"new.ka3"});
}

KANJI_TEST_MAIN(TitleTest, 800, 600)
#include "tst_title.moc"
