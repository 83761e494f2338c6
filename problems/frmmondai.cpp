#include "problems/frmmondai.h"

#include "core/app_state.h"
#include "core/button_look.h"
#include "core/folders.h"
#include "core/layout.h"
#include "core/text_record.h"
#include "core/windows.h"
#include "platform/platform.h"
#include "problems/problem_file.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kDesignWidth = 7185;
constexpr int kDesignHeight = 3495;

constexpr core::LayoutRow kLayout[] = {
    {"Label1", 1815, 375, 240, 120},
    {"Label2", 2295, 495, 2160, 0},
    {"cmdyomikomu", 1335, 495, 5520, 0},
    {"Label3", 6255, 375, 120, 840},
    {"Text1", 6855, 735, 120, 1200},
    {"Label4", 2295, 375, 0, 2280},
    {"Text2", 1335, 735, 2280, 2040},
    {"Label5", 855, 495, 3840, 2280},
    {"Text3", 495, 495, 4560, 2160},
    {"Label6", 855, 495, 5520, 2280},
    {"Text4", 495, 495, 6360, 2160},
    {"cmdmodoru", 975, 495, 120, 2880},
    {"cmdtugi", 1575, 495, 1200, 2880},
    {"cmdkesu", 1095, 495, 2880, 2880},
    {"cmdhozon", 1095, 495, 4200, 2880},
    {"cmdcancel", 975, 495, 5520, 2880},
};

constexpr core::FontSizeRow kFontSizes[] = {
    {"Label1", 14.25f}, {"Label2", 12},    {"cmdyomikomu", 12}, {"Label3", 12},
    {"Text1", 20.25f},  {"Label4", 14.25f}, {"Text2", 20.25f},  {"Label5", 12},
    {"Text3", 12},      {"Label6", 12},    {"Text4", 12},       {"cmdmodoru", 12},
    {"cmdtugi", 12},    {"cmdkesu", 12},   {"cmdhozon", 12},    {"cmdcancel", 12},
};

// The boxes' length limits.
constexpr int kSentenceLimit = 10;
constexpr int kAnswerLimit = 2;
constexpr int kNumberLimit = 1;

const QString kNoProblems = QStringLiteral("問題がありません。");
const QString kDeleteTitle = QStringLiteral("問題の削除");
const QString kSaveFailedTitle = QStringLiteral("保存できません");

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
    box->setMaxLength(std::max<int>(limit, static_cast<int>(text.size())));
    box->setText(text);
}

// The value of the number a box's text begins with, 0 when it begins with none: blanks are
// passed over, a sign may lead, and the digits may be half- or full-width.
qint16 box_number(const QString& text)
{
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
        value = std::min<qint32>(value * 10 + digit, 32768);
    }
    return static_cast<qint16>(std::clamp<qint32>(sign * value, -32768, 32767));
}

QString problem_number(int n)
{
    return QStringLiteral("第 %1 問").arg(n);
}

// The first character of `text` that the file cannot keep, for the message.
QString bad_character(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, length);
        if (core::text_fault(one) != core::TextFault::None)
            return one;
        i += length - 1;
    }
    return {};
}

QString bad_text_message(const problems::SaveResult& result)
{
    const core::AppState& s = core::app_state();
    const QString& text = result.in_answer ? s.mondai_kanji[result.problem]
                                           : s.mondai_text[result.problem];
    const QString where = problem_number(result.problem + 1)
        + (result.in_answer ? QStringLiteral("の答え") : QStringLiteral("の問題"));
    QString what;
    switch (result.fault) {
    case core::TextFault::DoubleQuote:
        what = QStringLiteral("に「\"」が入っています。\r「\"」は保存できません。");
        break;
    case core::TextFault::LineBreak:
        what = QStringLiteral("に改行が入っています。\r改行は保存できません。");
        break;
    default:
        what = QStringLiteral("に保存できない文字「%1」が入っています。").arg(bad_character(text));
        break;
    }
    return where + what + QStringLiteral("\r\rなおしてから保存してください。");
}

} // namespace

