// The learner window and the learner list, with the learners' results files.

#include "app/navigator.h"
#include "data/store.h"
#include "data/store_worker.h"
#include "data/folder_lock.h"
#include "learners/frmsiyousya.h"
#include "platform/wording.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using testing::child;
using testing::click;
using testing::sjis;
using namespace Qt::StringLiterals;

namespace {

const QString kList = u"k3siyou.dat"_s;
const QByteArray kEmptyResults(" 0 \r\n");

QByteArray list_of(const QStringList& names)
{
    QString text = u' ' + QString::number(names.size()) + u" \r\n"_s;
    for (const QString& name : names)
        text += name + u"\r\n"_s;
    return sjis(text);
}

// Every file below `folder`, with its bytes.
QMap<QString, QByteArray> files_below(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.insert(it.filePath(), file.readAll());
    }
    return files;
}

QListWidget* list(QWidget* window)
{
    return child<QListWidget>(window, "List1");
}

QStringList listed(QWidget* window)
{
    return testing::items(window, "List1");
}

bool visible(QWidget* window, const char* name)
{
    return child(window, name)->isVisible();
}

bool enabled(QWidget* window, const char* name)
{
    return child(window, name)->isEnabled();
}

// Chooses 新しい学習者 and types `name` into the name box, as the child would.
void type_new_learner(QWidget* window, const QString& name)
{
    click(window, "Option3");
    auto* box = child<QLineEdit>(window, "Text1");
    box->clear();
    testing::type_text(box, name);
}


// The window has closed (it is deleted once closed).
bool closed(const QPointer<frmsiyousya>& window)
{
    return !window || !window->isVisible();
}

// The window rests while a change waits: none of its controls nor its menu can be pressed.
bool resting(QWidget* window)
{
    return !enabled(window, "Option1") && !enabled(window, "Command2") && !enabled(window, "List1")
        && !child<QMenuBar>(window, "menubar")->isEnabled();
}

QList<QListWidgetItem*> items_of(QListWidget* list)
{
    QList<QListWidgetItem*> items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row);
    return items;
}

// What a list's rows went through until its window finished (or until stop()): the rows
// inserted and removed, the times the whole list was rebuilt, and its items at the end.
class RowChanges {
public:
    explicit RowChanges(QListWidget* list) : m_list(list), before(items_of(list))
    {
        QAbstractItemModel* model = list->model();
        m_connections << QObject::connect(model, &QAbstractItemModel::rowsInserted,
                                          [this](const QModelIndex&, int first, int last) {
                                              for (int row = first; row <= last; ++row)
                                                  inserted << row;
                                          });
        m_connections << QObject::connect(model, &QAbstractItemModel::rowsRemoved,
                                          [this](const QModelIndex&, int first, int last) {
                                              for (int row = first; row <= last; ++row)
                                                  removed << row;
                                          });
        m_connections << QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++rebuilt; });
        m_connections << QObject::connect(model, &QAbstractItemModel::layoutChanged, [this] { ++rebuilt; });
        m_connections << QObject::connect(qobject_cast<QDialog*>(list->window()), &QDialog::finished,
                                          [this] { stop(); });
    }
    ~RowChanges() { stop(); }

    void stop()
    {
        if (m_connections.isEmpty())
            return;
        after = items_of(m_list);
        for (const QMetaObject::Connection& c : std::as_const(m_connections))
            QObject::disconnect(c);
        m_connections.clear();
    }

    QListWidget* m_list;
    QList<QMetaObject::Connection> m_connections;
    const QList<QListWidgetItem*> before;
    QList<QListWidgetItem*> after;
    QList<int> inserted;
    QList<int> removed;
    int rebuilt = 0;
};

} // namespace

