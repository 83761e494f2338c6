#pragma once
// Looks the windows share: typefaces given by name, size and weight, text colours, and menu
// items named as the windows' handlers know them.

#include <QAction>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QString>

class QWidget;

namespace platform {

// The faces the windows are designed in, by their Windows names; start-up maps each to a
// face this system has.
inline const QString kMincho = QStringLiteral("ＭＳ 明朝");
inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

// The installed family that `name` is drawn with: `name` itself when the system has it, else
// the first of its substitutes that the system has (a Windows name maps to the face start-up
// gave it), else `name`. Fonts are made with this family, so that Qt finds the face at once
// instead of searching the system's fallbacks for a family it does not have, which is the
// same face at many times the cost.
QString system_face(const QString& name);

// Puts the program's style on the application: the desktop's own style, except that the
// pictures of the menu bars' overflow buttons are read only when one is first drawn. Qt makes
// every menu bar with such a button, and reading its picture the usual way loads every
// image plugin of the system at start-up; the program's full-screen windows never show it.
void install_program_style();

// An icon drawn by the build at the program's icon sizes (`stem`-16.png to -128.png in the
// resources, see kanji_icon_pixmaps), read as PNG without asking the image plugins and made
// once for the whole program.
QIcon picture_icon(const QString& stem);

// A typeface; a size of 0 keeps the default size (for controls sized later by a layout).
QFont face(const QString& family, qreal points = 0, bool bold = false);

// The user's typeface for the drills' problem and answer text: face, bold and italic on the
// widget's font, its size kept. An empty face name keeps the widget's face.
void apply_typeface(QWidget* widget, const QString& name, bool bold, bool italic);

// The text colour of a label (and of the text of an input box).
void set_text_colour(QWidget* widget, const QColor& colour);
// Text and background colour; the background is filled.
void set_colours(QWidget* widget, const QColor& text, const QColor& background);

// Sets a font size in points on the widget's font.
void set_point_size(QWidget* widget, qreal points);

// A menu item with the object name `name`, which runs `handler` of `receiver`.
template <class Receiver, class Handler>
QAction* add_menu_item(QMenu* menu, const char* name, const QString& caption, Receiver* receiver,
                       Handler handler)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, receiver, handler);
    return action;
}

} // namespace platform
