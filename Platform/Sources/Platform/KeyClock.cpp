#include "Platform/KeyClock.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

namespace Platform {

KeyClock &KeyClock::instance()
{
    // One for the application, living as long as it does.
    static QPointer<KeyClock> shared;
    if (!shared) {
        shared = new KeyClock(QCoreApplication::instance());
        // Each key press reaches the window it was typed at once, before any widget.
        QCoreApplication::instance()->installEventFilter(shared);
    }
    return *shared;
}

KeyClock::KeyClock(QObject *parent)
    : QObject(parent)
{
    m_since.start();
}

void KeyClock::pressRead(quint64 timestamp, std::optional<qint64> readAt)
{
    const qint64 read = readAt.value_or(now());
    if (timestamp != 0) {
        // Stamps that go back came from a clock started anew (its count wrapped, or another
        // virtual keyboard): what was learnt of the one before tells nothing of it.
        if (timestamp < m_lastStamp)
            m_ahead.reset();
        m_lastStamp = timestamp;
        const qint64 ahead = read - qint64(timestamp);
        m_ahead = m_ahead ? std::min(*m_ahead, ahead) : ahead;
    }
    const qint64 pressed = pressedAt(timestamp, read);
    m_lastPress = m_lastPress ? std::max(*m_lastPress, pressed) : pressed;
}

qint64 KeyClock::pressedAt(quint64 timestamp, std::optional<qint64> readAt) const
{
    if (timestamp == 0 || !m_ahead)
        return readAt.value_or(now());
    return qint64(timestamp) + *m_ahead;
}

bool KeyClock::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWindowType() && event->spontaneous())
        pressRead(static_cast<const QKeyEvent *>(event)->timestamp());
    return false;
}

} // namespace Platform
