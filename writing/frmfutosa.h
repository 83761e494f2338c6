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

private:
    // Selecting an option from code counts as a click on it.
    void select_option(int index);

    QButtonGroup* m_group = nullptr;
};