class tst_learners : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opens_on_everyone_without_learners_data();
    void opens_on_everyone_without_learners();
    void opens_on_the_first_learner();
    void adding_a_learner_data();
    void adding_a_learner();
    void same_name_is_refused();
    void look_alike_name_is_found_again_after_a_restart();
    void names_that_cannot_be_file_names_are_refused_data();
    void names_that_cannot_be_file_names_are_refused();
    void listed_name_never_reaches_outside_the_folder();
    void copied_list_keeps_every_name_data();
    void copied_list_keeps_every_name();
    void damaged_list_is_moved_aside_data();
    void damaged_list_is_moved_aside();
    void changes_apply_to_the_list_on_disk_now();
    void name_taken_meanwhile_can_be_chosen();
    void one_learner_more_or_fewer_changes_one_row();
    void a_change_waits_for_another_copy_data();
    void a_change_waits_for_another_copy();
    void deleting_asks_first_data();
    void deleting_asks_first();
    void deleting_the_last_learner_data();
    void deleting_the_last_learner();
    void deleting_one_of_two_selects_the_last();
    void deleting_all_learners();
    void close_box_after_new_learner_writes_nothing();
    void end_menu_ends_the_program();

private:
    // The program's folder one level down, so that a test can see a file made beside it.
    QString app() const { return m_folder->file(u"app"_s); }
    QString in_app(const QString& name) const { return u"app/"_s + name; }
    void write(const QString& name, const QByteArray& bytes) const { m_folder->write(in_app(name), bytes); }
    QByteArray read(const QString& name) const { return m_folder->read(in_app(name)); }
    bool exists(const QString& name) const { return m_folder->exists(in_app(name)); }
    // A store on the program's folder, as a second copy of the program makes it.
    std::unique_ptr<data::Store> second_copy() const
    {
        return std::make_unique<data::Store>(app(), m_folder->user_data_root());
    }
    // A start of the program on its folder, with the results table in use (so that 学習する人
    // is on the title screen) and `learner` the one chosen before.
    void start(const data::Learner& learner = std::nullopt);
    // Waits until every change asked for has been answered.
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!m_worker->busy(), 20000); }
    // Clicks the named button, then waits for the change it asked for.
    void press(QWidget* window, const char* name)
    {
        click(window, name);
        settle();
    }
    // 学習する人 on the title screen: the learner window, opened on the list as it is read.
    QPointer<frmsiyousya> open_window();
    // The learner whose results are kept now.
    const data::Learner& chosen() const { return m_navigator->session().learner; }

    std::unique_ptr<testing::TestFolder> m_folder;
    std::unique_ptr<testing::FakeServices> m_services;
    std::unique_ptr<data::StoreWorker> m_worker;
    std::unique_ptr<Navigator> m_navigator;
};

void tst_learners::init()
{
    m_folder = std::make_unique<testing::TestFolder>();
    m_services = std::make_unique<testing::FakeServices>();
    m_folder->subfolder(u"app"_s);
    start();
}

void tst_learners::cleanup()
{
    settle();
    testing::delete_all_windows();
    m_navigator.reset();
    m_worker.reset();
    m_services.reset();
    m_folder.reset();
}

void tst_learners::start(const data::Learner& learner)
{
    if (m_worker)
        settle();
    testing::delete_all_windows();
    m_navigator.reset();
    m_worker.reset();
    m_worker = std::make_unique<data::StoreWorker>(second_copy());
    data::Session session;
    session.use_records = true;
    session.learner = learner;
    m_navigator = std::make_unique<Navigator>(*m_worker, session, writing::AidSources{});
    m_navigator->start();
}

QPointer<frmsiyousya> tst_learners::open_window()
{
    // A learner window closed before is gone by the time a child can press again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    press(m_navigator->current(), "cmdsiyosya");
    auto* window = testing::shown_window<frmsiyousya>();
    if (!window)
        qFatal("学習する人 opened no learner window");
    return window;
}

void tst_learners::opens_on_everyone_without_learners_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("exists");
    QTest::addRow("no list file") << QByteArray() << false;
    QTest::addRow("count 0") << list_of({}) << true;
}

