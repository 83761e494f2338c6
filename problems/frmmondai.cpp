/*
 * Lets the user build a set of kanji problems one at a time in four text boxes. The set itself
 * lives in m_draft, while the boxes hold just the problem at edit_index; store_slot and show_slot
 * carry one problem between the two, and the draft's last marks the final slot in use. The
 * constructor builds the window from the table in controls, and buttons and menu items share the
 * same click handlers. Saving copies the draft and emits save_asked with the chosen path, leaving
 * the window disabled; the owner must then call saved, which enables it again and, on success,
 * starts an empty set.
 */
#include "problems/frmmondai.h"

#include "data/data_file.h"
#include "data/settings.h"
#include "platform/controls.h"
#include "platform/layout.h"
#include "platform/look.h"
#include "platform/services.h"
#include "platform/wording.h"
#include "widgets/input_method_guard.h"
#include "platform/graphical_button.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>

namespace {

// In twips. At 96 dpi a pixel is 15 twips, so the design area is 479 by 233 pixels.
constexpr int kDesignWidth = 7185;
constexpr int kDesignHeight = 3495;

// The boxes' length limits.
constexpr int kSentenceLimit = 10;
// QLineEdit counts UTF-16 units, so a character written as a surrogate pair uses up both places.
constexpr int kAnswerLimit = 2;
// One typed character gives at most one digit; longer numbers reach the boxes through set_box,
// from a stored problem.
constexpr int kNumberLimit = 1;

const QString kNoProblems = QStringLiteral("問題がありません。");
const QString kDeleteTitle = QStringLiteral("問題の削除");
const QString kSaveFailedTitle = QStringLiteral("保存できません");
const QString kTitle = QStringLiteral("問題を作る");

const QString kHelpText = QStringLiteral(
    "位置と文字数を入れると、その部分が\r"
    "赤く色が変わります。\r"
    "\r"
    "位置--漢字に変えたい部分が、前から何文字目か。\r"
    "　　　先頭なら１です。\r"
    "\r"
    "文字数--読み仮名の文字数です。\r"
    "　　　　「かわ」は、２です。");

// Text given by the program may be longer than what the user can type into the box (a set
// read from a file); the box then shows it whole rather than cutting it.
void set_box(QLineEdit* box, int limit, const QString& text)
{
    // The limit goes first because setText cuts to the limit in force. A 14-unit sentence in a box
    // limited to 10 raises the limit to 14; the next shorter text brings it back to 10.
    box->setMaxLength(std::max<int>(limit, static_cast<int>(text.size())));
    box->setText(text);
}

// The value of the number a box's text begins with, 0 when it begins with none: blanks are
// passed over, a sign may lead, and the digits may be half- or full-width.
qint16 box_number(const QString& text)
{
    // A sign counts only before the first digit and only once, and reading stops at the first
    // other character. Blanks are skipped between digits too: "1 2x" gives 12, "-３" gives -3, and
    // a lone "-" gives 0.
    qint32 value = 0;
    int sign = 1;
    bool started = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        if (!started && (c == u'-' || c == u'+')) {
            sign = c == u'-' ? -1 : 1;
            started = true;
            continue;
        }
        const int digit = c.digitValue();
        if (digit < 0)
            break;
        started = true;
        // Capping at every digit keeps the 32-bit product from overflowing however long the text
        // is. The cap is 32768, not 32767, so that "-32768" still comes out exactly; a positive
        // 32768 is brought down to 32767 by the clamp below.
        value = std::min<qint32>(value * 10 + digit, 32768);
    }
    return static_cast<qint16>(std::clamp<qint32>(sign * value, -32768, 32767));
}

// Takes the number as the user counts it, from 1, so callers add 1 to a slot index.
QString problem_number(int n)
{
    return QStringLiteral("第 %1 問").arg(n);
}

