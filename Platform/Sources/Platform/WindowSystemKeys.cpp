#include "Platform/WindowSystemKeys.h"

#include "Platform/KeyClock.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

namespace Platform {

namespace {

using RawEvent = std::array<char, 32>;

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

// Text an input method composed from keys typed, as it sends it to the focus object.
bool isTypedText(const QInputMethodEvent &input)
{
    return !input.commitString().isEmpty() && input.preeditString().isEmpty() && input.replacementLength() == 0;
}

// A click on any of the application's windows, as Qt delivers it whatever way the window
// system reported it.
class Clicks : public QObject {
public:
    explicit Clicks(std::function<void()> clicked)
        : m_clicked(std::move(clicked))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && event->spontaneous() && watched->isWindowType())
            m_clicked();
        return false;
    }

private:
    std::function<void()> m_clicked;
};

} // namespace

class WindowSystemKeys::Private : public QAbstractNativeEventFilter {
public:
    enum class Mode { flowing, holding, handing };

    Private(WindowSystemKeys *owner, xcb_connection_t *connection)
        : owner(owner)
        , connection(connection)
        , replayedAtom(connection ? internAtom(connection, "_TESSARYN_KEYS_REPLAYED") : XCB_ATOM_NONE)
    {
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override;
    // Gives the kept keys to the window once Qt has given it the keyboard, or lets them go
    // where the keyboard went when the window system gave it to another of the
    // application's windows.
    void handOnIfDue();
    bool textWaits() const { return !textBehindKeys.empty(); }
    // Whether the key goes to Qt now: a replayed one is on its way, and any other when
    // nothing is kept, unless an input method's text waits, which keeps every key behind it.
    bool passes(bool synthetic) const
    {
        if (textWaits())
            return false;
        if (synthetic && replaysOut > 0)
            return true;
        return mode == Mode::flowing && replaysOut == 0;
    }
    void replayTo(xcb_window_t window);
    // Ends the wait: the keys kept go where Qt sends keys now, and keys flow again.
    void letGo();
    void stopWatchingClicks()
    {
        // Possibly from inside its own filter.
        if (clicks)
            clicks.release()->deleteLater();
    }
    void watchClicks()
    {
        if (!clicks)
            clicks = std::make_unique<Clicks>([this] {
                if (mode != Mode::flowing)
                    letGo();
            });
    }

    WindowSystemKeys *owner;
    xcb_connection_t *connection;
    xcb_atom_t replayedAtom;
    Mode mode = Mode::flowing;
    QPointer<QWindow> target;
    // The window that had the keyboard as the keys were handed to the target.
    QPointer<QWindow> handedFrom;
    // The window the hold began at: keys Qt still delivers there are kept too.
    QPointer<QWindow> typedAt;
    std::deque<RawEvent> kept;
    // Replays sent and not back yet: keys that come meanwhile wait behind them.
    int replaysOut = 0;
    xcb_window_t lastReplayWindow = XCB_WINDOW_NONE;
    // Key presses Qt read since the event loop last came round: the ones it queued still
    // wait for it to deliver them.
    int pressesThisTurn = 0;
    // An input method's text that came while keys read before it waited in Qt's queue:
    // it goes once they have been delivered.
    std::deque<std::unique_ptr<QEvent>> textBehindKeys;
    bool givingText = false;
    // While keys wait: a click ends the wait (the user went on, where the click takes the
    // keyboard), the keys typed before it going where keys go now, before it.
    std::unique_ptr<Clicks> clicks;
};

bool WindowSystemKeys::Private::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    const uint8_t kind = event->response_type & ~0x80;
    const bool synthetic = event->response_type & 0x80;
    switch (kind) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        // A key replayed here goes to Qt; any other waits behind those still on their way.
        if (!synthetic && kind == XCB_KEY_PRESS)
            KeyClock::instance().pressRead(reinterpret_cast<const xcb_key_press_event_t *>(event)->time);
        if (passes(synthetic)) {
            if (kind == XCB_KEY_PRESS)
                owner->pressPassed();
            return false;
        }
        RawEvent raw;
        std::memcpy(raw.data(), event, raw.size());
        kept.push_back(raw);
        return true;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto *sent = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (sent->type != replayedAtom || replayedAtom == XCB_ATOM_NONE)
            return false;
        // A replay is back: the keys that came meanwhile follow it, where Qt sends keys now.
        if (--replaysOut == 0 && mode == Mode::flowing && !textWaits() && !kept.empty()) {
            const QWindow *focus = QGuiApplication::focusWindow();
            replayTo(focus ? xcb_window_t(focus->winId()) : lastReplayWindow);
        }
        handOnIfDue();
        return true;
    }
    default:
        return false;
    }
}

void WindowSystemKeys::Private::letGo()
{
    mode = Mode::flowing;
    target = nullptr;
    stopWatchingClicks();
    if (replaysOut > 0 || textWaits())
        return;
    const QWindow *focus = QGuiApplication::focusWindow();
    if (focus && !kept.empty())
        replayTo(xcb_window_t(focus->winId()));
    else
        kept.clear();
}

void WindowSystemKeys::Private::handOnIfDue()
{
    if (mode != Mode::handing || replaysOut > 0 || textWaits())
        return;
    if (!target) {
        // The window went before it had the keyboard: the keys go where Qt sends keys now.
        letGo();
        return;
    }
    QWindow *focus = QGuiApplication::focusWindow();
    if (focus != target) {
        // The window manager gave the keyboard to another of the application's windows: the
        // user types there now, and the keys kept go there first.
        if (focus && focus != handedFrom)
            letGo();
        return;
    }
    mode = Mode::flowing;
    stopWatchingClicks();
    if (!kept.empty())
        replayTo(xcb_window_t(target->winId()));
}

