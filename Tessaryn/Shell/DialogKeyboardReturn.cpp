#include "Shell/DialogKeyboardReturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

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
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !isDialog(*widget))
        return false;
    if (event->type() == QEvent::Show) {
        m_askedOver.insert(widget, windowAskedOver(*widget));
        return false;
    }
    // Looked at once the dialog is gone: the answer may open another dialog, which keeps
    // the keyboard, and a window that has it (the one asked over among them) keeps it.
    QTimer::singleShot(0, this, [askedOver = m_askedOver.take(widget), dialog = QPointer<QWidget>(widget)] {
        const QWidget *active = QApplication::activeWindow();
        if (!askedOver || !askedOver->isVisible() || QApplication::activeModalWidget() || (active && active != dialog))
            return;
        askedOver->activateWindow();
    });
    return false;
}

} // namespace Tessaryn
