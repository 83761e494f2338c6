/*
 * Builds the whole dialog in the constructor from the list it is given and keeps the rows in that
 * order, with no sorting of its own. One pass over the entries fills the table and adds up the
 * misses of each drill, and those two sums decide which drill button starts checked. The list
 * itself is not stored: after construction the only state read again is whether opkaki is checked,
 * when the practice button closes the dialog and sends the chosen drill out as a signal.
 */
#include "records/frmnigate.h"

#include "platform/look.h"
#include "platform/graphical_button.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Buttons a child's finger can find: the two drills and the two ways out.
constexpr QSize kOptionSize(90, 36);
constexpr int kButtonHeight = 44;

// Limits how many rows are measured for the column widths, so a wider entry far down a long list
// may not widen its column.
constexpr int kMeasuredRows = 50;

// The missed count comes first, as in the column headings: 3 missed of 5 asked gives 3／5.
QString share(int missed, int asked)
{
    return QStringLiteral("%1／%2").arg(missed).arg(asked);
}

} // namespace

frmnigate::frmnigate(const QList<data::TallyEntry>& weak, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmnigate"));
    setWindowTitle(QStringLiteral("にがてなかんじ"));
    // setWindowFlags replaces all the flags at once, so Qt::Dialog has to be named again beside
    // the hints.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(platform::face(platform::kPGothic, 11));

    auto* layout = new QVBoxLayout(this);
    auto* lblsetumei = new QLabel(weak.isEmpty()
                                      ? QStringLiteral("まちがえた かんじは まだ ありません。")
                                      : QStringLiteral("まちがえた 回数が 多い じゅんです。"),
                                  this);
    lblsetumei->setObjectName(QStringLiteral("lblsetumei"));
    layout->addWidget(lblsetumei);

    auto* list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("lstnigate"));
    list->setRootIsDecorated(false);
    // The table is only for reading: without selection or focus, the keyboard stays with the
    // buttons.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setHeaderLabels({QStringLiteral("かんじ"), QStringLiteral("まちがえた"), QStringLiteral("出た"),
                           QStringLiteral("かく まちがえた／出た"), QStringLiteral("よむ まちがえた／出た")});
    // Summed over all entries to preselect a drill: 4 writing misses against 9 reading misses
    // check よむ, while equal sums, as with an empty list, check かく.
    int kaki_missed = 0;
    int yomi_missed = 0;
    for (const data::TallyEntry& entry : weak) {
        // Giving the list as parent appends the row at the end and hands its ownership to the
        // list.
        auto* row = new QTreeWidgetItem(list, {entry.answer, QString::number(entry.missed()),
                                               QString::number(entry.asked()),
                                               share(entry.kaki_missed, entry.kaki_asked),
                                               share(entry.yomi_missed, entry.yomi_asked)});
        // Every row gets this same large font, which the uniform row height set below relies on.
        row->setFont(0, platform::face(platform::kMincho, 16));
        for (int column = 1; column < 5; ++column)
            row->setTextAlignment(column, Qt::AlignCenter);
        kaki_missed += entry.kaki_missed;
        yomi_missed += entry.yomi_missed;
    }
    // Rows of one height, and columns sized from the first rows: a tally of thousands of
    // kanji opens at once.
    list->setUniformRowHeights(true);
    list->header()->setResizeContentsPrecision(kMeasuredRows);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list, 1);

    // The drill of the practice run: the one missed more often comes first.
    auto* kinds = new QHBoxLayout;
    auto* lbldrill = new QLabel(QStringLiteral("れんしゅうの しかた："), this);
    lbldrill->setObjectName(QStringLiteral("lbldrill"));
    kinds->addWidget(lbldrill);
    auto* group = new QButtonGroup(this);
    auto make_option = [&](const char* name, const QString& caption) {
        auto* option = new platform::GraphicalButton(caption, this, QColor(0, 255, 255));
        option->setObjectName(QString::fromLatin1(name));
        option->setCheckable(true);
        // Push buttons in a dialog are auto-default, so a focused option would otherwise take
        // Enter from the practice button.
        option->setAutoDefault(false);
        option->setMinimumSize(kOptionSize);
        // A button group is exclusive unless told otherwise, so checking one option unchecks the
        // other and testing opkaki alone tells the drill.
        group->addButton(option);
        kinds->addWidget(option);
        return option;
    };
    opkaki = make_option("opkaki", QStringLiteral("かく"));
    QPushButton* opyomi = make_option("opyomi", QStringLiteral("よむ"));
    (yomi_missed > kaki_missed ? opyomi : opkaki)->setChecked(true);
    kinds->addStretch(1);
    layout->addLayout(kinds);

    auto* buttons = new QHBoxLayout;
    auto* cmdrensyu = new platform::GraphicalButton(QStringLiteral("にがてなかんじをれんしゅう"), this,
                                                   QColor(255, 255, 0));
    cmdrensyu->setObjectName(QStringLiteral("cmdrensyu"));
    cmdrensyu->setEnabled(!weak.isEmpty());
    cmdrensyu->setDefault(true);
    cmdrensyu->setMinimumHeight(kButtonHeight);
    cmdrensyu->setFont(platform::face(platform::kPGothic, 12, true));
    // Measured with the button's own bold font, so this must follow setFont.
    cmdrensyu->setMinimumWidth(QFontMetrics(cmdrensyu->font()).horizontalAdvance(cmdrensyu->text()) + 32);
    connect(cmdrensyu, &QPushButton::clicked, this, &frmnigate::cmdrensyu_click);
    auto* cmdtojiru = new platform::GraphicalButton(QStringLiteral("とじる"), this, QColor(0, 255, 0));
    cmdtojiru->setObjectName(QStringLiteral("cmdtojiru"));
    cmdtojiru->setAutoDefault(false);
    cmdtojiru->setMinimumSize(kOptionSize.width(), kButtonHeight);
    connect(cmdtojiru, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cmdrensyu);
    buttons->addStretch(1);
    buttons->addWidget(cmdtojiru);
    layout->addLayout(buttons);

    resize(560, 460);
}

void frmnigate::cmdrensyu_click()
{
    // Closes the dialog first, so that a directly connected receiver runs with it already hidden.
    accept();
    emit practice_chosen(opkaki->isChecked() ? data::DrillKind::Writing : data::DrillKind::Reading);
}
