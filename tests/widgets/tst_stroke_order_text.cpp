// The stroke-order face's numbers as a child sees them: its glyphs split into the kanji and
// its numbers for every kanji of school years 1-3, each number grown to a readable height and
// clear of the others; the text placed where QPainter and QLabel place it; and the model
// answer's label, which draws so in that face and as a plain QLabel in any other.

#include "handwriting/stroke_order.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/stroke_numbers.h"
#include "widgets/answer_label.h"
#include "widgets/stroke_order_text.h"

#include <QFontInfo>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <optional>

using widgets::StrokeOrderText;
using widgets::kStrokeNumberHeight;

namespace {

const QString kFace = QStringLiteral("KanjiStrokeOrders");
const QString kTable = QStringLiteral(KANJI_TEST_STROKE_ORDER_TABLE);
const QColor kGround(192, 255, 192);  // the drill's background
const QColor kRed(255, 0, 0);

// The drill's scale on a screen of 800 × 600 and of 1920 × 1080 (its design is 1016 wide).
constexpr qreal kSmallScale = 800.0 / 1016;
constexpr qreal kLargeScale = 1.6;

// What a child must at least see: a stroke number 14 logical pixels high.
constexpr qreal kReadable = 14;

#define SKIP_WITHOUT_FACE()                                                                        \
    if (!QFontDatabase::hasFamily(kFace))                                                          \
        QSKIP("no stroke-order face: install fonts-kanjistrokeorders");

QFont face(qreal points)
{
    QFont font(kFace);
    font.setPointSizeF(points);
    return font;
}

// Every kanji of the stroke-order table with its number of strokes, in code point order.
QList<std::pair<QString, int>> kanji_of_the_table()
{
    QList<std::pair<QString, int>> out;
    const std::optional<handwriting::StrokeOrder> table = handwriting::StrokeOrder::load(kTable);
    if (!table)
        return out;
    for (char32_t c = 0x4E00; c <= 0x9FFF; ++c) {
        const QString kanji = QString::fromUcs4(&c, 1);
        if (const auto reference = table->of(kanji))
            out.append({kanji, int(reference->size())});
    }
    return out;
}

QImage blank(QSize size, const QColor& colour = kGround)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The pixels of two drawings that differ by more than a quarter of full ink in some channel.
int differing(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64
                || std::abs(qBlue(p) - qBlue(q)) > 64)
                ++count;
        }
    return count;
}

int ink_pixels(const QImage& image, const QColor& ground)
{
    return differing(image, blank(image.size(), ground));
}

// The connected pieces of ink (pixels nearer the ink's colour than the ground's) of an
// image: each pixel's piece (-1 for the ground) and each piece's bounds.
struct Pieces {
    int width = 0;
    std::vector<int> of;
    QList<QRect> bounds;
    int at(int x, int y) const { return of[size_t(y) * width + x]; }
};

Pieces ink_pieces(const QImage& image)
{
    const int w = image.width(), h = image.height();
    Pieces pieces{w, std::vector<int>(size_t(w) * h, -1), {}};
    const auto ink = [&](int x, int y) { return qGreen(image.pixel(x, y)) < 128; };
    std::vector<QPoint> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!ink(x, y) || pieces.at(x, y) >= 0)
                continue;
            const int id = int(pieces.bounds.size());
            pieces.bounds.append(QRect());
            pieces.of[size_t(y) * w + x] = id;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                pieces.bounds[id] |= QRect(p, QSize(1, 1));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !ink(nx, ny) || pieces.at(nx, ny) >= 0)
                            continue;
                        pieces.of[size_t(ny) * w + nx] = id;
                        stack.push_back({nx, ny});
                    }
            }
        }
    return pieces;
}

} // namespace

