/*
 * Finds the installed font family that a name is drawn with, delays the loading of two style
 * icons, builds icons from PNG files, and sets fonts and colours on widgets. face() and
 * apply_typeface() take their family from system_face(), which, like picture_icon(), keeps its
 * answers in a table of its own for the life of the process. The widget helpers copy the widget's
 * font or palette, change the copy and set it back, so what they do not touch stays as it was. All
 * of it belongs in the GUI thread, where widgets and pixmaps live.
 */
#include "platform/look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPalette>
#include <QWidget>

namespace platform {

QString system_face(const QString& name)
{
    // Answers are kept for good, the fallback too: a substitute registered after a name was first
    // asked for goes unseen, so the substitutes must be set up before that.
    static QHash<QString, QString> known;
    auto it = known.constFind(name);
    if (it != known.constEnd())
        return *it;
    QString found = name;
    if (!QFontDatabase::hasFamily(name)) {
        // With substitutes B and C of which the system has just C, the answer is C; with neither,
        // `found` is still `name`.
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

namespace {

// A style's standard icon, asked of the style only when it is first drawn.
class DeferredStandardIcon final : public QIconEngine {
public:
    DeferredStandardIcon(QStyle::StandardPixmap which, const QStyle* style)
        : m_which(which), m_style(style)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    // The copy starts without the loaded icon and asks the style again when it is first used.
    QIconEngine* clone() const override { return new DeferredStandardIcon(m_which, m_style); }

private:
    const QIcon& icon()
    {
        if (m_icon.isNull())
            m_icon = m_style->standardIcon(m_which);
        return m_icon;
    }

    QStyle::StandardPixmap m_which;
    const QStyle* m_style;
    QIcon m_icon;
};

class ProgramStyle final : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override
    {
        // The base style is handed over, not this one: this one would answer with another deferred
        // icon, and drawing that would ask again without end.
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredStandardIcon(which, baseStyle()));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

void install_program_style()
{
    QApplication::setStyle(new ProgramStyle);
}

QIcon picture_icon(const QString& stem)
{
    static QHash<QString, QIcon> made;
    auto it = made.constFind(stem);
    if (it != made.constEnd())
        return *it;
    QIcon icon;
    // The sizes of tools/CMakeLists.txt (KANJI_ICON_SIZES).
    for (int size : {16, 32, 64, 128}) {
        // The format given and no guessing: guessing would load every image plugin to ask.
        QImageReader reader(QStringLiteral("%1-%2.png").arg(stem).arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        // A size that cannot be read is left out and the icon makes do with the others; with none
        // at all, the null icon goes into the table as well.
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    made.insert(stem, icon);
    return icon;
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
    // A plain widget does not paint its Window colour by itself, so setting the palette alone
    // could leave the background unchanged.
    widget->setAutoFillBackground(true);
}

void set_point_size(QWidget* widget, qreal points)
{
    QFont font = widget->font();
    font.setPointSizeF(points);
    widget->setFont(font);
}

} // namespace platform
