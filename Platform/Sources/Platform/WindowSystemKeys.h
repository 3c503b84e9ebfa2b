#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QWindow;

namespace Platform {

// The keys the window system delivers to the application, taken before Qt routes them.
// Qt sends a key to the window it last saw take the keyboard, and drops one whose window a
// question blocks: keys typed right after a command that moves the keyboard to a window
// not yet given it (a new window, a question coming up, the window a question was asked
// over) would reach the window left, or nothing. While the keyboard is on its way, the
// keys that come are kept, and once Qt has given that window the keyboard they reach it in
// the order typed, with the times they were typed at, before any typed after them.
// Text an input method composed (a dead key's accent with its letter) comes after the keys
// typed before it, too: Qt sends it as it reads the key that ends it, while the keys read
// with it wait in Qt's queue, so it waits for them, and the keys after it wait for it.
// Every wait ends: once that window has the keyboard, once the window system gives the
// keyboard to another of the application's windows instead (the window manager chose it),
// once the window is hidden or gone, or at a click anywhere (the user went on), the keys
// kept then going where keys go now.
// Under X11; elsewhere nothing is kept.
class WindowSystemKeys : public QObject {
    Q_OBJECT
public:
    static WindowSystemKeys &instance();
    ~WindowSystemKeys() override;

    // From now on every key that comes is kept, and so is every key Qt took from the window
    // system before and still delivers to `typedAt` (typed after the command that began
    // the hold, in the same moment).
    void hold(QWindow *typedAt = nullptr);
    // The keys kept, and those that come meanwhile, go to `window` once it has the keyboard;
    // then keys go their way again. A window gone by then lets them go where Qt sends them.
    void handTo(QWindow *window);
    bool isHolding() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowSystemKeys();
    void stopWatching();
    // Qt took a key press from the window system.
    void pressPassed();
    // The event loop came round: Qt delivered the keys it read.
    void turnEnded();
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace Platform
