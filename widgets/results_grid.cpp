/*
 * Shows a results table whose first format column is the vertical header, so format column numbers
 * run one ahead of the view's own. A format string is split into headings and alignments, which go
 * to the model, and is then measured to size both headers and the columns. The label over the
 * corner carries the first heading, and each geometry update of the view lays it out again from
 * the headers' current size.
 */
#include "widgets/results_grid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>

namespace widgets {
namespace {

constexpr auto kHeadingStyle =
    "QHeaderView::section, QLabel#corner { background-color: rgb(0,255,255); color: black;"
    " border: none; border-right: 1px solid #808080; border-bottom: 1px solid #808080;"
    " padding: 0px 1px; }";

// Room for the grid line and the cell's inner margins beside the text.
constexpr int kCellPadding = 4;

} // namespace

ResultsGrid::ResultsGrid(QWidget* parent) : QTableView(parent), m_model(new data::ResultsModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    m_corner = new QLabel(this);
    m_corner->setObjectName(QStringLiteral("corner"));
    m_corner->setAutoFillBackground(true);
    setStyleSheet(QString::fromLatin1(kHeadingStyle));
}

void ResultsGrid::set_format_string(const QString& format)
{
    // An empty format still gives one empty part: a blank corner and a label column of 4 pixels,
    // the padding alone.
    const QStringList parts = format.split(u'|');
    const QFontMetrics metrics(font());
    verticalHeader()->setDefaultSectionSize(metrics.height() + kCellPadding);
    horizontalHeader()->setFixedHeight(metrics.height() + kCellPadding);
    QStringList headings;
    QList<Qt::Alignment> alignments;
    for (QString heading : parts) {
        Qt::Alignment alignment = Qt::AlignLeft;
        if (heading.startsWith(u'^'))
            alignment = Qt::AlignHCenter;
        else if (heading.startsWith(u'>'))
            alignment = Qt::AlignRight;
        // Only one mark is taken off, so "^^A" is centred and shows "^A".
        if (heading.startsWith(u'^') || heading.startsWith(u'>') || heading.startsWith(u'<'))
            heading.remove(0, 1);
        headings << heading;
        alignments << alignment;
    }
    // The model needs its columns before the loop, which checks columnCount() and resizes the
    // sections made from them.
    m_model->set_columns(headings, alignments);
    for (int column = 0; column < headings.size(); ++column) {
        const int width = metrics.horizontalAdvance(headings[column]) + kCellPadding;
        if (column == 0) {
            m_corner->setText(headings[column]);
            // The grid's own corner button lies under the label: it takes the label's name.
            if (auto* corner_button = findChild<QAbstractButton*>())
                corner_button->setAccessibleName(headings[column].trimmed());
            m_corner->setAlignment(alignments[column] | Qt::AlignVCenter);
            verticalHeader()->setFixedWidth(width);
        } else if (column <= m_model->columnCount()) {
            // For "No|Name|>Score", Score is column 2 and sets section 1; a 40 pixel heading makes
            // it 44 wide.
            horizontalHeader()->resizeSection(column - 1, width);
        }
    }
}

QString ResultsGrid::corner_text() const
{
    return m_corner->text();
}

int ResultsGrid::column_width(int column) const
{
    return column == 0 ? verticalHeader()->width() : columnWidth(column - 1);
}

// The corner label covers the place where the two headings meet.
void ResultsGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The base class can call this while the constructor is still setting up the view, before the
    // label exists.
    if (!m_corner)
        return;
    const int frame = frameWidth();
    m_corner->setGeometry(frame, frame, verticalHeader()->width(), horizontalHeader()->height());
    m_corner->raise();
}

} // namespace widgets
