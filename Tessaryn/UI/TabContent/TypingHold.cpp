#include "UI/TabContent/TypingHold.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace Tessaryn {

TypingHold::TypingHold(QWidget *area)
    : QObject(area)
    , m_area(area)
{
}

TypingHold::~TypingHold()
{
    release();
}

void TypingHold::engage()
{
    if (m_engaged || !isInArea(QApplication::focusWidget()))
        return;
    m_engaged = true;
    qApp->installEventFilter(this);
}

void TypingHold::release()
{
    if (!m_engaged)
        return;
    m_engaged = false;
    qApp->removeEventFilter(this);
}

bool TypingHold::isInArea(QObject *object) const
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return m_area && widget && (widget == m_area || m_area->isAncestorOf(widget));
}

bool TypingHold::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        // The user chose where to go on.
        release();
        return false;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        if (!isInArea(watched))
            return false;
        // A command goes through and ends the hold, also one a shortcut takes before
        // any key press is delivered.
        constexpr Qt::KeyboardModifiers command = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        if (static_cast<QKeyEvent *>(event)->modifiers() & command) {
            release();
            return false;
        }
        // A plain key fires no shortcut either: the key press that follows is dropped.
        event->accept();
        return true;
    }
    case QEvent::InputMethod:
        return isInArea(watched);
    default:
        return false;
    }
}

} // namespace Tessaryn
