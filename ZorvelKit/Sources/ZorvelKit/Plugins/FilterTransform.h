#pragma once

#include "ZorvelKit/TreeContext.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace Zorvel {

// Narrows a tree to the rows that match a query and the ancestors leading to
// them. What matches is the creator's predicate; the query it sees is trimmed.
template <typename Item>
class FilterTransform : public TreePlugin<Item>,
                        public ItemsTransform<Item>,
                        public std::enable_shared_from_this<FilterTransform<Item>> {
public:
    using ID = TreeItemID<Item>;
    using Matches = std::function<bool(const Item &item, const QString &query)>;

    explicit FilterTransform(Matches matches) : m_matches(std::move(matches)) {}

    const QString &query() const { return m_query; }
    // A different query runs the context's pipeline again at once, as a reload.
    void setQuery(const QString &query)
    {
        if (query == m_query)
            return;
        m_query = query;
        if (auto context = m_context.lock())
            context->invalidate(true);
    }

    void install(TreeContext<Item> &context) override
    {
        m_context = context.weak();
        context.addTransform(this->shared_from_this(), TransformPriority::filtering);
    }

    // Blanks (space separators and tabs) at either end do not count; line breaks do.
    static QString trimmed(const QString &query)
    {
        const auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
        qsizetype start = 0;
        qsizetype end = query.size();
        while (start < end && isBlank(query[start]))
            ++start;
        while (end > start && isBlank(query[end - 1]))
            --end;
        return query.mid(start, end - start);
    }

    void transform(TreeSnapshot<Item> &snapshot) override
    {
        const QString query = trimmed(m_query);
        if (query.isEmpty())
            return;
        auto keep = std::make_shared<QSet<ID>>();
        const auto walk = [&](const Item &item, const auto &self) -> bool {
            bool result = m_matches(item, query);
            if (snapshot.children) {
                if (const std::optional<QList<Item>> children = snapshot.children(item)) {
                    for (const Item &child : *children)
                        result = self(child, self) || result; // every child is walked
                }
            }
            if (result)
                keep->insert(treeItemID(item));
            return result;
        };
        for (const TreeSection<Item> &section : snapshot.sections) {
            for (const Item &item : section.items)
                walk(item, walk);
        }
        for (TreeSection<Item> &section : snapshot.sections)
            section.items.removeIf([&](const Item &item) { return !keep->contains(treeItemID(item)); });
        auto previous = std::move(snapshot.transformChildren);
        snapshot.transformChildren = [keep, previous](QList<Item> &list, const LevelParent<Item> &parent) {
            list.removeIf([&](const Item &item) { return !keep->contains(treeItemID(item)); });
            if (previous)
                previous(list, parent);
        };
    }

private:
    QString m_query;
    Matches m_matches;
    std::weak_ptr<TreeContext<Item>> m_context;
};

} // namespace Zorvel
