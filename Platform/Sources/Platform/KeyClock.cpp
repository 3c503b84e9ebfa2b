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
    if (timestamp == 0)
        return;
    m_lastPress = std::max(m_lastPress, timestamp);
    const qint64 ahead = readAt.value_or(now()) - qint64(timestamp);
    m_ahead = m_ahead ? std::min(*m_ahead, ahead) : ahead;
}

std::optional<quint64> KeyClock::onTheWindowSystemsClock(qint64 moment) const
{
    if (!m_ahead)
        return std::nullopt;
    return quint64(std::max<qint64>(0, moment - *m_ahead));
}

bool KeyClock::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWindowType() && event->spontaneous())
        pressRead(static_cast<const QKeyEvent *>(event)->timestamp());
    return false;
}

} // namespace Platform
