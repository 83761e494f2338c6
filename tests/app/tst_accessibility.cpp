// What the desktop finds in every window: for a screen reader, each input, list, table and
// button has a name in Japanese, from its own text, the label beside it, or a name of its
// own; for the task bar and the window list, each window carries the program's icon unless
// it has an icon of its own.

#include "data/drill.h"
#include "data/store_worker.h"
#include "learners/frmsiyousya.h"
#include "problems/frmmondai.h"
#include "reading/frmkanjiy1.h"
#include "records/frmkekka.h"
#include "records/frmtokuten.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"
#include "title/frmfile.h"
#include "title/frmhyosi.h"
#include "writing/frmfutosa.h"
#include "writing/frmkanjik.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <memory>

using namespace testing;

namespace {

// A run over a set of ten problems of one sentence.
data::RunPlan a_run(data::DrillKind kind)
{
    data::ProblemSet set;
    for (int i = 0; i < data::kProblemSlots; ++i)
        set.problems.append({QStringLiteral("みずうみでおよぐ"), QStringLiteral("湖"), 1, 4});
    return data::RunPlan::whole_set(kind, set, QStringLiteral("もんだい1.ka3"));
}

// The writing drill as the navigator opens it.
frmkanjik* writing_drill(const data::Settings& settings)
{
    return new frmkanjik(a_run(data::DrillKind::Writing), {settings, true, {}, test_aid_sources()});
}

// The controls a user acts on: every button, text box, list and table.
bool is_input(QWidget* w)
{
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
        || qobject_cast<QComboBox*>(w)
        || (qobject_cast<QAbstractItemView*>(w) && !w->inherits("QHeaderView"));
}

} // namespace

class tst_accessibility : public QObject {
    Q_OBJECT
private slots:
    void every_input_has_a_name_data();
    void every_input_has_a_name();
    void windows_carry_the_programs_icon();
};

void tst_accessibility::every_input_has_a_name_data()
{
    // Each window as the navigator or its owner opens it, given what it shows.
    using Make = std::function<QWidget*(const data::Store&, const data::Settings&)>;
    QTest::addColumn<Make>("make");
    QTest::addRow("title screen") << Make([](const data::Store& s, const data::Settings& settings) {
        auto* title = new frmhyosi({true, s.program_folder(), s.own_sets_folder()}, settings);
        title->list_sets(s.default_problem_folders());
        return title;
    });
    QTest::addRow("problem-folder dialog") << Make([](const data::Store& s, const data::Settings& settings) {
        return new frmfile({settings.mondai_folder, s.own_sets_folder(), s.program_folder()});
    });
    QTest::addRow("learner window") << Make([](const data::Store&, const data::Settings&) {
        return new frmsiyousya({QStringLiteral("たろう")});
    });
    QTest::addRow("problem editor") << Make([](const data::Store& s, const data::Settings& settings) {
        return new frmmondai({settings.mondai_folder, s.own_sets_folder()});
    });
    QTest::addRow("writing drill") << Make([](const data::Store&, const data::Settings& settings) {
        return writing_drill(settings);
    });
    QTest::addRow("line-width dialog") << Make([](const data::Store&, const data::Settings&) {
        return new frmfutosa;
    });
    QTest::addRow("reading drill") << Make([](const data::Store&, const data::Settings& settings) {
        return new frmkanjiy1(a_run(data::DrillKind::Reading), settings);
    });
    QTest::addRow("score screen") << Make([](const data::Store&, const data::Settings&) {
        return new frmtokuten({7, 10, false, true, true});
    });
    QTest::addRow("results window") << Make([](const data::Store&, const data::Settings&) {
        return new frmkekka({});
    });
}

void tst_accessibility::every_input_has_a_name()
{
    QFETCH(std::function<QWidget*(const data::Store&, const data::Settings&)>, make);
    TestFolder dir;
    FakeServices services;
    const data::Store& store = dir.worker().store();
    std::unique_ptr<QWidget> window(make(store, dir.store().read_settings()));
    window->show();
    // The problem-folder dialog lists its drive and folders once shown.
    if (auto* folders = qobject_cast<frmfile*>(window.get()))
        folders->start();
    QStringList nameless;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!is_input(w) || !w->isVisibleTo(window.get()))
            continue;
        QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(w);
        QVERIFY(seen);
        if (seen->text(QAccessible::Name).trimmed().isEmpty())
            nameless << w->objectName() + u' ' + QString::fromLatin1(w->metaObject()->className());
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(u", ")));
}

void tst_accessibility::windows_carry_the_programs_icon()
{
    TestFolder dir;
    FakeServices services;
    const QIcon program = QApplication::windowIcon();
    QVERIFY(!program.isNull());
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.kanjidrill.kanji3"));
    // The icon is the program's own picture, drawn from the resources built into it.
    QVERIFY(!program.pixmap(32, 32).toImage().isNull());
    const auto icon_key = [](QWidget* w) { return w->windowIcon().cacheKey(); };
    const data::Settings settings = dir.store().read_settings();
    frmhyosi title({}, settings);
    frmkekka results({});
    std::unique_ptr<frmkanjik> writing(writing_drill(settings));
    frmfutosa width;
    QCOMPARE(icon_key(&title), program.cacheKey());
    QCOMPARE(icon_key(&results), program.cacheKey());
    // The writing drill and the line-width dialog keep icons of their own.
    QVERIFY(icon_key(writing.get()) != program.cacheKey());
    QVERIFY(icon_key(&width) != program.cacheKey());
    QVERIFY(icon_key(&width) != icon_key(writing.get()));
}

KANJI_TEST_MAIN(tst_accessibility, 1024, 768)
#include "tst_accessibility.moc"
