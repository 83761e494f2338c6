#pragma once
// The learner window: whose results the next runs are recorded for, everyone together or
// one named learner; learners are chosen, added and deleted here. It is given the learner
// list as it was read; adding and deleting it asks of its owner (add_asked, delete_asked,
// delete_all_asked), which answers with the list as it is on disk afterwards (added,
// deleted). However it closes, it hands back the learner chosen (chosen).

#include "data/store.h"
#include "platform/controls.h"

#include <QDialog>

#include <span>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmsiyousya : public QDialog {
    Q_OBJECT
public:
    explicit frmsiyousya(const QStringList& names, QWidget* parent = nullptr);

    void done(int result) override;

    // The owner's answers: what adding or deleting did.
    void added(const data::LearnerOutcome& outcome);
    void deleted(const data::LearnerOutcome& outcome);
    // The change asked for waits for another copy of the program: said in a line.
    void waiting();

signals:
    void add_asked(const QString& name);
    void delete_asked(const QString& name);
    void delete_all_asked();
    // A named learner, or everyone together (nullopt).
    void chosen(const data::Learner& learner);

private:
    static std::span<const platform::Control<frmsiyousya>> controls();
    void build_controls();
    void build_menus();

    void select_option(QPushButton* option);
    void select_name(int row);
    void show_names(const QStringList& names);

    void Option1_click();
    void Option2_click();
    void Option3_click();
    void Text1_change();
    void List1_click();
    void Command2_click();
    void cmddel_click();
    void mnuallclear_click();

    void refuse_name(const QString& name, const data::NameProblem& problem);
    // After the list changed on disk: an empty list goes back to everyone together.
    void after_deleting();
    // While a change is asked for, the window waits for its answer.
    void set_busy(bool busy);

    QPushButton* Option1 = nullptr;
    QPushButton* Option2 = nullptr;
    QPushButton* Option3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* cmddel = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command2 = nullptr;
    QAction* mnuallclear = nullptr;
    QAction* mnugakusyu = nullptr;
    QLabel* lblmatu = nullptr;  // says that a change waits

    // 0 everyone, 1 a learner from the list, 2 a new learner.
    int m_learner_mode = 0;
    data::Learner m_learner;   // the learner chosen, handed back as the window closes
    QString m_adding;          // the name being added
};
