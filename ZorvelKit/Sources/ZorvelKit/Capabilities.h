#pragma once

// The interfaces through which plugins extend a tree, and the values that
// travel through them. Plugins are shared objects: a context holds them by
// std::shared_ptr and tells them apart by object identity.

#include "PlatformViews/OutlineBox.h"
#include "PlatformViews/OutlineDragAndDrop.h"
#include "ZorvelKitCore/TreeSnapshot.h"

#include <QList>
#include <QMimeData>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

namespace Zorvel {

template <typename Item>
class TreeContext;
using Platform::DraggingInfo;
using Platform::DragOperations;
using Platform::DropCoordinating;
using Platform::OutlineBox;
using Platform::PasteboardItem;
using Platform::PasteboardWriter;
using ZorvelOutlineView = Platform::OutlineView;
namespace DragOperation = Platform::DragOperation;

template <typename Item>
using TreeItemID = std::decay_t<decltype(treeItemID(std::declval<const Item &>()))>;

// The address of the whole object behind any of its interfaces, so that one
// plugin registered in several roles is recognised in each of them.
template <typename T>
const void *objectIdentity(const T *object)
{
    return object ? dynamic_cast<const void *>(object) : nullptr;
}

// When an item transform runs relative to the others.
class TransformPriority {
public:
    static const TransformPriority shaping;
    static const TransformPriority ordering;
    static const TransformPriority filtering;

    static std::optional<TransformPriority> fromRawValue(int raw)
    {
        if (raw == 0 || raw == 50 || raw == 100)
            return TransformPriority(raw);
        return std::nullopt;
    }
    int rawValue() const { return m_raw; }
    friend auto operator<=>(const TransformPriority &, const TransformPriority &) = default;
    friend size_t qHash(const TransformPriority &priority, size_t seed = 0) { return ::qHash(priority.m_raw, seed); }

private:
    constexpr explicit TransformPriority(int raw) : m_raw(raw) {}
    int m_raw;
};
inline const TransformPriority TransformPriority::shaping{0};
inline const TransformPriority TransformPriority::ordering{50};
inline const TransformPriority TransformPriority::filtering{100};

// One entry of a context menu, contributed by a plugin.
struct TreeMenuItem {
    QString group;
    std::int64_t order;
    QString title;
    bool isEnabled;
    std::function<void()> action;
};

// What a context menu was asked for: a row, a section header, or nothing.
template <typename Item>
struct MenuTarget {
    struct Empty {
        friend bool operator==(Empty, Empty) { return true; }
    };
    std::variant<Item, QVariant, Empty> value;

    static MenuTarget item(Item item) { return {std::variant<Item, QVariant, Empty>(std::in_place_index<0>, std::move(item))}; }
    static MenuTarget section(QVariant id) { return {std::variant<Item, QVariant, Empty>(std::in_place_index<1>, std::move(id))}; }
    static MenuTarget empty() { return {std::variant<Item, QVariant, Empty>(std::in_place_index<2>)}; }

    const Item *asItem() const { return std::get_if<0>(&value); }
    const QVariant *asSection() const { return std::get_if<1>(&value); }
    bool isEmpty() const { return value.index() == 2; }
};

// What is dragged: rows of this same tree (their ids, in drag order), or
// anything else (the drag's data).
template <typename Item>
struct DragPayload {
    using ID = TreeItemID<Item>;
    std::variant<QList<ID>, const QMimeData *> value;

    static DragPayload local(QList<ID> ids) { return {std::variant<QList<ID>, const QMimeData *>(std::in_place_index<0>, std::move(ids))}; }
    static DragPayload external(const QMimeData *data) { return {std::variant<QList<ID>, const QMimeData *>(std::in_place_index<1>, data)}; }

