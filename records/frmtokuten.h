#pragma once
// The score screen that ends every run: the points in large type, the run recorded in the
// results table when the table is in use, and the four ways on.

#include <QMainWindow>
#include <QPointer>

class QLabel;
class QPushButton;
class frmkekka;

class frmtokuten : public QMainWindow {
    Q_OBJECT
public:
    explicit frmtokuten(QWidget* parent = nullptr);

    // The results window while it is loaded, hidden or shown; null otherwise.
    frmkekka* results_window() const;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdkekka = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build_controls();
    void place_parts(QSize inner);
    void record_run();
    void close_results_window();

    void cmdkekka_click();
    void Command1_click();
    void Command2_click();
    void Command3_click();

    QPointer<frmkekka> m_kekka;
};
