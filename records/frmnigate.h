#pragma once
// The kanji a child keeps missing: the answers of the recorded runs missed most, most
// missed first, with how often each was asked and missed in either drill. The child chooses
// the writing or the reading drill and asks for a practice run over them; the results window
// that owns this dialog builds the run.

#include "data/tally.h"

#include <QDialog>

#include <optional>

class QPushButton;

class frmnigate : public QDialog {
    Q_OBJECT
public:
    frmnigate(const QList<data::TallyEntry>& weak, QWidget* parent = nullptr);

    // The drill chosen for the practice run (true for writing); nullopt when the dialog was
    // closed without one.
    std::optional<bool> practice_kind() const { return m_kind; }

private:
    void cmdrensyu_click();

    QPushButton* opkaki = nullptr;
    std::optional<bool> m_kind;
};
