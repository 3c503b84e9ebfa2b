#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace Platform {

// One inotify instance, read on the thread that owns it. Watches are placed and
// removed by descriptor; whenever the kernel has events, each is handed to the
// event handler in order, then the wake-up handler runs once. Each wake-up reads a
// bounded amount, so a long burst written by another program cannot hold the
// thread in one call; the rest is read on the next turn of the event loop.
class InotifyQueue : public QObject {
    Q_OBJECT
public:
    // `cookie` ties the two halves of a rename (IN_MOVED_FROM, IN_MOVED_TO); 0 otherwise.
    using EventHandler = std::function<void(int wd, quint32 mask, quint32 cookie, QByteArrayView name)>;
    using WakeUpHandler = std::function<void()>;

    explicit InotifyQueue(QObject *parent = nullptr);
    ~InotifyQueue() override;

    void setEventHandler(EventHandler handler) { m_onEvent = std::move(handler); }
    void setWakeUpHandler(WakeUpHandler handler) { m_onWakeUp = std::move(handler); }

    // Creates the instance; false (errno set) when the kernel refuses one.
    bool open();
    // Closes the instance and its watches at once; safe from inside a handler.
    void close();
    bool isOpen() const { return m_fd >= 0; }

    // The watch descriptor, or -1 with errno set.
    int addWatch(const QByteArray &encodedPath, quint32 mask);
    void removeWatch(int wd);

private:
    void readEvents();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    EventHandler m_onEvent;
    WakeUpHandler m_onWakeUp;
};

} // namespace Platform
