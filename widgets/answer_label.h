#pragma once
// The writing drill's model answer: a label that, in the stroke-order face, draws its text
// itself with stroke numbers a child can read (see stroke_order_text.h), and in any other
// face is a plain QLabel. Its text, font and alignment are a QLabel's.

#include "widgets/stroke_order_text.h"

#include <QLabel>
#include <QString>

namespace widgets {

class AnswerLabel : public QLabel {
    Q_OBJECT
public:
    explicit AnswerLabel(QWidget* parent = nullptr);

    // The family of the stroke-order face; empty (the default) when the system lacks it.
    void set_stroke_face(const QString& family);
    // Whether the label's font is that face, so that it draws the numbers grown.
    bool in_stroke_face() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_face;
    // The text as last drawn in the face, kept until the text or the font changes.
    StrokeOrderText m_drawn;
};

} // namespace widgets
