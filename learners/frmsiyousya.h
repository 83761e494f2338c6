#pragma once
// The learner window: whose results the next runs are recorded for, everyone together or
// one named learner; learners are chosen, added and deleted here. The learner list and the
// learners' results files are kept by the data store.

#include <QDialog>

class QAction;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace data { class Store; }

class frmsiyousya : public QDialog {
    Q_OBJECT
public:
    explicit frmsiyousya(data::Store& store, QWidget* parent = nullptr);

    void done(int result) override;

private:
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

    void refuse_name(const QString& name, const QString& problem);
    // After the list changed on disk: an empty list goes back to everyone together.
    void after_deleting();

    data::Store& m_store;
    QPushButton* Option1 = nullptr;
    QPushButton* Option2 = nullptr;
    QPushButton* Option3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* cmddel = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command2 = nullptr;
    QAction* mnuallclear = nullptr;
    QAction* mnugakusyu = nullptr;

    // 0 everyone, 1 a learner from the list, 2 a new learner.
    int m_learner_mode = 0;
};