// The first character of `text` that the file cannot keep, for the message.
QString bad_character(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is tested and returned as one character; half of it would be neither a
        // valid text to test nor readable in the message.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, length);
        if (data::text_fault(one) != data::TextFault::None)
            return one;
        // The loop's own step adds the last unit, so a pair moves i on by two in all.
        i += length - 1;
    }
    return {};
}

// The result must come from a check of this same set, since its problem index is used directly on
// the list. Quotes and line breaks have wording of their own, as a line break could not be shown
// inside the message; any other fault names the character found by bad_character.
QString bad_text_message(const data::ProblemSet& set, const data::TextProblem& result)
{
    const data::Problem& problem = set.problems[result.problem];
    const QString& text = result.in_answer ? problem.answer : problem.sentence;
    const QString where = problem_number(result.problem + 1)
        + (result.in_answer ? QStringLiteral("の答え") : QStringLiteral("の問題"));
    QString what;
    switch (result.fault) {
    case data::TextFault::DoubleQuote:
        what = QStringLiteral("に「\"」が入っています。\r「\"」は保存できません。");
        break;
    case data::TextFault::LineBreak:
        what = QStringLiteral("に改行が入っています。\r改行は保存できません。");
        break;
    default:
        what = QStringLiteral("に保存できない文字「%1」が入っています。").arg(bad_character(text));
        break;
    }
    return where + what + QStringLiteral("\r\rなおしてから保存してください。");
}

} // namespace

void frmmondai::Draft::remove(int index)
{
    // The clamp keeps problems[i + 1] inside the array whatever last holds.
    const int end = std::clamp(last, 0, data::kProblemSlots - 1);
    if (index < 0 || index > end)
        return;
    // With last 3 and index 1, slot 1 takes slot 2 and slot 2 takes slot 3; slot 3 is then a
    // leftover copy and is emptied below. For index 3 the loop does not run and the slot is just
    // emptied.
    for (int i = index; i < end; ++i)
        problems[i] = problems[i + 1];
    problems[end] = {};
}

data::ProblemSet frmmondai::Draft::set() const
{
    // last is an index, so the count is one more: last 9 gives ten problems. The list is a copy,
    // and later changes to the draft do not reach it.
    return {QList<data::Problem>(problems.begin(), problems.begin() + std::clamp(last + 1, 0, data::kProblemSlots))};
}

frmmondai::frmmondai(const EditorFolders& folders, QWidget* parent)
    : QMainWindow(parent), m_folders(folders)
{
    setObjectName(QStringLiteral("frmmondai"));
    // The window deletes itself when closed, so it has to be created with new and its owner must
    // not use the pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    // A fixed dialog border with a close box only, kept out of the task bar; closing it
    // still ends the program when it is the last window.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_QuitOnClose, true);

    // The order matters: build_controls creates the central widget that is sized and laid out
    // below.
    build_controls();
    build_menus();
    centralWidget()->setFixedSize(platform::twips(kDesignWidth, kDesignHeight));
    platform::lay_out(centralWidget(), platform::kPixelsPerTwip, controls(), {.type_scale = 1});
    // Taken once the menu bar and the fixed central widget exist, as the hint covers both, and
    // before centring, which depends on the final size.
    setFixedSize(sizeHint());

    // Opening: centred, no set read, one empty problem.
    platform::place_centred(this);
    // The draft starts with last at 0, so one empty problem already counts. Label2 has no caption
    // and stays blank until show_size first runs.
    set_loaded = false;
    edit_index = 0;
    // Typing can start at once.
    Text1->setFocus();
}

