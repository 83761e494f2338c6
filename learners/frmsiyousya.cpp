/*
 * Builds the window in which a learner is chosen, added or deleted, and hands the choice back as
 * it closes. The option buttons set m_learner_mode, and Command2_click acts on it: everyone
 * together or a listed learner closes the window at once, while a new name goes out as a signal
 * and the window stays open until added() is called. Deleting works the same way through
 * deleted(). Between question and answer set_busy keeps the controls and the menu disabled. The
 * visible list is changed from the names in the answers, never ahead of them.
 */
#include "learners/frmsiyousya.h"

#include "data/cp932.h"
#include "platform/layout.h"
#include "platform/look.h"
#include "platform/services.h"
#include "platform/wording.h"
#include "platform/graphical_button.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kWidthTwips = 6840;
constexpr int kHeightTwips = 3690;

const QString kRefusedTitle = QStringLiteral("名前を変える。");
const QString kTitle = QStringLiteral("学習者を決めよう");

} // namespace

// The order matters: build_menus hangs its bar on the layout that build_controls installs, and
// selecting an option touches both the widgets and the menu actions, so both must exist before it.
frmsiyousya::frmsiyousya(const QStringList& names, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsiyousya"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(192, 255, 255));
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(platform::twips(kWidthTwips, kHeightTwips));

    build_controls();
    build_menus();
    platform::lay_out(platform::control(this, "area"), platform::kPixelsPerTwip, controls(), {.type_scale = 1});

    // Opening: centred, the list as it was read; everyone together, or the first learner
    // chosen when there are learners.
    platform::place_centred(this);
    // Filled before an option is selected, because Option2_click looks at the row count to decide
    // whether to show the list.
    List1->addItems(names);
    select_option(Option1);
    m_learner_mode = 0;
    if (!names.isEmpty()) {
        select_option(Option2);
        m_learner_mode = 1;
        select_name(0);
    } else {
        // With no learners there is nothing to choose or delete. show_names brings these three
        // back as soon as an answer holds a name.
        Option2->hide();
        mnuallclear->setEnabled(false);
        cmddel->hide();
    }
}

// Places in twips: width, height, left, top; the type at its design size.
std::span<const platform::Control<frmsiyousya>> frmsiyousya::controls()
{
    using platform::Kind;
    using platform::rgb;
    using platform::keep;
    static const platform::Type option{&platform::kMincho, 12};
    static const platform::Type entry{&platform::kMincho, 15.75f};
    // Static, because the returned span only points at the table. Each keep entry names the member
    // that receives the built widget.
    static const platform::Control<frmsiyousya> table[] = {
        {.name = "Option1", .kind = Kind::Option, .place = {2055, 495, 240, 120}, .caption = u"みんなで学習する",
         .tip = u"いろいろな人が自由にするとき", .face = rgb(0, 255, 255), .type = option, .keep = &keep<&frmsiyousya::Option1>},
        {.name = "Option2", .kind = Kind::Option, .place = {2055, 495, 2400, 120}, .caption = u"学習者をえらぶ",
         .tip = u"自分だけの学習の記録をつけるとき", .face = rgb(0, 255, 255), .type = option, .keep = &keep<&frmsiyousya::Option2>},
        {.name = "Option3", .kind = Kind::Option, .place = {2055, 495, 4560, 120}, .caption = u"新しい学習者",
         .tip = u"学習者が新しくなるとき", .face = rgb(0, 255, 255), .type = option, .keep = &keep<&frmsiyousya::Option3>},
        {.name = "Text1", .kind = Kind::Box, .place = {3255, 495, 240, 720}, .accessible = u"新しい学習者の名前",
         .type = entry, .keep = &keep<&frmsiyousya::Text1>},
        {.name = "cmddel", .kind = Kind::Button, .place = {2055, 495, 4560, 720}, .caption = u"学習者を消す",
         .tip = u"学習者を消します。", .face = rgb(255, 0, 255), .type = option, .clicked = &frmsiyousya::cmddel_click,
         .keep = &keep<&frmsiyousya::cmddel>},
        {.name = "List1", .kind = Kind::Made, .place = {2535, 1950, 480, 1320}, .accessible = u"学習者", .type = entry,
         .keep = &keep<&frmsiyousya::List1>, .make = [](QWidget* parent) -> QWidget* { return new QListWidget(parent); }},
        {.name = "Command2", .kind = Kind::Button, .place = {2295, 1575, 3960, 1560}, .caption = u"決定",
         .tip = u"学習を始めます。", .face = rgb(0, 255, 0), .type = {&platform::kMincho, 20.25f, true},
         .clicked = &frmsiyousya::Command2_click, .keep = &keep<&frmsiyousya::Command2>},
        // Says that a change waits for another copy of the program.
        {.name = "lblmatu", .place = {6360, 330, 240, 3330}, .text = rgb(0, 0, 160), .type = {&platform::kPGothic, 9},
         .keep = &keep<&frmsiyousya::lblmatu>},
    };
    return table;
}

