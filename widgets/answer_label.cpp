#include "widgets/answer_label.h"

#include <QPainter>
#include <QPaintEvent>

namespace widgets {

AnswerLabel::AnswerLabel(QWidget* parent) : QLabel(parent) {}

void AnswerLabel::set_stroke_face(const QString& family)
{
    m_face = family;
    update();
}

bool AnswerLabel::in_stroke_face() const
{
    return !m_face.isEmpty() && font().family() == m_face;
}

// Drawn where QLabel draws a single line of plain text: in the contents less the margin, at
// the label's alignment; the halo is the colour behind the label.
void AnswerLabel::paintEvent(QPaintEvent* event)
{
    if (!in_stroke_face() || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    if (!m_drawn.made_for(text(), font(), kStrokeNumberHeight))
        m_drawn = StrokeOrderText(text(), font(), kStrokeNumberHeight);
    QPainter painter(this);
    const QRectF box = QRectF(contentsRect()).adjusted(margin(), margin(), -margin(), -margin());
    m_drawn.draw(painter, text_origin(box, alignment(), text(), font()), palette().color(foregroundRole()),
                 palette().color(backgroundRole()));
}

} // namespace widgets