// Places in twips; the type at its design size.
std::span<const platform::Control<frmmondai>> frmmondai::controls()
{
    using platform::Kind;
    using platform::keep;
    using platform::rgb;
    constexpr auto centred = Qt::AlignTop | Qt::AlignHCenter;
    constexpr auto left = Qt::AlignTop | Qt::AlignLeft;
    static const platform::Type text{nullptr, 12};
    static const platform::Type sentence{&platform::kMincho, 20.25f};
    // The four numbers of a place are width, height, left and top: cmdmodoru is 975 wide from 120,
    // so it ends at 1095, just before cmdtugi at 1200. Entries with keep are those used later
    // through members; Label3 to Label6 are looked up by name in build_controls, so their names
    // must match there.
    static const platform::Control<frmmondai> table[] = {
        {.name = "Label1", .place = {1815, 375, 240, 120}, .caption = u"第１問", .type = {nullptr, 14.25f},
         .align = centred, .keep = &keep<&frmmondai::Label1>},
        {.name = "Label2", .place = {2295, 495, 2160, 0}, .text = rgb(255, 0, 0), .type = text, .align = left,
         .keep = &keep<&frmmondai::Label2>},
        {.name = "cmdyomikomu", .kind = Kind::PlainButton, .place = {1335, 495, 5520, 0}, .caption = u"よみこむ",
         .tip = u"今まで作った問題をよみこみます。", .type = text, .clicked = &frmmondai::cmdyomikomu_click},
        // Each box is named by the label beside it, for a screen reader too.
        {.name = "Label3", .place = {6255, 375, 120, 840},
         .caption = u"問題（１０文字まで、漢字にするところはカタカナかひらがなで）", .type = text, .align = centred},
        {.name = "Text1", .kind = Kind::Box, .place = {6855, 735, 120, 1200}, .type = sentence,
         .keep = &keep<&frmmondai::Text1>},
        {.name = "Label4", .place = {2295, 375, 0, 2280}, .caption = u"答え（２文字まで）", .type = {nullptr, 14.25f},
         .align = centred},
        {.name = "Text2", .kind = Kind::Box, .place = {1335, 735, 2280, 2040}, .type = sentence,
         .keep = &keep<&frmmondai::Text2>},
        {.name = "Label5", .place = {855, 495, 3840, 2280}, .caption = u"位置", .type = text, .align = centred},
        {.name = "Text3", .kind = Kind::Box, .place = {495, 495, 4560, 2160}, .tip = u"答えが前から何文字めかを書く",
         .type = text, .keep = &keep<&frmmondai::Text3>},
        {.name = "Label6", .place = {855, 495, 5520, 2280}, .caption = u"文字数", .type = text, .align = left},
        {.name = "Text4", .kind = Kind::Box, .place = {495, 495, 6360, 2160}, .tip = u"答えの文字数を書く",
         .type = text, .keep = &keep<&frmmondai::Text4>},
        {.name = "cmdmodoru", .kind = Kind::Button, .place = {975, 495, 120, 2880}, .caption = u"もどる",
         .tip = u"前の問題にもどります。", .face = rgb(255, 255, 0), .type = text, .clicked = &frmmondai::cmdmodoru_click},
        {.name = "cmdtugi", .kind = Kind::Button, .place = {1575, 495, 1200, 2880}, .caption = u"次の問題",
         .tip = u"次の問題を作ります。", .face = rgb(255, 255, 0), .type = text, .clicked = &frmmondai::cmdtugi_click,
         .keep = &keep<&frmmondai::cmdtugi>},
        {.name = "cmdkesu", .kind = Kind::Button, .place = {1095, 495, 2880, 2880}, .caption = u"けす",
         .tip = u"問題をけします。", .face = rgb(255, 255, 0), .type = text, .clicked = &frmmondai::cmdkesu_click},
        {.name = "cmdhozon", .kind = Kind::Button, .place = {1095, 495, 4200, 2880}, .caption = u"保存する",
         .tip = u"作った問題を保存します。", .face = rgb(0, 255, 0), .type = text, .clicked = &frmmondai::cmdhozon_click},
        {.name = "cmdcancel", .kind = Kind::Button, .place = {975, 495, 5520, 2880}, .caption = u"表紙へ",
         .tip = u"前の画面にもどります。", .face = rgb(0, 255, 255), .type = text, .clicked = &frmmondai::back_to_title},
    };
    // The table is static, so the span stays valid after the return.
    return table;
}

