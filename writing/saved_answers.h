#pragma once
// The boards of a run as they stood at each たしかめ, squeezed into the cells of the saved
// answers. They are kept compressed, a few kilobytes each, and drawn into the saved-answers
// box only while it is shown: the box's own image would hold some megabytes for the whole
// run, to be looked at perhaps never.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <array>

namespace writing {

class SavedAnswers {
public:
    static constexpr int kCells = 10;

    // Keeps `cell` (a board squeezed into its cell) as cell `index`, replacing what was there.
    void keep(int index, const QImage& cell);
    // Cell `index` as it was kept; a null image for a cell never kept.
    QImage cell(int index) const;
    bool has(int index) const;

private:
    struct Packed {
        QByteArray bytes;  // the image's pixels, compressed
        QSize size;
        QImage::Format format = QImage::Format_Invalid;
        qreal ratio = 1;
        qsizetype bytes_per_line = 0;
    };
    std::array<Packed, kCells> m_cells;
};

} // namespace writing
