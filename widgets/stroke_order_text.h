#pragma once
// Text in the stroke-order face with stroke numbers a child can read. Each glyph of that face
// is a kanji with small digits beside its strokes, about a twentieth of the em high: some ten
// pixels at the drill's sizes. Here the glyphs' outlines are split into the kanji and its
// numbers, and every number that is too small is grown about its own centre, over a halo in
// the background colour where it comes to lie on the kanji. The kanji keeps its size and
// place.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace widgets {

// The height, in logical pixels, that the drill's stroke numbers are grown to at least.
inline constexpr qreal kStrokeNumberHeight = 15;

// The outlines of a text in the stroke-order face, its baseline starting at (0, 0) as
// QPainterPath::addText() lays it: the kanji without its numbers, and each stroke number
// (all its digits) as a path of its own. A text without numbers is all kanji.
struct StrokeOrderPaths {
    QPainterPath kanji;
    QList<QPainterPath> numbers;
};

// Splits the outlines of `text` in `font`.
//
// The face draws each digit with lines about a seventh as thick as the kanji's strokes, so
// the numbers are what a morphological opening of the glyphs, with a disc between the two
// widths, takes away: the glyphs are drawn into a mask at a fixed resolution, opened, and
// what is left over is the digits, including those the face joins to a stroke they touch.
// The left-over pieces are gathered into numbers (a digit's pieces and the digits of one
// number lie side by side within one digit's height). A number that the face draws on its
// own keeps its outlines; one joined to a stroke is cut out of the stroke's outline along
// the pieces found.
StrokeOrderPaths split_stroke_numbers(const QString& text, const QFont& font);

// The numbers of a split made readable: each one less than `min_height` high grown about its
// centre to that height, and then those that came to lie over each other (the face sets some
// one above the other inside a small box of a kanji) pushed apart along the way they overlap
// least, within the text's line; numbers side by side are kept farther apart than the
// digits of one number. A number high enough stays as it is and where it is.
struct ReadableNumbers {
    QList<QPainterPath> numbers;
    QList<bool> grown;
};
ReadableNumbers readable_numbers(const StrokeOrderPaths& paths, const QString& text, const QFont& font,
                                 qreal min_height);

// Where QPainter::drawText(box, align, text) puts the start of the text's baseline, for a
// single line in `font`.
QPointF text_origin(const QRectF& box, Qt::Alignment align, const QString& text, const QFont& font);

// A text split and its numbers grown once, drawn as often as needed.
class StrokeOrderText {
public:
    StrokeOrderText() = default;
    StrokeOrderText(const QString& text, const QFont& font, qreal min_number_height);

    bool made_for(const QString& text, const QFont& font, qreal min_number_height) const;
    // Draws with the start of the baseline at `origin`: the kanji in `ink`, then each grown
    // number over its halo in `halo`, then in `ink`. A number that was not grown needs no
    // halo: it lies where the face puts it, clear of the strokes.
    void draw(QPainter& painter, QPointF origin, const QColor& ink, const QColor& halo) const;

    const QPainterPath& kanji() const { return m_kanji; }
    // The numbers as drawn (see readable_numbers()).
    const QList<QPainterPath>& numbers() const { return m_numbers; }

private:
    QString m_text;
    QFont m_font;
    qreal m_min_height = 0;
    QPainterPath m_kanji;
    QList<QPainterPath> m_numbers;
    QList<QPainterPath> m_halos;  // empty for a number that was not grown
};

// Draws `text` where QPainter::drawText(box, align, text) would, in `font`, its stroke
// numbers at least `min_number_height` high (see StrokeOrderText::draw).
void draw_stroke_order_text(QPainter& painter, const QRectF& box, Qt::Alignment align,
                            const QString& text, const QFont& font, const QColor& ink,
                            const QColor& halo, qreal min_number_height);

} // namespace widgets
