/*
 * Converts design values to pixels and applies them to controls, and places whole windows on the
 * screen. A full-screen window is placed and laid out at once for a guessed frame; a FramePlacer
 * then waits for the first exposure and repeats both steps if the real frame differs. The guess is
 * shared by the windows of the program through last_frame(), so each frame learnt serves the next
 * window. fit_scale() and place_stage() go together: the scale from the first sizes and centres
 * the stage in the second.
 */
#include "platform/layout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace platform {

qint16 placed(float scale, int design_value)
{
    // The result must fit in 16 bits, up to 32767; placed32() serves for larger values.
    return static_cast<qint16>(placed32(scale, design_value));
}

qint32 placed32(float scale, int design_value)
{
    // Halves go to the even neighbour: 0.5 × 5 = 2.5 gives 2, and 0.5 × 7 = 3.5 gives 4.
    const float product = scale * static_cast<float>(design_value);
    // std::nearbyint rounds in the current mode, which is to nearest with halves to even.
    return static_cast<qint32>(std::nearbyint(product));
}

void set_cont(QWidget* cont, qint16 co_width, qint16 co_height, qint16 co_left, qint16 co_top)
{
    cont->setGeometry(co_left, co_top, co_width, co_height);
}

QSize twips(int width, int height)
{
    return QSize(placed(kPixelsPerTwip, width), placed(kPixelsPerTwip, height));
}

QWidget* control(QWidget* window, const char* name)
{
    // The search goes through nested children too, so controls inside panels are found from the
    // window.
    auto* found = window->findChild<QWidget*>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s has no control named %s", qPrintable(window->window()->objectName()), name);
    return found;
}

void apply_layout(QWidget* window, float scale, std::span<const LayoutRow> rows)
{
    for (const LayoutRow& row : rows)
        set_cont(control(window, row.name), placed(scale, row.width), placed(scale, row.height),
                 placed(scale, row.left), placed(scale, row.top));
}

void apply_font_sizes(QWidget* window, float scale, std::span<const FontSizeRow> rows)
{
    for (const FontSizeRow& row : rows) {
        QWidget* cont = control(window, row.name);
        QFont font = cont->font();
        font.setPointSizeF(static_cast<double>(scale * row.points));
        cont->setFont(font);
    }
}

namespace {
QScreen* screen_of(QWidget* window)
{
    if (QScreen* s = window->screen())
        return s;
    return QGuiApplication::primaryScreen();
}
} // namespace

namespace {

// The frame the window manager gave the last window it framed: the next window's guess.
QMargins& last_frame()
{
    static QMargins frame;
    return frame;
}

QRect inner_rect(QWidget* window, const QMargins& frame)
{
    // On a screen of 1920 × 1080, a frame of 30 at the top and 0 elsewhere leaves 1920 × 1050,
    // starting at y = 30.
    return screen_of(window)->geometry().marginsRemoved(frame);
}

void place_inside(QWidget* window, Border border, const QRect& inner)
{
    // The fixed size must change before the geometry: on a second placement the old least and
    // largest size would otherwise hold the window at its former size.
    if (border == Border::Fixed)
        window->setFixedSize(inner.size());
    window->setGeometry(inner);
}

// Watches for the window's first exposure, when its frame is known, and places it again if
// the frame is not the one it was placed for.
class FramePlacer : public QObject {
public:
    // The window is the parent, so a placer whose window is never exposed is deleted along with
    // it.
    FramePlacer(QWidget* window, Border border, QMargins guess, std::function<void(QSize)> lay_out)
        : QObject(window), m_window(window), m_border(border), m_guess(guess),
          m_lay_out(std::move(lay_out))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            // Removed before the window is placed again, so that exposures caused by the new
            // geometry do not start this a second time.
            watched->removeEventFilter(this);
            const QMargins frame = static_cast<QWindow*>(watched)->frameMargins();
            last_frame() = frame;
            if (frame != m_guess) {
                const QRect inner = inner_rect(m_window, frame);
                place_inside(m_window, m_border, inner);
                m_lay_out(inner.size());
            }
            // Deletion waits for the event loop because this object's own method is still running.
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
    Border m_border;
    QMargins m_guess;
    std::function<void(QSize)> m_lay_out;
};

} // namespace

void place_full_screen(QWidget* window, Border border, std::function<void(QSize inner)> lay_out)
{
    const QMargins guess = last_frame();
    const QRect inner = inner_rect(window, guess);
    place_inside(window, border, inner);
    // Called before `lay_out` is moved into the placer below. The placer may call it again after
    // this function has returned, so it must be repeatable and whatever it refers to must still
    // exist then.
    lay_out(inner.size());
    // The native window is made now, so that its first exposure can be watched.
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->installEventFilter(new FramePlacer(window, border, guess, std::move(lay_out)));
}

float fit_scale(QSize inner, QSize design)
{
    // The design's width and height must not be 0. A design of 800 × 600 in an inner size of 1600
    // × 900 gives 2 by width and 1.5 by height, so the scale is 1.5.
    const float by_width = static_cast<float>(inner.width()) / static_cast<float>(design.width());
    const float by_height = static_cast<float>(inner.height()) / static_cast<float>(design.height());
    return std::min(by_width, by_height);
}

void place_stage(QWidget* stage, QSize inner, QSize design, float scale)
{
    const int width = placed32(scale, design.width());
    // The stage reaches at least to the bottom of the inner area. With the 800 × 600 design at 1.5
    // in 1600 × 900, it is 1200 × 900 at left 200.
    const int height = std::max(placed32(scale, design.height()), inner.height());
    stage->setGeometry(std::max(0, (inner.width() - width) / 2), 0, width, height);
}

void place_centred(QWidget* window)
{
    const QRect screen = screen_of(window)->geometry();
    const QSize size = window->size();
    // The screen's own origin is added because a screen beside another need not start at 0.
    window->move(screen.x() + (screen.width() - size.width()) / 2,
                 screen.y() + (screen.height() - size.height()) / 2);
}

} // namespace platform
