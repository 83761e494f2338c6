/*
 * Finds the controls of a window by object name and clicks, triggers or reads them with QtTest. A
 * control that the caller names is looked up through find_named, which ends the program on a miss,
 * so the functions here use the pointer without a null check. item_rect gives click_item the place
 * of its click. when_modal is called before the action that opens a dialog, because its timer has
 * to fire inside that dialog's own event loop.
 */
#include "tests/support/controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace testing {

QObject* find_named(QObject* window, const char* name, const char* type)
{
    const QString wanted = QString::fromLatin1(name);
    // Several objects may share a name, so the class decides. A subclass matches too: a
    // QPushButton is found when QAbstractButton is asked for. This check is also what makes the
    // static_cast in child() valid.
    for (QObject* found : window->findChildren<QObject*>(wanted))
        if (found->inherits(type))
            return found;
    qFatal("%s has no %s named %s", qPrintable(window->objectName()), type, name);
    return nullptr;
}

void click(QObject* window, const char* name)
{
    auto* button = child<QAbstractButton>(window, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

void trigger(QObject* window, const char* name)
{
    action(window, name)->trigger();
}

QString text(QObject* window, const char* name)
{
    QObject* found = child<QObject>(window, name);
    if (auto* label = qobject_cast<QLabel*>(found))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(found))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(found))
        return edit->text();
    qFatal("%s is not a label, button or line edit", name);
    return {};
}

QStringList items(QObject* window, const char* list)
{
    auto* widget = child<QListWidget>(window, list);
    QStringList texts;
    for (int row = 0; row < widget->count(); ++row)
        texts << widget->item(row)->text();
    return texts;
}

QRect item_rect(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? QRect() : list->visualItemRect(found[0]);
}

void click_item(QObject* window, const char* list, const QString& text)
{
    auto* widget = child<QListWidget>(window, list);
    const QRect rect = item_rect(widget, text);
    // A failed check returns from this function only. The failure is recorded, but the calling
    // test goes on without the click.
    QVERIFY2(rect.isValid(), qPrintable(text));
    // visualItemRect counts from the viewport's corner, so the click goes to the viewport and not
    // to the list with its frame.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, rect.center());
}

QString cell(QAbstractItemView* view, int row, int column)
{
    QAbstractItemModel* model = view->model();
    if (row == 0 && column == 0) {
        auto* corner = view->findChild<QLabel*>(QStringLiteral("corner"));
        return corner ? corner->text() : QString();
    }
    if (row == 0)
        return model->headerData(column - 1, Qt::Horizontal).toString();
    if (column == 0)
        return model->headerData(row - 1, Qt::Vertical).toString();
    // Headings take row 0 and column 0, so row 2, column 3 reads the model's index (1, 2).
    return model->index(row - 1, column - 1).data().toString();
}

void when_modal(const char* class_name, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(10);
    const QByteArray wanted(class_name);
    QObject::connect(timer, &QTimer::timeout, [timer, started, act, wanted] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->inherits(wanted.constData()) && modal->isVisible()) {
            // Stopped before `act`, so that a dialog still open afterwards is not acted on again
            // at the next tick. deleteLater is used because this lambda belongs to the timer's
            // connection and is still running.
            timer->stop();
            timer->deleteLater();
            act(modal);
            // A check that failed inside `act` leaves the dialog open: close it.
            QTimer::singleShot(3000, [dialog = QPointer<QDialog>(qobject_cast<QDialog*>(modal))] {
                if (dialog && dialog->isVisible())
                    dialog->reject();
            });
        } else if (started->elapsed() > 5000) {
            // After 5000 ms without the wanted class, whatever dialog is then modal is rejected,
            // so its exec() can return.
            timer->stop();
            timer->deleteLater();
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        }
    });
    timer->start();
}

void type_text(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace testing
