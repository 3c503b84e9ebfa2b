#pragma once

#include <QtGlobal>

#include <algorithm>
#include <utility>
#include <vector>

namespace Zorvel {

// The handlers of one broadcast channel, in registration order, each under an id
// of its own. Delivery runs over a copy of the list taken when it starts, so a
// handler may add, remove or deliver again while a delivery is under way: handlers
// added meanwhile are first called by the next delivery, removed ones still by this
// one. Used on one thread only.
template <typename Id, typename Handler>
class SubscriberList {
public:
    void add(Id id, Handler handler) { m_entries.push_back({std::move(id), std::move(handler)}); }

    void remove(const Id &id)
    {
        std::erase_if(m_entries, [&id](const Entry &entry) { return entry.id == id; });
    }

    bool isEmpty() const { return m_entries.empty(); }
    qsizetype size() const { return qsizetype(m_entries.size()); }

    template <typename... Args>
    void deliver(const Args &...args) const
    {
        const std::vector<Entry> snapshot = m_entries;
        for (const Entry &entry : snapshot)
            entry.handler(args...);
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    std::vector<Entry> m_entries;
};

} // namespace Zorvel
