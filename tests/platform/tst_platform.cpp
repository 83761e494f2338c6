// The desktop services themselves, each used once as a user meets it, and the arithmetic of
// the proportional layout.

#include "app/navigator.h"
#include "app/startup.h"
#include "data/store.h"
#include "platform/font_dialog.h"
#include "platform/layout.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPluginLoader>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using namespace testing;

// Exercises the real Qt dialogs, sound, random numbers and dates behind platform::, then the
// rounding and fitting of the scaled layout. A dialog test first hands when_modal a handler and
// only then makes the call that opens the dialog, because that call returns once the handler has
// accepted, rejected or clicked. What the handler copies out through captured references is
// compared after the call. Rounding, fitting and the font cases are table driven.
class tst_platform : public QObject {
    Q_OBJECT
private slots:
    void message_box_shows_lines_and_answers();
    // Qt Test pairs a slot with its rows by name: the _data slot must be called exactly like the
    // test plus _data, and its column names and types must match the QFETCH lines.
    void font_dialog_choice_and_cancel_data();
    void font_dialog_choice_and_cancel();
    void font_dialog_starts_on_the_stored_face_data();
    void font_dialog_starts_on_the_stored_face();
    void font_ok_without_a_change_keeps_the_file();
    void color_dialog_cancel_keeps_nothing();
    void save_dialog_adds_the_extension();
    void open_dialog_cancel_is_empty();
    void sound_never_waits();
    void sound_plugin_loads();
    void random_numbers_in_range();
    void short_date_is_eight_characters();
    void dialog_filter_pairs();

    void placed_values_data();
    void placed_values();
    void fit_scale_data();
    void fit_scale();
};

void tst_platform::message_box_shows_lines_and_answers()
{
    // Filled while the box is open and compared after the call, when the box itself may no longer
    // be touched.
    QString shown_text, shown_title;
    when_modal<QMessageBox>([&](QMessageBox* w) {
        auto* box = w;
        QVERIFY(box);
        shown_text = box->text();
        shown_title = box->windowTitle();
        box->button(QMessageBox::Yes)->click();
    });
    // The text goes in with a bare carriage return between its lines; the box must show a newline
    // there, while the title passes through unchanged.
    const auto answer = platform::message_box(nullptr, QStringLiteral("一行目\r二行目"),
                                              QStringLiteral("題"), platform::Buttons::YesNo);
    QCOMPARE(answer, platform::Answer::Yes);
    QCOMPARE(shown_text, QStringLiteral("一行目\n二行目"));
    QCOMPARE(shown_title, QStringLiteral("題"));
}

namespace {
// Chooses a face in the font dialog, as a click in its list does.
void choose_family(platform::FontDialog* dialog, const QString& family)
{
    auto* families = child<QListWidget>(dialog, "families");
    const QList<QListWidgetItem*> found = families->findItems(family, Qt::MatchExactly);
    // A failed check returns from this helper alone. The caller's handler still goes on to accept
    // the dialog, so the test is not left waiting in it.
    QVERIFY2(!found.isEmpty(), qPrintable(family));
    families->setCurrentItem(found.first());
}
} // namespace

// A face of this computer chosen, the textbook-like pen face a parent may want for the
// model answer among them.
void tst_platform::font_dialog_choice_and_cancel_data()
{
    QTest::addColumn<QString>("family");
    QTest::addRow("a gothic face") << "Noto Sans CJK JP";
    QTest::addRow("the pen face") << "Klee One";
}

