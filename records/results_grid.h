#pragma once
// The grid of the results window: a heading row 0 and a first column 0 that stay in place
// while the other cells scroll, with cells addressed by row and column counted from the
// heading (row 1, column 1 is the first cell below and right of the headings).
//
// Row 0 is the table's horizontal header, column 0 its vertical header, and the cell where
// both meet a label laid over the corner.

#include <QList>
#include <QTableWidget>

class QLabel;

namespace records {

class ResultsGrid : public QTableWidget {
    Q_OBJECT
public:
    // `rows` and `cols` count the heading row and column.
    ResultsGrid(int rows, int cols, QWidget* parent = nullptr);

    // Column headings separated by '|': a leading ^ centres the column, > aligns it right
    // and < left (the mark is not shown). Each column is made as wide as its heading text.
    void set_format_string(const QString& format);

    QString text(int row, int col) const;
    void set_text(int row, int col, const QString& text);

    // How column `col` aligns its texts, and its width in pixels.
    Qt::Alignment col_alignment(int col) const;
    int col_width(int col) const;

protected:
    void updateGeometries() override;

private:
    QLabel* m_corner = nullptr;
    QList<Qt::Alignment> m_alignment;
};

} // namespace records