void frmmondai::build_controls()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("area"));
    setCentralWidget(area);
    area->setFont(platform::face(platform::kPGothic));
    platform::build(*this, area, controls());
    for (QLabel* label : area->findChildren<QLabel*>())
        label->setWordWrap(true);
    // This has to follow the build, which fills the Text members and creates the labels looked up
    // here.
    const std::pair<const char*, QLineEdit*> buddies[] = {
        {"Label3", Text1}, {"Label4", Text2}, {"Label5", Text3}, {"Label6", Text4}};
    for (const auto& [label, box] : buddies)
        platform::control_as<QLabel>(area, label)->setBuddy(box);
    // These are the limits for typing; set_box applies the same ones again each time it fills a
    // box.
    const std::pair<QLineEdit*, int> limits[] = {
        {Text1, kSentenceLimit}, {Text2, kAnswerLimit}, {Text3, kNumberLimit}, {Text4, kNumberLimit}};
    for (const auto& [box, limit] : limits) {
        box->setMaxLength(limit);
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // In a window that is not a QDialog this does not make Enter press the button; keyPressEvent
    // does that.
    cmdtugi->setDefault(true);
    // Moving between the boxes while the input method composes keeps its text in the box it
    // was typed into, once.
    auto* input_method = new widgets::InputMethodGuard(this);
    for (QLineEdit* box : {Text1, Text2, Text3, Text4})
        input_method->watch(box);
}

void frmmondai::build_menus()
{
    using platform::add_menu_item;
    QMenu* file = menuBar()->addMenu(QStringLiteral("えらぶ"));
    file->setObjectName(QStringLiteral("mnufile"));
    add_menu_item(file, "mnuyomikomu", QStringLiteral("よみこむ"), this, &frmmondai::cmdyomikomu_click);
    file->addSeparator();
    add_menu_item(file, "mnuhajimekara", QStringLiteral("はじめから"), this,
                  &frmmondai::mnuhajimekara_click);
    file->addSeparator();
    add_menu_item(file, "mnuhozon", QStringLiteral("保存する"), this, &frmmondai::cmdhozon_click);
    file->addSeparator();
    // back_to_title is a signal, so the item passes the request straight to the owner; the window
    // does not close itself here.
    add_menu_item(file, "mnucancel", QStringLiteral("表紙へ"), this, &frmmondai::back_to_title);
    file->addSeparator();
    add_menu_item(file, "mnuend", QStringLiteral("おわりにする"), this, [] { platform::end_program(); });

    QMenu* problem = menuBar()->addMenu(QStringLiteral("問題"));
    problem->setObjectName(QStringLiteral("mnumondai"));
    add_menu_item(problem, "mnutugi", QStringLiteral("次の問題"), this, &frmmondai::cmdtugi_click);
    add_menu_item(problem, "mnumodoru", QStringLiteral("もどる"), this, &frmmondai::cmdmodoru_click);
    problem->addSeparator();
    add_menu_item(problem, "mnukesu", QStringLiteral("けす"), this, &frmmondai::cmdkesu_click);

    QAction* mnusetumei = menuBar()->addAction(QStringLiteral("位置と文字数について"));
    mnusetumei->setObjectName(QStringLiteral("mnusetumei"));
    connect(mnusetumei, &QAction::triggered, this, &frmmondai::mnusetumei_click);
}

void frmmondai::keyPressEvent(QKeyEvent* event)
{
    // Return is the main key and Enter the one on the keypad; both count.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // The cast gives null when a box or nothing has the focus, and cmdtugi is then pressed. click
    // does nothing on a disabled button, so Enter has no effect while a save is awaited.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    (focused && focused->isEnabled() ? focused : cmdtugi)->click();
}

void frmmondai::store_slot(int i)
{
    // An empty number box is stored as 0, and show_slot will show it as "0".
    m_draft.problems[i] = {Text1->text(), Text2->text(), box_number(Text3->text()), box_number(Text4->text())};
}

