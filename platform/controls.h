#pragma once
// Each window declares its controls once, in one table: the object name (the files, the
// tests and the glossary use it), the kind, the caption and tool tip, the colours, the
// typeface and its design size, the place in the window's design and the handler of a
// click. build() makes the controls of a table and keeps each in the window's member that
// the table names; lay_out() places them and sizes their type for a scale. A table row names
// the member and the handler as C++ members, so a misspelt one does not compile.

#include "platform/graphical_button.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <span>

namespace platform {

enum class Kind {
    Label,        // QLabel
    Button,       // a GraphicalButton in its face colour
    Option,       // a checkable GraphicalButton, one of a group the window makes
    PlainButton,  // a QPushButton in the desktop's own look
    Box,          // a QLineEdit
    Panel,        // a QWidget that holds other controls
    Made,         // made by the row's `make`
};

// An RGB colour that a table can hold; `set` false leaves the control's own.
struct Colour {
    int r = 0, g = 0, b = 0;
    bool set = false;
    QColor color() const { return QColor(r, g, b); }
};
constexpr Colour rgb(int r, int g, int b) { return {r, g, b, true}; }

// A typeface: the family (nullptr: the one of the control's container), the size in design
// points and the weight. The size is the scale times `points`; when `per` is given, it is
// ⌊points × H / per⌋ whole points of the inner height H instead.
struct Type {
    const QString* family = nullptr;
    float points = 0;
    bool bold = false;
    int per = 0;
};

// Where a control lies, in the window's design units, as width, height, left, top. A left
// edge `from_right` is measured from the right edge of the container; a width of kFill takes
// the container's whole width. A place of all zeros leaves the control to the window.
struct Place {
    int width = 0, height = 0, left = 0, top = 0;
    bool from_right = false;
    bool placed() const { return width || height || left || top; }
};
inline constexpr int kFill = -1;

template <class W>
struct Control {
    const char* name;
    Kind kind = Kind::Label;
    Place place = {};
    const char16_t* caption = nullptr;
    const char16_t* tip = nullptr;
    const char16_t* accessible = nullptr;  // a name for a screen reader, where it has no caption
    Colour face = {};  // a button's face, or the background of a label or panel
    Colour text = {};  // the colour of the text
    Type type = {};
    Qt::Alignment align = {};  // a label's, also of a label made by `make`
    void (W::*clicked)() = nullptr;
    void (*keep)(W&, QWidget*) = nullptr;  // see keep<> below
    const char* in = nullptr;              // the panel it lies in (a row above); nullptr: the area
    QWidget* (*make)(QWidget* parent) = nullptr;  // Kind::Made
};

namespace detail {
template <class M>
struct member_of;
template <class W, class T>
struct member_of<T* W::*> {
    using window = W;
    using type = T;
};
} // namespace detail

// `keep = &platform::keep<&W::member>` puts the control made for a row into that member.
template <auto Member>
void keep(typename detail::member_of<decltype(Member)>::window& window, QWidget* control)
{
    using T = typename detail::member_of<decltype(Member)>::type;
    window.*Member = static_cast<T*>(control);
}

// How places are rounded: each of width, height, left and top on its own (the proportional
// layout of the full-screen windows and dialogs), or the edges, so that controls that meet
// in the design meet on the screen.
enum class Rounding { EachValue, Edges };

// How a table is laid out beyond its scale: the rounding, the scale of the type (0: the
// same as the places'; a dialog in twips keeps its type at design size, 1), and the inner
// height H for sizes given `per` it.
struct Layout {
    Rounding rounding = Rounding::EachValue;
    float type_scale = 0;
    int inner_height = 0;
};

// The parts of a row that making and placing need, apart from the window's own members.
struct Row {
    const char* name;
    Kind kind;
    Place place;
    const char16_t* caption;
    const char16_t* tip;
    const char16_t* accessible;
    Colour face, text;
    Type type;
    Qt::Alignment align;
    const char* in;
    QWidget* (*make)(QWidget*);
};

template <class W>
Row row_of(const Control<W>& c)
{
    return {c.name, c.kind, c.place, c.caption, c.tip, c.accessible, c.face, c.text, c.type, c.align, c.in, c.make};
}

// Makes the control of `row` below `area` (or its panel), with its name, caption, tip,
// colours and typeface.
QWidget* make_control(QWidget* area, const Row& row);
void place_control(QWidget* area, const Row& row, float scale, const Layout& how);

template <class W>
void build(W& window, QWidget* area, std::span<const Control<W>> controls)
{
    for (const Control<W>& c : controls) {
        QWidget* made = make_control(area, row_of(c));
        if (c.clicked)
            QObject::connect(static_cast<QAbstractButton*>(made), &QAbstractButton::clicked, &window,
                             c.clicked);
        if (c.keep)
            c.keep(window, made);
    }
}

// Places each control of `controls` that has a place, in table order, from its design values
// times `scale`, and sets its type's size.
template <class W>
void lay_out(QWidget* area, float scale, std::span<const Control<W>> controls, const Layout& how = {})
{
    for (const Control<W>& c : controls)
        place_control(area, row_of(c), scale, how);
}

} // namespace platform
