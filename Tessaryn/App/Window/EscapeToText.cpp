/*
 * Installs itself as an event filter on the widgets it is given and turns an unmodified Escape
 * press into a signal, consuming the event.
 */
#include "App/Window/EscapeToText.h"

#include <QKeyEvent>
#include <QWidget>

namespace Tessaryn {

void EscapeToText::watch(QWidget *column)
{
    if (column)
        column->installEventFilter(this);
}

bool EscapeToText::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Escape with Shift, Ctrl, Alt or Meta passes on; the keypad flag is ignored.
        if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            emit requested();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Tessaryn
