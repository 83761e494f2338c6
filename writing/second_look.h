#pragma once
// The computer's second look at what the child wrote: after the model answer is shown, the
// strokes are recognised on a worker thread and a short text for the child says whether the
// computer saw the answer too. It never marks the answer; the child still does.

#include "handwriting/answer_check.h"
#include "handwriting/strokes.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace writing {

// What the label beside the model answer says about the checks of an answer's characters:
// empty when nothing was written or nothing could be recognised.
QString second_look_text(const QList<handwriting::CharacterCheck>& checks);

// The recogniser's model file in the program folder.
QString model_file_in(const QString& program_folder);

class SecondLook : public QObject {
    Q_OBJECT
public:
    // `model_file` is the recogniser's model; it is loaded on the first look and released
    // with this object.
    SecondLook(const QString& model_file, QObject* parent);
    ~SecondLook() override;

    // Empty when the second look can be had; else why not, in words for the menu's tool tip.
    QString unavailable_reason() const;

    // Looks at `strokes` written for `answer` on a board of `board` pixels, off the calling
    // thread; said() gives the text later. Nothing is looked at for an empty answer or
    // without strokes. A look still under way is forgotten.
    void look(const QString& answer, const handwriting::Strokes& strokes, QSizeF board);
    // Forgets the look under way: its text is never said.
    void forget();

    // Where the looks run: by default on a worker thread of this object's own. Tests run
    // them when they choose, while this object is still there.
    using Runner = std::function<void(std::function<void()> job)>;
    void set_runner(Runner runner);

signals:
    // The text of the latest look; empty when there is nothing to say.
    void said(const QString& text);

private:
    void tell(quint64 look, const QString& text);

    struct Engine;
    std::unique_ptr<Engine> m_engine;  // null when there is no recogniser to look with
    QString m_unavailable;
    quint64 m_look = 0;  // the number of the latest look; older ones are not said
    Runner m_runner;
    QThreadPool m_pool;
};

} // namespace writing
