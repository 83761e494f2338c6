#pragma once
// The results window: the table of past runs from the results file of everyone or of the
// chosen learner, shown over the title screen or the score screen. The child gives the
// latest run a name and a school year, or erases the whole table. Its menu グラフ shows the
// table as a chart and the kanji the learner keeps missing, from which a practice run over
// them is asked for.

#include "data/drill.h"
#include "data/results.h"
#include "data/tally.h"
#include "platform/controls.h"

#include <QDialog>

#include <array>
#include <optional>
#include <span>

class QLineEdit;
class QPushButton;

namespace widgets { class ResultsGrid; }

// What the results window shows.
struct ResultsShown {
    data::Learner learner;        // whose table it is; a learner's name starts in the name box
    QList<data::Record> records;  // the table as it was read
    // False when the file could not be read and had to be left as it was: nothing this
    // window does may then replace it.
    bool can_write = true;
    // The record that the name and grade go to, when it is not the last one shown.
    std::optional<qsizetype> target;
    // The run that a full table could not keep: shown after the hundredth record.
    std::optional<data::Record> unkept;
};

class frmkekka : public QDialog {
    Q_OBJECT
public:
    frmkekka(const ResultsShown& shown, QWidget* parent = nullptr);

    // The answer to weak_kanji_asked: the kanji missed most.
    void show_weak_kanji(const QList<data::TallyEntry>& weak);
    // The answer to practise when no set on this computer holds a problem for them.
    void no_practice_problems();

signals:
    // OK: the name and grade for the record; the window closes.
    void named(const QString& name, const QString& grade);
    // けす, answered はい: the table is to be erased; the window closes.
    void erase_asked();
    void weak_kanji_asked();
    // A practice run of `kind` over problems for `answers` is asked for.
    void practise(data::DrillKind kind, const QStringList& answers);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static std::span<const platform::Control<frmkekka>> controls();
    void build_controls();
    void build_menus();

    void set_layout();
    void set_grid();
    void show_records();

    void select_grade(int index);
    void op1_click(int index);
    void cmdok_click();
    void cmdkesu_click();
    void mnuhelp_click();
    void mnuseisekigurafu_click();
    void mnunigate_click();

    ResultsShown m_shown;
    widgets::ResultsGrid* Grid1 = nullptr;
    QLineEdit* txtnamae = nullptr;
    std::array<QPushButton*, 6> op1{};

    bool m_limit_told = false;
    qsizetype m_record_count = 0;
    QString m_grade_text;
    QStringList m_weak_answers;  // the kanji of the list shown last
};
