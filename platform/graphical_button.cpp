/*
 * Paints a push button by hand: first the face over the whole area, then the edge on top of it,
 * and last the caption and icon within the edge. The setters store colours or edge style and ask
 * for a repaint, and paintEvent() derives the rest from them and from the button's pressed,
 * checked and enabled state.
 */
#include "platform/graphical_button.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace platform {
namespace {

constexpr int kRaisedEdge = 2;
constexpr int kSunkEdge = 3;
const QColor kRaisedEdgeColour(0x80, 0x80, 0x80);
const QColor kSunkEdgeColour(0x40, 0x40, 0x40);
const QColor kDisabledText(0x80, 0x80, 0x80);

} // namespace

GraphicalButton::GraphicalButton(const QString& text, QWidget* parent, QColor face,
                                 QColor text_colour)
    : QPushButton(text, parent), m_face(face), m_text(text_colour)
{
}

void GraphicalButton::set_colours(QColor face, QColor text_colour)
{
    // Setting the same colours again costs no repaint, so callers need not compare first.
    if (face == m_face && text_colour == m_text)
        return;
    m_face = face;
    m_text = text_colour;
    update();
}

void GraphicalButton::set_thin_edges(bool thin)
{
    if (thin == m_thin)
        return;
    m_thin = thin;
    update();
}

void GraphicalButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool sunk = isDown() || isChecked();
    // A thin button keeps 1 pixel even while pressed, and only its colours swap sides; once
    // checked it gets 3. An ordinary button has 2 when raised and 3 when pressed or checked.
    const int edge = m_thin && !isChecked() ? 1 : sunk ? kSunkEdge : kRaisedEdge;
    // A raised edge is light at the top and left, a sunk one at the bottom and right; the
    // light side is the edge colour half as bright again.
    const QColor base = sunk ? kSunkEdgeColour : kRaisedEdgeColour;
    // A factor of 150 takes the raised grey from 128 to 192 and the sunk grey from 64 to 96.
    const QColor light = base.lighter(150);
    const QColor top_left = sunk ? base : light;
    const QColor bottom_right = sunk ? light : base;
    const int w = width();
    const int h = height();

    p.fillRect(rect(), m_face);
    if (edge == 1) {
        // The strips share corner pixels, and the later fill wins: top right and bottom left take
        // the top_left colour.
        p.fillRect(0, h - 1, w, 1, bottom_right);
        p.fillRect(w - 1, 0, 1, h, bottom_right);
        p.fillRect(0, 0, w, 1, top_left);
        p.fillRect(0, 0, 1, h, top_left);
    } else {
        // Four trapezoids mitred at the corners, smoothed where they meet.
        p.setRenderHint(QPainter::Antialiasing);
        // Without a pen the polygons cover just their own area; an outline would widen the edge.
        p.setPen(Qt::NoPen);
        const auto side = [&p](const QColor& colour, QPointF a, QPointF b, QPointF c, QPointF d) {
            const QPointF corners[] = {a, b, c, d};
            p.setBrush(colour);
            p.drawPolygon(corners, 4);
        };
        // For a button 100 by 40 with edge 2, the bottom side runs from (0, 40) and (100, 40) in
        // to (98, 38) and (2, 38).
        const qreal e = edge;
        side(bottom_right, {0, qreal(h)}, {qreal(w), qreal(h)}, {w - e, h - e}, {e, h - e});
        side(bottom_right, {qreal(w), 0}, {qreal(w), qreal(h)}, {w - e, h - e}, {w - e, e});
        side(top_left, {0, 0}, {qreal(w), 0}, {w - e, e}, {e, e});
        side(top_left, {0, 0}, {0, qreal(h)}, {e, h - e}, {e, e});
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    // The caption and icon as the style draws them, inside the edge.
    QStyleOptionButton option;
    initStyleOption(&option);
    // Taken in equally on each side, so the caption's centre stays put when the edge changes
    // width.
    option.rect = rect().adjusted(edge, edge, -edge, -edge);
    // The style picks the colour group from the button's state, so each group is set; the disabled
    // one ignores m_text.
    option.palette.setColor(QPalette::Active, QPalette::ButtonText, m_text);
    option.palette.setColor(QPalette::Inactive, QPalette::ButtonText, m_text);
    option.palette.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledText);
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &p, this);
}

} // namespace platform
