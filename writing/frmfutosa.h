#pragma once
// The line-width dialog: five widths for the handwriting board, from "もっとほそい" to
// "もっとふとい". However it closes, the width chosen last (chosen()) is the board's width
// from then on; every opening starts on "ふつう".

#include "platform/controls.h"

#include <QDialog>

#include <span>

class QButtonGroup;
class QPushButton;

class frmfutosa : public QDialog {
    Q_OBJECT
public:
    explicit frmfutosa(QWidget* parent = nullptr);

    // 0 to 4, thinnest to thickest.
    int chosen() const { return m_chosen; }

private:
    static std::span<const platform::Control<frmfutosa>> controls();
    // Selecting an option from code counts as a click on it.
    void select_option(int index);

    QButtonGroup* m_group = nullptr;
    int m_chosen = 2;
};
