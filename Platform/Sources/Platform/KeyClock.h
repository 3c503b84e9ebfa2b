#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <optional>

namespace Platform {

// The window system's clock, on which it stamps every key it delivers (QKeyEvent::timestamp()),
// read from the keys themselves on any platform: each key pressed tells how far that clock is
// from the application's own, the nearest estimate being the key that arrived soonest after
// it was pressed. So a moment the application saw (a dialog exposed) can be compared with when
// keys were pressed, however late a busy application read them.
class KeyClock : public QObject {
    Q_OBJECT
public:
    // The application's: it reads every key press that reaches a window.
    static KeyClock &instance();
    // One that reads only what it is told (tests).
    explicit KeyClock(QObject *parent = nullptr);

    // A key press the window system stamped `timestamp`, read at `readAt` on the
    // application's clock (now when not given).
    void pressRead(quint64 timestamp, std::optional<qint64> readAt = std::nullopt);
    // When the last key press was made, on the window system's clock; 0 before any.
    quint64 lastPress() const { return m_lastPress; }
    // The application's own clock now, in milliseconds.
    qint64 now() const { return m_since.elapsed(); }
    // A moment of the application's own clock on the window system's; none until a key
    // press has told how the two stand.
    std::optional<quint64> onTheWindowSystemsClock(qint64 moment) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QElapsedTimer m_since;
    quint64 m_lastPress = 0;
    // The smallest difference seen between the application's clock and a key's stamp.
    std::optional<qint64> m_ahead;
};

} // namespace Platform
