/*
 * Filters the whole application's events to give the keyboard back once a dialog is hidden.
 * Showing a dialog records the window it was asked over, and hiding it queues an activation of
 * that window. Until that takes effect, keys still sent to the hidden dialog are passed on to the
 * recorded window.
 */
#include "Shell/DialogKeyboardReturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace Tessaryn {

namespace {

bool isDialog(const QWidget &widget)
{
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && (type == Qt::Dialog || type == Qt::Sheet);
}

// The window that had the keyboard as the dialog showed, else the one it belongs to.
QWidget *windowAskedOver(const QWidget &dialog)
{
    QWidget *active = QApplication::activeWindow();
    if (active && active != &dialog)
        return active;
    return dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
}

} // namespace

DialogKeyboardReturn::DialogKeyboardReturn(QObject *application)
    : QObject(application)
{
    application->installEventFilter(this);
}

bool DialogKeyboardReturn::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide: {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && isDialog(*widget)) {
            if (event->type() == QEvent::Show)
                dialogShown(widget);
            else
                dialogHidden(widget);
        }
        // Only observed here: the dialog still gets its own show and hide events.
        return false;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        return followsTheKeyboard(watched, event);
    default:
        return false;
    }
}

void DialogKeyboardReturn::dialogShown(QWidget *dialog)
{
    // A dialog shown again is already connected. The entry goes with the dialog, so a later one at
    // the same address finds no stale window.
    if (!m_askedOver.contains(dialog))
        connect(dialog, &QObject::destroyed, this, [this, dialog] { m_askedOver.remove(dialog); });
    m_askedOver.insert(dialog, windowAskedOver(*dialog));
}

void DialogKeyboardReturn::dialogHidden(QWidget *dialog)
{
    // Looked at once the dialog is gone: the answer may open another dialog, which keeps
    // the keyboard, and a window that has it (the one asked over among them) keeps it.
    QTimer::singleShot(0, this, [askedOver = m_askedOver.value(dialog), dialog = QPointer<QWidget>(dialog)] {
        // The window was looked up before the wait, as destroying the dialog meanwhile removes its
        // entry.
        const QWidget *active = QApplication::activeWindow();
        if (!askedOver || !askedOver->isVisible() || QApplication::activeModalWidget() || (active && active != dialog))
            return;
        askedOver->activateWindow();
    });
}

bool DialogKeyboardReturn::followsTheKeyboard(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    QWidget *dialog = widget ? widget->window() : nullptr;
    if (!dialog || dialog->isVisible())
        return false;
    const QPointer<QWidget> window = m_askedOver.value(dialog);
    if (!window || !window->isVisible())
        return false;
    QWidget *target = window->focusWidget() ? window->focusWidget() : window.data();
    // The copy passes through this filter as well, but its target lies in a visible window, so it
    // is let through.
    const std::unique_ptr<QEvent> typed(event->clone());
    QCoreApplication::sendEvent(target, typed.get());
    // Consumed, so that the hidden dialog does not handle the key too.
    return true;
}

} // namespace Tessaryn
