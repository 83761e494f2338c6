/*
 * Finds the pieces of ink in a picture that have the size of a digit. Each pixel is first sorted
 * into ink or ground by the nearer colour, then a flood fill gathers touching ink into pieces, and
 * the bounds of a piece decide whether it is kept.
 */
#include "tests/support/stroke_numbers.h"

#include <vector>

namespace testing {

namespace {

int distance(QRgb a, const QColor& b)
{
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
}

} // namespace

QList<QRect> digits_seen(const QImage& picture, const QColor& ink, const QColor& ground, qreal em)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    std::vector<char> is_ink(size_t(w) * h), seen(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            // A pixel equally far from both colours counts as ground.
            is_ink[size_t(y) * w + x] = distance(p, ink) < distance(p, ground);
        }
    QList<QRect> digits;
    std::vector<QPoint> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!is_ink[size_t(y) * w + x] || seen[size_t(y) * w + x])
                continue;
            QRect bounds;
            seen[size_t(y) * w + x] = 1;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                bounds |= QRect(p, QSize(1, 1));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        const size_t n = size_t(ny) * w + nx;
                        if (is_ink[n] && !seen[n]) {
                            // Marked when pushed, not when popped, so a pixel reached from several
                            // neighbours is on the stack once.
                            seen[n] = 1;
                            stack.push_back({nx, ny});
                        }
                    }
            }
            // With an em of 100, a piece 20 pixels wide is a stroke, while one of 19 by 12 is
            // kept.
            const bool stroke = bounds.width() >= em / 5 || bounds.height() >= em / 5;
            const bool fleck = bounds.width() <= 5 && bounds.height() <= 5;
            // A piece that touches the outermost row or column of pixels counts as cut off, as
            // part of it may lie outside.
            const bool cut_off = !image.rect().adjusted(1, 1, -1, -1).contains(bounds);
            if (!stroke && !fleck && !cut_off)
                digits.append(bounds);
        }
    return digits;
}

} // namespace testing
