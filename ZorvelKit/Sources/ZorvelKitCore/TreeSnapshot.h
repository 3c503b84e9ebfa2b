#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <concepts>
#include <functional>
#include <optional>
#include <variant>

namespace Zorvel {

// The identity of a tree item: its `id` member (data or function).
template <typename Item>
auto treeItemID(const Item &item)
{
    if constexpr (requires { item.id(); })
        return item.id();
    else
        return item.id;
}

// A grouping tag a producer may attach to a section; the snapshot gives it no meaning.
struct SectionGroup {
    QString rawValue;
    SectionGroup() = default;
    explicit SectionGroup(QString value) : rawValue(std::move(value)) {}
    friend bool operator==(const SectionGroup &, const SectionGroup &) = default;
    friend size_t qHash(const SectionGroup &group, size_t seed = 0) { return qHash(group.rawValue, seed); }
};

// One section of a snapshot: an identity, an optional header title, opaque
// producer data, an optional group and the section's top-level items.
template <typename Item>
struct TreeSection {
    QVariant id;
    std::optional<QString> title;
    QVariant userInfo;
    std::optional<SectionGroup> group;
    QList<Item> items;
};

// Names the level a children transform rewrites: a section's top-level list,
// or the child list of one item.
template <typename Item>
using LevelParent = std::variant<TreeSection<Item>, Item>;

// The value every tree data source hands to the tree kit: sections of items,
// children supplied lazily by a callback, and an optional per-level rewrite
// applied whenever a level is read.
template <typename Item>
struct TreeSnapshot {
    using ChildrenProvider = std::function<std::optional<QList<Item>>(const Item &)>;
    using ChildrenTransform = std::function<void(QList<Item> &, const LevelParent<Item> &)>;

    static inline const QString rootSectionID = QStringLiteral("zorvel.root");

    QList<TreeSection<Item>> sections;
    ChildrenProvider children;
    ChildrenTransform transformChildren;

    TreeSnapshot() = default;
    explicit TreeSnapshot(QList<Item> roots, ChildrenProvider children = {})
        : children(std::move(children))
    {
        sections.append(TreeSection<Item>{QVariant(rootSectionID), std::nullopt, {}, std::nullopt,
                                          std::move(roots)});
    }
    TreeSnapshot(QList<TreeSection<Item>> sections, ChildrenProvider children)
        : sections(std::move(sections))
        , children(std::move(children))
    {
    }
    // Children read from a member of the item of type std::optional<QList<Item>>.
    static ChildrenProvider member(std::optional<QList<Item>> Item::*childrenMember)
    {
        return [childrenMember](const Item &item) { return item.*childrenMember; };
    }

    void appendSection(TreeSection<Item> section) { sections.append(std::move(section)); }
    void insertSection(TreeSection<Item> section, qsizetype index)
    {
        Q_ASSERT(index >= 0);
        sections.insert(std::min(index, sections.size()), std::move(section));
    }

    QList<Item> resolvedItems(const TreeSection<Item> &section) const
    {
        QList<Item> items = section.items;
        if (transformChildren)
            transformChildren(items, LevelParent<Item>(section));
        return items;
    }

    std::optional<QList<Item>> resolvedChildren(const Item &item) const
    {
        if (!children)
            return std::nullopt;
        std::optional<QList<Item>> list = children(item);
        if (list && transformChildren)
            transformChildren(*list, LevelParent<Item>(std::in_place_index<1>, item));
        return list;
    }

    // The transform plays no part: an item whose children it hides is no leaf.
    bool isLeaf(const Item &item) const { return !children || !children(item).has_value(); }

    // Depth-first, pre-order, over the untransformed lists; the first match wins.
    template <typename ID>
    std::optional<Item> findItem(const ID &id) const
    {
        for (const TreeSection<Item> &section : sections) {
            for (const Item &item : section.items) {
                if (auto found = findIn(item, id))
                    return found;
            }
        }
        return std::nullopt;
    }

    template <typename IDSet>
    void removeTopLevelItems(const IDSet &ids)
    {
        for (TreeSection<Item> &section : sections)
            section.items.removeIf([&](const Item &item) { return ids.contains(treeItemID(item)); });
    }

private:
    template <typename ID>
    std::optional<Item> findIn(const Item &item, const ID &id) const
    {
        if (treeItemID(item) == id)
            return item;
        if (!children)
            return std::nullopt;
        if (const std::optional<QList<Item>> list = children(item)) {
            for (const Item &child : *list) {
                if (auto found = findIn(child, id))
                    return found;
            }
        }
        return std::nullopt;
    }
};

} // namespace Zorvel