class tst_stroke_order_text : public QObject {
    Q_OBJECT

private slots:
    // Over every kanji of years 1-3, at the sizes the drill shows the face in: the split finds
    // one number per stroke, the kanji and its numbers together are the glyph as the face
    // draws it, and grown, every number is at least 14 pixels high and clear of the others.
    void every_kanji_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::addRow("answer, two characters, 800x600") << 120 * kSmallScale;
        QTest::addRow("answer, one character, 800x600") << 200 * kSmallScale;
        QTest::addRow("practice, two characters, 800x600") << 180 * kSmallScale;
        QTest::addRow("practice, one character, 800x600") << 280 * kSmallScale;
        QTest::addRow("answer, two characters, 1920x1080") << 120 * kLargeScale;
    }
    void every_kanji()
    {
        SKIP_WITHOUT_FACE();
        const auto kanji = kanji_of_the_table();
        if (kanji.isEmpty())
            QSKIP("no stroke-order table: install python3-kanjidraw and build again");
        QCOMPARE(kanji.size(), 440);
        QFETCH(qreal, points);
        const QFont font = face(points);
        const QFontMetricsF metrics(font);
        QStringList wrong;
        for (const auto& [character, strokes] : kanji) {
            const widgets::StrokeOrderPaths split = widgets::split_stroke_numbers(character, font);
            if (split.numbers.size() != strokes) {
                wrong << QStringLiteral("%1: %2 numbers for %3 strokes").arg(character).arg(split.numbers.size()).arg(strokes);
                continue;
            }
            // The parts drawn together against the glyph drawn by the painter.
            const QSize size(int(metrics.horizontalAdvance(character)) + 20, int(metrics.height()) + 20);
            const QPointF origin(10, 10 + metrics.ascent());
            QImage parts = blank(size), glyph = blank(size);
            {
                QPainter p(&parts);
                p.setRenderHint(QPainter::Antialiasing);
                p.translate(origin);
                p.fillPath(split.kanji, kRed);
                for (const QPainterPath& number : split.numbers)
                    p.fillPath(number, kRed);
                QPainter q(&glyph);
                q.setFont(font);
                q.setPen(kRed);
                q.drawText(origin, character);
            }
            const int off = differing(parts, glyph), ink = ink_pixels(glyph, kGround);
            if (off > ink / 200)
                wrong << QStringLiteral("%1: %2 of %3 pixels differ from the glyph").arg(character).arg(off).arg(ink);

            const QList<QPainterPath> numbers
                = widgets::readable_numbers(split, character, font, kStrokeNumberHeight).numbers;
            for (qsizetype i = 0; i < numbers.size(); ++i) {
                const QRectF box = numbers[i].boundingRect();
                if (box.height() < kReadable)
                    wrong << QStringLiteral("%1: a number %2 px high").arg(character).arg(box.height());
                for (qsizetype j = i + 1; j < numbers.size(); ++j)
                    if (box.intersects(numbers[j].boundingRect()))
                        wrong << QStringLiteral("%1: two numbers over each other").arg(character);
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // Where nothing needs growing, the text is drawn as QPainter::drawText draws it, at each
    // alignment, digits joined to a stroke (右, 文) included.
    void drawn_where_the_painter_draws_data()
    {
        QTest::addColumn<int>("align");
        QTest::addRow("centred at the top") << int(Qt::AlignHCenter | Qt::AlignTop);
        QTest::addRow("left at the top") << int(Qt::AlignLeft | Qt::AlignTop);
        QTest::addRow("right in the middle") << int(Qt::AlignRight | Qt::AlignVCenter);
        QTest::addRow("centred at the bottom") << int(Qt::AlignCenter | Qt::AlignBottom);
    }
    void drawn_where_the_painter_draws()
    {
        SKIP_WITHOUT_FACE();
        QFETCH(int, align);
        const QString text = QStringLiteral("右文");
        const QFont font = face(300);  // numbers some 22 px high
        const QRectF box(13.5, 7.25, 900, 520);
        QImage ours = blank(QSize(930, 540)), painters = blank(QSize(930, 540));
        {
            QPainter p(&ours);
            widgets::draw_stroke_order_text(p, box, Qt::Alignment(align), text, font, kRed, kGround, kReadable);
            QPainter q(&painters);
            q.setFont(font);
            q.setPen(kRed);
            q.drawText(box, align, text);
        }
        const int ink = ink_pixels(painters, kGround);
        QVERIFY(ink > 10000);
        QVERIFY2(differing(ours, painters) <= ink / 200, qPrintable(QString::number(differing(ours, painters))));
    }

    // Grown over the strokes, a number stands clear of them: the ink of each grown number
    // touches no stroke, since its halo lies between. 夏 and 曜 set numbers closest together.
    void grown_numbers_stand_clear_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("夏休") << QStringLiteral("夏休");
        QTest::addRow("曜日") << QStringLiteral("曜日");
    }
    void grown_numbers_stand_clear()
    {
        SKIP_WITHOUT_FACE();
        QFETCH(QString, text);
        const QFont font = face(120 * kSmallScale);
        const StrokeOrderText made(text, font, kStrokeNumberHeight);
        const QFontMetricsF metrics(font);
        const QPointF origin(20, 20 + metrics.ascent());
        QImage image = blank(QSize(int(metrics.horizontalAdvance(text)) + 40, int(metrics.height()) + 40));
        {
            QPainter p(&image);
            made.draw(p, origin, kRed, kGround);
        }
        // The ink under each number's own outline is a piece no larger than the number.
        const Pieces pieces = ink_pieces(image);
        for (const QPainterPath& drawn : made.numbers()) {
            const QPainterPath number = drawn.translated(origin);
            const QRectF box = number.boundingRect().adjusted(-1, -1, 1, 1);
            for (int y = int(box.top()); y < int(box.bottom()); ++y)
                for (int x = int(box.left()); x < int(box.right()); ++x) {
                    const int piece = pieces.at(x, y);
                    if (piece >= 0 && number.contains(QPointF(x + 0.5, y + 0.5)))
                        QVERIFY2(box.contains(QRectF(pieces.bounds[piece])),
                                 qPrintable(QStringLiteral("a number at (%1, %2) runs into a stroke").arg(x).arg(y)));
                }
        }
    }

    // The label in the stroke-order face draws its numbers grown, and its text and font are
    // what were set; in another face it draws as a QLabel does, and in that face, at a size
    // where no number needs growing, where a QLabel draws.
    void answer_label_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("grown");
        QTest::addRow("stroke face, two characters at 800x600") << kFace << 120 * kSmallScale << true;
        QTest::addRow("stroke face, large") << kFace << 300.0 << false;
        QTest::addRow("another face") << QStringLiteral("IPAMincho") << 120 * kSmallScale << false;
    }
    void answer_label()
    {
        SKIP_WITHOUT_FACE();
        QFETCH(QString, family);
        QFETCH(qreal, points);
        QFETCH(bool, grown);
        const QString text = QStringLiteral("勉強");
        QFont font(family);
        font.setPointSizeF(points);
        QWidget ground;
        QPalette palette = ground.palette();
        palette.setColor(QPalette::Window, kGround);
        palette.setColor(QPalette::WindowText, kRed);
        ground.setPalette(palette);
        ground.resize(900, 500);
        widgets::AnswerLabel answer(&ground);
        QLabel plain(&ground);
        for (QLabel* label : {static_cast<QLabel*>(&answer), &plain}) {
            label->setGeometry(0, 0, 900, 500);
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            label->setFont(font);
            label->setText(text);
        }
        answer.set_stroke_face(kFace);
        QCOMPARE(answer.text(), text);
        QCOMPARE(answer.font(), font);
        QCOMPARE(answer.in_stroke_face(), family == kFace);
        const QImage drawn = answer.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage as_label = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int ink = ink_pixels(as_label, kGround);
        QVERIFY(ink > 1000);
        if (grown) {
            // Every digit seen at least 14 pixels high; 勉 and 強 have 21 strokes.
            const QList<QRect> digits = testing::digits_seen(drawn, kRed, kGround, QFontInfo(font).pixelSize());
            QVERIFY2(digits.size() >= 21, qPrintable(QString::number(digits.size())));
            for (const QRect& digit : digits)
                QVERIFY2(digit.height() >= kReadable, qPrintable(QString::number(digit.height())));
        } else {
            QVERIFY2(differing(drawn, as_label) <= ink / 200, qPrintable(QString::number(differing(drawn, as_label))));
        }
    }

    // One paint of a two-character answer at its smallest: the first builds the outlines, the
    // next draw them as kept.
    void answer_label_paint_time_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addRow("first paint") << true;
        QTest::addRow("kept") << false;
    }
    void answer_label_paint_time()
    {
        SKIP_WITHOUT_FACE();
        QFETCH(bool, first);
        widgets::AnswerLabel label;
        label.set_stroke_face(kFace);
        label.resize(316, 236);
        label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label.setFont(face(120 * kSmallScale));
        label.setText(QStringLiteral("勉強"));
        QImage image = blank(label.size());
        if (first) {
            QBENCHMARK_ONCE {
                label.render(&image);
            }
        } else {
            label.render(&image);
            QBENCHMARK {
                label.render(&image);
            }
        }
    }
};

KANJI_TEST_MAIN(tst_stroke_order_text, 1016, 762)

#include "tst_stroke_order_text.moc"
