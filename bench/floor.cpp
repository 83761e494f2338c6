// The floor of start-up: a program that links only Qt Widgets and opens one bare
// full-screen window with one label. It writes "painted <peak resident kB>" on its standard
// output once the window's first frame is drawn, and ends.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <cstdio>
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

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    // Japanese text, as every screen of the program shows: the same typefaces are loaded.
    auto* label = new QLabel(QStringLiteral("もんだいをえらんでね"), &window);
    label->setGeometry(100, 100, 600, 60);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    FirstFrame watch(&window);
    window.show();
    return application.exec();
}
