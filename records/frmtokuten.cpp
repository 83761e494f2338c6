#include "records/frmtokuten.h"

#include "data/app_state.h"
#include "data/store.h"
#include "platform/layout.h"
#include "platform/look.h"
#include "platform/services.h"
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
    {"cmdmatigai", 14, 569}, {"lblseikai", 20, 579},
};

constexpr qreal kKekkaPoints = 13.5;

} // namespace

frmtokuten::frmtokuten(data::Store& store, QWidget* parent) : QMainWindow(parent), m_store(store)
{
    setObjectName(QStringLiteral("frmtokuten"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("もじるん　３年　得点"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    build_controls();
    platform::place_full_screen(this, platform::Border::Fixed, [this](QSize inner) { place_parts(inner); });
    platform::control_as<QLabel>(this, "Label1")->setText(QStringLiteral("あなたのとくてんは"));
    platform::control_as<QLabel>(this, "Label2")->setText(QString::number(data::app_state().score * 10));
    platform::control_as<QLabel>(this, "Label3")->setText(QStringLiteral("てん"));
    const data::AppState& s = data::app_state();
    auto* lblseikai = platform::control_as<QLabel>(this, "lblseikai");
    lblseikai->setText(QStringLiteral("%1もんちゅう %2もん せいかい").arg(s.run_asked.size()).arg(s.score));
    lblseikai->setVisible(s.practice_run());
    cmdmatigai->setVisible(!s.run_missed.isEmpty());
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
        label->setFont(platform::face(platform::kGothic, 0, bold));
        platform::set_text_colour(label, text);
        return label;
    };
    make_label("Label1", QColor(0, 0, 255), false);
    make_label("Label2", QColor(255, 0, 0), true);
    make_label("Label3", QColor(0, 255, 0), false);
    // How many of the problems of a practice run were right, under the points.
    make_label("lblseikai", QColor(0, 0, 255), false);

    auto make_button = [area](const char* name, const QString& caption, QColor face) {
        auto* button = new widgets::GraphicalButton(caption, area, face);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(platform::face(platform::kGothic));
        return button;
    };
    cmdkekka = make_button("cmdkekka", QStringLiteral("せいせきを見る"), QColor(0, 255, 255));
    cmdkekka->setFont(platform::face(platform::kGothic, kKekkaPoints, true));
    connect(cmdkekka, &QPushButton::clicked, this, &frmtokuten::cmdkekka_click);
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
    };
    for (const Place& p : places)
        platform::set_cont(platform::control(this, p.name), static_cast<qint16>(p.width),
                           static_cast<qint16>(p.height), static_cast<qint16>(p.left),
                           static_cast<qint16>(p.top));
    for (const FontRule& rule : kFontRules)
        platform::set_point_size(platform::control(this, rule.name),
                                 H * rule.numerator / rule.denominator);
}

// When the results table is in use, the run is appended to the chosen learner's results as
// the screen opens, and a run the table keeps goes into the learner's kanji tally (the
// answers it asked and those it missed); the button to look at the table shows only then. A
// practice run is never recorded, though the table can still be looked at.
void frmtokuten::record_run()
{
    const data::AppState& s = data::app_state();
    cmdkekka->hide();
    if (!s.use_records)
        return;
    m_request.learner = s.learner_chosen ? data::Learner(s.learner_name) : std::nullopt;
    cmdkekka->show();
    if (s.practice_run())
        return;
    const data::AppendOutcome appended =
        m_store.append_run(m_request.learner, platform::short_date(), s.study_label, s.score);
    m_messages = appended.messages;
    if (appended.kind == data::AppendOutcome::Kind::Kept) {
        m_request.appended = data::RecordTarget::appended(appended.index, appended.record);
        const auto answers = [&s](const QList<int>& problems) {
            QStringList answers;
            for (const int k : problems)
                if (k >= 0 && k < data::kProblemSlots)
                    answers << s.problems.mondai_kanji[k];
            return answers;
        };
        m_messages += m_store.tally_run(m_request.learner, s.kaki_mode, answers(s.run_asked),
                                        answers(s.run_missed)).messages;
    } else if (appended.kind == data::AppendOutcome::Kind::Full) {
        m_request.unkept = appended.record;
    }
}

// What recording the run had to say is told over this screen, once it is up.
void frmtokuten::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_messages.isEmpty())
        QMetaObject::invokeMethod(this, &frmtokuten::report, Qt::QueuedConnection);
}

void frmtokuten::report()
{
    const QStringList messages = std::exchange(m_messages, {});
    platform::show_messages(this, messages, QStringLiteral("もじるん"));
}

void frmtokuten::cmdkekka_click()
{
    emit show_results(m_request);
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