void frmsiyousya::build_controls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("area"));
    layout->addWidget(area);
    // Fills the member pointers through the table's keep entries; until then they are null, so all
    // the wiring below must follow it.
    platform::build(*this, area, controls());

    auto* options = new QButtonGroup(this);
    for (QPushButton* option : {Option1, Option2, Option3}) {
        options->addButton(option);
        // Uses clicked, which setChecked does not emit, so the setChecked in select_option cannot
        // lead back here.
        connect(option, &QPushButton::clicked, this, [this, option] { select_option(option); });
    }
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in Text1 could then
    // press one of them.
    for (QPushButton* button : {Option1, Option2, Option3, cmddel, Command2})
        button->setAutoDefault(false);
    Text1->hide();
    connect(Text1, &QLineEdit::textChanged, this, &frmsiyousya::Text1_change);
    List1->hide();
    // The row is -1 when no item is current; List1_click would then enable deleting with nothing
    // to delete.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            List1_click();
    });
    // A click on the row that is already current changes no row, so currentRowChanged stays silent
    // and this connection catches it. On another row both run, with the same result.
    connect(List1, &QListWidget::itemClicked, this, &frmsiyousya::List1_click);
}

void frmsiyousya::build_menus()
{
    using platform::add_menu_item;
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menubar"));
    // The cast relies on build_controls having made the window's layout a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->setMenuBar(bar);
    QMenu* menu = bar->addMenu(QStringLiteral("えらぶ"));
    menu->setObjectName(QStringLiteral("mnuerabu"));
    mnuallclear = add_menu_item(menu, "mnuallclear", QStringLiteral("学習者をすべて消す"), this,
                                &frmsiyousya::mnuallclear_click);
    menu->addSeparator();
    // Shares the handler of Command2. Option3_click disables the button but not this item, so the
    // handler itself has to cope with an empty name.
    mnugakusyu = add_menu_item(menu, "mnugakusyu", QStringLiteral("学習をする"), this,
                               &frmsiyousya::Command2_click);
    menu->addSeparator();
    add_menu_item(menu, "mnuend", QStringLiteral("おわり"), this, [] { platform::end_program(); });
}

// Selecting an option, by the user or from code, runs its click handler.
void frmsiyousya::select_option(QPushButton* option)
{
    // Checking from code emits no clicked signal, hence the explicit call of the handler below.
    option->setChecked(true);
    if (option == Option1)
        Option1_click();
    else if (option == Option2)
        Option2_click();
    else
        Option3_click();
}

void frmsiyousya::select_name(int row)
{
    {
        // Keeps currentRowChanged quiet, so that List1_click runs exactly once, even if the row
        // was already current.
        const QSignalBlocker blocker(List1);
        List1->setCurrentRow(row);
    }
    List1_click();
}

// The list as it is on disk; names that another copy of the program added can be chosen
// and deleted even when the window opened on an empty list.
void frmsiyousya::show_names(const QStringList& names)
{
    {
        // Adding, taking or clearing rows can move the current row, which would otherwise run
        // List1_click halfway through the update.
        const QSignalBlocker blocker(List1);
        QStringList shown;
        shown.reserve(List1->count());
        for (int row = 0; row < List1->count(); ++row)
            shown << List1->item(row)->text();
        // One name more or one fewer changes one row: a long list is not rebuilt, which a
        // screen reader would be told of row by row.
        qsizetype same = 0;
        // Counts the leading rows that agree. With A, B, C shown and A, C as the new names, same
        // is 1; the rest after the skipped row, C, matches, so only row 1 is removed.
        while (same < names.size() && same < shown.size() && names[same] == shown[same])
            ++same;
        // Only a name added at the end takes this path; one inserted further up leads to the
        // rebuild.
        if (names.size() == shown.size() + 1 && same == shown.size()) {
            List1->addItem(names.back());
        } else if (names.size() + 1 == shown.size() && names.sliced(same) == shown.sliced(same + 1)) {
            // takeItem hands the item over to the caller, so it must be deleted here.
            delete List1->takeItem(int(same));
        } else if (names != shown) {
            List1->clear();
            List1->addItems(names);
        }
    }
    if (names.isEmpty())
        return;
    Option2->show();
    cmddel->show();
    mnuallclear->setEnabled(true);
}

void frmsiyousya::Option1_click()
{
    Command2->setEnabled(true);
    cmddel->setEnabled(false);
    m_learner_mode = 0;
    // Closing the window in this mode must hand back everyone together.
    m_learner.reset();
    Text1->hide();
    List1->hide();
}

void frmsiyousya::Option2_click()
{
    // Coming back to this option starts again at the first learner; select_name also enables
    // cmddel through List1_click.
    if (List1->count() > 0) {
        List1->show();
        select_name(0);
        Command2->setEnabled(true);
    }
    m_learner_mode = 1;
    Text1->hide();
}

void frmsiyousya::Option3_click()
{
    // Stays disabled until Text1 changes.
    Command2->setEnabled(false);
    cmddel->setEnabled(false);
    Text1->show();
    Text1->setFocus();
    m_learner_mode = 2;
}

