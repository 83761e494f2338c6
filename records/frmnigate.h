#pragma once
// The kanji a child keeps missing: the answers of the recorded runs missed most, most
// missed first, with how often each was asked and missed in either drill. The child chooses
// the writing or the reading drill and asks for a practice run over them (practice_chosen);
// the results window that owns this dialog passes the request on.

#include "data/drill.h"
#include "data/tally.h"

#include <QDialog>

class QPushButton;

class frmnigate : public QDialog {
    Q_OBJECT
public:
    frmnigate(const QList<data::TallyEntry>& weak, QWidget* parent = nullptr);

signals:
    // The practice run's drill; the dialog closes.
    void practice_chosen(data::DrillKind kind);

private:
    void cmdrensyu_click();

    QPushButton* opkaki = nullptr;
};
