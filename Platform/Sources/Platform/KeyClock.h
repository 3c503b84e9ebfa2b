#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <optional>

namespace Platform {

// When keys were pressed, on the application's own clock, whatever the platform: the window
// system stamps each key it delivers (QKeyEvent::timestamp()) on a clock of its own, and each
// key pressed tells how far that clock is from the application's, the nearest estimate being
// the key that arrived soonest after it was pressed. So a moment the application saw (a
// dialog exposed) can be compared with when a key was pressed, however late a busy
// application read it. A key without a stamp (some virtual keyboards give none) counts as
// pressed when it was read.
class KeyClock : public QObject {
    Q_OBJECT
public:
    // The application's: it reads every key press that reaches a window.
    static KeyClock &instance();
    // One that reads only what it is told (tests).
    explicit KeyClock(QObject *parent = nullptr);

    // The application's own clock now, in milliseconds.
    qint64 now() const { return m_since.elapsed(); }
    // A key press the window system stamped `timestamp`, read at `readAt` (now when not given).
    void pressRead(quint64 timestamp, std::optional<qint64> readAt = std::nullopt);
    // When a key stamped `timestamp` was pressed, on the application's clock.
    qint64 pressedAt(quint64 timestamp, std::optional<qint64> readAt = std::nullopt) const;
    // When the last key press read was made, on the application's clock; none before any.
    std::optional<qint64> lastPress() const { return m_lastPress; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QElapsedTimer m_since;
    std::optional<qint64> m_lastPress;
    // The smallest difference seen between the application's clock and a key's stamp.
    std::optional<qint64> m_ahead;
    quint64 m_lastStamp = 0;
};

} // namespace Platform
