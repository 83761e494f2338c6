#pragma once
// The problem editor: ten problems are typed one after the other, each a sentence with the
// part to be written in kanji in kana, its kanji answer and the position and length of that
// part; the set can be stepped through, changed, read back from a file and saved.

#include <QMainWindow>

class QLabel;
class QLineEdit;
class QPushButton;

namespace data { class Store; }

class frmmondai : public QMainWindow {
    Q_OBJECT
public:
    explicit frmmondai(data::Store& store, QWidget* parent = nullptr);

signals:
    void back_to_title();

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
    void mnusetumei_click();

    data::Store& m_store;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QPushButton* cmdtugi = nullptr;

    int edit_index = 0;
    bool set_loaded = false;
    // The open dialog was shown: the save dialog then starts where it started.
    bool m_opened_in_own_folder = false;
};
