#pragma once
// The grid of the results window: a view of the results table with a heading row and a
// column of row labels that stay in place while the records scroll. Where the headings
// meet, a label covers the corner and shows the first column's heading.

#include "data/results_model.h"

#include <QTableView>

class QLabel;

namespace widgets {

class ResultsGrid : public QTableView {
    Q_OBJECT
public:
    explicit ResultsGrid(QWidget* parent = nullptr);

    data::ResultsModel* table() const { return m_model; }

    // Column headings separated by '|': a leading ^ centres the column, > aligns it right
    // and < left (the mark is not shown). Each column is made as wide as its heading text.
    void set_format_string(const QString& format);

    // The corner's text: the heading of the column of row labels.
    QString corner_text() const;
    int column_width(int column) const;  // 0 is the column of row labels

protected:
    void updateGeometries() override;

private:
    data::ResultsModel* m_model = nullptr;
    QLabel* m_corner = nullptr;
};

} // namespace widgets
