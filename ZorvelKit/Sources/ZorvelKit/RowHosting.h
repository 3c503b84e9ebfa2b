#pragma once

#include "ZorvelKit/Capabilities.h"
#include "ZorvelKit/OutlineRoles.h"

#include <QHash>
#include <QIcon>
#include <QString>

#include <functional>

namespace Zorvel {

// What an item row shows, as the caller's row builder describes it: a title
// and an icon painted the standard way, or a painter of its own.
struct RowContent {
    QString title;
    QIcon icon;
    RowPainter paint;
};

// The content of the rows on show, kept per item id: built once for an id and
// built again only when the row's item changes. Rows leaving the view release
// their entry. GUI thread only.
template <typename Item>
class RowViewCache {
public:
    using ID = TreeItemID<Item>;
    using Builder = std::function<RowContent(const Item &)>;

    explicit RowViewCache(Builder makeRowView) : m_makeRowView(std::move(makeRowView)) {}

    // The content for an item; the same id keeps its entry, rebuilt when the item differs.
    const RowContent &view(const Item &item)
    {
        const ID id = treeItemID(item);
        auto found = m_cache.find(id);
        if (found == m_cache.end()) {
            found = m_cache.insert(id, Entry{item, m_makeRowView(item)});
            ++m_builds;
        } else if (!(found->item == item)) {
            found->item = item;
            found->content = m_makeRowView(item);
            ++m_builds;
        }
        return found->content;
    }

    // A row's item changed in place: its entry, if any, is built again.
    bool refreshContent(const ID &id, const Item &item)
    {
        const auto found = m_cache.find(id);
        if (found == m_cache.end())
            return false;
        found->item = item;
        found->content = m_makeRowView(item);
        ++m_builds;
        return true;
    }

    void release(const ID &id) { m_cache.remove(id); }
    void releaseAll() { m_cache.clear(); }
    bool contains(const ID &id) const { return m_cache.contains(id); }
    qsizetype size() const { return m_cache.size(); }
    // How many times the builder ran.
    qsizetype builds() const { return m_builds; }

private:
    struct Entry {
        Item item;
        RowContent content;
    };
    Builder m_makeRowView;
    QHash<ID, Entry> m_cache;
    qsizetype m_builds = 0;
};

} // namespace Zorvel