void tst_platform::font_dialog_choice_and_cancel()
{
    QFETCH(QString, family);
    // Skips this row only, and does so before a handler is set up, so none is left over for the
    // next row's dialog.
    if (!QFontDatabase::families().contains(family))
        QSKIP(qPrintable(family + QStringLiteral(" is not installed (scripts/install-deps.sh installs it)")));
    when_modal<platform::FontDialog>([family](platform::FontDialog* dialog) {
        choose_family(dialog, family);
        child<QCheckBox>(dialog, "bold")->click();
        dialog->accept();
    });
    // Starts from another face with both styles off, so the chosen name and the bold flag can only
    // have come from the handler, and italic shows that an untouched box stays off.
    const auto chosen = platform::services().font_dialog(nullptr, {QStringLiteral("ＭＳ 明朝"), false, false});
    QVERIFY(chosen);
    QCOMPARE(chosen->name, family);
    QVERIFY(chosen->bold);
    QVERIFY(!chosen->italic);

    when_modal<platform::FontDialog>([](platform::FontDialog* dialog) { dialog->reject(); });
    // Cancel gives an empty optional, not the starting choice handed back.
    QVERIFY(!platform::services().font_dialog(nullptr, {QStringLiteral("IPAGothic"), false, false}));
}

void tst_platform::font_dialog_starts_on_the_stored_face_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addRow("a Windows face name, drawn with its substitute") << "ＭＳ 明朝" << false << false;
    QTest::addRow("bold, of a face without a bold style") << "ＭＳ ゴシック" << true << false;
    QTest::addRow("bold italic") << "IPAGothic" << true << true;
}

// The dialog opens on the face the drills really draw with, in the stored weight and slant;
// OK without a change gives back the stored name, and a change of weight alone keeps it.
void tst_platform::font_dialog_starts_on_the_stored_face()
{
    QFETCH(QString, stored);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    // QFontInfo tells which installed family Qt resolves the stored name to. The list can only
    // select an installed family, so this one, not the stored name, is what the dialog should
    // start on.
    const QString drawn_with = QFontInfo(QFont(stored)).family();
    QVERIFY2(QFontDatabase::families().contains(drawn_with), qPrintable(drawn_with));
    QString started;
    // Seeded with the opposite of what is expected, so the comparisons fail if the handler never
    // ran.
    bool started_bold = !bold, started_italic = !italic;
    QFont sample;
    when_modal<platform::FontDialog>([&](platform::FontDialog* dialog) {
        started = child<QListWidget>(dialog, "families")->currentItem()->text();
        started_bold = child<QCheckBox>(dialog, "bold")->isChecked();
        started_italic = child<QCheckBox>(dialog, "italic")->isChecked();
        sample = child<QLabel>(dialog, "sample")->font();
        dialog->accept();
    });
    const auto unchanged = platform::services().font_dialog(nullptr, {stored, bold, italic});
    QCOMPARE(started, drawn_with);
    QCOMPARE(started_bold, bold);
    QCOMPARE(started_italic, italic);
    QCOMPARE(QFontInfo(sample).family(), drawn_with);
    // QFont::bold reports the weight asked for, not the one the face has, so this holds for a face
    // without a bold style too.
    QCOMPARE(sample.bold(), bold);
    QCOMPARE(unchanged, std::optional<platform::FontChoice>({stored, bold, italic}));

    when_modal<platform::FontDialog>([](platform::FontDialog* dialog) {
        child<QCheckBox>(dialog, "bold")->click();
        dialog->accept();
    });
    const auto weight = platform::services().font_dialog(nullptr, {stored, bold, italic});
    // Only the weight flips: the row stored bold and italic comes back as italic alone, still
    // under its stored name and not that of the family drawn with.
    QCOMPARE(weight, std::optional<platform::FontChoice>({stored, !bold, italic}));
}

// フォントの変更, then OK without a change: the settings file keeps its bytes.
void tst_platform::font_ok_without_a_change_keeps_the_file()
{
    TestFolder dir;
    // Written before the session is read from the folder below. The name is a Windows face and the
    // third field is the bold flag, so a substitute name or a lost flag would show up in the
    // bytes.
    const QByteArray stored = sjis("\"app_path\",\"ＭＳ 明朝\",#TRUE#,#FALSE#\r\n");
    dir.write("yomisettei.dat", stored);
    Navigator navigator(dir.worker(), app::read_session(dir.store()), writing::AidSources{});
    navigator.start();
    // Runs on every way out, including the early return of a failed QCOMPARE. Declared after the
    // navigator, it deletes the windows before the navigator is destroyed.
    const auto windows_go = qScopeGuard([] { delete_all_windows(); });
    when_modal<platform::FontDialog>([](platform::FontDialog* dialog) { dialog->accept(); });
    trigger(navigator.current(), "mnufont");
    dir.settle();
    QCOMPARE(dir.read("yomisettei.dat"), stored);
    // The session in memory must agree with the file: still the stored name, still bold.
    QCOMPARE(navigator.session().settings.font_name, QStringLiteral("ＭＳ 明朝"));
    QVERIFY(navigator.session().settings.font_bold);
}

