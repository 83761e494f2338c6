#pragma once
// The problem editor: ten problems are typed one after the other, each a sentence with the
// part to be written in kanji in kana, its kanji answer and the position and length of that
// part; the set can be stepped through, changed, read back from a file and saved. It is
// given the folders its file dialogs start in and hands a set to save to its owner
// (save_asked), which answers with what saving did (saved).

#include "data/outcome.h"
#include "data/problem_set.h"
#include "platform/controls.h"

#include <QMainWindow>

#include <array>
#include <span>

class QLabel;
class QLineEdit;
class QPushButton;

// Where the editor's file dialogs start.
struct EditorFolders {
    QString mondai_folder;    // the problem folder: a folder, or "app_path"
    QString own_sets_folder;  // the folder of the family's own sets, which can be written
};

class frmmondai : public QMainWindow {
    Q_OBJECT
public:
    explicit frmmondai(const EditorFolders& folders, QWidget* parent = nullptr);

    // The answer to save_asked.
    void saved(const data::Outcome& outcome);

signals:
    void back_to_title();
    void save_asked(const QString& path, const data::ProblemSet& set);

protected:
    // Enter presses the focused button, and 次の問題 everywhere else (the default button).
    void keyPressEvent(QKeyEvent* event) override;

private:
    static std::span<const platform::Control<frmmondai>> controls();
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

    // The set being made: ten slots, of which 0 to `last` hold the problems so far.
    struct Draft {
        std::array<data::Problem, data::kProblemSlots> problems;
        int last = 0;
        bool full() const { return last == data::kProblemSlots - 1; }
        void clear_slots() { problems.fill({}); }
        // Moves every problem after `index` up by one place; the slot at `last` becomes
        // empty. `last` itself is left for the caller.
        void remove(int index);
        data::ProblemSet set() const;
    };

    EditorFolders m_folders;
    Draft m_draft;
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
