#include "records/frmtokuten.h"

#include "platform/layout.h"
#include "platform/look.h"
#include "platform/services.h"
#include "platform/wording.h"
#include "widgets/graphical_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>

#include <cmath>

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

// Font sizes in whole points, ⌊H × numerator / denominator⌋ of the inner height H: the
// buttons take 569 and the labels 579. cmdkekka keeps its design size; cmdmatigai takes the
// size of the buttons below it.
struct FontRule {
    const char* name;
    int numerator, denominator;
};
constexpr FontRule kFontRules[] = {
    {"Command1", 14, 569}, {"Command2", 14, 569}, {"Command3", 14, 569},
    {"Label1", 60, 579},   {"Label2", 120, 579},  {"Label3", 40, 579},
    {"cmdmatigai", 14, 569}, {"lblseikai", 20, 579}, {"lblkiroku", 12, 569},
};

constexpr qreal kKekkaPoints = 13.5;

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
    platform::control_as<QLabel>(this, "Label1")->setText(QStringLiteral("あなたのとくてんは"));
    platform::control_as<QLabel>(this, "Label2")->setText(QString::number(view.score * 10));
    platform::control_as<QLabel>(this, "Label3")->setText(QStringLiteral("てん"));
    auto* lblseikai = platform::control_as<QLabel>(this, "lblseikai");
    lblseikai->setText(QStringLiteral("%1もんちゅう %2もん せいかい").arg(view.asked).arg(view.score));
    lblseikai->setVisible(view.practice);
    cmdmatigai->setVisible(view.missed);
    // The table can be looked at whenever it is in use, after a practice run too.
    cmdkekka->setVisible(view.use_records);
}

void frmtokuten::set_recording(bool waiting)
{
    lblkiroku->setText(waiting ? platform::kRecordingLine : QString());
}

void frmtokuten::build_controls()
{
    auto* area = new PictureArea(this);
    area->setObjectName(QStringLiteral("area"));
    setCentralWidget(area);

    auto make_label = [area](const char* name, QColor text, bool bold) {
        auto* label = new QLabel(area);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(platform::face(platform::kGothic, 0, bold));
        platform::set_text_colour(label, text);
        return label;
    };
    make_label("Label1", QColor(0, 0, 255), false);
    make_label("Label2", QColor(255, 0, 0), true);
    make_label("Label3", QColor(0, 255, 0), false);
    // How many of the problems of a practice run were right, under the points.
    make_label("lblseikai", QColor(0, 0, 255), false);
    // While the run waits to be recorded, a small line at the foot says so.
    lblkiroku = make_label("lblkiroku", QColor(0, 0, 160), false);
    lblkiroku->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto make_button = [area](const char* name, const QString& caption, QColor face) {
        auto* button = new widgets::GraphicalButton(caption, area, face);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(platform::face(platform::kGothic));
        return button;
    };
    cmdkekka = make_button("cmdkekka", QStringLiteral("せいせきを見る"), QColor(0, 255, 255));
    cmdkekka->setFont(platform::face(platform::kGothic, kKekkaPoints, true));
    connect(cmdkekka, &QPushButton::clicked, this, &frmtokuten::show_results);
    cmdmatigai = make_button("cmdmatigai", QStringLiteral("まちがえたもんだい"), QColor(255, 255, 0));
    connect(cmdmatigai, &QPushButton::clicked, this, &frmtokuten::retry_missed);
    connect(make_button("Command1", QStringLiteral("もういちどする"), QColor(255, 255, 0)),
            &QPushButton::clicked, this, &frmtokuten::again);
    connect(make_button("Command2", QStringLiteral("ちがうもんだいをする"), QColor(0, 255, 0)),
            &QPushButton::clicked, this, &frmtokuten::another_set);
    connect(make_button("Command3", QStringLiteral("おわりにする"), QColor(255, 0, 255)),
            &QPushButton::clicked, this, [] { platform::end_program(); });
}

// The parts sized from u = ⌊H / 5⌋ and a = ⌊u / 5⌋ of the inner height H: the points in the
// middle, the four buttons one column of equal buttons at the right edge, with the button
// for the missed problems on top of the column and a practice run's count under the points.
void frmtokuten::place_parts(QSize inner)
{
    const int W = inner.width();
    const int H = inner.height();
    const int u = H / 5;
    const int a = u / 5;
    // Fractions of u are rounded at each edge, so that the buttons meet without a gap.
    auto at = [u](double k) { return static_cast<int>(std::lround(k * u)); };
    struct Place {
        const char* name;
        int left, top, width, height;
    };
    const Place places[] = {
        {"Label1", 0, 0, W, u},
        {"Label2", 2 * u, u, 2 * u, 2 * u},
        {"Label3", 4 * u, 2 * u, u, 3 * a},
        {"lblseikai", u, 3 * u, 4 * u, at(3.5) - 3 * u},
        {"cmdmatigai", W - 2 * u, at(3.5), 2 * u, at(3.75) - at(3.5)},
        {"cmdkekka", W - 2 * u, at(3.75), 2 * u, at(4.0) - at(3.75)},
        {"Command1", W - 2 * u, at(4.0), 2 * u, at(4.25) - at(4.0)},
        {"Command2", W - 2 * u, at(4.25), 2 * u, at(4.5) - at(4.25)},
        {"Command3", W - 2 * u, at(4.5), 2 * u, at(4.75) - at(4.5)},
        {"lblkiroku", a, at(4.5), W - 2 * u - 2 * a, at(4.75) - at(4.5)},
    };
    for (const Place& p : places)
        platform::set_cont(platform::control(this, p.name), static_cast<qint16>(p.width),
                           static_cast<qint16>(p.height), static_cast<qint16>(p.left),
                           static_cast<qint16>(p.top));
    for (const FontRule& rule : kFontRules)
        platform::set_point_size(platform::control(this, rule.name),
                                 H * rule.numerator / rule.denominator);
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
