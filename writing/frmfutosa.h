#pragma once
// The line-width dialog: five widths for the handwriting board, from "もっとほそい" to
// "もっとふとい". It only sets `pen_width`; the board applies the width once it has closed.

#include <QDialog>

class QButtonGroup;
class QPushButton;

class frmfutosa : public QDialog {
    Q_OBJECT
public:
    explicit frmfutosa(QWidget* parent = nullptr);

    QPushButton* Option1 = nullptr;
    QPushButton* Option2 = nullptr;
    QPushButton* Option3 = nullptr;
    QPushButton* Option4 = nullptr;
    QPushButton* Option5 = nullptr;
    QPushButton* Command1 = nullptr;

private:
    // Selecting an option from code counts as a click on it.
    void select_option(int index);
    void option_click(int index);
    void Command1_click();

    QPushButton* option(int index) const;
    QButtonGroup* m_group = nullptr;
};

// Opens the dialog modally over `parent` and returns when it has closed.
void open_frmfutosa(QWidget* parent);
