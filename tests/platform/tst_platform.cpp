// The desktop services themselves, each used once as a user meets it.

#include "core/folders.h"
#include "platform/platform.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_folder.h"

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace testing;

namespace {

// Acts on the modal dialog that the code under test is about to show; rejects whatever is
// still open after a few seconds, so that a failing test never hangs.
void when_modal(std::function<void(QWidget*)> act)
{
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, act] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool shown = modal && modal->isVisible();
        if (!shown && clock->elapsed() < 5000)
            return;
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (!shown)
            return;
        act(modal);
        // A check that failed inside `act` leaves the dialog open: close it.
        QTimer::singleShot(3000, [dialog = QPointer<QDialog>(qobject_cast<QDialog*>(modal))] {
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
    });
    poll->start(10);
}

} // namespace

class PlatformTest : public QObject {
    Q_OBJECT
private slots:
    void message_box_shows_lines_and_answers();
    void font_dialog_choice_and_cancel();
    void color_dialog_cancel_keeps_nothing();
    void save_dialog_adds_the_extension();
    void open_dialog_cancel_is_empty();
    void sound_never_waits();
    void random_numbers_in_range();
    void short_date_is_eight_characters();
    void dialog_filter_pairs();
};

void PlatformTest::message_box_shows_lines_and_answers()
{
    QString shown_text, shown_title;
    when_modal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        shown_text = box->text();
        shown_title = box->windowTitle();
        box->button(QMessageBox::Yes)->click();
    });
    const auto answer = platform::message_box(nullptr, QStringLiteral("一行目\r二行目"),
                                              QStringLiteral("題"), platform::Buttons::YesNo);
    QCOMPARE(answer, platform::Answer::Yes);
    QCOMPARE(shown_text, QStringLiteral("一行目\n二行目"));
    QCOMPARE(shown_title, QStringLiteral("題"));
}

void PlatformTest::font_dialog_choice_and_cancel()
{
    when_modal([](QWidget* w) {
        auto* dialog = qobject_cast<QFontDialog*>(w);
        QVERIFY(dialog);
        QFont font(QStringLiteral("Noto Sans CJK JP"));
        font.setBold(true);
        dialog->setCurrentFont(font);
        dialog->accept();
    });
    const auto chosen = platform::services().font_dialog(nullptr, {QStringLiteral("ＭＳ 明朝"), false, false});
    QVERIFY(chosen);
    QCOMPARE(chosen->name, QStringLiteral("Noto Sans CJK JP"));
    QVERIFY(chosen->bold);
    QVERIFY(!chosen->italic);

    when_modal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    QVERIFY(!platform::services().font_dialog(nullptr, {QStringLiteral("IPAGothic"), false, false}));
}

void PlatformTest::color_dialog_cancel_keeps_nothing()
{
    when_modal([](QWidget* w) {
        auto* dialog = qobject_cast<QColorDialog*>(w);
        QVERIFY(dialog);
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    QCOMPARE(platform::services().color_dialog(nullptr, Qt::white), std::optional<QColor>(QColor(10, 20, 30)));
    when_modal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    QVERIFY(!platform::services().color_dialog(nullptr, Qt::white));
}

void PlatformTest::save_dialog_adds_the_extension()
{
    TestFolder dir;
    when_modal([](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("漢字問題３年 (*.ka3)")});
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("あたらしい"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const QString path = platform::services().save_file_dialog(
        nullptr, dir.path(), QStringLiteral("漢字問題３年|*.ka3"), QStringLiteral("ka3"));
    QCOMPARE(path, dir.file(QStringLiteral("あたらしい.ka3")));
}

void PlatformTest::open_dialog_cancel_is_empty()
{
    TestFolder dir;
    QString folder;
    when_modal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialog);
        folder = dialog->directory().absolutePath();
        dialog->reject();
    });
    QCOMPARE(platform::services().open_file_dialog(nullptr, dir.path(),
                                                   QStringLiteral("漢字問題３年|*.ka3|漢字問題ファイル|*.kam")),
             QString());
    QCOMPARE(folder, dir.path());
}

void PlatformTest::sound_never_waits()
{
    TestFolder dir;
    QFile::copy(QStringLiteral(KANJI_SOURCE_DIR "/resources/seikai.wav"), dir.file("seikai.wav"));
    QElapsedTimer clock;
    clock.start();
    platform::preload_sound(dir.file("seikai.wav"));
    platform::play_sound_async(dir.file("seikai.wav"));
    platform::play_sound_async(dir.file("seikai.wav"));
    platform::play_sound_async(dir.file("missing.wav"));
    QVERIFY2(clock.elapsed() < 500, "playing a sound held the program up");
}

void PlatformTest::random_numbers_in_range()
{
    double low = 1, high = 0;
    for (int i = 0; i < 2000; ++i) {
        const double r = platform::uniform_random();
        QVERIFY(r >= 0.0 && r < 1.0);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    QVERIFY(low < 0.05 && high > 0.95);
}

void PlatformTest::short_date_is_eight_characters()
{
    QCOMPARE(platform::short_date().size(), 8);
    FakeServices fake;
    fake.date = QDate(2026, 3, 5);
    QCOMPARE(platform::short_date(), QStringLiteral("26/03/05"));
}

void PlatformTest::dialog_filter_pairs()
{
    QCOMPARE(platform::dialog_filter(QStringLiteral("漢字問題３年|*.ka3|漢字問題ファイル|*.kam")),
             QStringLiteral("漢字問題３年 (*.ka3);;漢字問題ファイル (*.kam)"));
}

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
