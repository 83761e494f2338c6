#pragma once
// Looks the windows share: the graphical style of buttons and option buttons (a face in the
// button's own background colour with an outset border that turns inset while it is pressed
// or, for an option, selected), and typefaces given by name, size and weight.

#include <QColor>
#include <QFont>
#include <QString>

namespace core {

inline QString graphical_button_style(QColor face, QColor text = QColor(0, 0, 0))
{
    return QStringLiteral(
               "QPushButton { background-color: %1; color: %2; border: 2px outset #808080; }"
               "QPushButton:pressed, QPushButton:checked { border: 3px inset #404040; }"
               "QPushButton:disabled { color: #808080; }")
        .arg(face.name(), text.name());
}

// A typeface; a size of 0 keeps the default size (for controls sized later by a layout).
inline QFont face(const QString& family, qreal points = 0, bool bold = false)
{
    QFont font(family);
    if (points > 0)
        font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace core