void tst_learners::opens_on_everyone_without_learners()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, exists);
    if (exists)
        write(kList, list);
    const auto before = files_below(m_folder->path());
    start(u"前の人"_s);
    QPointer<frmsiyousya> window = open_window();

    QVERIFY(child<QPushButton>(window, "Option1")->isChecked());
    QVERIFY(!visible(window, "Option2"));
    QVERIFY(visible(window, "Option3"));
    QVERIFY(!visible(window, "cmddel"));
    QVERIFY(!visible(window, "List1"));
    QVERIFY(!visible(window, "Text1"));
    QVERIFY(!testing::action(window, "mnuallclear")->isEnabled());

    click(window, "Command2");
    QVERIFY(closed(window));
    QVERIFY(!chosen());
    QCOMPARE(files_below(m_folder->path()), before);
    QVERIFY(m_services->messages.isEmpty());
}

void tst_learners::opens_on_the_first_learner()
{
    write(kList, list_of({u"はなこ"_s, u"たろう"_s}));
    QPointer<frmsiyousya> window = open_window();
    QVERIFY(child<QPushButton>(window, "Option2")->isChecked());
    QVERIFY(visible(window, "List1"));
    QCOMPARE(listed(window), (QStringList{u"はなこ"_s, u"たろう"_s}));
    QCOMPARE(list(window)->currentItem()->text(), u"はなこ"_s);
    QVERIFY(enabled(window, "cmddel"));
    QVERIFY(testing::action(window, "mnuallclear")->isEnabled());

    click(window, "Command2");
    QVERIFY(closed(window));
    QCOMPARE(chosen(), u"はなこ"_s);
}

void tst_learners::adding_a_learner_data()
{
    QTest::addColumn<QByteArray>("results");
    QTest::addRow("new learner") << QByteArray();
    // The list was lost and the learner is added again: the records stay.
    QTest::addRow("results file already there")
        << sjis(u"1\r\n\"たろう\"\r\n\"26/12/19\"\r\n\"３年\"\r\n\"かく,もんだい1\"\r\n\"90点\"\r\n"_s);
}

void tst_learners::adding_a_learner()
{
    QFETCH(QByteArray, results);
    const QString taro = u"k3たろう.dat"_s;
    if (!results.isEmpty())
        write(taro, results);
    write(kList, list_of({u"はなこ"_s}));
    QPointer<frmsiyousya> window = open_window();
    click(window, "Option3");
    QVERIFY(visible(window, "Text1"));
    QVERIFY(!enabled(window, "Command2"));
    testing::type_text(child(window, "Text1"), u"たろう"_s);
    QVERIFY(enabled(window, "Command2"));
    press(window, "Command2");

    QVERIFY(closed(window));
    QCOMPARE(read(taro), results.isEmpty() ? kEmptyResults : results);
    QCOMPARE(read(kList), list_of({u"はなこ"_s, u"たろう"_s}));
    QCOMPARE(chosen(), u"たろう"_s);
    QVERIFY(m_services->messages.isEmpty());
}

void tst_learners::same_name_is_refused()
{
    const QByteArray before = list_of({u"はなこ"_s});
    write(kList, before);
    QPointer<frmsiyousya> window = open_window();
    type_new_learner(window, u"はなこ"_s);
    press(window, "Command2");

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, u"同じ名前はだめです。"_s);
    QCOMPARE(m_services->messages[0].title, u"名前を変える。"_s);
    QVERIFY(window->isVisible());
    QVERIFY(testing::text(window, "Text1").isEmpty());
    QVERIFY(!enabled(window, "Command2"));
    QVERIFY(!chosen());
    QCOMPARE(read(kList), before);

    // Half-width and full-width letters are different names.
    type_new_learner(window, u"ＡＢ"_s);
    press(window, "Command2");
    QVERIFY(closed(window));
    window = open_window();
    type_new_learner(window, u"AB"_s);
    press(window, "Command2");
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(read(kList), list_of({u"はなこ"_s, u"ＡＢ"_s, u"AB"_s}));
}