    const QList<ID> *localIDs() const { return std::get_if<0>(&value); }
    const QMimeData *externalData() const
    {
        const auto *data = std::get_if<1>(&value);
        return data ? *data : nullptr;
    }
};

// Where a drop would land: on or into a row, a section header, or the top level.
template <typename Item>
struct DropTarget {
    struct Root {
        friend bool operator==(Root, Root) { return true; }
    };
    std::variant<Item, QVariant, Root> value;

    static DropTarget item(Item item) { return {std::variant<Item, QVariant, Root>(std::in_place_index<0>, std::move(item))}; }
    static DropTarget section(QVariant id) { return {std::variant<Item, QVariant, Root>(std::in_place_index<1>, std::move(id))}; }
    static DropTarget root() { return {std::variant<Item, QVariant, Root>(std::in_place_index<2>)}; }

    const Item *asItem() const { return std::get_if<0>(&value); }
    const QVariant *asSection() const { return std::get_if<1>(&value); }
    bool isRoot() const { return value.index() == 2; }
};

template <typename Item>
struct TreeDropInfo {
    DragPayload<Item> payload;
    DropTarget<Item> target;
    // Absent: onto the target itself; present: the insertion position among its children.
    std::optional<int> childIndex;
    DragOperations allowedOperations = DragOperation::none;
};

// A drop handler's answer.
struct DropVerdict {
    enum class Kind { accept, pass, deny };
    Kind kind = Kind::pass;
    DragOperations operation = DragOperation::none;

    static DropVerdict accept(DragOperations operation) { return {Kind::accept, operation}; }
    static DropVerdict pass() { return {Kind::pass, DragOperation::none}; }
    static DropVerdict deny() { return {Kind::deny, DragOperation::none}; }
};

// Every installable plugin.
template <typename Item>
class TreePlugin {
public:
    virtual ~TreePlugin() = default;
    // Called once by TreeContext::install after the plugin was added; the
    // plugin registers its other roles here.
    virtual void install(TreeContext<Item> &context) = 0;
    virtual void uninstall() {}
};

// Marks the plugin that supplies the tree's snapshots.
class SourcePlugin {
public:
    virtual ~SourcePlugin() = default;
};

template <typename Item>
class TreeSectionProvider {
public:
    virtual ~TreeSectionProvider() = default;
    virtual QList<TreeSection<Item>> sections() = 0;
};

template <typename Item>
class ItemsTransform {
public:
    virtual ~ItemsTransform() = default;
    // May change the sections' items and may install or wrap the snapshot's
    // level transform; whoever wraps one keeps calling it.
    virtual void transform(TreeSnapshot<Item> &snapshot) = 0;
};

template <typename Item>
class MenuContributor {
public:
    virtual ~MenuContributor() = default;
    virtual QList<TreeMenuItem> contributeMenuItems(const MenuTarget<Item> &target, const QList<Item> &selection) = 0;
};

template <typename Item>
class DropHandler {
public:
    virtual ~DropHandler() = default;
    // Asked while a drag moves and once more at the drop; changes nothing.
    virtual DropVerdict validateDrop(const TreeDropInfo<Item> &info) = 0;
    // Asked only of the handler that accepted at drop time.
    virtual bool performDrop(const TreeDropInfo<Item> &info) = 0;
};

template <typename Item>
class DragSource {
public:
    virtual ~DragSource() = default;
    virtual bool canDrag(const Item &item) = 0;
    // Nothing: the tree writes its own private in-tree record for the row.
    virtual PasteboardWriter pasteboardWriter(const Item &item) = 0;
};

template <typename Item>
class TreeEventObserver {
public:
    using ID = TreeItemID<Item>;
    virtual ~TreeEventObserver() = default;
    virtual void treeDidChangeSelection(const QSet<ID> &, bool /*isUserInitiated*/, bool /*isModifierClick*/) {}
    virtual void treeDidActivate(const Item &) {}
    // A plain click on an item's row (no Shift or Ctrl), after the selection it made.
    virtual void treeDidClick(const Item &) {}
    virtual void treeDidApply() {}
};

} // namespace Zorvel
