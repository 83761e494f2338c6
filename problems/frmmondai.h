#pragma once
// The problem editor: ten problems are typed one after the other, each a sentence with the
// part to be written in kanji in kana, its kanji answer and the position and length of that
// part; the set can be stepped through, changed, read back from a file and saved.

#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

class frmmondai : public QMainWindow {
    Q_OBJECT
public:
    explicit frmmondai(QWidget* parent = nullptr);

    // Controls, with the names the program's documentation gives them.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdyomikomu = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Text4 = nullptr;
    QPushButton* cmdmodoru = nullptr;
    QPushButton* cmdtugi = nullptr;
    QPushButton* cmdkesu = nullptr;
    QPushButton* cmdhozon = nullptr;
    QPushButton* cmdcancel = nullptr;

    QAction* mnuyomikomu = nullptr;
    QAction* mnuhajimekara = nullptr;
    QAction* mnuhozon = nullptr;
    QAction* mnucancel = nullptr;
    QAction* mnuend = nullptr;
    QAction* mnutugi = nullptr;
    QAction* mnumodoru = nullptr;
    QAction* mnukesu = nullptr;
    QAction* mnusetumei = nullptr;

protected:
    // Enter presses the focused button, and 次の問題 everywhere else (the default button).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build_controls();
    void build_menus();

    void store_slot(int i);
    void show_slot(int i);
    void show_number();
    void show_size();
    void clear_set();
    void clear_boxes();

    void cmdtugi_click();
    void cmdmodoru_click();
    void cmdkesu_click();
    void mnuhajimekara_click();
    void cmdyomikomu_click();
    void cmdhozon_click();
    void cmdcancel_click();
    void mnuend_click();
    void mnusetumei_click();

    int edit_index = 0;
    bool set_loaded = false;
    // The open dialog was shown: the save dialog then starts in the program's folder too.
    bool m_opened_in_program_folder = false;
};
