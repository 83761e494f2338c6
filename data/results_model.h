#pragma once
// The results table as the results window's grid shows it: one row per record, oldest
// first, below a heading row; the rows are labelled "1回目" to "101回目" and two more stay
// empty, so that a run beyond the hundred records a file keeps can still be shown.

#include "data/results.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace data {

class ResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kRows = 103;
    static constexpr int kLabelledRows = 101;

    explicit ResultsModel(QObject* parent = nullptr);

    void set_records(const QList<Record>& records);
    const QList<Record>& records() const { return m_records; }

    // The column headings and how each column aligns its texts; index 0 is the column of
    // row labels, 1 to 5 the record's fields.
    void set_columns(const QStringList& headings, const QList<Qt::Alignment>& alignments);
    QString heading(int column) const { return m_headings.value(column); }
    Qt::Alignment alignment(int column) const { return m_alignments.value(column, Qt::AlignLeft); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Record> m_records;
    QStringList m_headings;
    QList<Qt::Alignment> m_alignments;
};

} // namespace data
