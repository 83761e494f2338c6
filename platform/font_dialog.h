#pragma once
// The dialog that chooses the drills' typeface: a face of this system, bold and italic. The
// program keeps nothing else of a font (its size follows each window's layout), so the
// dialog offers just those three, and bold and italic for every face, also for faces that
// have no bold or italic style of their own (the system draws them slanted or heavier).

#include "platform/services.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;

namespace platform {

class FontDialog : public QDialog {
    Q_OBJECT
public:
    // Starts on the face that `initial.name` is drawn with on this system.
    FontDialog(const FontChoice& initial, QWidget* parent = nullptr);

    // The choice; the name of `initial` when its face was kept.
    FontChoice choice() const;

private:
    void show_sample();

    FontChoice m_initial;
    QString m_drawn_with;
    QListWidget* m_families = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QLabel* m_sample = nullptr;
};

} // namespace platform
