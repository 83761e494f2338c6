#pragma once
// The navigator: the one place that decides which main window comes next. Each window says
// what the child asked for (start a drill, back to the title, the run is over, show the
// results), and the navigator opens the next window, then closes the one before, so that
// exactly one main window is open at a time. The results window is opened modal over the
// window that asked for it.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QWidget;
struct ResultsRequest;

namespace data {
class Store;
struct ProblemSet;
}

class Navigator : public QObject {
    Q_OBJECT
public:
    explicit Navigator(data::Store& store, QObject* parent = nullptr);

    // The first window: the title screen, the one-time word that nothing can be kept when
    // there is no data folder that can be written, then `told` (what start-up has to say).
    void start(const QStringList& told = {});

    void open_title();
    void open_drill();  // the writing or the reading drill, as kaki_mode says
    // A practice run of the drill `kaki` over the whole of `set` (the kanji a child keeps
    // missing), or over the problems missed in the run that just ended.
    void open_practice(const data::ProblemSet& set, bool kaki);
    void open_retry();
    void open_editor();
    void open_score();
    void show_results(QWidget* over, const ResultsRequest& request);

    // The main window open now.
    QWidget* current() const { return m_current; }

private:
    // Shows `next` and closes the main window before it.
    void replace(QWidget* next);

    data::Store& m_store;
    QPointer<QWidget> m_current;
};
