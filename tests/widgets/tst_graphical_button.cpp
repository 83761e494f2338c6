// The coloured buttons as the user sees them: raised until pressed or checked, the face in
// their own colour, the caption grey while disabled, at one and two device pixels a pixel.

#include "tests/support/offscreen_main.h"
#include "platform/graphical_button.h"

#include <QImage>
#include <QtTest>

namespace {

const QColor kFace(255, 200, 100);
const QColor kLight(0xc0, 0xc0, 0xc0);   // the raised edge's top and left
const QColor kShade(0x80, 0x80, 0x80);   // its bottom and right
const QColor kSunkDark(0x40, 0x40, 0x40);
const QColor kSunkLight(0x60, 0x60, 0x60);

enum class State { Raised, Pressed, Checked, Disabled };

// The image holds size times ratio device pixels and carries that ratio, so render() still works
// in the button's logical coordinates: 40 by 30 at ratio 2 gives 80 by 60. The blue ground is none
// of the expected colours, so a spot left unpainted fails the comparison.
QImage shot(QWidget& w, qreal ratio)
{
    QImage image(w.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::blue);
    w.render(&image);
    return image;
}

// Takes logical coordinates and reads the first device pixel of that logical pixel: (20, 1) at
// ratio 2 is device pixel (40, 2).
QColor at(const QImage& image, int x, int y)
{
    const qreal r = image.devicePixelRatio();
    return image.pixelColor(int(x * r), int(y * r));
}

} // namespace

class tst_graphical_button : public QObject {
    Q_OBJECT
private slots:
    void edges_data();
    void edges();
    void disabled_caption_is_grey();
};

void tst_graphical_button::edges_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("thin");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("edge");
    QTest::addColumn<QColor>("top_left");
    QTest::addColumn<QColor>("bottom_right");
    // Edge widths are in logical pixels, so both ratios expect the same numbers. Thin edges narrow
    // raised and pressed to 1, while checked keeps its 3.
    for (qreal ratio : {1.0, 2.0}) {
        const QByteArray r = ratio == 1.0 ? " x1" : " x2";
        QTest::newRow("raised" + r) << State::Raised << false << ratio << 2 << kLight << kShade;
        QTest::newRow("pressed" + r) << State::Pressed << false << ratio << 3 << kSunkDark << kSunkLight;
        QTest::newRow("checked" + r) << State::Checked << false << ratio << 3 << kSunkDark << kSunkLight;
        QTest::newRow("thin raised" + r) << State::Raised << true << ratio << 1 << kLight << kShade;
        QTest::newRow("thin pressed" + r) << State::Pressed << true << ratio << 1 << kSunkDark << kSunkLight;
        QTest::newRow("thin checked" + r) << State::Checked << true << ratio << 3 << kSunkDark << kSunkLight;
    }
}

void tst_graphical_button::edges()
{
    QFETCH(State, state);
    QFETCH(bool, thin);
    QFETCH(qreal, ratio);
    QFETCH(int, edge);
    QFETCH(QColor, top_left);
    QFETCH(QColor, bottom_right);

    platform::GraphicalButton button(QString(), nullptr, kFace);
    button.set_thin_edges(thin);
    button.resize(40, 30);
    if (state == State::Pressed)
        button.setDown(true);
    if (state == State::Checked) {
        // QAbstractButton ignores setChecked() until the button is checkable, so this comes first.
        button.setCheckable(true);
        button.setChecked(true);
    }
    const QImage image = shot(button, ratio);
    // Along each side, away from the mitred corners: the edge's colour for its whole width,
    // then the face.
    for (int d = 0; d < edge; ++d) {
        QCOMPARE(at(image, 20, d), top_left);
        QCOMPARE(at(image, d, 15), top_left);
        QCOMPARE(at(image, 20, 29 - d), bottom_right);
        QCOMPARE(at(image, 39 - d, 15), bottom_right);
    }
    // The first pixel past the edge on each side catches an edge drawn too wide. For an edge of 3
    // these are (20, 3), (3, 15), (20, 26) and (36, 15).
    for (QPoint inside : {QPoint(20, edge), QPoint(edge, 15), QPoint(20, 29 - edge), QPoint(39 - edge, 15)})
        QCOMPARE(at(image, inside.x(), inside.y()), kFace);
}

void tst_graphical_button::disabled_caption_is_grey()
{
    const auto caption_colours = [](bool enabled) {
        platform::GraphicalButton button(QStringLiteral("■■"), nullptr, kFace, QColor(255, 0, 0));
        button.setFont(QFont(QStringLiteral("Sans"), 14));
        button.resize(80, 40);
        button.setEnabled(enabled);
        const QImage image = shot(button, 1.0);
        QSet<QRgb> colours;
        // Leaving out a margin of 3 keeps the raised edge, 2 wide, out of the set. Its shade is
        // the same 0x80 grey that the disabled caption is checked for, and would pass that check
        // by itself.
        for (int y = 3; y < 37; ++y)
            for (int x = 3; x < 77; ++x)
                colours.insert(image.pixel(x, y));
        return colours;
    };
    // Colours are matched exactly, so smoothed pixels blended with the face don't count. Finding
    // pure red while enabled gives its absence while disabled a meaning.
    QVERIFY(caption_colours(true).contains(qRgb(255, 0, 0)));
    QVERIFY(!caption_colours(false).contains(qRgb(255, 0, 0)));
    QVERIFY(caption_colours(false).contains(qRgb(0x80, 0x80, 0x80)));
}

KANJI_TEST_MAIN(tst_graphical_button, 1024, 768)
#include "tst_graphical_button.moc"
