#pragma once
// The score screen that ends every run: the points in large type, the run recorded in the
// results table when the table is in use, and the four ways on, which it asks for through
// its signals.

#include "records/frmkekka.h"

#include <QMainWindow>

class QPushButton;

namespace data { class Store; }

class frmtokuten : public QMainWindow {
    Q_OBJECT
public:
    explicit frmtokuten(data::Store& store, QWidget* parent = nullptr);

signals:
    void show_results(const ResultsRequest& request);
    // The same drill again on the same set.
    void again();
    void another_set();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build_controls();
    void place_parts(QSize inner);
    void record_run();
    void report();

    void cmdkekka_click();

    data::Store& m_store;
    QPushButton* cmdkekka = nullptr;
    ResultsRequest m_request;
    // What recording the run had to say, told once the screen is up.
    QStringList m_messages;
};