void tst_platform::color_dialog_cancel_keeps_nothing()
{
    when_modal<QColorDialog>([](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    QCOMPARE(platform::services().color_dialog(nullptr, Qt::white), std::optional<QColor>(QColor(10, 20, 30)));
    when_modal<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    // Cancel yields no colour at all, so a caller can tell it from a choice of white, the starting
    // colour.
    QVERIFY(!platform::services().color_dialog(nullptr, Qt::white));
}

void tst_platform::save_dialog_adds_the_extension()
{
    TestFolder dir;
    when_modal<QFileDialog>([](QFileDialog* dialog) {
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("漢字問題３年 (*.ka3)")});
        // fileNameEdit is the object name inside Qt's own file dialog; a native dialog would have
        // no such child to find.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("あたらしい"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    // The name is typed without an extension. The suffix is passed without its dot, and the result
    // is a full path in the starting folder, ending in .ka3.
    const QString path = platform::services().save_file_dialog(
        nullptr, dir.path(), QStringLiteral("漢字問題３年|*.ka3"), QStringLiteral("ka3"));
    QCOMPARE(path, dir.file(QStringLiteral("あたらしい.ka3")));
}

void tst_platform::open_dialog_cancel_is_empty()
{
    TestFolder dir;
    QString folder;
    when_modal<QFileDialog>([&](QFileDialog* dialog) {
        folder = dialog->directory().absolutePath();
        dialog->reject();
    });
    QCOMPARE(platform::services().open_file_dialog(nullptr, dir.path(),
                                                   QStringLiteral("漢字問題３年|*.ka3|漢字問題ファイル|*.kam")),
             QString());
    // The dialog opened in the folder passed in, read from it before the cancel.
    QCOMPARE(folder, dir.path());
}

void tst_platform::sound_never_waits()
{
    TestFolder dir;
    // Only the sound for a right answer is put in the folder, which leaves the last call below
    // without its file.
    QFile::copy(QStringLiteral(KANJI_SOURCE_DIR "/resources/seikai.wav"), dir.file("seikai.wav"));
    platform::set_sound_folder(dir.path());
    platform::set_plugin_folder(QStringLiteral(KANJI_APP_DIR));
    QElapsedTimer clock;
    clock.start();
    platform::play_sound(platform::Sound::Right);
    platform::play_sound(platform::Sound::Right);
    platform::play_sound(platform::Sound::Wrong);  // its file is missing
    // The limit covers all three calls together, the second made straight after the first. Whether
    // anything is heard is not checked.
    QVERIFY2(clock.elapsed() < 500, "playing a sound held the program up");
}

// The program is silent without its sound plugin: the one beside the program must load and
// be the player that platform/sound.h asks for.
void tst_platform::sound_plugin_loads()
{
    // Set here again so that this test does not depend on the sound test having run first.
    platform::set_plugin_folder(QStringLiteral(KANJI_APP_DIR));
    QPluginLoader loader(platform::plugin_path(platform::kSoundPluginFile));
    QObject* root = loader.instance();
    QVERIFY2(root, qPrintable(loader.errorString()));
    // The cast gives null unless the plugin's root object implements the SoundPlayer interface, so
    // a library that loads but is of another kind fails here.
    QVERIFY(qobject_cast<platform::SoundPlayer*>(root));
}

void tst_platform::random_numbers_in_range()
{
    // Each starts at the far end of the range, so the first number drawn replaces it.
    double low = 1, high = 0;
    for (int i = 0; i < 2000; ++i) {
        const double r = platform::uniform_random();
        QVERIFY(r >= 0.0 && r < 1.0);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    // Guards against a generator that is stuck or covers only part of the range. With 2000 even
    // draws, the chance of missing either end is about 0.95 to the power 2000, which is
    // practically nil.
    QVERIFY(low < 0.05 && high > 0.95);
}

void tst_platform::short_date_is_eight_characters()
{
    // Asked of the real services, before the fake below takes over the date.
    QCOMPARE(platform::short_date().size(), 8);
    FakeServices fake;
    fake.date = QDate(2026, 3, 5);
    // Two digits each for year, month and day with zeros filled in, so 5 March 2026 gives
    // 2+1+2+1+2 = 8 characters.
    QCOMPARE(platform::short_date(), QStringLiteral("26/03/05"));
}

void tst_platform::dialog_filter_pairs()
{
    // The input alternates description and pattern, split by bars. Each pair becomes one Qt
    // filter, description (pattern), and the filters are joined by two semicolons.
    QCOMPARE(platform::dialog_filter(QStringLiteral("漢字問題３年|*.ka3|漢字問題ファイル|*.kam")),
             QStringLiteral("漢字問題３年 (*.ka3);;漢字問題ファイル (*.kam)"));
}

void tst_platform::placed_values_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("design");
    QTest::addColumn<int>("placed");
    // 1.25 is exact in binary, so these products are true ties: 12.5 goes down to 12 while 37.5
    // goes up to 38, both to the even neighbour.
    QTest::addRow("1.25 x 10, half to even") << 1.25f << 10 << 12;
    QTest::addRow("1.25 x 30") << 1.25f << 30 << 38;
    QTest::addRow("1.25 x 70") << 1.25f << 70 << 88;
    QTest::addRow("1.25 x 14 = 17.5 up to even") << 1.25f << 14 << 18;
    QTest::addRow("scale 1 unchanged") << 1.0f << 573 << 573;
    // 1.5 rounds to the even 2; a scale under 1 really shrinks.
    QTest::addRow("below 1 not clamped") << 0.5f << 3 << 2;
    // -4.5 goes to the even -4, where rounding away from zero would give -5.
    QTest::addRow("negative") << 1.5f << -3 << -4;
}

void tst_platform::placed_values()
{
    QFETCH(float, scale);
    QFETCH(int, design);
    QFETCH(int, placed);
    QCOMPARE(platform::placed(scale, design), placed);
    // Both functions must give the same result for every row.
    QCOMPARE(platform::placed32(scale, design), placed);
}

void tst_platform::fit_scale_data()
{
    QTest::addColumn<QSize>("inner");
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("stage_left");
    // The design: 800 x 555.
    QTest::addRow("design size") << QSize(800, 555) << 1.0f << 0;
    // The smaller of the two ratios wins: 1024/800 = 1.28 against 746/555, about 1.34. The stage
    // fills the width, so its left edge is 0.
    QTest::addRow("4:3, the width decides") << QSize(1024, 746) << 1.28f << 0;
    QTest::addRow("taller than the design") << QSize(800, 900) << 1.0f << 0;
    // 1058/555 is about 1.906, less than 1920/800 = 2.4. The stage is then 1525 wide, and half of
    // the remaining 395 is 197, the half pixel dropped.
    QTest::addRow("16:9, the height limits it, centred") << QSize(1920, 1058) << 1058.0f / 555 << 197;
}

void tst_platform::fit_scale()
{
    QFETCH(QSize, inner);
    QFETCH(float, scale);
    QFETCH(int, stage_left);
    const QSize design(800, 555);
    const float got = platform::fit_scale(inner, design);
    // QCOMPARE compares floats with a small relative tolerance, so the last bit of the division
    // does not matter.
    QCOMPARE(got, scale);
    // The lowest design row stays inside the window.
    QVERIFY(platform::placed(got, design.height()) <= inner.height());
    QWidget stage;
    platform::place_stage(&stage, inner, design, got);
    QCOMPARE(stage.x(), stage_left);
    // The stage takes its width from the same rounding as the items placed on it.
    QCOMPARE(stage.width(), int(platform::placed(got, design.width())));
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp and not
// in a header.
KANJI_TEST_MAIN(tst_platform, 1024, 768)
#include "tst_platform.moc"
