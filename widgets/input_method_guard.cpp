#include "widgets/input_method_guard.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>

namespace widgets {
namespace {
// How long after a composition was taken a second copy of it is still taken for one.
constexpr int kLateMs = 1000;
// Qt commits a composition and then moves the focus in one go: a commit this close before the
// focus leaves is the one the focus change made.
constexpr int kFocusCommitMs = 50;
} // namespace

InputMethodGuard::InputMethodGuard(QObject* parent) : QObject(parent) {}

void InputMethodGuard::watch(QLineEdit* box)
{
    box->installEventFilter(this);
}

QString InputMethodGuard::composing(const QLineEdit* box) const
{
    return m_composing.value(box);
}

void InputMethodGuard::commit(QLineEdit* box)
{
    const QString composition = composing(box);
    if (composition.isEmpty() || !box->hasFocus())
        return;
    QGuiApplication::inputMethod()->commit();
    taken(composition);
}

void InputMethodGuard::discard(QLineEdit* box)
{
    const QString composition = composing(box);
    if (composition.isEmpty() || !box->hasFocus())
        return;
    // Resetting may hand the composition back as committed text: that copy is dropped.
    taken(composition);
    QGuiApplication::inputMethod()->reset();
}

void InputMethodGuard::taken(const QString& composition)
{
    m_late = composition;
    m_late_clock.start();
}

bool InputMethodGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(event);
        if (!m_late.isEmpty() && m_late_clock.elapsed() < kLateMs && input->preeditString().isEmpty()
            && input->commitString() == m_late) {
            m_late.clear();
            return true;
        }
        // A composition ended by committing it: remembered for a moment, because Qt commits
        // a composition itself just before the focus leaves its box.
        const QString before = m_composing.value(watched);
        if (!before.isEmpty() && input->preeditString().isEmpty() && input->commitString() == before) {
            m_ended = before;
            m_ended_clock.start();
        }
        m_composing[watched] = input->preeditString();
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving a box commits its composition into it; the input method's own copy that
        // follows must not reach the box the focus moves to.
        QString composition = m_composing.take(watched);
        if (composition.isEmpty() && !m_ended.isEmpty() && m_ended_clock.elapsed() < kFocusCommitMs)
            composition = m_ended;
        m_ended.clear();
        if (!composition.isEmpty())
            taken(composition);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace widgets
