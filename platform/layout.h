#pragma once
// Proportional layout of the full-screen windows: each was designed for a reference inner
// size; on opening it measures its real inner size, takes a `scale` from it and places every
// control from its table of design values multiplied by `scale`.

#include <QSize>
#include <QWidget>
#include <QtGlobal>

#include <functional>
#include <span>


namespace platform {

// scale × d in single precision, rounded to the nearest integer, exact halves to even.
qint16 placed(float scale, int design_value);
qint32 placed32(float scale, int design_value);

// Sets a control's width, height, left and top in the inner pixels of its container.
void set_cont(QWidget* cont, qint16 co_width, qint16 co_height, qint16 co_left, qint16 co_top);

// Dialogs are drawn in twips, 15 to a pixel, and not scaled: their layout tables are
// applied with this as the scale, and their sizes converted by twips().
inline constexpr float kPixelsPerTwip = 1.0f / 15;
QSize twips(int width, int height);

// One row of a window's layout table, naming the control by its object name.
struct LayoutRow {
    const char* name;
    int width, height, left, top;
};

// Places each control of `rows`, in table order, from the design values times `scale`. A row
// that names no control of the window is a fault of the program: it stops with a message
// naming the row, in every build, rather than leave a control unplaced.
void apply_layout(QWidget* window, float scale, std::span<const LayoutRow> rows);

// The control named `name` below `window`; stops the program with a message when there is
// none (a misspelt name in a design table).
QWidget* control(QWidget* window, const char* name);
// The same, as the kind of control the caller knows it to be.
template <class T>
T* control_as(QWidget* window, const char* name)
{
    auto* found = qobject_cast<T*>(control(window, name));
    if (!found)
        qFatal("%s is not a %s", name, T::staticMetaObject.className());
    return found;
}

// One font size in design points, set as scale × points without rounding.
struct FontSizeRow {
    const char* name;
    float points;
};
void apply_font_sizes(QWidget* window, float scale, std::span<const FontSizeRow> rows);

// Full screen: the window's outer edge, its frame included, on the screen's edge. Calls
// `lay_out` with the inner size the window then has. A window manager's frame is known only
// once it has framed the window, so the window is placed first for the frame the last
// framed window had (none at first); if the real frame differs, the window is placed again
// and `lay_out` called once more, on the first exposure, before anything is drawn. A window
// of `fixed` size cannot be resized by the user (its least and largest size are its size).
enum class Border { Sizable, Fixed };
void place_full_screen(QWidget* window, Border border, std::function<void(QSize inner)> lay_out);

// The scale of a full-screen window: its inner width over the design's width, made smaller
// where the screen is wider in proportion than the design, so that the lowest row of
// controls stays on the screen. On a screen of the design's proportions or taller the
// scale is exactly inner width / design width.
float fit_scale(QSize inner, QSize design);

// The panel that holds a full-screen window's controls: design size times `scale`,
// centred across the window's inner area (at left 0 whenever the width sets the scale).
void place_stage(QWidget* stage, QSize inner, QSize design, float scale);

// Keeps the window's size and centres it on the screen.
void place_centred(QWidget* window);

} // namespace platform
