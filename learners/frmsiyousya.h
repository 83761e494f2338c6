#pragma once
// The learner window: whose results the next runs are recorded for, everyone together or
// one named learner; learners are chosen, added and deleted here.

#include <QDialog>

class QAction;
class QButtonGroup;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

class frmsiyousya : public QDialog {
    Q_OBJECT
public:
    explicit frmsiyousya(QWidget* parent = nullptr);

    // 0 everyone, 1 a learner from the list, 2 a new learner.
    int learner_mode() const { return m_learner_mode; }

    QPushButton* Option1 = nullptr;
    QPushButton* Option2 = nullptr;
    QPushButton* Option3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* cmddel = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command2 = nullptr;

    QMenu* mnuerabu = nullptr;
    QAction* mnuallclear = nullptr;
    QAction* mnugakusyu = nullptr;
    QAction* mnuend = nullptr;

    void done(int result) override;

private:
    void build_controls();
    void build_menus();

    void select_option(QPushButton* option);
    void select_name(int row);
    QStringList names() const;

    void Option1_click();
    void Option2_click();
    void Option3_click();
    void Text1_change();
    void List1_click();
    void Command2_click();
    void cmddel_click();
    void mnuallclear_click();

    // Deletes the results file of `name`, when it is a name that can have one.
    bool delete_results_file(const QString& name);
    void refuse_name(const QString& name, const QString& problem);

    QWidget* m_area = nullptr;
    QButtonGroup* m_options = nullptr;
    QString m_list_path;
    int m_learner_mode = 0;
};
