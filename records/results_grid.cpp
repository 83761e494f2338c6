/*
 * Lays one numbering, with headings at row 0 and column 0, over a QTableWidget whose own cells
 * start at 0,0. Access by row and column goes to the corner label, a header item or a body item,
 * with one subtracted for the table's numbering. Header items exist from construction on, while
 * body cells are made on their first write. m_alignment links the two halves: set_format_string
 * stores each column's alignment there and set_text gives it to new cells, so format and texts may
 * be set in either order.
 */
#include "records/results_grid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>

namespace records {
namespace {

// The #corner selector matches the object name given to the label in the constructor, so the label
// looks like the header sections beside it.
constexpr auto kHeadingStyle =
    "QHeaderView::section, QLabel#corner { background-color: rgb(0,255,255); color: black;"
    " border: none; border-right: 1px solid #808080; border-bottom: 1px solid #808080;"
    " padding: 0px 1px; }";

// Room for the grid line and the cell's inner margins beside the text.
constexpr int kCellPadding = 4;

Qt::Alignment with_vcentre(Qt::Alignment horizontal)
{
    return horizontal | Qt::AlignVCenter;
}

} // namespace

// ResultsGrid(5, 4) makes a table of 4 by 3 cells, but m_alignment holds 4 entries, one of them
// for heading column 0.
ResultsGrid::ResultsGrid(int rows, int cols, QWidget* parent)
    : QTableWidget(rows - 1, cols - 1, parent), m_alignment(cols, Qt::AlignLeft)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    // The grid owns the label as its child. Until this line m_corner is null, which
    // updateGeometries allows for.
    m_corner = new QLabel(this);
    m_corner->setObjectName(QStringLiteral("corner"));
    m_corner->setAutoFillBackground(true);
    setStyleSheet(QString::fromLatin1(kHeadingStyle));

    // set_text and set_format_string use the header items without a null check, so each heading
    // needs its item from the start.
    for (int row = 1; row < rows; ++row)
        setVerticalHeaderItem(row - 1, new QTableWidgetItem);
    for (int col = 1; col < cols; ++col)
        setHorizontalHeaderItem(col - 1, new QTableWidgetItem);
}

void ResultsGrid::set_format_string(const QString& format)
{
    const QStringList parts = format.split(u'|');
    const QFontMetrics metrics(font());
    verticalHeader()->setDefaultSectionSize(metrics.height() + kCellPadding);
    horizontalHeader()->setFixedHeight(metrics.height() + kCellPadding);
    // Headings beyond the grid's columns are ignored, and columns beyond the headings keep their
    // width and alignment.
    for (int col = 0; col < parts.size() && col < m_alignment.size(); ++col) {
        QString heading = parts[col];
        Qt::Alignment alignment = Qt::AlignLeft;
        if (heading.startsWith(u'^'))
            alignment = Qt::AlignHCenter;
        else if (heading.startsWith(u'>'))
            alignment = Qt::AlignRight;
        // One mark at most is removed: "^>A" is centred and shows ">A".
        if (heading.startsWith(u'^') || heading.startsWith(u'>') || heading.startsWith(u'<'))
            heading.remove(0, 1);
        m_alignment[col] = alignment;
        // Measured after the mark is gone, so the mark adds no width: a heading 30 pixels wide
        // gives a column of 34.
        const int width = metrics.horizontalAdvance(heading) + kCellPadding;
        if (col == 0) {
            m_corner->setText(heading);
            m_corner->setAlignment(with_vcentre(alignment));
            verticalHeader()->setFixedWidth(width);
            for (int row = 0; row < rowCount(); ++row)
                verticalHeaderItem(row)->setTextAlignment(with_vcentre(alignment));
        } else {
            QTableWidgetItem* item = horizontalHeaderItem(col - 1);
            item->setText(heading);
            item->setTextAlignment(with_vcentre(alignment));
            horizontalHeader()->resizeSection(col - 1, width);
            // Cells not yet written have no item and are skipped; set_text aligns them when it
            // makes them.
            for (int row = 0; row < rowCount(); ++row)
                if (QTableWidgetItem* cell = this->item(row, col - 1))
                    cell->setTextAlignment(with_vcentre(alignment));
        }
    }
}

QString ResultsGrid::text(int row, int col) const
{
    if (row == 0 && col == 0)
        return m_corner->text();
    // Row 1, column 1 reads item(0, 0). A body cell never written has no item and reads as an
    // empty string.
    const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(col - 1)
        : col == 0                          ? verticalHeaderItem(row - 1)
                                            : item(row - 1, col - 1);
    return cell ? cell->text() : QString();
}

void ResultsGrid::set_text(int row, int col, const QString& text)
{
    if (row == 0 && col == 0) {
        m_corner->setText(text);
        return;
    }
    if (row == 0) {
        horizontalHeaderItem(col - 1)->setText(text);
        return;
    }
    if (col == 0) {
        verticalHeaderItem(row - 1)->setText(text);
        return;
    }
    QTableWidgetItem* cell = item(row - 1, col - 1);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setTextAlignment(with_vcentre(m_alignment[col]));
        // The table takes ownership of the item here.
        setItem(row - 1, col - 1, cell);
    }
    cell->setText(text);
}

Qt::Alignment ResultsGrid::col_alignment(int col) const
{
    // value() gives empty flags for a column out of range, where operator[] would not check.
    return m_alignment.value(col);
}

int ResultsGrid::col_width(int col) const
{
    return col == 0 ? verticalHeader()->width() : columnWidth(col - 1);
}

// The corner label covers the place where the two headings meet.
void ResultsGrid::updateGeometries()
{
    // The base class goes first, because the label takes its size from the headers it lays out.
    QTableWidget::updateGeometries();
    if (!m_corner)
        return;
    const int frame = frameWidth();
    m_corner->setGeometry(frame, frame, verticalHeader()->width(), horizontalHeader()->height());
    m_corner->raise();
}

} // namespace records
