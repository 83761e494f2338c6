#include "platform/look.h"

#include <QFontDatabase>
#include <QHash>
#include <QPalette>
#include <QWidget>

namespace platform {

QString system_face(const QString& name)
{
    static QHash<QString, QString> known;
    auto it = known.constFind(name);
    if (it != known.constEnd())
        return *it;
    QString found = name;
    if (!QFontDatabase::hasFamily(name)) {
        for (const QString& substitute : QFont::substitutes(name)) {
            if (QFontDatabase::hasFamily(substitute)) {
                found = substitute;
                break;
            }
        }
    }
    known.insert(name, found);
    return found;
}

QFont face(const QString& family, qreal points, bool bold)
{
    QFont font(system_face(family));
    if (points > 0)
        font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void apply_typeface(QWidget* widget, const QString& name, bool bold, bool italic)
{
    QFont font = widget->font();
    if (!name.isEmpty())
        font.setFamily(system_face(name));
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