frmmondai::frmmondai(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmmondai"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("問題を作る"));
    // A fixed dialog border with a close box only, kept out of the task bar; closing it
    // still ends the program when it is the last window.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_QuitOnClose, true);

    build_controls();
    build_menus();
    centralWidget()->setFixedSize(core::placed(core::kPixelsPerTwip, kDesignWidth),
                                  core::placed(core::kPixelsPerTwip, kDesignHeight));
    core::apply_layout(centralWidget(), core::kPixelsPerTwip, kLayout);
    core::apply_font_sizes(centralWidget(), 1.0f, kFontSizes);
    setFixedSize(sizeHint());

    // Opening: centred, no set read, one empty problem.
    core::place_centred(this);
    set_loaded = false;
    core::AppState& s = core::app_state();
    s.mondai_last = 0;
    edit_index = 0;
    s.mondai_pos.fill(0);
    s.mondai_len.fill(0);
    // Typing can start at once.
    Text1->setFocus();
}

void frmmondai::build_controls()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("area"));
    setCentralWidget(area);
    area->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック")));
    const QFont mincho(QStringLiteral("ＭＳ 明朝"));

    auto make_label = [area](const char* name, const QString& caption, bool centred) {
        auto* label = new QLabel(caption, area);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignTop | (centred ? Qt::AlignHCenter : Qt::AlignLeft));
        label->setWordWrap(true);
        return label;
    };
    auto make_box = [area](const char* name, int limit, const QString& tip) {
        auto* box = new QLineEdit(area);
        box->setObjectName(QString::fromLatin1(name));
        box->setMaxLength(limit);
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        box->setToolTip(tip);
        return box;
    };
    auto make_button = [area](const char* name, const QString& caption, const QString& tip,
                              QColor face) {
        auto* button = new QPushButton(caption, area);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        if (face.isValid())
            button->setStyleSheet(core::graphical_button_style(face));
        return button;
    };

    Label1 = make_label("Label1", QStringLiteral("第１問"), true);
    Label2 = make_label("Label2", QString(), false);
    QPalette red = Label2->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label2->setPalette(red);
    cmdyomikomu = make_button("cmdyomikomu", QStringLiteral("よみこむ"),
                              QStringLiteral("今まで作った問題をよみこみます。"), QColor());
    Label3 = make_label("Label3",
                        QStringLiteral("問題（１０文字まで、漢字にするところはカタカナかひらがなで）"),
                        true);
    Text1 = make_box("Text1", kSentenceLimit, QString());
    Text1->setFont(mincho);
    Label4 = make_label("Label4", QStringLiteral("答え（２文字まで）"), true);
    Text2 = make_box("Text2", kAnswerLimit, QString());
    Text2->setFont(mincho);
    Label5 = make_label("Label5", QStringLiteral("位置"), true);
    Text3 = make_box("Text3", kNumberLimit, QStringLiteral("答えが前から何文字めかを書く"));
    Label6 = make_label("Label6", QStringLiteral("文字数"), false);
    Text4 = make_box("Text4", kNumberLimit, QStringLiteral("答えの文字数を書く"));
    cmdmodoru = make_button("cmdmodoru", QStringLiteral("もどる"),
                            QStringLiteral("前の問題にもどります。"), QColor(255, 255, 0));
    cmdtugi = make_button("cmdtugi", QStringLiteral("次の問題"),
                          QStringLiteral("次の問題を作ります。"), QColor(255, 255, 0));
    cmdtugi->setDefault(true);
    cmdkesu = make_button("cmdkesu", QStringLiteral("けす"), QStringLiteral("問題をけします。"),
                          QColor(255, 255, 0));
    cmdhozon = make_button("cmdhozon", QStringLiteral("保存する"),
                           QStringLiteral("作った問題を保存します。"), QColor(0, 255, 0));
    cmdcancel = make_button("cmdcancel", QStringLiteral("表紙へ"),
                            QStringLiteral("前の画面にもどります。"), QColor(0, 255, 255));

    connect(cmdyomikomu, &QPushButton::clicked, this, &frmmondai::cmdyomikomu_click);
    connect(cmdmodoru, &QPushButton::clicked, this, &frmmondai::cmdmodoru_click);
    connect(cmdtugi, &QPushButton::clicked, this, &frmmondai::cmdtugi_click);
    connect(cmdkesu, &QPushButton::clicked, this, &frmmondai::cmdkesu_click);
    connect(cmdhozon, &QPushButton::clicked, this, &frmmondai::cmdhozon_click);
    connect(cmdcancel, &QPushButton::clicked, this, &frmmondai::cmdcancel_click);
}