// A name typed with a look-alike that another input method gives (the wave dash 〜) is kept
// in the form the files hold (～): its results file is found, and the name is listed and
// known again, after the program starts anew.
void tst_learners::look_alike_name_is_found_again_after_a_restart()
{
    QPointer<frmsiyousya> window = open_window();
    type_new_learner(window, u"ゆう〜"_s);
    press(window, "Command2");
    QVERIFY(closed(window));
    QVERIFY(m_services->messages.isEmpty());
    QCOMPARE(chosen(), u"ゆう～"_s);
    QCOMPARE(read(kList), list_of({u"ゆう～"_s}));
    QCOMPARE(read(u"k3ゆう～.dat"_s), kEmptyResults);

    start();
    window = open_window();
    QCOMPARE(listed(window), QStringList{u"ゆう～"_s});
    click(window, "Command2");
    QCOMPARE(chosen(), u"ゆう～"_s);
    const auto results = second_copy()->read_results(chosen());
    QVERIFY(results.can_write);
    QVERIFY(testing::told(results).isEmpty());

    window = open_window();
    type_new_learner(window, u"ゆう〜"_s);
    press(window, "Command2");
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, u"同じ名前はだめです。"_s);
    QCOMPARE(read(kList), list_of({u"ゆう～"_s}));
}

void tst_learners::names_that_cannot_be_file_names_are_refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("slash up and out") << u"../そと"_s;
    QTest::addRow("slash") << u"たろう/じろう"_s;
    QTest::addRow("backslash") << u"..\\そと"_s;
    QTest::addRow("colon") << u"C:たろう"_s;
    QTest::addRow("star") << u"たろう*"_s;
    QTest::addRow("question mark") << u"たろう?"_s;
    QTest::addRow("double quote") << u"\"たろう\""_s;
    QTest::addRow("angle brackets") << u"<たろう>"_s;
    QTest::addRow("bar") << u"た|ろう"_s;
    QTest::addRow("comma, which splits the list line") << u"たろう,じろう"_s;
    QTest::addRow("control character") << u"た\tろう"_s;
    QTest::addRow("only dots") << u".."_s;
    QTest::addRow("only blanks") << u"　 　"_s;
    QTest::addRow("blank before, lost on reading back") << u" たろう"_s;
    QTest::addRow("not code page 932") << u"たろう😀"_s;
    QTest::addRow("too long for a file name") << QString(90, QChar(u'あ'));
    // Its results file would be the learner list itself.
    QTest::addRow("siyou") << u"siyou"_s;
}

void tst_learners::names_that_cannot_be_file_names_are_refused()
{
    QFETCH(QString, name);
    write(kList, list_of({u"はなこ"_s}));
    const auto before = files_below(m_folder->path());
    QPointer<frmsiyousya> window = open_window();
    click(window, "Option3");
    // Typed keys cannot give a tab or a surrogate pair one by one; the box takes them pasted.
    child<QLineEdit>(window, "Text1")->setText(name);
    press(window, "Command2");

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].title, u"名前を変える。"_s);
    QVERIFY(m_services->messages[0].text.contains(u"使えません"_s));
    QVERIFY(window->isVisible());
    QVERIFY(!chosen());
    QCOMPARE(files_below(m_folder->path()), before);
    QCOMPARE(QDir(app()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{kList});
}

// A list file copied from elsewhere names a learner whose results file would lie outside
// the program's folder.
void tst_learners::listed_name_never_reaches_outside_the_folder()
{
    const QString sneaky = u"x/../../outside"_s;
    QDir(app()).mkdir(u"k3x"_s);
    m_folder->write(u"outside.dat"_s, "3\r\n");
    write(kList, list_of({sneaky}));
    QPointer<frmsiyousya> window = open_window();
    QCOMPARE(list(window)->currentItem()->text(), sneaky);

    press(window, "Command2");
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].title, u"名前を変える。"_s);
    QVERIFY(window->isVisible());
    QVERIFY(!chosen());

    m_services->answers.enqueue(platform::Answer::Yes);
    press(window, "cmddel");
    QCOMPARE(read(kList), list_of({}));
    QCOMPARE(m_folder->read(u"outside.dat"_s), QByteArray("3\r\n"));
}

