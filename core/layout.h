#pragma once
// Proportional layout of the full-screen windows: each was designed for a reference inner
// size; on opening it measures its real inner size, takes a `scale` from it and places every
// control from its table of design values multiplied by `scale`.

#include <QSize>
#include <QtGlobal>

#include <span>

class QWidget;

namespace core {

// scale × d in single precision, rounded to the nearest integer, exact halves to even.
qint16 placed(float scale, int design_value);
qint32 placed32(float scale, int design_value);

// Sets a control's width, height, left and top in the inner pixels of its container.
void set_cont(QWidget* cont, qint16 co_width, qint16 co_height, qint16 co_left, qint16 co_top);

// One row of a window's layout table, naming the control by its object name.
struct LayoutRow {
    const char* name;
    int width, height, left, top;
};

// Places each control of `rows`, in table order, from the design values times `scale`.
void apply_layout(QWidget* window, float scale, std::span<const LayoutRow> rows);

// One font size in design points, set as scale × points without rounding.
struct FontSizeRow {
    const char* name;
    float points;
};
void apply_font_sizes(QWidget* window, float scale, std::span<const FontSizeRow> rows);

// Full screen: left and top 0, the outer size that of the whole screen. Returns the inner
// size that the window's central area will have (the frame, if a window manager draws one,
// taken off).
QSize place_full_screen(QWidget* window);

// Keeps the window's size and centres it on the screen.
void place_centred(QWidget* window);

} // namespace core
