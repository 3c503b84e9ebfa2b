#pragma once

#include "ZorvelKitCore/SubscriberList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>

namespace Markloom {

// The token of one registration on an EventBroadcaster. Copies are interchangeable;
// the registration lasts until it is unsubscribed, whether or not a token is kept.
struct EventSubscription {
    QUuid id;
    QString key;

    friend bool operator==(const EventSubscription &a, const EventSubscription &b)
    {
        return a.id == b.id && a.key == b.key;
    }
};

inline size_t qHash(const EventSubscription &subscription, size_t seed = 0)
{
    return qHashMulti(seed, subscription.id, subscription.key);
}

// A keyed list of callbacks: broadcasting under a key calls every callback registered
// under that key, in registration order, with one value. Used on the GUI thread only.
//
// Delivery runs over a snapshot of the key's list, so a callback may subscribe,
// unsubscribe or broadcast while a broadcast is under way: callbacks added meanwhile
// are first called by the next broadcast, removed ones still by this one.
template <typename Value>
class EventBroadcaster {
public:
    using Handler = std::function<void(const Value &)>;

    EventSubscription subscribe(const QString &key, Handler handler)
    {
        const QUuid id = QUuid::createUuid();
        m_subscribers[key].add(id, std::move(handler));
        return EventSubscription{id, key};
    }

    void broadcast(const QString &key, const Value &value)
    {
        const auto found = m_subscribers.constFind(key);
        if (found != m_subscribers.constEnd())
            found->deliver(value);
    }

    void unsubscribe(const EventSubscription &subscription)
    {
        const auto found = m_subscribers.find(subscription.key);
        if (found == m_subscribers.end())
            return;
        found->remove(subscription.id);
    }

    // The number of live registrations under a key (0 for an unknown key).
    qsizetype count(const QString &key) const { return m_subscribers.value(key).size(); }
    bool hasKey(const QString &key) const { return m_subscribers.contains(key); }

private:
    // A key, once present, stays, possibly with an empty list.
    QHash<QString, Zorvel::SubscriberList<QUuid, Handler>> m_subscribers;
};

} // namespace Markloom
