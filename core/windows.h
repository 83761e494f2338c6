#pragma once
// One function per window. A window opens another only through these, so that no window
// reaches into another's controls. Main windows open without a parent; the dialogs are
// modal over the window that opens them and return when they close.

class QWidget;

void open_frmhyosi();                    // title screen
void open_frmfile(QWidget* parent);      // problem-folder dialog
void open_frmkanjik();                   // writing drill
void open_frmkanjiy1();                  // reading drill
void open_frmmondai();                   // problem editor
void open_frmtokuten();                  // score screen
void open_frmkekka(QWidget* parent);     // results window
void open_frmsiyousya(QWidget* parent);  // learner window
