/*
 * Lets the user pick a font family, bold and italic, with a sample that follows each change. The
 * constructor finds the family that the initial name is really drawn with and selects it in the
 * list; choice() turns that family back into the initial name. The current selection is held by
 * the widgets alone, so choice() and show_sample() both read it from them.
 */
#include "platform/font_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace platform {

FontDialog::FontDialog(const FontChoice& initial, QWidget* parent)
    : QDialog(parent), m_initial(initial), m_drawn_with(QFontInfo(QFont(initial.name)).family())
{
    setObjectName(QStringLiteral("font_dialog"));
    setWindowTitle(QStringLiteral("フォントの変更"));

    m_families = new QListWidget(this);
    m_families->setObjectName(QStringLiteral("families"));
    m_families->addItems(QFontDatabase::families());
    // The family may be absent from the list. Then no row is selected here, and until one becomes
    // current, choice() and show_sample() fall back on m_drawn_with.
    const QList<QListWidgetItem*> start = m_families->findItems(m_drawn_with, Qt::MatchExactly);
    if (!start.isEmpty())
        m_families->setCurrentItem(start.first());
    m_bold = new QCheckBox(QStringLiteral("太字"), this);
    m_bold->setObjectName(QStringLiteral("bold"));
    m_bold->setChecked(initial.bold);
    m_italic = new QCheckBox(QStringLiteral("斜体"), this);
    m_italic->setObjectName(QStringLiteral("italic"));
    m_italic->setChecked(initial.italic);
    m_sample = new QLabel(QStringLiteral("みずうみ　湖"), this);
    m_sample->setObjectName(QStringLiteral("sample"));
    m_sample->setMinimumHeight(64);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* styles = new QHBoxLayout;
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    styles->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_families, 1);
    layout->addLayout(styles);
    layout->addWidget(m_sample);
    layout->addWidget(buttons);
    resize(360, 420);

    // Connected after the initial values are set: show_sample() needs both check boxes and the
    // sample label, which did not exist when the first values went in. The one call below draws
    // the starting sample.
    connect(m_families, &QListWidget::currentRowChanged, this, &FontDialog::show_sample);
    connect(m_bold, &QCheckBox::toggled, this, &FontDialog::show_sample);
    connect(m_italic, &QCheckBox::toggled, this, &FontDialog::show_sample);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    show_sample();
    if (QListWidgetItem* item = m_families->currentItem())
        m_families->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

// If the initial name A is drawn with family B, leaving B selected, or coming back to it, returns
// A, while selecting C returns C.
FontChoice FontDialog::choice() const
{
    const QListWidgetItem* item = m_families->currentItem();
    const QString family = item ? item->text() : m_drawn_with;
    // The face the stored name is drawn with is that name: keep it, so that a Windows face
    // name stays what the settings file holds.
    const QString name = family == m_drawn_with ? m_initial.name : family;
    return {name, m_bold->isChecked(), m_italic->isChecked()};
}

void FontDialog::show_sample()
{
    const QListWidgetItem* item = m_families->currentItem();
    // The 24 points serve the sample alone; the choice returned carries no size.
    QFont font(item ? item->text() : m_drawn_with, 24);
    font.setBold(m_bold->isChecked());
    font.setItalic(m_italic->isChecked());
    m_sample->setFont(font);
}

} // namespace platform
