/*
 * Turns the rows of a window's control table into widgets, and later gives those widgets their
 * geometry and type size. make_control sets the object name by which place_control finds the
 * widget again, so a name must be unique below its area. Rows depend on their order: a panel must
 * be made and placed before the controls that lie in it.
 */
#include "platform/controls.h"

#include "platform/layout.h"
#include "platform/look.h"

#include <cmath>

namespace platform {
namespace {

// control() stops the program when the panel is not found, so a panel's row must come earlier in
// the table than the rows that name it.
QWidget* container(QWidget* area, const Row& row)
{
    return row.in ? control(area, row.in) : area;
}

QString text_of(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

} // namespace

QWidget* make_control(QWidget* area, const Row& row)
{
    QWidget* parent = container(area, row);
    const QString caption = text_of(row.caption);
    const QColor face_colour = row.face.set ? row.face.color() : QColor(Qt::white);
    const QColor text = row.text.set ? row.text.color() : QColor(Qt::black);
    QWidget* made = nullptr;
    switch (row.kind) {
    case Kind::Label: {
        auto* label = new QLabel(caption, parent);
        if (row.align)
            label->setAlignment(row.align);
        made = label;
        break;
    }
    case Kind::Button:
    case Kind::Option: {
        auto* button = new GraphicalButton(caption, parent, face_colour, text);
        button->setCheckable(row.kind == Kind::Option);
        made = button;
        break;
    }
    case Kind::PlainButton:
        made = new QPushButton(caption, parent);
        break;
    case Kind::Box:
        made = new QLineEdit(parent);
        break;
    case Kind::Panel:
        made = new QWidget(parent);
        break;
    case Kind::Made:
        // A row of this kind must give `make`, as it is called without a test for nullptr.
        made = row.make(parent);
        // A label of the program's own keeps the table's alignment.
        if (auto* label = qobject_cast<QLabel*>(made); label && row.align)
            label->setAlignment(row.align);
        break;
    }
    made->setObjectName(QString::fromLatin1(row.name));
    if (row.tip)
        made->setToolTip(text_of(row.tip));
    if (row.accessible)
        made->setAccessibleName(text_of(row.accessible));
    if (row.type.family) {
        made->setFont(face(*row.type.family, 0, row.type.bold));
    } else if (row.type.bold) {
        // Bold alone starts from the control's present font, so its family and size stay.
        QFont font = made->font();
        font.setBold(true);
        made->setFont(font);
    }
    // A label or panel with a background colour fills it; a button's face is its own.
    if (row.kind != Kind::Button && row.kind != Kind::Option) {
        // A row with a background but no text colour gets black text here, the default taken
        // above.
        if (row.face.set)
            set_colours(made, text, face_colour);
        else if (row.text.set)
            set_text_colour(made, text);
    }
    return made;
}

void place_control(QWidget* area, const Row& row, float scale, const Layout& how)
{
    QWidget* cont = control(area, row.name);
    if (row.place.placed()) {
        const Place& p = row.place;
        // Fill widths and right-hand positions use the container's present width, so the container
        // must already have its size.
        const int outer = cont->parentWidget() ? cont->parentWidget()->width() : 0;
        // The design's edges: from the left (or, from_right, from the right edge inwards).
        const auto x = [&](int design) {
            return p.from_right ? outer - placed32(scale, design) : placed32(scale, design);
        };
        // From the right, the right edge lies nearer to zero: left 200 and width 150 give 50. In a
        // container 800 wide at scale 1, the control runs from 600 to 750.
        const int right_design = p.from_right ? p.left - p.width : p.left + p.width;
        const int left = x(p.left);
        const int top = placed32(scale, p.top);
        int width = p.width == kFill ? outer : placed32(scale, p.width);
        int height = placed32(scale, p.height);
        if (how.rounding == Rounding::Edges) {
            // At scale 1.5, left 1 and width 1 give the edges 2 and 3, so the width is 1. Rounded
            // on its own it would be 2 and overlap a neighbour that starts at design left 2.
            if (p.width != kFill)
                width = x(right_design) - left;
            height = placed32(scale, p.top + p.height) - top;
        }
        set_cont(cont, static_cast<qint16>(width), static_cast<qint16>(height),
                 static_cast<qint16>(left), static_cast<qint16>(top));
    }
    if (row.type.points > 0) {
        const float type_scale = how.type_scale > 0 ? how.type_scale : scale;
        // With `per` the scale plays no part: 10 points for a height of 600 become ⌊10 × 700 /
        // 600⌋ = 11 at an inner height of 700. Such a row needs inner_height from the caller,
        // since its default of 0 would give 0 points.
        const qreal points = row.type.per > 0
            ? std::floor(static_cast<double>(row.type.points) * how.inner_height / row.type.per)
            : static_cast<double>(type_scale * row.type.points);
        set_point_size(cont, points);
    }
}

} // namespace platform
