#pragma once
// The results window: the table of past runs from the results file of everyone or of the
// chosen learner. Opened to show the table, or loaded hidden by the score screen to append
// the run just finished.

#include "records/results_file.h"

#include <QDialog>

#include <array>

class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace records { class ResultsGrid; }

class frmkekka : public QDialog {
    Q_OBJECT
public:
    explicit frmkekka(QWidget* parent = nullptr);

    qint16 record_count() const { return m_record_count; }
    const QString& grade_text() const { return m_grade_text; }

    records::ResultsGrid* Grid1 = nullptr;
    QLabel* lblnamae = nullptr;
    QLineEdit* txtnamae = nullptr;
    std::array<QPushButton*, 6> op1{};
    QPushButton* cmdok = nullptr;
    QPushButton* cmdkesu = nullptr;

    QMenu* mnufile = nullptr;
    QAction* mnukesu = nullptr;
    QAction* mnuend = nullptr;
    QAction* mnuhelp = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build_controls();
    void build_menus();

    void set_layout();
    void set_grid();
    void read_records();
    void add_record();
    void write_records();
    void unload();

    void select_grade(int index);
    void op1_click(int index);
    void cmdok_click();
    void cmdkesu_click();
    void mnuhelp_click();
    void show_limit_message();

    QWidget* m_area = nullptr;
    QButtonGroup* m_grades = nullptr;
    QString m_results_path;
    // False when the results file could not be read and had to be left as it was: then
    // nothing this window does may replace it.
    bool m_can_write = true;
    bool m_limit_told = false;

    qint16 m_record_count = 0;
    QString m_grade_text;
    QString m_study_date;
};
