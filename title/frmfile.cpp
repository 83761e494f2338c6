#include "title/frmfile.h"

#include "data/cp932.h"
#include "data/data_file.h"
#include "data/settings.h"
#include "data/text_record.h"
#include "platform/controls.h"
#include "platform/layout.h"
#include "platform/services.h"
#include "platform/wording.h"
#include "widgets/file_widgets.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kWidthTwips = 4050;
constexpr int kHeightTwips = 3300;

const QString kTitle = QStringLiteral("もじるん");

// The folder that the program's own sets are listed from when the setting names none.
QString shown_folder(const frmfile::View& view)
{
    const QString& folder = view.mondai_folder;
    if (folder != QLatin1String(data::kAppPathToken) && data::folder_usable(folder))
        return folder;
    return view.own_sets_folder;
}

} // namespace

frmfile::frmfile(const View& view, QWidget* parent, const QStringList& volumes)
    : QDialog(parent), m_view(view)
{
    setObjectName(QStringLiteral("frmfile"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(platform::twips(kWidthTwips, kHeightTwips));

    platform::build(*this, this, controls());
    if (!volumes.isEmpty())
        Drive1->set_volumes(volumes);
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    platform::lay_out(this, platform::kPixelsPerTwip, controls());

    platform::place_centred(this);
    m_current_folder = shown_folder(m_view);
}

// Places in twips: width, height, left, top.
std::span<const platform::Control<frmfile>> frmfile::controls()
{
    using platform::Kind;
    using platform::keep;
    static const platform::Control<frmfile> table[] = {
        {.name = "txthenko", .kind = Kind::Box, .place = {3855, 375, 0, 120}, .accessible = u"問題の保存場所",
         .keep = &keep<&frmfile::txthenko>},
        {.name = "Drive1", .kind = Kind::Made, .place = {2055, 300, 60, 600}, .accessible = u"ドライブ",
         .keep = &keep<&frmfile::Drive1>,
         .make = [](QWidget* parent) -> QWidget* { return new widgets::DriveList(parent); }},
        {.name = "Dir1", .kind = Kind::Made, .place = {1695, 2610, 2280, 600}, .accessible = u"フォルダ",
         .keep = &keep<&frmfile::Dir1>,
         .make = [](QWidget* parent) -> QWidget* { return new widgets::FolderList(parent); }},
        {.name = "cmdhenko", .kind = Kind::PlainButton, .place = {1335, 375, 360, 1200}, .caption = u"決定",
         .tip = u"問題の保存場所を決定します。", .clicked = &frmfile::cmdhenko_click},
        {.name = "CMDCANCEL", .kind = Kind::PlainButton, .place = {1275, 375, 360, 1800}, .caption = u"やめる",
         .tip = u"やめて元にもどります。", .clicked = &QDialog::reject},
        {.name = "cmdmodoru", .kind = Kind::PlainButton, .place = {1335, 375, 360, 2400}, .caption = u"元に戻す",
         .tip = u"元の保存場所に戻します。", .clicked = &frmfile::cmdmodoru_click},
    };
    return table;
}

// The dialog opens on the problem folder, its drive chosen.
void frmfile::start()
{
    {
        const QSignalBlocker blocker(Drive1);
        Drive1->set_drive_of(m_current_folder);
    }
    connect(Drive1, &widgets::DriveList::drive_changed, this, &frmfile::Drive1_change);
    connect(Dir1, &widgets::FolderList::path_changed, this, &frmfile::Dir1_change);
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
    while (!data::folder_usable(root) || !Dir1->set_path(target)) {
        if (!platform::ask(this, QStringLiteral("フロッピーディスクを入れてね。"),
                           QStringLiteral("フロッピーがないよ"))) {
            Drive1->set_drive_of(m_view.program_folder);
            return;
        }
    }
}

void frmfile::Dir1_change()
{
    m_current_folder = Dir1->path();
    txthenko->setText(QDir::toNativeSeparators(Dir1->path()));
}

// The buttons rest until the owner says whether the choice was kept.
void frmfile::choose(const QString& folder_value)
{
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setEnabled(false);
    emit folder_chosen(folder_value);
}

void frmfile::folder_kept(const data::Outcome& outcome)
{
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setEnabled(true);
    platform::show_messages(this, platform::told(outcome), kTitle);
    if (outcome.done)
        accept();
}

void frmfile::cmdhenko_click()
{
    const QString typed = txthenko->text();
    // A typed ".." would store a way through other folders, one that changes meaning when
    // they change; the folder list always gives the plain path.
    const QStringList parts = QDir::fromNativeSeparators(typed).split(u'/');
    if (parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral("."))) {
        platform::message_box(this,
                              QStringLiteral("「..」や「.」の入った場所は使えません。\r"
                                             "フォルダは一覧からえらんでね。\r")
                                  + typed,
                              kTitle);
        return;
    }
    if (QDir::isAbsolutePath(typed) && QFileInfo(typed).isFile()) {
        platform::message_box(this,
                              QStringLiteral("これはファイルです。フォルダをえらんでね。\r") + typed,
                              kTitle);
        return;
    }
    // The settings file keeps the folder in its own form (～ for 〜, and the other
    // look-alikes): that form must name the folder, or after a restart it is not found.
    const QString folder = data::file_form(typed);
    if (QDir::isAbsolutePath(folder) && data::folder_usable(folder)) {
        if (data::text_fault(folder) != data::TextFault::None) {
            platform::message_box(this, QStringLiteral("このフォルダの名前は記録できません。\r") + folder,
                                  kTitle);
            return;
        }
        choose(folder);
        return;
    }
    if (folder != typed && QDir::isAbsolutePath(typed) && data::folder_usable(typed)) {
        platform::message_box(this,
                              QStringLiteral("このフォルダの名前には記録できない字があります。\r")
                                  + typed,
                              kTitle);
        return;
    }
    platform::message_box(this, QStringLiteral("このフォルダは見つかりません。\r") + typed, kTitle);
}

void frmfile::cmdmodoru_click()
{
    choose(QString::fromLatin1(data::kAppPathToken));
}
