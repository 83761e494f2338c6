#pragma once
// The program's coloured push buttons: flat in one face colour with a raised grey edge, sunk
// while pressed or checked, grey text while disabled. Painted directly rather than through a
// style sheet, which Qt would parse, match and cache per button; a window with ninety keys
// builds and draws in a fraction of the time, and every pixel is the same.

#include <QColor>
#include <QPushButton>

namespace platform {

class GraphicalButton : public QPushButton {
public:
    explicit GraphicalButton(const QString& text, QWidget* parent, QColor face,
                             QColor text_colour = QColor(0, 0, 0));

    void set_colours(QColor face, QColor text_colour = QColor(0, 0, 0));
    QColor face() const { return m_face; }
    QColor text_colour() const { return m_text; }

    // One-pixel edges, raised and pressed, for keys whose captions nearly fill them: a wider
    // edge would cut into the voicing marks at the top and right of the kana. A checked
    // thin button still sinks by the usual edge.
    void set_thin_edges(bool thin);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_face;
    QColor m_text;
    bool m_thin = false;
};

} // namespace platform