// A list copied from elsewhere holds names in quotes that the unquoted form would split or
// trim, or more names than its count says: adding a learner keeps every one of them, and
// the count then covers them all.
void tst_learners::copied_list_keeps_every_name_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("after");
    QTest::addRow("names in quotes")
        << u" 3 \r\n\"はなこ,たろう\"\r\n\"  じろう \"\r\nさぶろう\r\n"_s
        << QStringList{u"はなこ,たろう"_s, u"  じろう "_s, u"さぶろう"_s}
        << u" 4 \r\n\"はなこ,たろう\"\r\n\"  じろう \"\r\nさぶろう\r\nしろう\r\n"_s;
    QTest::addRow("more names than the count")
        << u" 1 \r\nはなこ\r\nたろう\r\n"_s << QStringList{u"はなこ"_s, u"たろう"_s}
        << u" 3 \r\nはなこ\r\nたろう\r\nしろう\r\n"_s;
}

void tst_learners::copied_list_keeps_every_name()
{
    QFETCH(QString, before);
    QFETCH(QStringList, names);
    QFETCH(QString, after);
    write(kList, sjis(before));
    QPointer<frmsiyousya> window = open_window();
    QCOMPARE(listed(window), names);
    type_new_learner(window, u"しろう"_s);
    press(window, "Command2");
    QVERIFY(m_services->messages.isEmpty());
    QCOMPARE(read(kList), sjis(after));
    window = open_window();
    QCOMPARE(listed(window), names + QStringList{u"しろう"_s});
}

// A list that cannot be read whole is moved aside with a word to the user; the window opens
// on everyone, and a learner added then starts a new list beside the old file.
void tst_learners::damaged_list_is_moved_aside_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::addRow("count not a number") << sjis(u"ふたり\r\nはなこ\r\n"_s);
    QTest::addRow("negative count") << sjis(u" -1 \r\nはなこ\r\n"_s);
    QTest::addRow("fewer names than the count") << sjis(u" 3 \r\nはなこ\r\nたろう\r\n"_s);
    QTest::addRow("not code page 932") << QByteArray(" 1 \r\n\xff\xfe\r\n");
    QTest::addRow("a folder in its place") << QByteArray();
}

void tst_learners::damaged_list_is_moved_aside()
{
    QFETCH(QByteArray, damaged);
    const bool folder = damaged.isEmpty();
    if (folder)
        QVERIFY(QDir(app()).mkdir(kList));
    else
        write(kList, damaged);
    write(u"k3はなこ.dat"_s, kEmptyResults);
    QPointer<frmsiyousya> window = open_window();

    QCOMPARE(m_services->messages.size(), 1);
    QVERIFY2(m_services->messages[0].text.contains(u"「k3siyou.dat.old」"_s),
             qPrintable(m_services->messages[0].text));
    QCOMPARE(m_services->messages[0].parent, window);
    QVERIFY(child<QPushButton>(window, "Option1")->isChecked());
    QVERIFY(!visible(window, "Option2"));
    QCOMPARE(list(window)->count(), 0);

    type_new_learner(window, u"たろう"_s);
    press(window, "Command2");
    QVERIFY(closed(window));
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(read(kList), list_of({u"たろう"_s}));
    if (folder)
        QVERIFY(QFileInfo(m_folder->file(in_app(u"k3siyou.dat.old"_s))).isDir());
    else
        QCOMPARE(read(u"k3siyou.dat.old"_s), damaged);
    // The results of the learners of the old list are left for the family to recover.
    QCOMPARE(read(u"k3はなこ.dat"_s), kEmptyResults);
}