void frmmondai::build_menus()
{
    auto item = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("えらぶ"));
    file->setObjectName(QStringLiteral("mnufile"));
    mnuyomikomu = item(file, "mnuyomikomu", QStringLiteral("よみこむ"),
                       &frmmondai::cmdyomikomu_click);
    file->addSeparator();
    mnuhajimekara = item(file, "mnuhajimekara", QStringLiteral("はじめから"),
                         &frmmondai::mnuhajimekara_click);
    file->addSeparator();
    mnuhozon = item(file, "mnuhozon", QStringLiteral("保存する"), &frmmondai::cmdhozon_click);
    file->addSeparator();
    mnucancel = item(file, "mnucancel", QStringLiteral("表紙へ"), &frmmondai::cmdcancel_click);
    file->addSeparator();
    mnuend = item(file, "mnuend", QStringLiteral("おわりにする"), &frmmondai::mnuend_click);

    QMenu* problem = menuBar()->addMenu(QStringLiteral("問題"));
    problem->setObjectName(QStringLiteral("mnumondai"));
    mnutugi = item(problem, "mnutugi", QStringLiteral("次の問題"), &frmmondai::cmdtugi_click);
    mnumodoru = item(problem, "mnumodoru", QStringLiteral("もどる"), &frmmondai::cmdmodoru_click);
    problem->addSeparator();
    mnukesu = item(problem, "mnukesu", QStringLiteral("けす"), &frmmondai::cmdkesu_click);

    mnusetumei = menuBar()->addAction(QStringLiteral("位置と文字数について"));
    mnusetumei->setObjectName(QStringLiteral("mnusetumei"));
    connect(mnusetumei, &QAction::triggered, this, &frmmondai::mnusetumei_click);
}

void frmmondai::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    (focused && focused->isEnabled() ? focused : cmdtugi)->click();
}

void frmmondai::store_slot(int i)
{
    core::AppState& s = core::app_state();
    s.mondai_text[i] = Text1->text();
    s.mondai_kanji[i] = Text2->text();
    s.mondai_pos[i] = box_number(Text3->text());
    s.mondai_len[i] = box_number(Text4->text());
}

void frmmondai::show_slot(int i)
{
    const core::AppState& s = core::app_state();
    set_box(Text1, kSentenceLimit, s.mondai_text[i]);
    set_box(Text2, kAnswerLimit, s.mondai_kanji[i]);
    set_box(Text3, kNumberLimit, QString::number(s.mondai_pos[i]));
    set_box(Text4, kNumberLimit, QString::number(s.mondai_len[i]));
}

void frmmondai::show_number()
{
    Label1->setText(problem_number(edit_index + 1));
}

void frmmondai::show_size()
{
    Label2->setText(QStringLiteral("全部で %1 問です。").arg(core::app_state().mondai_last + 1));
}

// Empties every slot of the set.
void frmmondai::clear_set()
{
    core::AppState& s = core::app_state();
    for (int i = 0; i < core::kProblemSlots; ++i) {
        s.mondai_text[i].clear();
        s.mondai_kanji[i].clear();
        s.mondai_pos[i] = 0;
        s.mondai_len[i] = 0;
    }
}

void frmmondai::clear_boxes()
{
    set_box(Text1, kSentenceLimit, QString());
    set_box(Text2, kAnswerLimit, QString());
    set_box(Text3, kNumberLimit, QString());
    set_box(Text4, kNumberLimit, QString());
}

void frmmondai::cmdtugi_click()
{
    core::AppState& s = core::app_state();
    // The tenth problem is the last: it is stored when the set is saved.
    if (edit_index >= core::kProblemSlots - 1) {
        Label1->setText(QStringLiteral("第10問"));
        return;
    }
    store_slot(edit_index);
    ++edit_index;
    set_box(Text1, kSentenceLimit, s.mondai_text[edit_index]);
    set_box(Text2, kAnswerLimit, s.mondai_kanji[edit_index]);
    // Only a set read from a file shows its numbers when stepping forward.
    if (set_loaded) {
        set_box(Text3, kNumberLimit, QString::number(s.mondai_pos[edit_index]));
        set_box(Text4, kNumberLimit, QString::number(s.mondai_len[edit_index]));
    } else {
        set_box(Text3, kNumberLimit, QString());
        set_box(Text4, kNumberLimit, QString());
    }
    show_number();
    if (edit_index >= s.mondai_last)
        s.mondai_last = static_cast<qint16>(edit_index);
    show_size();
    Text1->setFocus();
}

void frmmondai::cmdmodoru_click()
{
    if (edit_index == 0)
        return;
    --edit_index;
    show_slot(edit_index);
    show_number();
}

