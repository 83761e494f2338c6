#pragma once
// The score screen that ends every run: the points in large type and the ways on, which it
// asks for through its signals: the four of every run, and the problems not right in this
// run once more. A practice run's screen tells how many of how many problems were right; a
// short one with every answer right says so in place of its points (ぜんぶ せいかい！),
// which would read as a poor score. The navigator records the run; while the record waits
// for another copy of the program, a small line says so.

#include "platform/controls.h"

#include <QMainWindow>

#include <span>

class QLabel;
class QPushButton;

// What the score screen shows.
struct ScoreView {
    int score = 0;   // right answers
    int asked = 0;   // problems asked
    bool practice = false;
    bool missed = false;       // some problem was not right: it can be done once more
    bool use_records = false;  // the table can be looked at
};

class frmtokuten : public QMainWindow {
    Q_OBJECT
public:
    explicit frmtokuten(const ScoreView& view, QWidget* parent = nullptr);

    // The run waits to be recorded (true), or its wait is over.
    void set_recording(bool waiting);

signals:
    void show_results();
    // The same drill again on the same set (or over the same problems, after a practice run).
    void again();
    void another_set();
    // The same drill over just the problems not right in this run.
    void retry_missed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static std::span<const platform::Control<frmtokuten>> controls();
    void build_controls();
    void place_parts(QSize inner);
    void end_program();

    QPushButton* cmdkekka = nullptr;
    QPushButton* cmdmatigai = nullptr;
    QLabel* lblkiroku = nullptr;
};