// Adding and deleting apply to the list as it is on disk at that moment: a learner that a
// second copy of the program added meanwhile is kept, and one it added under the same name
// is told as a name already taken.
void tst_learners::changes_apply_to_the_list_on_disk_now()
{
    write(kList, list_of({u"はなこ"_s, u"たろう"_s}));
    QPointer<frmsiyousya> window = open_window();
    const auto other = second_copy();
    QCOMPARE(other->add_learner(u"じろう"_s).kind, data::LearnerOutcome::Kind::Done);

    // はなこ, chosen as the window opened, is deleted; じろう stays.
    m_services->answers.enqueue(platform::Answer::Yes);
    press(window, "cmddel");
    QCOMPARE(read(kList), list_of({u"たろう"_s, u"じろう"_s}));
    QCOMPARE(listed(window), (QStringList{u"たろう"_s, u"じろう"_s}));
    QVERIFY(exists(u"k3じろう.dat"_s));

    QCOMPARE(other->add_learner(u"さぶろう"_s).kind, data::LearnerOutcome::Kind::Done);
    type_new_learner(window, u"さぶろう"_s);
    press(window, "Command2");
    QCOMPARE(m_services->messages.size(), 2);
    QCOMPARE(m_services->messages[1].text, u"同じ名前はだめです。"_s);
    QVERIFY(window->isVisible());
    QCOMPARE(read(kList), list_of({u"たろう"_s, u"じろう"_s, u"さぶろう"_s}));
    QCOMPARE(listed(window), (QStringList{u"たろう"_s, u"じろう"_s, u"さぶろう"_s}));
}

// The window opened on an empty list; a second copy added the same name meanwhile: once told,
// the child can choose that learner from the list.
void tst_learners::name_taken_meanwhile_can_be_chosen()
{
    QPointer<frmsiyousya> window = open_window();
    QVERIFY(!visible(window, "Option2"));
    QCOMPARE(second_copy()->add_learner(u"じろう"_s).kind, data::LearnerOutcome::Kind::Done);
    type_new_learner(window, u"じろう"_s);
    press(window, "Command2");
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, u"同じ名前はだめです。"_s);

    QVERIFY(visible(window, "Option2"));
    QVERIFY(testing::action(window, "mnuallclear")->isEnabled());
    click(window, "Option2");
    QVERIFY(visible(window, "List1"));
    QCOMPARE(listed(window), QStringList{u"じろう"_s});
    QVERIFY(visible(window, "cmddel"));
    QVERIFY(enabled(window, "cmddel"));
    click(window, "Command2");
    QVERIFY(closed(window));
    QCOMPARE(chosen(), u"じろう"_s);
    QCOMPARE(read(kList), list_of({u"じろう"_s}));
}

// The window is given the list once; adding or deleting one learner changes that one row of
// a long list, not every row (a screen reader would be told of each one anew).
void tst_learners::one_learner_more_or_fewer_changes_one_row()
{
    QStringList names;
    for (int i = 0; i < 5000; ++i)
        names << u"がくしゅうしゃ"_s + QString::number(i);
    write(kList, list_of(names));
    const QString gone = u"がくしゅうしゃ2500"_s;
    write(u"k3"_s + gone + u".dat"_s, kEmptyResults);

    // Adding: the window closes as soon as the name is kept.
    QPointer<frmsiyousya> window = open_window();
    QCOMPARE(list(window)->count(), 5000);
    {
        RowChanges rows(list(window));
        type_new_learner(window, u"しんいち"_s);
        press(window, "Command2");
        QVERIFY(closed(window));
        QCOMPARE(rows.inserted, QList<int>{5000});
        QCOMPARE(rows.removed, QList<int>{});
        QCOMPARE(rows.rebuilt, 0);
        QCOMPARE(rows.after.size(), 5001);
        QCOMPARE(rows.after.first(5000), rows.before);
    }
    names << u"しんいち"_s;
    QCOMPARE(read(kList), list_of(names));
    QCOMPARE(chosen(), u"しんいち"_s);

    // Deleting one in the middle of the list.
    window = open_window();
    QListWidget* shown = list(window);
    RowChanges rows(shown);
    shown->scrollToItem(shown->item(2500));
    testing::click_item(window, "List1", gone);
    QCOMPARE(shown->currentItem()->text(), gone);
    m_services->answers.enqueue(platform::Answer::Yes);
    press(window, "cmddel");
    rows.stop();
    names.removeAt(2500);
    QCOMPARE(read(kList), list_of(names));
    QVERIFY(!exists(u"k3"_s + gone + u".dat"_s));
    QCOMPARE(listed(window), names);
    QCOMPARE(rows.removed, QList<int>{2500});
    QCOMPARE(rows.inserted, QList<int>{});
    QCOMPARE(rows.rebuilt, 0);
    QList<QListWidgetItem*> kept = rows.before;
    kept.removeAt(2500);
    QCOMPARE(rows.after, kept);
}

