#pragma once
// The computer's looks at what the child wrote, once the model answer is shown: whether it
// saw the answer too (the recogniser), and whether the strokes came in their number, order
// and direction (the stroke-order table). Both run on a worker thread and come back as short
// texts for the child. They never mark the answer; the child still does.

#include "handwriting/answer_check.h"
#include "handwriting/stroke_order.h"
#include "handwriting/strokes.h"

#include <QMetaType>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace writing {

// What one look says: its words for the child (empty: nothing to say), and whether they are
// good news (the computer saw the whole answer; the strokes came as the school writes them).
struct LookText {
    QString text;
    bool good = false;
    bool operator==(const LookText&) const = default;
};

// The recogniser's look at an answer's characters.
LookText second_look_text(const QList<handwriting::CharacterCheck>& checks);
// The stroke-order look at an answer's characters: the first fault found, or praise when
// every character with a reference was written right. Characters without a reference or
// without strokes are passed over.
LookText order_text(const QList<handwriting::OrderCheck>& checks);

// The files the looks are made with, found once as the program starts, so that a drill
// reads no file as it opens. A look that cannot be had has a reason, in words for the
// menu's tool tip.
struct LookSources {
    QString model_file;     // the recogniser's model, checked; empty: no second look
    QString no_recognition;
    std::shared_ptr<const handwriting::StrokeOrder> stroke_order;  // null: no order look
    QString no_stroke_order;
};
// Checks the model and reads the stroke-order table.
LookSources find_look_sources(const QString& model_file, const QString& stroke_order_file);
// The same, for the files in the program folder.
LookSources look_sources_in(const QString& program_folder);

// Which looks the child wants.
struct LooksWanted {
    bool recognition = true;
    bool stroke_order = true;
};

// What the looks at one answer said.
struct LooksSaid {
    LookText seen;
    LookText order;
};

class SecondLook : public QObject {
    Q_OBJECT
public:
    // The recogniser's model is loaded on the first look and released with this object.
    SecondLook(const LookSources& sources, QObject* parent);
    ~SecondLook() override;

    bool can_recognise() const { return static_cast<bool>(m_engine); }
    bool can_check_order() const { return static_cast<bool>(m_stroke_order); }

    // Looks at `strokes` written for `answer` on a board of `board` pixels, off the calling
    // thread; said() gives the texts later. Nothing is looked at for an empty answer,
    // without strokes or when no wanted look can be had. A look still under way is
    // forgotten.
    void look(const QString& answer, const handwriting::Strokes& strokes, QSizeF board, LooksWanted wanted);
    // Forgets the look under way: its texts are never said.
    void forget();

    // Where the looks run: by default on a worker thread of this object's own. Tests run
    // them when they choose, while this object is still there.
    using Runner = std::function<void(std::function<void()> job)>;
    void set_runner(Runner runner);

signals:
    // The texts of the latest look.
    void said(const writing::LooksSaid& texts);

private:
    void tell(quint64 look, const LooksSaid& texts);

    struct Engine;
    std::unique_ptr<Engine> m_engine;  // null when there is no recogniser to look with
    std::shared_ptr<const handwriting::StrokeOrder> m_stroke_order;
    quint64 m_look = 0;  // the number of the latest look; older ones are not said
    Runner m_runner;
    QThreadPool m_pool;
};

} // namespace writing

Q_DECLARE_METATYPE(writing::LooksSaid)
