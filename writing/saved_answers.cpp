/*
 * Packs images into a fixed number of cells with zlib and rebuilds them on request. Each cell
 * holds the compressed pixels and the layout needed to read them back; an empty byte array marks a
 * cell with nothing kept.
 */
#include "writing/saved_answers.h"

#include <cstring>

namespace writing {

void SavedAnswers::keep(int index, const QImage& cell)
{
    if (index < 0 || index >= kCells)
        return;
    Packed& p = m_cells[size_t(index)];
    if (cell.isNull()) {
        p = Packed();
        return;
    }
    // The fastest compression: a cell is mostly the board's one colour, and this runs as the
    // child presses たしかめ.
    p.bytes = qCompress(cell.constBits(), int(cell.sizeInBytes()), 1);
    p.size = cell.size();
    p.format = cell.format();
    p.ratio = cell.devicePixelRatio();
    p.bytes_per_line = cell.bytesPerLine();
}

QImage SavedAnswers::cell(int index) const
{
    if (!has(index))
        return {};
    const Packed& p = m_cells[size_t(index)];
    const QByteArray pixels = qUncompress(p.bytes);
    QImage image(p.size, p.format);
    // The pixels go back as one block, so the rebuilt image must match the kept line length and
    // total size; otherwise the result is null.
    if (image.isNull() || image.bytesPerLine() != p.bytes_per_line
        || pixels.size() != image.sizeInBytes())
        return {};
    std::memcpy(image.bits(), pixels.constData(), size_t(pixels.size()));
    image.setDevicePixelRatio(p.ratio);
    return image;
}

bool SavedAnswers::has(int index) const
{
    return index >= 0 && index < kCells && !m_cells[size_t(index)].bytes.isEmpty();
}

} // namespace writing
