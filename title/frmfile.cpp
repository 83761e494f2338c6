#include "title/frmfile.h"

#include "core/app_state.h"
#include "core/folders.h"
#include "core/layout.h"
#include "core/settings_store.h"
#include "core/text_record.h"
#include "core/windows.h"
#include "platform/file_widgets.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Places in twips: width, height, left, top.
constexpr core::LayoutRow kLayout[] = {
    {"txthenko", 3855, 375, 0, 120},      {"Drive1", 2055, 300, 60, 600},
    {"Dir1", 1695, 2610, 2280, 600},      {"cmdhenko", 1335, 375, 360, 1200},
    {"CMDCANCEL", 1275, 375, 360, 1800},  {"cmdmodoru", 1335, 375, 360, 2400},
};
constexpr int kWidthTwips = 4050;
constexpr int kHeightTwips = 3300;

const QString kTitle = QStringLiteral("もじるん");

} // namespace

frmfile::frmfile(QWidget* parent, const QStringList& volumes) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmfile"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(core::placed(core::kPixelsPerTwip, kWidthTwips),
                 core::placed(core::kPixelsPerTwip, kHeightTwips));

    txthenko = new QLineEdit(this);
    txthenko->setObjectName(QStringLiteral("txthenko"));

    Drive1 = new platform::DriveList(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    if (!volumes.isEmpty())
        Drive1->set_volumes(volumes);

    Dir1 = new platform::FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));

    auto make_button = [this](const char* name, const QString& caption, const QString& tip) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        button->setAutoDefault(false);
        return button;
    };
    cmdhenko = make_button("cmdhenko", QStringLiteral("決定"),
                           QStringLiteral("問題の保存場所を決定します。"));
    CMDCANCEL = make_button("CMDCANCEL", QStringLiteral("やめる"),
                            QStringLiteral("やめて元にもどります。"));
    cmdmodoru = make_button("cmdmodoru", QStringLiteral("元に戻す"),
                            QStringLiteral("元の保存場所に戻します。"));

    connect(cmdhenko, &QPushButton::clicked, this, &frmfile::cmdhenko_click);
    connect(CMDCANCEL, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdmodoru, &QPushButton::clicked, this, &frmfile::cmdmodoru_click);

    core::apply_layout(this, core::kPixelsPerTwip, kLayout);

    // Load: the drive and folder the program is working in, the problem folder when it can
    // be listed.
    core::place_centred(this);
    m_current_folder = core::stored_problem_folder();
    if (!core::folder_usable(m_current_folder))
        m_current_folder = core::program_folder();
    {
        const QSignalBlocker blocker(Drive1);
        Drive1->set_drive_of(m_current_folder);
    }
    connect(Drive1, &platform::DriveList::drive_changed, this, &frmfile::Drive1_change);
    connect(Dir1, &platform::FolderList::path_changed, this, &frmfile::Dir1_change);
    Drive1_change();
    txthenko->setText(QDir::toNativeSeparators(Dir1->path()));
}

// Shows the chosen drive's folders; a drive that cannot be read asks for its disk, and on
// No the program's own drive is chosen again.
void frmfile::Drive1_change()
{
    const QString root = Drive1->drive();
    const bool holds_current = Drive1->root_of(m_current_folder) == root;
    const QString target = holds_current ? m_current_folder : root;
    while (!core::folder_usable(root) || !Dir1->set_path(target)) {
        const auto answer = platform::message_box(this, QStringLiteral("フロッピーディスクを入れてね。"),
                                                  QStringLiteral("フロッピーがないよ"),
                                                  platform::Buttons::YesNo);
        if (answer != platform::Answer::Yes) {
            Drive1->set_drive_of(core::program_folder());
            return;
        }
    }
}

void frmfile::Dir1_change()
{
    m_current_folder = Dir1->path();
    txthenko->setText(QDir::toNativeSeparators(Dir1->path()));
}

bool frmfile::store_folder(const QString& folder_value)
{
    if (core::text_fault(folder_value) != core::TextFault::None) {
        platform::message_box(this,
                              QStringLiteral("このフォルダの名前は記録できません。\r") + folder_value,
                              kTitle);
        return false;
    }
    if (!core::store_settings_file(folder_value)) {
        platform::message_box(this,
                              QStringLiteral("設定ファイル「yomisettei.dat」に書き込めません。\r"
                                             "保存場所は変わっていません。"),
                              kTitle);
        return false;
    }
    core::app_state().mondai_folder = folder_value;
    return true;
}

void frmfile::cmdhenko_click()
{
    const QString folder = txthenko->text();
    // A typed ".." would store a way through other folders, one that changes meaning when
    // they change; the folder list always gives the plain path.
    const QStringList parts = QDir::fromNativeSeparators(folder).split(u'/');
    if (parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral("."))) {
        platform::message_box(this,
                              QStringLiteral("「..」や「.」の入った場所は使えません。\r"
                                             "フォルダは一覧からえらんでね。\r")
                                  + folder,
                              kTitle);
        return;
    }
    if (QDir::isAbsolutePath(folder) && QFileInfo(folder).isFile()) {
        platform::message_box(this,
                              QStringLiteral("これはファイルです。フォルダをえらんでね。\r") + folder,
                              kTitle);
        return;
    }
    if (!QDir::isAbsolutePath(folder) || !core::folder_usable(folder)) {
        platform::message_box(this, QStringLiteral("このフォルダは見つかりません。\r") + folder,
                              kTitle);
        return;
    }
    if (store_folder(folder))
        accept();
}

void frmfile::cmdmodoru_click()
{
    if (store_folder(QString::fromLatin1(core::kAppPathToken)))
        accept();
}

void open_frmfile(QWidget* parent)
{
    auto* dialog = new frmfile(parent);
    dialog->exec();
}