void frmmondai::cmdkesu_click()
{
    core::AppState& s = core::app_state();
    if (edit_index == s.mondai_last)
        platform::message_box(this, QStringLiteral("この問題が最後です。"), kDeleteTitle);
    const auto answer = platform::message_box(
        this, QStringLiteral("この問題を消していいですか。もどすことはできません。"), kDeleteTitle,
        platform::Buttons::YesNo);
    if (answer != platform::Answer::Yes)
        return;
    const int last = s.mondai_last;
    for (int i = edit_index; i < last; ++i) {
        s.mondai_text[i] = s.mondai_text[i + 1];
        s.mondai_kanji[i] = s.mondai_kanji[i + 1];
        s.mondai_pos[i] = s.mondai_pos[i + 1];
        s.mondai_len[i] = s.mondai_len[i + 1];
    }
    s.mondai_text[last].clear();
    s.mondai_kanji[last].clear();
    s.mondai_pos[last] = 0;
    s.mondai_len[last] = 0;
    if (last == 0) {
        Label2->setText(kNoProblems);
        return;
    }
    --s.mondai_last;
    if (edit_index > 0)
        --edit_index;
    show_slot(edit_index);
    show_number();
    show_size();
}

void frmmondai::mnuhajimekara_click()
{
    edit_index = 0;
    core::app_state().mondai_last = 0;
    clear_boxes();
    show_number();
    show_size();
    clear_set();
    Text1->setFocus();
}

void frmmondai::cmdyomikomu_click()
{
    m_opened_in_program_folder = true;
    const QString path = platform::services().open_file_dialog(
        this, core::program_folder(), QStringLiteral("漢字問題３年|*.ka3|漢字問題ファイル|*.kam"));
    // The file is read aside, so that a file that cannot be read leaves the set being made
    // as it was.
    core::AppState& s = core::app_state();
    core::AppState read = s;
    if (path.isEmpty() || !problems::read_problem_file(path, true, read)) {
        set_loaded = false;
        platform::message_box(this, problems::kLoadErrorText, problems::kLoadErrorTitle);
        return;
    }
    s.mondai_last = read.mondai_last;
    s.mondai_text = read.mondai_text;
    s.mondai_kanji = read.mondai_kanji;
    s.mondai_pos = read.mondai_pos;
    s.mondai_len = read.mondai_len;
    set_loaded = true;
    show_slot(0);
    edit_index = 0;
    Label1->setText(QStringLiteral("第1問"));
    show_size();
}

void frmmondai::cmdhozon_click()
{
    core::AppState& s = core::app_state();
    if (s.mondai_last != core::kProblemSlots - 1) {
        platform::message_box(this, QStringLiteral("問題は１０問必ず作成してください。"),
                              QStringLiteral("問題数がたりません。"));
        return;
    }
    store_slot(edit_index);
    // A text the file cannot keep would read back differently: nothing is written.
    if (const problems::SaveResult texts = problems::check_problem_texts(s); !texts) {
        platform::message_box(this, bad_text_message(texts), kSaveFailedTitle);
        return;
    }
    // The dialog starts in the problem folder, or in the program's folder once the open
    // dialog has been there, or when the problem folder cannot be listed.
    QString folder = core::stored_problem_folder();
    if (m_opened_in_program_folder || !core::folder_usable(folder))
        folder = core::program_folder();
    const QString path = platform::services().save_file_dialog(
        this, folder, QStringLiteral("漢字問題３年|*.ka3"), QStringLiteral("ka3"));
    if (path.isEmpty())
        return;
    if (const problems::SaveResult saved = problems::save_problem_file(path, s); !saved) {
        platform::message_box(this,
                              saved.kind == problems::SaveResult::Kind::BadText
                                  ? bad_text_message(saved)
                                  : QStringLiteral("問題を保存できませんでした。\r")
                                      + QDir::toNativeSeparators(path)
                                      + QStringLiteral("\r\r作った問題はそのまま残っています。"),
                              kSaveFailedTitle);
        return;
    }
    // A new, empty set.
    s.mondai_last = 0;
    edit_index = 0;
    clear_set();
    clear_boxes();
    show_number();
    Label2->clear();
    Text1->setFocus();
}

void frmmondai::cmdcancel_click()
{
    open_frmhyosi();
    close();
}

void frmmondai::mnuend_click()
{
    platform::end_program();
}

void frmmondai::mnusetumei_click()
{
    platform::message_box(this, kHelpText, QStringLiteral("読んでね"));
}

void open_frmmondai()
{
    auto* window = new frmmondai;
    window->show();
    // The title screen that opened it closes next: the keyboard comes here.
    window->activateWindow();
}