void WindowSystemKeys::Private::replayTo(xcb_window_t window)
{
    // Sent to the window itself, without an event mask: the server hands them to the
    // application that made it, this one, in order, each marked as sent; the message after
    // them says when all are back.
    for (RawEvent &raw : kept) {
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(raw.data());
        key->response_type &= ~0x80;
        key->event = window;
        key->child = XCB_WINDOW_NONE;
        xcb_send_event(connection, false, window, XCB_EVENT_MASK_NO_EVENT, raw.data());
    }
    kept.clear();
    xcb_client_message_event_t done{};
    done.response_type = XCB_CLIENT_MESSAGE;
    done.format = 32;
    done.window = window;
    done.type = replayedAtom;
    xcb_send_event(connection, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&done));
    xcb_flush(connection);
    ++replaysOut;
    lastReplayWindow = window;
}

WindowSystemKeys &WindowSystemKeys::instance()
{
    // One for the application, living as long as it does.
    static QPointer<WindowSystemKeys> shared;
    if (!shared)
        shared = new WindowSystemKeys;
    return *shared;
}

WindowSystemKeys::WindowSystemKeys()
    : QObject(QCoreApplication::instance())
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    d = std::make_unique<Private>(this, x11 ? x11->connection() : nullptr);
    if (!d->connection)
        return;
    QCoreApplication::instance()->installNativeEventFilter(d.get());
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { d->handOnIfDue(); });
}

WindowSystemKeys::~WindowSystemKeys()
{
    if (d->connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(d.get());
}

void WindowSystemKeys::hold(QWindow *typedAt)
{
    if (!d->connection)
        return;
    d->mode = Private::Mode::holding;
    d->watchClicks();
    stopWatching();
    d->typedAt = typedAt;
    if (typedAt)
        typedAt->installEventFilter(this);
}

void WindowSystemKeys::stopWatching()
{
    if (d->typedAt)
        d->typedAt->removeEventFilter(this);
    d->typedAt = nullptr;
}

void WindowSystemKeys::pressPassed()
{
    // Qt queues the keys it reads and delivers them once it has read all that came, but it
    // hands each to its input method as it reads it, which sends the text it composed at
    // once: from the second key of a turn on, that text may have keys before it still in
    // the queue, and is watched for.
    if (++d->pressesThisTurn == 1)
        QMetaObject::invokeMethod(this, &WindowSystemKeys::turnEnded, Qt::QueuedConnection);
    else if (d->pressesThisTurn == 2)
        QCoreApplication::instance()->installEventFilter(this);
}

void WindowSystemKeys::turnEnded()
{
    // Posted as the turn's first key was read, this comes after Qt delivered what it read.
    if (d->pressesThisTurn >= 2)
        QCoreApplication::instance()->removeEventFilter(this);
    d->pressesThisTurn = 0;
    if (!d->textWaits())
        return;
    // The text follows the keys before it, where the keyboard is now; the keys read after
    // it follow the text.
    const std::deque<std::unique_ptr<QEvent>> text = std::exchange(d->textBehindKeys, {});
    d->givingText = true;
    for (const std::unique_ptr<QEvent> &input : text) {
        if (QObject *focus = QGuiApplication::focusObject())
            QCoreApplication::sendEvent(focus, input.get());
    }
    d->givingText = false;
    if (d->mode == Private::Mode::flowing && d->replaysOut == 0 && !d->kept.empty()) {
        const QWindow *focus = QGuiApplication::focusWindow();
        const auto *first = reinterpret_cast<const xcb_key_press_event_t *>(d->kept.front().data());
        d->replayTo(focus ? xcb_window_t(focus->winId()) : first->event);
    }
    d->handOnIfDue();
}

bool WindowSystemKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::InputMethod && !d->givingText && (d->pressesThisTurn >= 2 || d->textWaits())
        && isTypedText(static_cast<const QInputMethodEvent &>(*event)) && watched == QGuiApplication::focusObject()) {
        d->textBehindKeys.push_back(std::unique_ptr<QEvent>(event->clone()));
        return true;
    }
    if (watched != d->typedAt || (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride))
        return false;
    // Once the keys flow again, the window takes its keys as before.
    if (d->mode == Private::Mode::flowing) {
        stopWatching();
        return false;
    }
    // A key's shortcut check is answered here: a command typed behind the one that moved
    // the keyboard (Ctrl+P after New Window) is the new window's, and runs there in its turn.
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Made again as the window system's event it came from, kept in its turn.
    const auto &key = static_cast<const QKeyEvent &>(*event);
    RawEvent raw{};
    auto *native = reinterpret_cast<xcb_key_press_event_t *>(raw.data());
    native->response_type = type == QEvent::KeyPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    native->detail = xcb_keycode_t(key.nativeScanCode());
    native->time = xcb_timestamp_t(key.timestamp());
    native->state = uint16_t(key.nativeModifiers());
    native->same_screen = 1;
    d->kept.push_back(raw);
    return true;
}

void WindowSystemKeys::handTo(QWindow *window)
{
    if (!d->connection)
        return;
    d->mode = Private::Mode::handing;
    d->watchClicks();
    d->handedFrom = QGuiApplication::focusWindow();
    if (d->target != window) {
        if (d->target)
            disconnect(d->target, &QWindow::visibleChanged, this, nullptr);
        d->target = window;
        // A window is handed the keys before it shows (a new window, a dialog); one hidden
        // before it had the keyboard ends the wait.
        if (window)
            connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
                if (!visible && d->target == window && d->mode == Private::Mode::handing)
                    d->letGo();
            });
    }
    d->handOnIfDue();
}

bool WindowSystemKeys::isHolding() const
{
    return d->mode != Private::Mode::flowing;
}



} // namespace Platform
