/*
 * Runs a test class on a simulated screen. It writes a small JSON description of the screen to a
 * temporary folder, names that file in QT_QPA_PLATFORM and only then builds the QApplication,
 * which picks and sets up its platform while it is constructed.
 */
#include "tests/support/offscreen_main.h"

#include "app/startup.h"
#include "writing/drill_aids.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace testing {

int run_offscreen(QObject& test, int argc, char** argv, QSize screen)
{
    if (qEnvironmentVariableIsSet("KANJI_TEST_SCREEN_WIDTH"))
        screen.setWidth(qEnvironmentVariableIntValue("KANJI_TEST_SCREEN_WIDTH"));
    if (qEnvironmentVariableIsSet("KANJI_TEST_SCREEN_HEIGHT"))
        screen.setHeight(qEnvironmentVariableIntValue("KANJI_TEST_SCREEN_HEIGHT"));
    // A scale factor, as a HiDPI desktop sets it.
    const double dpr = qEnvironmentVariableIsSet("KANJI_TEST_SCREEN_DPR")
        ? qEnvironmentVariable("KANJI_TEST_SCREEN_DPR").toDouble()
        : 1.0;
    // Declared before the application, so the folder and its file outlive it.
    QTemporaryDir dir;
    const QString config = QDir(dir.path()).filePath(QStringLiteral("screens.json"));
    QFile file(config);
    // Without the file the screen would not have the size asked for, so the program ends with 2
    // before any test runs.
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly))
        return 2;
    file.write(QStringLiteral(R"({"screens":[{"name":"s0","x":0,"y":0,"width":%1,"height":%2,)"
                              R"("logicalDpi":96,"dpr":%3}]})")
                   .arg(screen.width())
                   .arg(screen.height())
                   .arg(dpr)
                   .toUtf8());
    // Closing writes out what QFile still buffers, before the platform reads the file.
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    app::set_application_attributes();
    QApplication application(argc, argv);
    app::prepare_application(application);
    return QTest::qExec(&test, argc, argv);
}

writing::AidSources test_aid_sources()
{
    writing::AidSources sources;
    // The writing drill's second look, with this model, for tests that run with it on; its
    // order look with the table the build made.
#if defined(KANJI_TEST_STROKE_ORDER)
    const QString table = QStringLiteral(KANJI_TEST_STROKE_ORDER);
#else
    const QString table;
#endif
    sources.looks = writing::find_look_sources(qEnvironmentVariable("KANJI_TEST_HANDWRITING_MODEL"), table);
    return sources;
}

} // namespace testing
