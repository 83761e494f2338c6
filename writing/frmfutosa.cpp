#include "writing/frmfutosa.h"

#include "platform/layout.h"
#include "platform/look.h"
#include "widgets/graphical_button.h"

#include <QButtonGroup>
#include <QIcon>
#include <QPushButton>

namespace {

// Places in twips: width, height, left, top.
constexpr platform::LayoutRow kLayout[] = {
    {"Option1", 1935, 495, 240, 240},  {"Option2", 1935, 495, 240, 720},
    {"Option3", 1935, 495, 240, 1200}, {"Option4", 1935, 495, 240, 1680},
    {"Option5", 1935, 495, 240, 2160}, {"Command1", 1455, 495, 480, 2880},
};
constexpr int kWidthTwips = 2460;
constexpr int kHeightTwips = 3450;
constexpr int kNormalWidth = 2;


} // namespace

frmfutosa::frmfutosa(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmfutosa"));
    setWindowTitle(QStringLiteral("線の太さ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(platform::picture_icon(QStringLiteral(":/writing/futosa")));
    setFixedSize(platform::twips(kWidthTwips, kHeightTwips));

    static const char* const names[] = {"Option1", "Option2", "Option3", "Option4", "Option5"};
    static const char16_t* const captions[] = {u"もっとほそい", u"ほそい", u"ふつう", u"ふとい",
                                               u"もっとふとい"};
    m_group = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto* button = new widgets::GraphicalButton(QString::fromUtf16(captions[i]), this,
                                                    QColor(255, 255, 0));
        button->setObjectName(QString::fromLatin1(names[i]));
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setFont(platform::face(platform::kPGothic, 14.25, true));
        m_group->addButton(button, i);
        connect(button, &QPushButton::clicked, this, [this, i] { select_option(i); });
    }

    auto* Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(platform::face(platform::kPGothic, 15.75, true));
    Command1->setToolTip(QStringLiteral("太さをえらんだらおしてね"));
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    platform::apply_layout(this, platform::kPixelsPerTwip, kLayout);
    // Every opening starts centred with "ふつう" chosen.
    platform::place_centred(this);
    select_option(kNormalWidth);
}

// A width chosen, by the child or from code, is the board's width once the dialog closes.
void frmfutosa::select_option(int index)
{
    m_group->button(index)->setChecked(true);
    m_chosen = index;
}
