/*
 * Watches the application's events and keeps one flag that says whether the last input was typing.
 * The filter only observes: it returns false on each path, so events still reach their receivers.
 */
#include "UI/Alerts/TypingRecord.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace Tessaryn {

TypingRecord::TypingRecord()
{
    // The application object must exist by now, as the filter is installed on it.
    QCoreApplication::instance()->installEventFilter(this);
}

bool TypingRecord::isTyping(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)
        return true;
    // Return carries a control character, which isPrint rejects, so it ends typing; a space passes
    // and counts.
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

bool TypingRecord::eventFilter(QObject *, QEvent *event)
{
    if (!event->spontaneous())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        // A modifier pressed on its own is the start of a combination, not an input yet.
        if (key.key() != Qt::Key_Shift && key.key() != Qt::Key_Control && key.key() != Qt::Key_Alt
            && key.key() != Qt::Key_Meta && key.key() != Qt::Key_AltGr)
            m_typing = isTyping(key);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
        m_typing = false;
        break;
    default:
        break;
    }
    return false;
}

} // namespace Tessaryn