void frmmondai::show_slot(int i)
{
    const data::Problem& problem = m_draft.problems[i];
    set_box(Text1, kSentenceLimit, problem.sentence);
    set_box(Text2, kAnswerLimit, problem.answer);
    set_box(Text3, kNumberLimit, QString::number(problem.pos));
    set_box(Text4, kNumberLimit, QString::number(problem.len));
}

void frmmondai::show_number()
{
    Label1->setText(problem_number(edit_index + 1));
}

void frmmondai::show_size()
{
    Label2->setText(QStringLiteral("全部で %1 問です。").arg(m_draft.last + 1));
}

// Empties every slot of the set.
void frmmondai::clear_set()
{
    // Only the slots are emptied; last and edit_index are for the caller to reset.
    m_draft.clear_slots();
}

// Besides emptying the boxes, this restores the typing limits that a longer text may have raised.
void frmmondai::clear_boxes()
{
    set_box(Text1, kSentenceLimit, QString());
    set_box(Text2, kAnswerLimit, QString());
    set_box(Text3, kNumberLimit, QString());
    set_box(Text4, kNumberLimit, QString());
}

void frmmondai::cmdtugi_click()
{
    // The tenth problem is the last: it is stored when the set is saved.
    if (edit_index >= data::kProblemSlots - 1) {
        Label1->setText(QStringLiteral("第10問"));
        return;
    }
    // Stored before the index moves on, or the typed problem would land in the next slot.
    store_slot(edit_index);
    ++edit_index;
    const data::Problem& next = m_draft.problems[edit_index];
    set_box(Text1, kSentenceLimit, next.sentence);
    set_box(Text2, kAnswerLimit, next.answer);
    // Only a set read from a file shows its numbers when stepping forward.
    if (set_loaded) {
        set_box(Text3, kNumberLimit, QString::number(next.pos));
        set_box(Text4, kNumberLimit, QString::number(next.len));
    } else {
        set_box(Text3, kNumberLimit, QString());
        set_box(Text4, kNumberLimit, QString());
    }
    show_number();
    // The set grows only when stepping past its end: from slot 4 with last 4, last becomes 5 and
    // six problems are counted. Stepping from 1 to 2 with last 5 leaves it at 5.
    if (edit_index >= m_draft.last)
        m_draft.last = edit_index;
    show_size();
    Text1->setFocus();
}

void frmmondai::cmdmodoru_click()
{
    // Going back leaves last alone, so the later problems stay in the set and the count needs no
    // refresh.
    if (edit_index == 0)
        return;
    --edit_index;
    show_slot(edit_index);
    show_number();
}

void frmmondai::cmdkesu_click()
{
    if (edit_index == m_draft.last)
        platform::message_box(this, QStringLiteral("この問題が最後です。"), kDeleteTitle);
    if (!platform::ask_before_deleting(this, QStringLiteral("この問題を消していいですか。もどすことはできません。"),
                                       kDeleteTitle))
        return;
    // remove takes last as the end of the set, so last is lowered only afterwards.
    m_draft.remove(edit_index);
    // last does not go below 0; an emptied set is told by the label instead.
    if (m_draft.last == 0) {
        Label2->setText(kNoProblems);
        return;
    }
    --m_draft.last;
    // The problem before the deleted one is shown. Deleting slot 3 of 0 to 3 leaves last 2 and
    // shows slot 2; deleting slot 0 stays there and shows the problem that moved up into it.
    if (edit_index > 0)
        --edit_index;
    show_slot(edit_index);
    show_number();
    show_size();
}

void frmmondai::mnuhajimekara_click()
{
    edit_index = 0;
    m_draft.last = 0;
    clear_boxes();
    show_number();
    show_size();
    // Without this the old problems would reappear, as cmdtugi_click shows whatever the next slot
    // holds.
    clear_set();
    Text1->setFocus();
}

