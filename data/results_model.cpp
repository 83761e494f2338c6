/*
 * Serves the records to a Qt view as a grid of fixed size, whatever their number. set_records
 * swaps the list inside a model reset, set_columns replaces headings and alignments and signals
 * the change, and data and headerData answer from these members. Model columns count from 0 while
 * index 0 of the headings belongs to the row labels, hence the + 1 in the lookups.
 */
#include "data/results_model.h"

namespace data {

ResultsModel::ResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultsModel::set_records(const QList<Record>& records)
{
    beginResetModel();
    // Cut to the grid's height, so that no record lies beyond rowCount.
    m_records = records.mid(0, kRows);
    endResetModel();
}

void ResultsModel::set_columns(const QStringList& headings, const QList<Qt::Alignment>& alignments)
{
    m_headings = headings;
    m_alignments = alignments;
    emit headerDataChanged(Qt::Horizontal, 0, kRecordFields - 1);
    emit headerDataChanged(Qt::Vertical, 0, kRows - 1);
    // With no records the last row would be -1, which gives no valid index to signal.
    if (!m_records.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_records.size()) - 1, kRecordFields - 1));
}

int ResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kRows;
}

int ResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kRecordFields;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(index.column() + 1) | Qt::AlignVCenter);
    // Rows below the last record exist in the grid but have no entry in m_records; they must
    // return here, before the lookup.
    if (role != Qt::DisplayRole || index.row() >= m_records.size())
        return {};
    return m_records[index.row()][index.column()];
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const int column = orientation == Qt::Horizontal ? section + 1 : 0;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(column) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return heading(column);
    return section < kLabelledRows ? QString::number(section + 1) + QStringLiteral("回目") : QString();
}

} // namespace data
