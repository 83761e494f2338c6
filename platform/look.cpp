#include "platform/look.h"

#include <QPalette>
#include <QWidget>

namespace platform {

QString graphical_button_style(QColor face, QColor text)
{
    return QStringLiteral(
               "QPushButton { background-color: %1; color: %2; border: 2px outset #808080; }"
               "QPushButton:pressed, QPushButton:checked { border: 3px inset #404040; }"
               "QPushButton:disabled { color: #808080; }")
        .arg(face.name(), text.name());
}

QFont face(const QString& family, qreal points, bool bold)
{
    QFont font(family);
    if (points > 0)
        font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void apply_typeface(QWidget* widget, const QString& name, bool bold, bool italic)
{
    QFont font = widget->font();
    if (!name.isEmpty())
        font.setFamily(name);
    font.setBold(bold);
    font.setItalic(italic);
    widget->setFont(font);
}

void set_text_colour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void set_colours(QWidget* widget, const QColor& text, const QColor& background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void set_point_size(QWidget* widget, qreal points)
{
    QFont font = widget->font();
    font.setPointSizeF(points);
    widget->setFont(font);
}

} // namespace platform