void frmmondai::cmdyomikomu_click()
{
    // Set before the dialog opens, so it holds even when no file is chosen, and it is not reset
    // while the window lives.
    m_opened_in_own_folder = true;
    const QString path = platform::services().open_file_dialog(
        this, m_folders.own_sets_folder, QStringLiteral("漢字問題３年|*.ka3|漢字問題ファイル|*.kam"));
    // A file that cannot be read leaves the set being made as it was.
    const auto read = path.isEmpty() ? std::nullopt : data::read_problem_set(path);
    if (!read) {
        set_loaded = false;
        platform::message_box(this, platform::kLoadErrorText, platform::kLoadErrorTitle);
        return;
    }
    // Emptied first because the copy fills only as many slots as the file has problems.
    m_draft = {};
    std::copy(read->problems.begin(), read->problems.end(), m_draft.problems.begin());
    // Ten problems give last 9, which is what full asks for. The set read must hold at least one
    // problem and no more than kProblemSlots, as the copy and last rely on it.
    m_draft.last = int(read->problems.size()) - 1;
    set_loaded = true;
    show_slot(0);
    edit_index = 0;
    Label1->setText(QStringLiteral("第1問"));
    show_size();
}

void frmmondai::cmdhozon_click()
{
    // full looks at how far the set reaches, not at what the slots contain.
    if (!m_draft.full()) {
        platform::message_box(this, QStringLiteral("問題は１０問必ず作成してください。"),
                              QStringLiteral("問題数がたりません。"));
        return;
    }
    // The problem on screen exists only in the boxes until now; for the tenth this is the one
    // place that stores it. It must come before the copy is taken.
    store_slot(edit_index);
    const data::ProblemSet set = m_draft.set();
    // A text the file cannot keep would read back differently: nothing is written.
    if (const auto bad = data::find_text_problem(set.problems)) {
        platform::message_box(this, bad_text_message(set, *bad), kSaveFailedTitle);
        return;
    }
    // The dialog starts in the problem folder, or in the folder of the family's own sets
    // once the open dialog has been there, or when the problem folder cannot be listed.
    const QString& stored = m_folders.mondai_folder;
    // The token stands in place of a folder and cannot be opened as a path, so it is replaced
    // before the check below.
    QString folder = stored == QLatin1String(data::kAppPathToken) ? m_folders.own_sets_folder : stored;
    if (m_opened_in_own_folder || !data::folder_usable(folder))
        folder = m_folders.own_sets_folder;
    const QString path = platform::services().save_file_dialog(
        this, folder, QStringLiteral("漢字問題３年|*.ka3"), QStringLiteral("ka3"));
    // When the dialog is cancelled the window stays usable, with the problem on screen already
    // stored in the draft.
    if (path.isEmpty())
        return;
    // Disabled before the signal, because a directly connected owner may call saved before emit
    // returns; disabling afterwards would then lock the window for good. It also keeps the draft
    // unchanged until the answer comes.
    centralWidget()->setEnabled(false);
    menuBar()->setEnabled(false);
    emit save_asked(path, set);
}

void frmmondai::saved(const data::Outcome& outcome)
{
    // Done for either outcome, and first, as setFocus below has no effect on a disabled box.
    centralWidget()->setEnabled(true);
    menuBar()->setEnabled(true);
    // On failure the draft, the boxes and edit_index are kept, so the user can try to save again.
    if (!outcome.done) {
        platform::show_messages(this, platform::told(outcome), kSaveFailedTitle);
        return;
    }
    // A new, empty set.
    m_draft.last = 0;
    edit_index = 0;
    clear_set();
    clear_boxes();
    show_number();
    // Blank rather than show_size, which would count the one empty problem.
    Label2->clear();
    Text1->setFocus();
}

void frmmondai::mnusetumei_click()
{
    platform::message_box(this, kHelpText, QStringLiteral("読んでね"));
}
