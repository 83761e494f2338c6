/*
 * Draws a run's asking order and does the span arithmetic on 1-based positions, turning them into
 * QString's 0-based ones.
 */
#include "core/drill.h"

#include "platform/platform.h"

#include <QFontMetricsF>
#include <QLabel>

#include <cmath>
#include <utility>

namespace core {

AskingOrder ransu()
{
    AskingOrder order{};
    for (int i = 0; i < 10; ++i)
        order[i] = static_cast<qint16>(i);
    for (int n = 9; n >= 2; --n) {
        const double r = platform::uniform_random();
        // For n = 9 and r = 0.5 this gives 1 + floor(4) = 5, so slots 9 and 5 are swapped.
        const int a = 1 + static_cast<int>(std::floor((n - 1) * r));
        std::swap(order[n], order[a]);
    }
    const double r = platform::uniform_random();
    const int a = static_cast<int>(std::floor(10 * r));
    // A full swap without a temporary: the loop never touches slot 0, so it still holds 0.
    order[0] = order[a];
    order[a] = 0;
    return order;
}

QString span_of(const QString& text, int pos, int len)
{
    if (pos < 1 || len <= 0 || pos > text.size())
        return QString();
    return text.mid(pos - 1, len);
}

bool span_inside(const QString& text, int pos, int len)
{
    return pos >= 1 && len >= 1 && pos - 1 + len <= text.size();
}

QString with_span_replaced(const QString& text, int pos, int len, const QString& kanji)
{
    const int start = std::max(pos - 1, 0);
    // Positions below 1 count as 1, and a span running past the end replaces just what is there.
    return text.left(start) + kanji + text.mid(std::min<qsizetype>(start + std::max(len, 0), text.size()));
}

int span_left(const QLabel* sentence, const QString& text, int pos)
{
    const QFontMetricsF metrics(sentence->font());
    const qreal before = metrics.horizontalAdvance(text.left(std::max(pos - 1, 0)));
    const QRect contents = sentence->contentsRect();
    return sentence->x() + contents.x() + sentence->margin() + qRound(before);
}

} // namespace core
