/*
 * Offers five line widths as an exclusive set of buttons, plus an OK button that accepts the
 * dialog. One table describes the controls: the constructor builds them from it, numbers the first
 * five rows 0 to 4 in a button group, and lays them all out from the same table. Clicks and the
 * initial choice both go through one method, which keeps the checked button and the stored index
 * in step.
 */
#include "writing/frmfutosa.h"

#include "platform/layout.h"
#include "platform/look.h"
#include "platform/graphical_button.h"

#include <QButtonGroup>
#include <QIcon>
#include <QPushButton>

namespace {

constexpr int kWidthTwips = 2460;
constexpr int kHeightTwips = 3450;
// Zero-based, so 2 is the third row, "ふつう".
constexpr int kNormalWidth = 2;
constexpr platform::Colour kYellow = platform::rgb(255, 255, 0);

} // namespace

// Places in twips: width, height, left, top.
std::span<const platform::Control<frmfutosa>> frmfutosa::controls()
{
    using platform::Kind;
    static const platform::Type option{&platform::kPGothic, 14.25f, true};
    // The five options must stay first and in this order, since a row's position becomes its width
    // index. The table is static because the returned span only points to it.
    static const platform::Control<frmfutosa> table[] = {
        {.name = "Option1", .kind = Kind::Option, .place = {1935, 495, 240, 240}, .caption = u"もっとほそい", .face = kYellow, .type = option},
        {.name = "Option2", .kind = Kind::Option, .place = {1935, 495, 240, 720}, .caption = u"ほそい", .face = kYellow, .type = option},
        {.name = "Option3", .kind = Kind::Option, .place = {1935, 495, 240, 1200}, .caption = u"ふつう", .face = kYellow, .type = option},
        {.name = "Option4", .kind = Kind::Option, .place = {1935, 495, 240, 1680}, .caption = u"ふとい", .face = kYellow, .type = option},
        {.name = "Option5", .kind = Kind::Option, .place = {1935, 495, 240, 2160}, .caption = u"もっとふとい", .face = kYellow, .type = option},
        {.name = "Command1", .kind = Kind::PlainButton, .place = {1455, 495, 480, 2880}, .caption = u"OK",
         .tip = u"太さをえらんだらおしてね", .type = {&platform::kPGothic, 15.75f, true}, .clicked = &QDialog::accept},
    };
    return table;
}

frmfutosa::frmfutosa(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmfutosa"));
    setWindowTitle(QStringLiteral("線の太さ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(platform::picture_icon(QStringLiteral(":/writing/futosa")));
    setFixedSize(platform::twips(kWidthTwips, kHeightTwips));

    platform::build(*this, this, controls());
    m_group = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto* option = platform::control_as<QPushButton>(this, controls()[i].name);
        // Otherwise Enter on a focused option would click it, as push buttons in a QDialog are
        // auto-default.
        option->setAutoDefault(false);
        m_group->addButton(option, i);
        connect(option, &QPushButton::clicked, this, [this, i] { select_option(i); });
    }
    // The dialog's type is of design size, not scaled with its twips.
    platform::lay_out(this, platform::kPixelsPerTwip, controls(), {.type_scale = 1});
    // Every opening starts centred with "ふつう" chosen.
    platform::place_centred(this);
    // Needs the filled group, as the button is looked up by its id.
    select_option(kNormalWidth);
}

// A width chosen, by the child or from code, is the board's width once the dialog closes.
void frmfutosa::select_option(int index)
{
    // setChecked() does not emit clicked(), so this cannot call itself again.
    m_group->button(index)->setChecked(true);
    m_chosen = index;
}
