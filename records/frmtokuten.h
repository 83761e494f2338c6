#pragma once
// The score screen that ends every run: the points in large type, the run recorded in the
// results table (and its answers in the kanji tally) when the table is in use, and the ways
// on, which it asks for through its signals: the four of every run, and the problems missed
// in this run once more. A practice run (see AppState::run_problems) is never recorded; its
// screen tells how many of how many problems were right.

#include "records/frmkekka.h"

#include <QMainWindow>

class QPushButton;

namespace data { class Store; }

class frmtokuten : public QMainWindow {
    Q_OBJECT
public:
    explicit frmtokuten(data::Store& store, QWidget* parent = nullptr);

signals:
    void show_results(const ResultsRequest& request);
    // The same drill again on the same set (or over the same problems, after a practice run).
    void again();
    void another_set();
    // The same drill over just the problems missed in this run.
    void retry_missed();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build_controls();
    void place_parts(QSize inner);
    void record_run();
    void report();

    void cmdkekka_click();

    data::Store& m_store;
    QPushButton* cmdkekka = nullptr;
    QPushButton* cmdmatigai = nullptr;
    ResultsRequest m_request;
    // What recording the run had to say, told once the screen is up.
    QStringList m_messages;
};
