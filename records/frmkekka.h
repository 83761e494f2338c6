#pragma once
// The results window: the table of past runs from the results file of everyone or of the
// chosen learner, shown over the title screen or the score screen. The child gives the
// latest run a name and a school year, or erases the whole table. Its menu グラフ shows the
// table as a chart and the kanji the learner keeps missing, from which a practice run over
// them is asked for.

#include "data/store.h"

#include <QDialog>

#include <array>
#include <optional>

class QLineEdit;
class QPushButton;

namespace widgets { class ResultsGrid; }

// What the results window is opened for.
struct ResultsRequest {
    data::Learner learner;
    // The run the score screen appended, which the name and grade go to.
    std::optional<data::RecordTarget> appended;
    // The run that a full table could not keep: shown after the hundredth record.
    std::optional<data::Record> unkept;
};

class frmkekka : public QDialog {
    Q_OBJECT
public:
    frmkekka(data::Store& store, const ResultsRequest& request, QWidget* parent = nullptr);

signals:
    // A practice run of the drill `kaki` over `set` is asked for; the window closes.
    void practise(const data::ProblemSet& set, bool kaki);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build_controls();
    void build_menus();

    void set_layout();
    void set_grid();
    void read_records();

    void select_grade(int index);
    void op1_click(int index);
    void cmdok_click();
    void cmdkesu_click();
    void mnuhelp_click();
    void mnuseisekigurafu_click();
    void mnunigate_click();

    data::Store& m_store;
    ResultsRequest m_request;
    widgets::ResultsGrid* Grid1 = nullptr;
    QLineEdit* txtnamae = nullptr;
    std::array<QPushButton*, 6> op1{};

    // False when the results file could not be read and had to be left as it was: then
    // nothing this window does may replace it.
    bool m_can_write = true;
    bool m_limit_told = false;
    qsizetype m_record_count = 0;
    QString m_grade_text;
};
