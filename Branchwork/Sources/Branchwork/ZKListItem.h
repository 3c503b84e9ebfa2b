#pragma once

#include <QHash>
#include <QList>

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace Branchwork {

// What every element type of a tree list offers. An item compares with ==,
// and has an identifier `id()` of a hashable type. Two members are optional:
//
//   std::optional<QList<Item>> listChildren() const;
//       Absent: a leaf (no disclosure triangle). A present list, also an
//       empty one, makes the item a container.
//   static std::optional<ID> remapDescendant(const std::optional<ID> &id, const QHash<ID, ID> &moves);
//       For item types whose identifiers encode their ancestors: the
//       identifier a descendant of a moved item has after the move; nothing
//       keeps it. Asked only for identifiers that are not keys of the moves.
template <typename Item>
concept ZKListItem = std::equality_comparable<Item> && std::copy_constructible<Item> && requires(const Item &item) {
    { item.id() };
    { qHash(item.id()) };
};

template <ZKListItem Item>
using ZKListItemID = std::decay_t<decltype(std::declval<const Item &>().id())>;

// The item protocol's answers, with its defaults for items that leave the
// optional members out.
template <ZKListItem Item>
struct ZKListItemTraits {
    using ID = ZKListItemID<Item>;

    static ID id(const Item &item) { return item.id(); }

    static std::optional<QList<Item>> listChildren(const Item &item)
    {
        if constexpr (requires { { item.listChildren() } -> std::convertible_to<std::optional<QList<Item>>>; })
            return item.listChildren();
        else
            return std::nullopt;
    }

    static bool isLeaf(const Item &item) { return !listChildren(item).has_value(); }

    static std::optional<ID> remapDescendant(const std::optional<ID> &id, const QHash<ID, ID> &moves)
    {
        if constexpr (requires { { Item::remapDescendant(id, moves) } -> std::convertible_to<std::optional<ID>>; })
            return Item::remapDescendant(id, moves);
        else
            return std::nullopt;
    }

    // The identifier after a move: the map's entry, else the item type's
    // answer for descendants, else the identifier unchanged.
    static ID remapped(const ID &id, const QHash<ID, ID> &moves)
    {
        const auto found = moves.constFind(id);
        if (found != moves.cend())
            return *found;
        if (std::optional<ID> descendant = remapDescendant(id, moves))
            return *descendant;
        return id;
    }
};

// A section header view that wants to know when the pointer is over its row.
class ZKSectionHoverable {
public:
    virtual ~ZKSectionHoverable() = default;
    virtual void setHovered(bool hovered) = 0;
};

} // namespace Branchwork
