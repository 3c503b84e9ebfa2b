#pragma once

#include "ZorvelKitCore/SubscriberList.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QMetaObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace Zorvel {

// A list of handlers for values of one type, used on the GUI thread only.
// Handlers are registered under integer tokens that are never reused, and a
// broadcast delivers over a copy of the list taken when it starts, so handlers
// may add, remove or broadcast again while a delivery is under way.
template <typename T>
class Broadcast {
public:
    using Handler = std::function<void(const T &)>;

    struct Token {
        std::int64_t id = -1;
        friend bool operator==(const Token &, const Token &) = default;
        friend size_t qHash(const Token &token, size_t seed = 0) { return ::qHash(token.id, seed); }
    };

    Broadcast() : m_state(std::make_shared<State>()) {}
    virtual ~Broadcast() = default;
    Broadcast(const Broadcast &) = delete;
    Broadcast &operator=(const Broadcast &) = delete;

    Token add(Handler handler)
    {
        const Token token{m_state->nextID++};
        m_state->handlers.add(token, std::move(handler));
        return token;
    }

    void remove(Token token) { m_state->handlers.remove(token); }

    bool isEmpty() const { return m_state->handlers.isEmpty(); }

    // Additions and removals made by handlers take effect from the next broadcast on.
    void broadcast(const T &value) const { m_state->handlers.deliver(value); }

    // Registers a handler and returns a cancel callback that may be called from
    // any thread. The removal itself is deferred to the GUI thread's event loop,
    // and does nothing once the broadcaster is gone.
    std::function<void()> subscribe(Handler handler)
    {
        const Token token = add(std::move(handler));
        std::weak_ptr<State> weakState = m_state;
        return [weakState, token] {
            auto removal = [weakState, token] {
                if (auto state = weakState.lock())
                    state->handlers.remove(token);
            };
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, removal, Qt::QueuedConnection);
            else
                removal();
        };
    }

private:
    template <typename> friend class TokenBroadcaster;

    struct State {
        SubscriberList<Token, Handler> handlers;
        std::int64_t nextID = 0;
    };

    std::shared_ptr<State> m_state;
};

// Ends a subscription exactly once: when invalidated, or when destroyed while
// still holding its cancel callback. Move-only, so one owner ends it.
class EventToken {
public:
    EventToken() = default;
    explicit EventToken(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    virtual ~EventToken() { invalidate(); }

    EventToken(EventToken &&other) noexcept : m_cancel(std::exchange(other.m_cancel, nullptr)) {}
    EventToken &operator=(EventToken &&other) noexcept
    {
        if (this != &other) {
            invalidate();
            m_cancel = std::exchange(other.m_cancel, nullptr);
        }
        return *this;
    }
    EventToken(const EventToken &) = delete;
    EventToken &operator=(const EventToken &) = delete;

    void invalidate()
    {
        if (auto cancel = std::exchange(m_cancel, nullptr))
            cancel();
    }

    bool isActive() const { return static_cast<bool>(m_cancel); }

private:
    std::function<void()> m_cancel;
};

// A broadcaster whose subscriptions are handed out as EventTokens that remove
// their handler at once, synchronously, when invalidated or destroyed.
template <typename T>
class TokenBroadcaster {
public:
    using Handler = typename Broadcast<T>::Handler;

    TokenBroadcaster() = default;
    virtual ~TokenBroadcaster() = default;
    TokenBroadcaster(const TokenBroadcaster &) = delete;
    TokenBroadcaster &operator=(const TokenBroadcaster &) = delete;

    [[nodiscard]] EventToken subscribe(Handler handler)
    {
        const auto token = m_bus.add(std::move(handler));
        std::weak_ptr<typename Broadcast<T>::State> weakState = m_bus.m_state;
        return EventToken([weakState, token] {
            if (auto state = weakState.lock())
                state->handlers.remove(token);
        });
    }

    void broadcast(const T &value) const { m_bus.broadcast(value); }

private:
    Broadcast<T> m_bus;
};

} // namespace Zorvel
