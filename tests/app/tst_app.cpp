// Start-up and the navigator: the session read from the settings, the first window, and the
// road from window to window, each time with one main window shown.

#include "app/navigator.h"
#include "app/startup.h"
#include "data/settings.h"
#include "data/store_worker.h"
#include "platform/wording.h"
#include "problems/frmmondai.h"
#include "reading/frmkanjiy1.h"
#include "records/frmkekka.h"
#include "records/frmtokuten.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"
#include "title/frmhyosi.h"
#include "writing/frmkanjik.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace testing;

namespace {

// Ten identical problems, so a test can expect the same sentence whichever of them a drill shows.
// finish_run counts on there being ten.
QByteArray full_set()
{
    QString text = QStringLiteral("9\r\n");
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("\"みずうみでおよぐ\",\"湖\",1,4\r\n");
    return sjis(text);
}

QStringList listed(QWidget* title)
{
    return items(title, "File1");
}

void click_file(QWidget* title, const QString& name)
{
    click_item(title, "File1", name);
}

} // namespace

// Tests the navigator from outside: a test prepares files in its folder, calls start(), presses
// controls by their object names and then looks at which windows are shown. init and cleanup give
// each test, and each of its data rows, a new folder, new fakes and no windows left from the one
// before.
class tst_app : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_dir;
    // Stands in for the dialogs: messages collects the boxes shown, and fonts holds the answers
    // the font dialog will give, queued beforehand.
    std::unique_ptr<FakeServices> m_fake;
    // Works with the worker that m_dir provides, so it has to be destroyed before m_dir.
    std::unique_ptr<Navigator> m_nav;

    // Start-up as the program makes it, on the test's folder.
    frmhyosi* start()
    {
        data::StoreWorker& worker = m_dir->worker();
        // Carries what reading the session has to report over to the navigator, which is made only
        // afterwards and shows it in start().
        data::Outcome told;
        const data::Session session = app::read_session(worker.store(), told);
        m_nav = std::make_unique<Navigator>(worker, session, test_aid_sources());
        m_nav->start(told);
        return shown_window<frmhyosi>();
    }

    // Every answer of the store's thread delivered, and the windows closed meanwhile gone.
    void settle()
    {
        // The answers come first, since handling them may close windows. Windows closed with
        // deleteLater would otherwise stay alive, as no event loop returns here to delete them,
        // and the QPointer and window checks would still see them.
        m_dir->settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // From the title screen: the set own.ka3 in the drill of the given kind.
    QWidget* start_drill(bool writing)
    {
        // Null when the title screen is not showing; callers check the result before using the
        // drill.
        frmhyosi* title = shown_window<frmhyosi>();
        if (!title)
            return nullptr;
        click(title, writing ? "opkaki" : "opyomi");
        click_file(title, QStringLiteral("own.ka3"));
        // Pressed last, because a title screen with no set chosen keeps this button disabled.
        click(title, "cmdok");
        return writing ? static_cast<QWidget*>(shown_window<frmkanjik>())
                       : static_cast<QWidget*>(shown_window<frmkanjiy1>());
    }

    // Runs the drill shown to its end: every problem of the writing drill revealed and
    // marked ○, every problem of the reading drill checked with an empty entry and its
    // pause run out.
    void finish_run(QWidget* drill, bool writing)
    {
        // One round for each problem of full_set; the last one leads to the score screen.
        for (int i = 0; i < 10; ++i) {
            if (writing) {
                click(drill, "cmdtasikame");
                click(drill, "cmdmaru");
                click(drill, "cmdtugi");  // the last: "look at the answers?" answered No
            } else {
                click(drill, "cmdtasikame");
                auto* pause = child<QTimer>(drill, "pause_timer");
                // Shows that checking the entry really started the pause, before the test cuts it
                // short.
                QVERIFY(pause->isActive());
                // Stopped first so that the timer cannot fire by itself as well and move the drill
                // on twice.
                pause->stop();
                // timeout is a private signal of QTimer that code outside cannot emit, so it is
                // invoked by name. This spares the test the real waiting time.
                QVERIFY(QMetaObject::invokeMethod(pause, "timeout"));
            }
        }
    }

private slots:
    // QtTest calls this before every test function and every data row.
    void init()
    {
        m_dir = std::make_unique<TestFolder>();
        m_fake = std::make_unique<FakeServices>();
        // Written before any start(), so that the first title screen already lists it.
        m_dir->write(QStringLiteral("own.ka3"), full_set());
    }

    void cleanup()
    {
        // The order matters: the navigator goes before the windows it opened, and the folder goes
        // last because the others work on it. QtTest calls cleanup after a failed test too, so
        // nothing is carried over to the next.
        m_nav.reset();
        delete_all_windows();
        m_fake.reset();
        m_dir.reset();
    }

    void start_up_opens_the_title_screen_data()
    {
        QTest::addColumn<QByteArray>("settings");  // empty: no settings file; @ the folder "there"
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addRow("no settings file")
            << QByteArray() << "own.ka3" << "app_path" << "ＭＳ 明朝" << false << false;
        // One unreadable line discards the whole record: the folder "x" is not taken over even
        // though it could be read.
        QTest::addRow("damaged settings file")
            << QByteArray("\"x\",#TRUE#") << "own.ka3" << "app_path" << "ＭＳ 明朝" << false << false;
        // An empty face counts as damage as well. The stored folder and both TRUE flags are
        // dropped with it, hence own.ka3 and not there.ka3.
        QTest::addRow("settings of an empty face")
            << QByteArray("\"@\",\"\",#TRUE#,#TRUE#\r\n") << "own.ka3" << "app_path" << "ＭＳ 明朝"
            << false << false;
        QTest::addRow("a stored problem folder and face")
            << QByteArray("\"@\",\"IPAGothic\",#TRUE#,#FALSE#\r\n") << "there.ka3" << "@"
            << "IPAGothic" << true << false;
        // Together with the row above, this tells the two flags apart: the first is bold, the
        // second italic. Swapped flags would fail both rows.
        QTest::addRow("italic alone")
            << QByteArray("\"app_path\",\"IPAMincho\",#FALSE#,#TRUE#\r\n") << "own.ka3"
            << "app_path" << "IPAMincho" << false << true;
    }
    void start_up_opens_the_title_screen()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, listed);
        QFETCH(QString, folder);
        QFETCH(QString, face);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        // A second folder with a different set, so the list on the title screen reveals which
        // folder was really read.
        const QString there = m_dir->subfolder(QStringLiteral("there"));
        m_dir->write(QStringLiteral("there/there.ka3"), full_set());
        if (!settings.isEmpty())
            m_dir->write(QStringLiteral("yomisettei.dat"), settings.replace('@', there.toUtf8()));
        // Set before start(), which reads it into the session; the results button on the title
        // screen shows only when it is on.
        data::write_records_flag(true);
        // The process's current folder plays no part.
        QDir::setCurrent(there);

        frmhyosi* title = start();
        QVERIFY(title);
        QCOMPARE(shown_windows(), QWidgetList{title});
        QCOMPARE(m_nav->current(), title);
        // The local variable hides the helper of the same name, hence the leading colons.
        QCOMPARE(::listed(title), QStringList{listed});
        QVERIFY(child<QWidget>(title, "cmdseiseki")->isVisible());
        QVERIFY(m_fake->messages.isEmpty());
        const data::Session& s = m_nav->session();
        // "app_path" stays in the session as that word and is not replaced by a real path; only
        // the "@" of the table stands for the folder made above.
        QCOMPARE(s.settings.mondai_folder, folder == u"@" ? there : folder);
        QCOMPARE(s.settings.font_name, face);
        QCOMPARE(s.settings.font_bold, bold);
        QCOMPARE(s.settings.font_italic, italic);
        QVERIFY(s.use_records);
        // Reading changes nothing on disk.
        QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat")), settings);
        // A damaged file is not moved aside by reading it; that waits for the first write, which
        // the next test covers.
        QVERIFY(!m_dir->exists(QStringLiteral("yomisettei.dat.old")));
    }

    void damaged_settings_are_moved_aside_by_the_first_write()
    {
        const QByteArray damaged("\"x\",#TRUE#");
        m_dir->write(QStringLiteral("yomisettei.dat"), damaged);
        frmhyosi* title = start();
        QVERIFY(title);
        // Queued before the menu item is triggered, since the fake dialog answers at once from
        // this queue.
        m_fake->fonts.enqueue(platform::FontChoice{QStringLiteral("IPAGothic"), true, false});
        trigger(title, "mnufont");
        // The write runs in the store's thread; its result and message are there only after this.
        settle();
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(m_fake->messages[0].text,
                 QStringLiteral("設定のファイル「yomisettei.dat」が読めませんでした。\r"
                                "このファイルは「yomisettei.dat.old」という名前でのこしてあります。"));
        QCOMPARE(m_fake->messages[0].title, QStringLiteral("もじるん"));
        QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat.old")), damaged);
        // The folder is the default and not the damaged file's "x"; the face and bold come from
        // the dialog.
        QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat")),
                 sjis(QStringLiteral("\"app_path\",\"IPAGothic\",#TRUE#,#FALSE#\r\n")));
        // The file is whole now: the next write moves nothing and says nothing.
        m_fake->fonts.enqueue(platform::FontChoice{QStringLiteral("IPAMincho"), false, true});
        trigger(title, "mnufont");
        settle();
        // The second choice replaces the first completely: bold goes back to FALSE and italic
        // becomes TRUE.
        QCOMPARE(m_dir->read(QStringLiteral("yomisettei.dat")),
                 sjis(QStringLiteral("\"app_path\",\"IPAMincho\",#FALSE#,#TRUE#\r\n")));
        QCOMPARE(m_fake->messages.size(), 1);
        QVERIFY(!m_dir->exists(QStringLiteral("yomisettei.dat.old2")));
    }

    // The per-user settings file is damaged while the results table was on: the title screen
    // opens with the table off and says so once, with how to switch it on again; the file is
    // kept aside.
    void damaged_user_settings_are_told_once()
    {
        // The section's bracket is never closed, which makes the file unreadable, although the
        // line that switches the table on is intact.
        const QByteArray damaged("[password\r\nseiseki_siyou=True\r\n");
        const QString ini = data::user_settings_path();
        // user_settings_path() is absolute while write() takes a path within the test's folder,
        // hence the conversion.
        m_dir->write(QDir(m_dir->path()).relativeFilePath(ini), damaged);
        frmhyosi* title = start();
        QVERIFY(title);
        // Off, even though the damaged text says True: no value is picked out of a file that
        // cannot be read.
        QVERIFY(!m_nav->session().use_records);
        QVERIFY(!child<QWidget>(title, "cmdseiseki")->isVisible());
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(m_fake->messages[0].title, QStringLiteral("もじるん"));
        QCOMPARE(m_fake->messages[0].text,
                 QStringLiteral("設定のファイル「") + ini
                     + QStringLiteral("」が読めませんでした。\r"
                                      "このファイルは「pikorinsoft.ini.old」という名前でのこしてあります。\r"
                                      "成績表を使うかどうかの設定も消えたので、成績表は使わないようになっています。\r"
                                      "成績表を使うときは、はじめの画面のメニュー「成績表の使用について」から「使用する」をえらんでください。"));
        QFile aside(ini + QStringLiteral(".old"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged);
        // Back on the title screen later, and at the next start, nothing more is said.
        click(title, "cmdmondai");
        settle();
        click(shown_window<frmmondai>(), "cmdcancel");
        settle();
        QVERIFY(shown_window<frmhyosi>());
        // Plays a second program start on the same folder. The fakes stay, so their message count
        // runs on, and a count still at 1 means that the second start was silent.
        m_nav.reset();
        delete_all_windows();
        QVERIFY(start());
        QCOMPARE(m_fake->messages.size(), 1);
    }

    void start_up_says_once_that_nothing_can_be_kept()
    {
        // Created while the folder above it can still be written; the next two lines lock both.
        const QString user_root = m_dir->subfolder(QStringLiteral(".local/share"));
        ReadOnlyFolder program(m_dir->path());
        ReadOnlyFolder user(user_root);
        // Both places have to refuse writing, or the store would find one to use. A process with
        // full rights, such as root, can write regardless, and then the test has nothing to show.
        if (!program.held() || !user.held())
            QSKIP("this file system lets the test process write every folder");
        frmhyosi* title = start();
        const data::Store& store = m_dir->worker().store();
        // Confirms the precondition, so that the message below is there for the right reason.
        QVERIFY(!store.writable());
        QVERIFY(title);
        QCOMPARE(shown_windows(), QWidgetList{title});
        // Only writing is lost: the sets in the locked folder are still read and offered.
        QCOMPARE(::listed(title), QStringList{QStringLiteral("own.ka3")});
        QCOMPARE(m_fake->messages.size(), 1);
        // Names both folders that were tried, the program's first and the user's second, in the
        // platform's own path style.
        QCOMPARE(m_fake->messages[0].text,
                 QStringLiteral("成績や設定をしまうフォルダに書きこめません。\r") + QDir::toNativeSeparators(m_dir->path())
                     + u'\r' + QDir::toNativeSeparators(user_root + QStringLiteral("/kanji3"))
                     + QStringLiteral("\r\r学習はできますが、成績や学習者、設定は記録されません。"));
        QCOMPARE(m_fake->messages[0].title, QStringLiteral("もじるん"));
        // Back on the title screen later, it is not said again.
        click(title, "cmdmondai");
        click(shown_window<frmmondai>(), "cmdcancel");
        QVERIFY(shown_window<frmhyosi>());
        QCOMPARE(m_fake->messages.size(), 1);
    }

    void title_to_a_drill_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addRow("writing") << true;
        QTest::addRow("reading") << false;
    }
    void title_to_a_drill()
    {
        QFETCH(bool, writing);
        // A QPointer turns null when its window is deleted, so the test can tell a title screen
        // that is gone from one that is merely hidden.
        QPointer<frmhyosi> title = start();
        QWidget* drill = start_drill(writing);
        QVERIFY(drill);
        QCOMPARE(shown_windows(), QWidgetList{drill});
        QVERIFY(title.isNull());
        QCOMPARE(m_nav->current(), drill);
        // The two drills write the number differently, the writing drill with a half-width 1 and
        // the reading drill with a full-width １. The comparison is exact, so the forms must not be
        // made alike.
        QCOMPARE(text(drill, "lblkai"), writing ? QStringLiteral("だい1もん") : QStringLiteral("だい１もん"));
        QVERIFY(m_fake->messages.isEmpty());
    }

    void editor_and_back_to_the_title_data()
    {
        QTest::addColumn<bool>("menus");
        QTest::addRow("buttons") << false;
        QTest::addRow("menu items") << true;
    }
    // The buttons and the menu items have to lead along the same road, so both rows run through
    // the same checks.
    void editor_and_back_to_the_title()
    {
        QFETCH(bool, menus);
        QPointer<frmhyosi> title = start();
        QVERIFY(title);
        if (menus)
            trigger(title, "mnumondai");
        else
            click(title, "cmdmondai");
        QPointer<frmmondai> editor = shown_window<frmmondai>();
        QVERIFY(editor);
        QCOMPARE(shown_windows(), QWidgetList{editor});
        QVERIFY(title.isNull());

        if (menus)
            trigger(editor, "mnucancel");
        else
            click(editor, "cmdcancel");
        frmhyosi* again = shown_window<frmhyosi>();
        QVERIFY(again);
        QCOMPARE(shown_windows(), QWidgetList{again});
        // The editor is deleted and not kept for later, just as the title screen was before it.
        QVERIFY(editor.isNull());
        QCOMPARE(m_nav->current(), again);
        // A new title screen: nothing chosen, nothing to start.
        QVERIFY(!child<QWidget>(again, "cmdok")->isEnabled());
        QCOMPARE(::listed(again), QStringList{QStringLiteral("own.ka3")});
    }

    void the_score_screen_ways_on_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("points");
        // The points follow from finish_run: ten problems marked ○ in the writing drill make 100,
        // ten empty entries in the reading drill make 0.
        QTest::addRow("writing, もういちどする") << true << "Command1" << "100";
        QTest::addRow("reading, もういちどする") << false << "Command1" << "0";
        QTest::addRow("writing, ちがうもんだいをする") << true << "Command2" << "100";
        QTest::addRow("reading, ちがうもんだいをする") << false << "Command2" << "0";
    }
    void the_score_screen_ways_on()
    {
        QFETCH(bool, writing);
        QFETCH(QString, button);
        QFETCH(QString, points);
        start();
        // Held as a plain QWidget because the row decides which drill it is; it must be null once
        // the score screen has taken over.
        QPointer<QWidget> drill = start_drill(writing);
        QVERIFY(drill);
        finish_run(drill, writing);
        QPointer<frmtokuten> score = shown_window<frmtokuten>();
        QVERIFY(score);
        QCOMPARE(shown_windows(), QWidgetList{score});
        QVERIFY(drill.isNull());
        QCOMPARE(text(score, "Label2"), points);

        click(score, button.toLatin1().constData());
        // Command2 goes back to the title screen, while Command1 opens a new drill of the kind
        // just finished. The casts give the three branches one common type.
        QWidget* next = button == u"Command2" ? static_cast<QWidget*>(shown_window<frmhyosi>())
                      : writing               ? static_cast<QWidget*>(shown_window<frmkanjik>())
                                              : static_cast<QWidget*>(shown_window<frmkanjiy1>());
        QVERIFY(next);
        QCOMPARE(shown_windows(), QWidgetList{next});
        QVERIFY(score.isNull());
        QCOMPARE(m_nav->current(), next);
        if (button == u"Command1") {
            // The same set anew, from its first problem and no points.
            QCOMPARE(text(next, "lblkai"), writing ? QStringLiteral("だい1もん") : QStringLiteral("だい１もん"));
            if (writing) {
                QCOMPARE(text(next, "lblten"), QString());
                QCOMPARE(text(next, "lblmondai"), QStringLiteral("みずうみでおよぐ"));
            } else {
                // The reading drill has ten separate marks, lblten(0) to lblten(9), all hidden at
                // first, where the writing drill has a single label that starts empty.
                for (int i = 0; i < 10; ++i)
                    QVERIFY(!child(next, QStringLiteral("lblten(%1)").arg(i).toLatin1().constData())->isVisible());
                // The same problem seen from the other side: the writing drill shows みずうみ in kana,
                // the reading drill puts 湖 in its place.
                QCOMPARE(text(next, "lblmondai"), QStringLiteral("湖でおよぐ"));
            }
        }
    }

    void the_results_window_opens_modal_over_the_window_that_asks_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addRow("title screen, せいせき") << "cmdseiseki";
        QTest::addRow("title screen, 成績を見る") << "mnuseiseki";
        QTest::addRow("score screen, せいせきを見る") << "cmdkekka";
    }
    void the_results_window_opens_modal_over_the_window_that_asks()
    {
        QFETCH(QString, way);
        // Must come before start(), because the session takes the flag over there and the ways to
        // the results depend on it.
        data::write_records_flag(true);
        QWidget* over = start();
        QVERIFY(over);
        if (way == u"cmdkekka") {
            QWidget* drill = start_drill(true);
            QVERIFY(drill);
            // The writing drill will do here; the score screen is only needed as a window to open
            // the results from.
            finish_run(drill, true);
            over = shown_window<frmtokuten>();
            QVERIFY(over);
        }
        if (way == u"mnuseiseki")
            trigger(over, "mnuseiseki");
        else
            click(over, way.toLatin1().constData());
        // The results window is looked for only after the store's answers have been delivered.
        settle();
        frmkekka* results = shown_window<frmkekka>();
        QVERIFY(results);
        // Being the parent keeps the results window above the one that asked, and modal blocks
        // that window meanwhile.
        QCOMPARE(results->parentWidget(), over);
        QVERIFY(results->isModal());
        // Here two windows show at once, the exception to the single main window. Their order is
        // not fixed, so each is looked up instead of comparing the list.
        const QWidgetList under = shown_windows();
        QCOMPARE(under.size(), 2);
        QVERIFY(under.contains(over));
        QVERIFY(under.contains(results));
        results->reject();
        // Closed, it leaves the window it was opened over.
        QCOMPARE(shown_windows(), QWidgetList{over});
        // The results window does not take the navigator's place: the window beneath is still the
        // current one and was not made anew.
        QCOMPARE(m_nav->current(), over);
    }
};

KANJI_TEST_MAIN(tst_app, 800, 600)
#include "tst_app.moc"