// While another copy of the program holds the data folder's lock, the window says that the
// change waits and rests; the change is made as soon as the lock frees.
void tst_learners::a_change_waits_for_another_copy_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("after");
    QTest::addRow("決定, a new learner") << "add" << QStringList{u"はなこ"_s, u"たろう"_s, u"じろう"_s};
    QTest::addRow("学習者を消す") << "delete" << QStringList{u"たろう"_s};
    QTest::addRow("学習者をすべて消す") << "delete all" << QStringList{};
}

void tst_learners::a_change_waits_for_another_copy()
{
    QFETCH(QString, change);
    QFETCH(QStringList, after);
    const QByteArray before = list_of({u"はなこ"_s, u"たろう"_s});
    write(kList, before);
    QPointer<frmsiyousya> window = open_window();
    QVERIFY(testing::text(window, "lblmatu").isEmpty());
    data::FolderLock other(m_folder->file(in_app(u"kanji3.lock"_s)));
    QCOMPARE(other.take(other.now()), data::FolderLock::Status::Taken);

    m_services->answers.enqueue(platform::Answer::Yes);
    if (change == u"add") {
        type_new_learner(window, u"じろう"_s);
        click(window, "Command2");
    } else if (change == u"delete") {
        click(window, "cmddel");
    } else {
        testing::trigger(window, "mnuallclear");
    }
    QTRY_COMPARE(testing::text(window, "lblmatu"), platform::kRecordingLine);
    QVERIFY(resting(window));
    QVERIFY(window->isVisible());
    QCOMPARE(read(kList), before);

    other.release();
    settle();
    QCOMPARE(read(kList), list_of(after));
    if (change == u"add") {
        QVERIFY(closed(window));
        QCOMPARE(chosen(), u"じろう"_s);
        QVERIFY(m_services->messages.isEmpty());
    } else {
        QVERIFY(window->isVisible());
        QCOMPARE(listed(window), after);
        QVERIFY(testing::text(window, "lblmatu").isEmpty());
        QVERIFY(enabled(window, "Option1") && enabled(window, "Command2"));
        QVERIFY(child<QMenuBar>(window, "menubar")->isEnabled());
        // Only the question before deleting was asked.
        QCOMPARE(m_services->messages.size(), 1);
    }
}

// A question before deleting has いいえ as its default button, and いいえ deletes nothing.
void tst_learners::deleting_asks_first_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("title");
    QTest::addRow("学習者を消す") << "cmddel" << u"学習者の削除"_s;
    QTest::addRow("学習者をすべて消す") << "mnuallclear" << u"学習者をすべて削除"_s;
}

void tst_learners::deleting_asks_first()
{
    QFETCH(QString, control);
    QFETCH(QString, title);
    const QStringList names{u"はなこ"_s, u"たろう"_s};
    for (const QString& name : names)
        write(u"k3"_s + name + u".dat"_s, kEmptyResults);
    write(kList, list_of(names));
    const auto before = files_below(m_folder->path());
    QPointer<frmsiyousya> window = open_window();

    m_services->answers.enqueue(platform::Answer::No);
    if (control == u"cmddel")
        click(window, "cmddel");
    else
        testing::trigger(window, "mnuallclear");
    settle();
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, u"消していいですか。"_s);
    QCOMPARE(m_services->messages[0].title, title);
    QCOMPARE(m_services->messages[0].buttons, platform::Buttons::YesNoDefaultNo);
    QCOMPARE(files_below(m_folder->path()), before);
    QCOMPARE(listed(window), names);
    QVERIFY(window->isVisible());
    QVERIFY(!resting(window));
    QVERIFY(enabled(window, "cmddel"));
}

void tst_learners::deleting_the_last_learner_data()
{
    QTest::addColumn<bool>("file_there");
    QTest::addRow("with its results file") << true;
    QTest::addRow("results file already gone") << false;
}

