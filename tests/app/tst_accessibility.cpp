// What the desktop finds in every window: for a screen reader, each input, list, table and
// button has a name in Japanese, from its own text, the label beside it, or a name of its
// own; for the task bar and the window list, each window carries the program's icon unless
// it has an icon of its own.

#include "app/navigator.h"
#include "data/app_state.h"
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

void load_set()
{
    data::ProblemSet& set = data::app_state().problems;
    set.mondai_last = 9;
    for (int i = 0; i < 10; ++i) {
        set.mondai_text[i] = QStringLiteral("みずうみでおよぐ");
        set.mondai_kanji[i] = QStringLiteral("湖");
        set.mondai_pos[i] = 1;
        set.mondai_len[i] = 4;
    }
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
    using Make = std::function<QWidget*(data::Store&)>;
    QTest::addColumn<Make>("make");
    QTest::addRow("title screen") << Make([](data::Store& s) { return new frmhyosi(s); });
    QTest::addRow("problem-folder dialog") << Make([](data::Store& s) { return new frmfile(s); });
    QTest::addRow("learner window") << Make([](data::Store& s) {
        s.add_learner(QStringLiteral("たろう"));
        return new frmsiyousya(s);
    });
    QTest::addRow("problem editor") << Make([](data::Store& s) { return new frmmondai(s); });
    QTest::addRow("writing drill") << Make([](data::Store&) { return new frmkanjik; });
    QTest::addRow("line-width dialog") << Make([](data::Store&) { return new frmfutosa; });
    QTest::addRow("reading drill") << Make([](data::Store&) { return new frmkanjiy1; });
    QTest::addRow("score screen") << Make([](data::Store& s) {
        data::app_state().use_records = true;
        return new frmtokuten(s);
    });
    QTest::addRow("results window") << Make([](data::Store& s) { return new frmkekka(s, {}); });
}

void tst_accessibility::every_input_has_a_name()
{
    QFETCH(std::function<QWidget*(data::Store&)>, make);
    TestFolder dir;
    FakeServices services;
    data::app_state().set_settings(dir.store().read_settings());
    load_set();
    std::unique_ptr<QWidget> window(make(dir.store()));
    window->show();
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
    load_set();
    const QIcon program = QApplication::windowIcon();
    QVERIFY(!program.isNull());
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.kanjidrill.kanji3"));
    // The icon is the program's own picture, drawn from the resources built into it.
    QVERIFY(!program.pixmap(32, 32).toImage().isNull());
    const auto icon_key = [](QWidget* w) { return w->windowIcon().cacheKey(); };
    frmhyosi title(dir.store());
    frmkekka results(dir.store(), {});
    frmkanjik writing;
    frmfutosa width;
    QCOMPARE(icon_key(&title), program.cacheKey());
    QCOMPARE(icon_key(&results), program.cacheKey());
    // The writing drill and the line-width dialog keep icons of their own.
    QVERIFY(icon_key(&writing) != program.cacheKey());
    QVERIFY(icon_key(&width) != program.cacheKey());
    QVERIFY(icon_key(&width) != icon_key(&writing));
}

KANJI_TEST_MAIN(tst_accessibility, 1024, 768)
#include "tst_accessibility.moc"
