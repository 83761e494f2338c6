// The floor: the fastest that Qt Widgets does what the program does, in a program that links
// only Qt Widgets.
//
//   kanji_bench_floor
//       one bare full-screen window with one label; writes "painted <peak resident kB>" on
//       its standard output once the window's first frame is drawn, and ends;
//   kanji_bench_floor --stay
//       the same window, which stays; a click on it opens the next bare full-screen window
//       with one label and closes itself, and so on ("floor 1", "floor 2", ...);
//   kanji_bench_floor --stroke X Y WIDTH HEIGHT PEN
//       a bare full-screen window with a bare widget at that place that draws one line per
//       mouse move with the button held into its image, PEN pixels wide, white on green,
//       antialiased with round ends as the board draws, and repaints the line's rectangle.

#include "bench/line_widget.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

long peak_resident_kb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == m_window && !m_seen) {
            m_seen = true;
            // Reported once the rest of the frame (the label, the hand-over) is done.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::printf("painted %ld\n", peak_resident_kb());
                    std::fflush(stdout);
                    _exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    bool m_seen = false;
};

// A bare full-screen window with one label, in Japanese as every screen of the program
// shows, so that the same typefaces are loaded.
void dress(QWidget& window, const QString& title)
{
    window.setWindowTitle(title);
    auto* label = new QLabel(QStringLiteral("もんだいをえらんでね"), &window);
    label->setGeometry(100, 100, 600, 60);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
}

// One window of the chain: a click opens the next and closes this one, as the program's
// windows hand over to each other. Every other window has another ground colour, so that a
// look at the screen tells the new one from the old.
class ChainWindow : public QWidget {
public:
    explicit ChainWindow(int number) : m_number(number)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        if (number % 2 == 0) {
            QPalette p = palette();
            p.setColor(QPalette::Window, QColor(255, 255, 128));
            setPalette(p);
        }
        dress(*this, QStringLiteral("floor %1").arg(number));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        (new ChainWindow(m_number + 1))->show();
        close();
    }

private:
    int m_number;
};

// The bare widget of the stroke floor, taking the mouse: one line per move.
class MouseLineWidget : public bench::LineWidget {
public:
    MouseLineWidget(QWidget* parent, QRect place, int pen) : LineWidget(parent, place.size(), pen)
    {
        move(place.topLeft());
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_last = event->position(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        line(m_last, event->position());
        m_last = event->position();
    }

private:
    QPointF m_last;
};

} // namespace

int main(int argc, char* argv[])
{
    const bool stroke = argc == 7 && std::strcmp(argv[1], "--stroke") == 0;
    const bool stay = argc == 2 && std::strcmp(argv[1], "--stay") == 0;
    // Every point of a fast stroke reaches the widget, as the program has it.
    if (stroke)
        QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QApplication application(argc, argv);
    if (stay) {
        (new ChainWindow(1))->show();
        return application.exec();
    }
    if (stroke) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("floor stroke"));
        window.setGeometry(QGuiApplication::primaryScreen()->geometry());
        new MouseLineWidget(&window, QRect(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5])),
                       atoi(argv[6]));
        window.show();
        return application.exec();
    }
    QWidget window;
    dress(window, QStringLiteral("floor"));
    FirstFrame watch(&window);
    window.show();
    return application.exec();
}
