#include "records/frmtokuten.h"

#include "core/app_state.h"
#include "core/button_look.h"
#include "core/layout.h"
#include "core/windows.h"
#include "platform/platform.h"
#include "records/frmkekka.h"

#include <QApplication>
#include <QCloseEvent>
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
// buttons take 569 and the labels 579. cmdkekka keeps its design size.
struct FontRule {
    const char* name;
    int numerator, denominator;
};
constexpr FontRule kFontRules[] = {
    {"Command1", 14, 569}, {"Command2", 14, 569}, {"Command3", 14, 569},
    {"Label1", 60, 579},   {"Label2", 120, 579},  {"Label3", 40, 579},
};

constexpr qreal kKekkaPoints = 13.5;

QFont gothic(bool bold = false)
{
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setBold(bold);
    return font;
}

} // namespace

frmkekka* frmtokuten::results_window() const
{
    return m_kekka;
}

frmtokuten::frmtokuten(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmtokuten"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("もじるん　３年　得点"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    build_controls();

    // 1.–5.
    const QSize inner = core::place_full_screen(this);
    place_parts(inner);
    Label1->setText(QStringLiteral("あなたのとくてんは"));
    Label2->setText(QString::number(core::app_state().score * 10));
    Label3->setText(QStringLiteral("てん"));
    // 6.
    record_run();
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
        label->setFont(gothic(bold));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
        return label;
    };
    Label1 = make_label("Label1", QColor(0, 0, 255), false);
    Label2 = make_label("Label2", QColor(255, 0, 0), true);
    Label3 = make_label("Label3", QColor(0, 255, 0), false);

    auto make_button = [this, area](const char* name, const QString& caption, QColor face,
                                    void (frmtokuten::*handler)()) {
        auto* button = new QPushButton(caption, area);
        button->setObjectName(QString::fromLatin1(name));
        button->setStyleSheet(core::graphical_button_style(face));
        button->setFont(gothic());
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    cmdkekka = make_button("cmdkekka", QStringLiteral("せいせきを見る"), QColor(0, 255, 255),
                           &frmtokuten::cmdkekka_click);
    QFont kekka_font = gothic(true);
    kekka_font.setPointSizeF(kKekkaPoints);
    cmdkekka->setFont(kekka_font);
    Command1 = make_button("Command1", QStringLiteral("もういちどする"), QColor(255, 255, 0),
                           &frmtokuten::Command1_click);
    Command2 = make_button("Command2", QStringLiteral("ちがうもんだいをする"), QColor(0, 255, 0),
                           &frmtokuten::Command2_click);
    Command3 = make_button("Command3", QStringLiteral("おわりにする"), QColor(255, 0, 255),
                           &frmtokuten::Command3_click);
}

// Steps 2 to 4 of the opening: the parts sized from u = ⌊H / 5⌋ and a = ⌊u / 5⌋, the four
// buttons one column of equal buttons at the right edge.
void frmtokuten::place_parts(QSize inner)
{
    const int W = inner.width();
    const int H = inner.height();
    const int u = H / 5;
    const int a = u / 5;
    // Fractions of u are rounded at each edge, so that the buttons meet without a gap.
    auto at = [u](double k) { return static_cast<int>(std::lround(k * u)); };
    struct Place {
        QWidget* part;
        int left, top, width, height;
    };
    const Place places[] = {
        {Label1, 0, 0, W, u},
        {Label2, 2 * u, u, 2 * u, 2 * u},
        {Label3, 4 * u, 2 * u, u, 3 * a},
        {cmdkekka, W - 2 * u, at(3.75), 2 * u, at(4.0) - at(3.75)},
        {Command1, W - 2 * u, at(4.0), 2 * u, at(4.25) - at(4.0)},
        {Command2, W - 2 * u, at(4.25), 2 * u, at(4.5) - at(4.25)},
        {Command3, W - 2 * u, at(4.5), 2 * u, at(4.75) - at(4.5)},
    };
    for (const Place& p : places)
        core::set_cont(p.part, static_cast<qint16>(p.width), static_cast<qint16>(p.height),
                       static_cast<qint16>(p.left), static_cast<qint16>(p.top));

    for (const FontRule& rule : kFontRules) {
        auto* part = centralWidget()->findChild<QWidget*>(QString::fromLatin1(rule.name));
        QFont font = part->font();
        font.setPointSize(H * rule.numerator / rule.denominator);
        part->setFont(font);
    }
}

// While the score screen opens, the results window loads hidden and appends the run to the
// results file; the button to look at the table shows only when the table is in use.
void frmtokuten::record_run()
{
    core::AppState& s = core::app_state();
    s.record_pending = true;
    cmdkekka->hide();
    if (s.use_records) {
        m_kekka = new frmkekka(this);
        cmdkekka->show();
    }
    s.record_pending = false;
}

void frmtokuten::close_results_window()
{
    if (m_kekka)
        m_kekka->close();
}

void frmtokuten::cmdkekka_click()
{
    // The first time the window loaded for the run is shown; after that the table is read
    // afresh from the file.
    if (m_kekka)
        m_kekka->exec();
    else
        open_frmkekka(this);
}

void frmtokuten::Command1_click()
{
    if (core::app_state().kaki_mode)
        open_frmkanjik();
    else
        open_frmkanjiy1();
    close_results_window();
    close();
}

void frmtokuten::Command2_click()
{
    open_frmhyosi();
    close_results_window();
    close();
}

void frmtokuten::Command3_click()
{
    platform::end_program();
}

void frmtokuten::closeEvent(QCloseEvent* event)
{
    close_results_window();
    QMainWindow::closeEvent(event);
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

void open_frmtokuten()
{
    auto* window = new frmtokuten;
    window->show();
}