void tst_learners::deleting_the_last_learner()
{
    QFETCH(bool, file_there);
    const QString taro = u"k3たろう.dat"_s;
    if (file_there)
        write(taro, kEmptyResults);
    write(u"kanji23.dat"_s, "0\r\n");
    write(kList, list_of({u"たろう"_s}));
    QPointer<frmsiyousya> window = open_window();
    m_services->answers.enqueue(platform::Answer::Yes);
    press(window, "cmddel");

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, u"消していいですか。"_s);
    QCOMPARE(m_services->messages[0].title, u"学習者の削除"_s);
    QCOMPARE(m_services->messages[0].buttons, platform::Buttons::YesNoDefaultNo);
    QCOMPARE(read(kList), list_of({}));
    QVERIFY(!exists(taro));
    QCOMPARE(read(u"kanji23.dat"_s), QByteArray("0\r\n"));
    QVERIFY(child<QPushButton>(window, "Option1")->isChecked());
    QVERIFY(!visible(window, "Option2"));
    QVERIFY(!visible(window, "List1"));
    QVERIFY(!enabled(window, "cmddel"));

    click(window, "Command2");
    QVERIFY(closed(window));
    QVERIFY(!chosen());
}

void tst_learners::deleting_one_of_two_selects_the_last()
{
    for (const QString& name : {u"はなこ"_s, u"たろう"_s, u"じろう"_s})
        write(u"k3"_s + name + u".dat"_s, kEmptyResults);
    write(kList, list_of({u"はなこ"_s, u"たろう"_s, u"じろう"_s}));
    QPointer<frmsiyousya> window = open_window();

    // No keeps everything.
    press(window, "cmddel");
    QCOMPARE(list(window)->count(), 3);
    QVERIFY(exists(u"k3はなこ.dat"_s));

    m_services->answers.enqueue(platform::Answer::Yes);
    press(window, "cmddel");
    QCOMPARE(read(kList), list_of({u"たろう"_s, u"じろう"_s}));
    QVERIFY(!exists(u"k3はなこ.dat"_s));
    QVERIFY(exists(u"k3たろう.dat"_s));
    QCOMPARE(list(window)->currentItem()->text(), u"じろう"_s);
    QVERIFY(visible(window, "Option2"));
}

void tst_learners::deleting_all_learners()
{
    write(u"k3はなこ.dat"_s, kEmptyResults);
    write(u"k3たろう.dat"_s, kEmptyResults);
    write(u"kanji23.dat"_s, "0\r\n");
    write(kList, list_of({u"はなこ"_s, u"たろう"_s}));
    QPointer<frmsiyousya> window = open_window();
    m_services->answers.enqueue(platform::Answer::Yes);
    testing::trigger(window, "mnuallclear");
    settle();

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].title, u"学習者をすべて削除"_s);
    QCOMPARE(read(kList), list_of({}));
    QCOMPARE(QDir(app()).entryList(QDir::Files), (QStringList{u"k3siyou.dat"_s, u"kanji23.dat"_s}));
    QCOMPARE(list(window)->count(), 0);
    QVERIFY(!visible(window, "List1"));
    QVERIFY(child<QPushButton>(window, "Option1")->isChecked());
    QVERIFY(!visible(window, "Option2"));
    QVERIFY(!testing::action(window, "mnuallclear")->isEnabled());
}

// The learner chosen before is not kept when the window is closed with its close box: the
// results are then everyone's.
void tst_learners::close_box_after_new_learner_writes_nothing()
{
    write(kList, list_of({u"はなこ"_s}));
    const auto before = files_below(m_folder->path());
    start(u"はなこ"_s);
    QPointer<frmsiyousya> window = open_window();
    type_new_learner(window, u"じろう"_s);
    window->close();
    settle();

    QVERIFY(closed(window));
    QVERIFY(!chosen());
    QCOMPARE(files_below(m_folder->path()), before);
}

void tst_learners::end_menu_ends_the_program()
{
    QPointer<frmsiyousya> window = open_window();
    testing::trigger(window, "mnuend");
    QCOMPARE(m_services->ended, 1);
}

KANJI_TEST_MAIN(tst_learners, 1024, 768)

#include "tst_learners.moc"
