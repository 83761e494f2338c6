// What start-up maps into the process: the first window drawn, none of the libraries that
// only later windows or the sounds need. Its own executable, so that no other test has
// loaded them first.

#include "app/navigator.h"
#include "app/startup.h"
#include "data/store_worker.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace testing;

class tst_startup_libraries : public QObject {
    Q_OBJECT
private slots:
    void first_window_maps_only_what_it_draws_with();
};

void tst_startup_libraries::first_window_maps_only_what_it_draws_with()
{
    TestFolder dir;
    FakeServices services;
    data::StoreWorker& worker = dir.worker();
    Navigator navigator(worker, app::read_session(worker.store()), test_aid_sources());
    navigator.start();
    QWidget* title = navigator.current();
    QVERIFY(title);
    // Every control of the title painted once, as for its first frame.
    QVERIFY(!title->grab().isNull());

    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromUtf8(maps.readAll());
    // Image plugins (Qt loads all of them to guess one file's format), the SVG icon engine,
    // and the libraries of the sounds and of the chart.
    static const QRegularExpression unwanted(QStringLiteral(
        R"([^ \n]*(/imageformats/|/iconengines/|libQt6Multimedia|libQt6Network|libQt6Charts|libpulse|kanji3_sound|kanji3_chart)[^ \n]*)"));
    QStringList found;
    for (auto it = unwanted.globalMatch(mapped); it.hasNext();)
        found << it.next().captured(0);
    found.removeDuplicates();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

KANJI_TEST_MAIN(tst_startup_libraries, 1920, 1080)
#include "tst_startup_libraries.moc"