// Runs on every change of the text, clearing included, so code that empties the box must disable
// Command2 afterwards.
void frmsiyousya::Text1_change()
{
    Command2->setEnabled(true);
    mnugakusyu->setEnabled(true);
}

void frmsiyousya::List1_click()
{
    Command2->setEnabled(true);
    mnugakusyu->setEnabled(true);
    cmddel->setEnabled(true);
}

void frmsiyousya::refuse_name(const QString& name, const data::NameProblem& problem)
{
    platform::message_box(this,
                          QStringLiteral("「") + name + QStringLiteral("」という名前は使えません。\r")
                              + platform::name_fault_text(problem),
                          kRefusedTitle);
}

// Disables the contents but not the window itself, which can still be closed during the wait.
// Ending the wait also removes the line set by waiting().
void frmsiyousya::set_busy(bool busy)
{
    platform::control(this, "area")->setEnabled(!busy);
    if (auto* bar = findChild<QMenuBar*>())
        bar->setEnabled(!busy);
    if (!busy)
        lblmatu->clear();
}

void frmsiyousya::waiting()
{
    lblmatu->setText(platform::kRecordingLine);
}

void frmsiyousya::Command2_click()
{
    if (m_learner_mode == 0) {
        m_learner.reset();
        accept();
        return;
    }
    if (m_learner_mode == 1) {
        const QListWidgetItem* item = List1->currentItem();
        const QString name = item ? item->text() : QString();
        // Also reached when no row is current; the window then stays open.
        if (name.isEmpty())
            return;
        // A list copied from elsewhere may hold a name that would reach outside the folder.
        if (const auto problem = data::learner_name_fault(name)) {
            refuse_name(name, *problem);
            return;
        }
        m_learner = name;
        accept();
        return;
    }

    // A new learner, in the form the files will hold the name in.
    const QString name = data::file_form(Text1->text());
    if (name.isEmpty())
        return;
    if (const auto problem = data::learner_name_fault(name)) {
        refuse_name(name, *problem);
        Text1->selectAll();
        Text1->setFocus();
        return;
    }
    // Kept for added(), which takes the name from here. It and the busy state are set before the
    // signal, since a directly connected owner may answer before emit returns.
    m_adding = name;
    set_busy(true);
    emit add_asked(name);
}

void frmsiyousya::added(const data::LearnerOutcome& outcome)
{
    // Comes first because a disabled Text1 would not accept the focus given to it below.
    set_busy(false);
    platform::show_messages(this, platform::told(outcome), kTitle);
    switch (outcome.kind) {
    case data::LearnerOutcome::Kind::Done:
        show_names(outcome.names);
        m_learner = m_adding;
        accept();
        return;
    case data::LearnerOutcome::Kind::Duplicate:
        // The name may have come from another copy of the program, so the list is brought up to
        // date too.
        show_names(outcome.names);
        platform::message_box(this, QStringLiteral("同じ名前はだめです。"), kRefusedTitle);
        Text1->clear();
        Text1->setFocus();
        // Must follow clear(), whose textChanged signal enables the button through Text1_change.
        Command2->setEnabled(false);
        m_learner.reset();
        return;
    case data::LearnerOutcome::Kind::Refused:
    case data::LearnerOutcome::Kind::Failed:
        // The typed text stays in the box for another attempt.
        return;
    }
}

void frmsiyousya::cmddel_click()
{
    const int row = List1->currentRow();
    if (row < 0)
        return;
    if (!platform::ask_before_deleting(this, QStringLiteral("消していいですか。"), QStringLiteral("学習者の削除")))
        return;
    set_busy(true);
    // The row stays until deleted() brings the new list.
    emit delete_asked(List1->item(row)->text());
}

void frmsiyousya::mnuallclear_click()
{
    if (!platform::ask_before_deleting(this, QStringLiteral("消していいですか。"),
                                       QStringLiteral("学習者をすべて削除")))
        return;
    set_busy(true);
    emit delete_all_asked();
}

void frmsiyousya::deleted(const data::LearnerOutcome& outcome)
{
    set_busy(false);
    platform::show_messages(this, platform::told(outcome), kTitle);
    if (outcome.kind != data::LearnerOutcome::Kind::Done)
        return;
    show_names(outcome.names);
    // Comes after show_names, which enables this item whenever names remain.
    if (outcome.change == data::Change::DeleteAllLearners)
        mnuallclear->setEnabled(false);
    // Selects the last row: with three learners and one deleted, row 1 of the remaining two.
    if (List1->count() > 0)
        select_name(List1->count() - 1);
    after_deleting();
}

// Selecting Option1 resets the mode and the learner, and moves the check mark off Option2 before
// that button disappears.
void frmsiyousya::after_deleting()
{
    if (List1->count() > 0)
        return;
    List1->hide();
    select_option(Option1);
    Option2->hide();
}

// However the window closes, it hands back the learner chosen: without a name, everyone.
void frmsiyousya::done(int result)
{
    // accept(), reject() and the title bar's close button all arrive here. m_learner is given a
    // name only just before accept(), so closing without deciding hands back everyone.
    emit chosen(m_learner);
    QDialog::done(result);
}
