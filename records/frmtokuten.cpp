#include "records/frmtokuten.h"

#include "platform/controls.h"
#include "platform/layout.h"
#include "platform/look.h"
#include "platform/services.h"
#include "platform/wording.h"
#include "platform/graphical_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>


namespace {

// The picture behind the labels: a plate of curry and rice, drawn unscaled at the top-left
// corner in its own size of 3.90 × 2.73 inches.
class PictureArea : public QWidget {
public:
    explicit PictureArea(QWidget* parent)
        : QWidget(parent), m_picture(QStringLiteral(":/pictures/tokuten.svg"), this)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_picture.render(&painter, QRectF(0, 0, 3.90 * logicalDpiX(), 2.73 * logicalDpiY()));
    }

private:
    QSvgRenderer m_picture;
};

constexpr qreal kKekkaPoints = 13.5;
// The problems of a run over a whole set.
constexpr int kWholeRun = 10;

} // namespace

frmtokuten::frmtokuten(const ScoreView& view, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmtokuten"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("もじるん　３年　得点"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    build_controls();
    platform::place_full_screen(this, platform::Border::Fixed, [this](QSize inner) { place_parts(inner); });
    platform::control_as<QLabel>(this, "Label2")->setText(QString::number(view.score * 10));
    auto* lblseikai = platform::control_as<QLabel>(this, "lblseikai");
    lblseikai->setText(QStringLiteral("%1もんちゅう %2もん せいかい").arg(view.asked).arg(view.score));
    lblseikai->setVisible(view.practice);
    // A short practice run all right: "30 てん" would read as a poor score.
    const bool all_right = view.practice && view.asked > 0 && view.asked < kWholeRun && view.score == view.asked;
    for (const char* points : {"Label1", "Label2", "Label3"})
        platform::control(this, points)->setVisible(!all_right);
    platform::control(this, "lblzenbu")->setVisible(all_right);
    cmdmatigai->setVisible(view.missed);
    // The table can be looked at whenever it is in use, after a practice run too.
    cmdkekka->setVisible(view.use_records);
}

void frmtokuten::set_recording(bool waiting)
{
    lblkiroku->setText(waiting ? platform::kRecordingLine : QString());
}

// The parts, placed from u = ⌊H / 5⌋ of the inner height H in twentieths of u, each edge
// rounded so that the buttons meet without a gap: the points in the middle, the buttons one
// column of equal buttons at the right edge (the missed problems on top), a practice run's
// count under the points (ぜんぶ せいかい！ in the middle instead of the points) and the line
// of a record that waits at the foot. The type is in
// whole points of H: ⌊H × 14 / 569⌋ for the buttons, the labels' of 579; cmdkekka keeps its
// design size.
std::span<const platform::Control<frmtokuten>> frmtokuten::controls()
{
    using platform::Kind;
    using platform::kGothic;
    using platform::rgb;
    constexpr auto centred = Qt::AlignHCenter | Qt::AlignTop;
    static const platform::Control<frmtokuten> table[] = {
        {.name = "Label1", .place = {platform::kFill, 20, 0, 0}, .caption = u"あなたのとくてんは",
         .text = rgb(0, 0, 255), .type = {&kGothic, 60, false, 579}, .align = centred},
        {.name = "Label2", .place = {40, 40, 40, 20}, .text = rgb(255, 0, 0),
         .type = {&kGothic, 120, true, 579}, .align = centred},
        {.name = "Label3", .place = {20, 12, 80, 40}, .caption = u"てん", .text = rgb(0, 255, 0),
         .type = {&kGothic, 40, false, 579}, .align = centred},
        {.name = "lblseikai", .place = {80, 10, 20, 60}, .text = rgb(0, 0, 255),
         .type = {&kGothic, 20, false, 579}, .align = centred},
        // In place of the points after a short practice run all right: right above the count,
        // centred on the same line as it.
        {.name = "lblzenbu", .place = {120, 20, 0, 40}, .caption = u"ぜんぶ せいかい！", .text = rgb(255, 0, 0),
         .type = {&kGothic, 50, true, 579}, .align = Qt::AlignCenter},
        {.name = "lblkiroku", .place = {60, 5, 10, 90}, .text = rgb(0, 0, 160),
         .type = {&kGothic, 12, false, 569}, .align = Qt::AlignLeft | Qt::AlignVCenter,
         .keep = &platform::keep<&frmtokuten::lblkiroku>},
        {.name = "cmdmatigai", .kind = Kind::Button, .place = {40, 5, 40, 70, true}, .caption = u"まちがえたもんだい",
         .face = rgb(255, 255, 0), .type = {&kGothic, 14, false, 569}, .clicked = &frmtokuten::retry_missed,
         .keep = &platform::keep<&frmtokuten::cmdmatigai>},
        {.name = "cmdkekka", .kind = Kind::Button, .place = {40, 5, 40, 75, true}, .caption = u"せいせきを見る",
         .face = rgb(0, 255, 255), .type = {&kGothic, 0, true}, .clicked = &frmtokuten::show_results,
         .keep = &platform::keep<&frmtokuten::cmdkekka>},
        {.name = "Command1", .kind = Kind::Button, .place = {40, 5, 40, 80, true}, .caption = u"もういちどする",
         .face = rgb(255, 255, 0), .type = {&kGothic, 14, false, 569}, .clicked = &frmtokuten::again},
        {.name = "Command2", .kind = Kind::Button, .place = {40, 5, 40, 85, true}, .caption = u"ちがうもんだいをする",
         .face = rgb(0, 255, 0), .type = {&kGothic, 14, false, 569}, .clicked = &frmtokuten::another_set},
        {.name = "Command3", .kind = Kind::Button, .place = {40, 5, 40, 90, true}, .caption = u"おわりにする",
         .face = rgb(255, 0, 255), .type = {&kGothic, 14, false, 569}, .clicked = &frmtokuten::end_program},
    };
    return table;
}

void frmtokuten::build_controls()
{
    auto* area = new PictureArea(this);
    area->setObjectName(QStringLiteral("area"));
    setCentralWidget(area);
    platform::build(*this, area, controls());
    cmdkekka->setFont(platform::face(platform::kGothic, kKekkaPoints, true));
}

void frmtokuten::end_program()
{
    platform::end_program();
}

void frmtokuten::place_parts(QSize inner)
{
    QWidget* area = centralWidget();
    area->setGeometry(QRect(QPoint(0, 0), inner));
    const int u = inner.height() / 5;
    platform::lay_out(area, static_cast<float>(u) / 20, controls(),
                      {.rounding = platform::Rounding::Edges, .inner_height = inner.height()});
}

// Enter presses the button that has the focus, or else the default button.
void frmtokuten::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QPushButton* target = focused && focused->window() == this ? focused : cmdkekka;
        if (target->isVisible() && target->isEnabled()) {
            target->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}
