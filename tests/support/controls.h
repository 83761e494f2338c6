#pragma once
// Finding a window's controls by their object names, and acting on them as a user would.

#include <QAction>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractItemView;
class QListWidget;

namespace testing {

// The control named `name` below `window`; the test program stops with a message naming
// both when there is none (a renamed control must not pass for a missing check).
QObject* find_named(QObject* window, const char* name, const char* type);

template <class T = QWidget>
T* child(QObject* window, const char* name)
{
    return static_cast<T*>(find_named(window, name, T::staticMetaObject.className()));
}

inline QAction* action(QObject* window, const char* name)
{
    return child<QAction>(window, name);
}

// Clicks the named button with the left mouse button, at its centre.
void click(QObject* window, const char* name);
// Triggers the named menu item (a disabled item does nothing).
void trigger(QObject* window, const char* name);
// The text of the named label, button or line edit.
QString text(QObject* window, const char* name);

// The texts of the named list, in order.
QStringList items(QObject* window, const char* list);
// Where the entry `text` of a list is drawn; an empty rectangle when there is none.
QRect item_rect(QListWidget* list, const QString& text);
// Clicks the entry `text` of the named list.
void click_item(QObject* window, const char* list, const QString& text);

// The text of a view's cell, with row 1 and column 1 the first cell below and right of the
// headings; row 0 the heading row and column 0 the row labels.
QString cell(QAbstractItemView* view, int row, int column);

// Runs `act` on the next modal window of class W once it is shown; one still open after a
// few seconds is rejected, so that a failing test cannot hang.
void when_modal(const char* class_name, std::function<void(QWidget*)> act);
template <class W>
void when_modal(std::function<void(W*)> act)
{
    when_modal(W::staticMetaObject.className(), [act](QWidget* w) { act(static_cast<W*>(w)); });
}

// Japanese text typed into the focused widget, one character at a time.
void type_text(QWidget* widget, const QString& text);

} // namespace testing
