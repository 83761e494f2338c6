#pragma once
// Looks shared by the writing drill's windows.

#include <QColor>
#include <QString>

namespace writing {

// A button drawn in the graphical style: a coloured face with an outset border that turns
// inset while it is pressed or, for an option, selected.
inline QString button_style(const QColor& face)
{
    return QStringLiteral(
               "QPushButton { background-color: %1; color: black; border: 2px outset #808080; }"
               "QPushButton:pressed, QPushButton:checked { border: 3px inset #404040; }"
               "QPushButton:disabled { color: #808080; }")
        .arg(face.name());
}

} // namespace writing
