#pragma once
// Text boxes typed into through the computer's input method (Japanese is composed there
// before it is committed). Some input methods (mozc through ibus) hand their composition
// back once more a moment after it was committed, reset, or left by moving the focus; that
// copy would land a second time in the box, or in the box the focus moved to. The guard
// drops it, and lets a window commit or discard a composition before it changes the text.

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

class QLineEdit;

namespace widgets {

class InputMethodGuard : public QObject {
    Q_OBJECT
public:
    explicit InputMethodGuard(QObject* parent = nullptr);

    void watch(QLineEdit* box);
    // What the input method is composing in `box` now; empty when nothing.
    QString composing(const QLineEdit* box) const;
    // Commits the composition of `box` into it, so that text added next comes after it.
    void commit(QLineEdit* box);
    // Ends the composition of `box` without its text.
    void discard(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void taken(const QString& composition);

    QHash<const QObject*, QString> m_composing;
    QString m_late;
    QElapsedTimer m_late_clock;
    QString m_ended;
    QElapsedTimer m_ended_clock;
};

} // namespace widgets
