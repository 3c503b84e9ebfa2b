/*
 * Connects an outline view's drag callbacks to a tree's drag source and drop handlers. Installing
 * it registers the handlers and the coordinator with the context, and the context must still be
 * alive for later drags and drops to do anything. While a drag from this tree runs, the recorded
 * row IDs are what tells it apart from outside data. Validation and acceptance both turn the
 * view's proposal into the same description before asking the handlers, and no decision is stored
 * between the two calls.
 */
#pragma once

#include "ZorvelKit/OutlineModel.h"
#include "ZorvelKit/TreeContext.h"
#include "ZorvelKit/ZorvelOutlineView.h"

#include <QString>

#include <memory>

namespace Zorvel {

// The private drag type of rows dragged inside a tree.
inline const QString localDragMimeType = QStringLiteral("application/x-org.tessaryn.Tessaryn.local-drag");

// Gives a tree drag and drop: rows are dragged with what the drag source
// writes (or a private in-tree record), and each proposed drop is described
// (local rows or outside data; a row, section or the top level; an insertion
// index) and decided by the context's drop handlers, highest priority first.
// The plugin itself moves nothing: the accepting handler does.
template <typename Item>
class DragDropPlugin : public TreePlugin<Item>,
                       public DropCoordinating,
                       public std::enable_shared_from_this<DragDropPlugin<Item>> {
public:
    using ID = TreeItemID<Item>;

    DragDropPlugin(std::shared_ptr<DragSource<Item>> source, QList<std::shared_ptr<DropHandler<Item>>> handlers)
        : m_source(std::move(source))
        , m_pendingHandlers(std::move(handlers))
    {
    }

    // A drop onto a leaf row becomes a drop into its parent at the leaf's position.
    bool retargetLeafDropsToParent = true;
    // Hover time before a collapsed folder under the pointer opens.
    int autoExpandDelayMs = 500;

    void install(TreeContext<Item> &context) override
    {
        m_context = context.weak();
        for (const auto &handler : m_pendingHandlers)
            context.addDropHandler(handler, 0);
        // shared_from_this needs the plugin to be owned by a shared_ptr already; on a plain object
        // it throws std::bad_weak_ptr.
        context.dropCoordinator = this->shared_from_this();
        // The binder captures nothing, so keeping it extends the life of neither the plugin nor
        // the context.
        context.dragDropBinder = [](ZorvelOutlineView &view) {
            view.registerForDraggedTypes({QStringLiteral("text/uri-list"), localDragMimeType});
            view.setDraggingSourceOperationMask(DragOperation::copy | DragOperation::move, true);
            view.setDraggingSourceOperationMask(DragOperation::copy, false);
        };
    }

    PasteboardWriter pasteboardWriter(OutlineBox *box) override
    {
        // Without a live context, or for a box that has no item, no writer is returned.
        auto context = m_context.lock();
        const std::optional<Item> item = context ? context->engine().item(box) : std::nullopt;
        if (!item)
            return nullptr;
        if (m_source) {
            if (!m_source->canDrag(*item))
                return nullptr;
            // A null writer from the source is not a refusal: the row falls through to the private
            // record. Only canDrag turns a row down.
            if (PasteboardWriter writer = m_source->pasteboardWriter(*item))
                return writer;
        }
        auto record = std::make_shared<PasteboardItem>();
        // The record holds just a hash in decimal digits, not the ID. A local drop takes its IDs
        // from m_activeDragIDs instead.
        record->formats[localDragMimeType] = QByteArray::number(qulonglong(qHash(treeItemID(*item))));
        return record;
    }

    void dragWillBegin(const QList<OutlineBox *> &items) override
    {
        if (m_context.expired())
            return;
        m_activeDragIDs.clear();
        for (OutlineBox *box : items) {
            // Boxes that are not item nodes, such as sections, add no ID.
            if (auto *node = asNodeBox<Item>(box))
                m_activeDragIDs.append(treeItemID(node->item));
        }
    }

    void dragEnded() override { m_activeDragIDs.clear(); }

    DragOperations validateDrop(const DraggingInfo &info, OutlineBox *proposedItem, int childIndex,
                                ZorvelOutlineView &view) override
    {
        const std::optional<ResolvedDrop> drop = resolveDrop(info, proposedItem, childIndex, view);
        if (!drop) {
            hideOverlay(view);
            return DragOperation::none;
        }
        // A deny and a chain in which every handler passes end the same way here: no overlay and
        // no operation.
        const DropVerdict verdict = runChain(drop->info);
        if (verdict.kind != DropVerdict::Kind::accept) {
            hideOverlay(view);
            return DragOperation::none;
        }
        // The view gets the resolved position, which differs from its own proposal when a leaf was
        // retargeted.
        view.setDropItem(drop->targetObject, drop->childIndex);
        if (!drop->targetObject) {
            view.hideDropOverlay();
            return verdict.operation;
        }
        const QModelIndex row = view.outlineModel()->indexFor(drop->targetObject);
        // The overlay runs from the target's row to its last descendant, covering the whole
        // subtree.
        if (row.isValid())
            view.showDropOverlay(row, view.lastDescendantRow(row));
        auto *node = asNodeBox<Item>(drop->targetObject);
        // Only a collapsed folder starts the timer; over a leaf, a section or an open folder, a
        // pending expansion is cancelled.
        if (node && !node->isLeaf && !view.outlineModel()->isExpanded(node))
            view.scheduleDragExpand(node, autoExpandDelayMs);
        else
            view.cancelDragExpand();
        return verdict.operation;
    }

    bool acceptDrop(const DraggingInfo &info, OutlineBox *item, int childIndex, ZorvelOutlineView &view) override
    {
        hideOverlay(view);
        const std::optional<ResolvedDrop> drop = resolveDrop(info, item, childIndex, view);
        auto context = m_context.lock();
        if (!drop || !context)
            return false;
        // The chain is walked here instead of through runChain because the accepting handler
        // itself is needed, not just its verdict. Its performDrop result is final: on false, no
        // later handler is tried.
        for (const auto &handler : context->dropHandlers()) {
            const DropVerdict verdict = handler->validateDrop(drop->info);
            if (verdict.kind == DropVerdict::Kind::accept)
                return handler->performDrop(drop->info);
            if (verdict.kind == DropVerdict::Kind::deny)
                return false;
        }
        return false;
    }

    const QList<ID> &activeDragIDs() const { return m_activeDragIDs; }

    struct ResolvedDrop {
        TreeDropInfo<Item> info;
        OutlineBox *targetObject;
        int childIndex;
    };

    std::optional<ResolvedDrop> resolveDrop(const DraggingInfo &info, OutlineBox *proposedItem, int childIndex,
                                            ZorvelOutlineView &view) const
    {
        auto context = m_context.lock();
        if (!context)
            return std::nullopt;
        // An empty ID list means that no row drag from this tree is under way, so the payload
        // comes from the dragging data.
        DragPayload<Item> payload = m_activeDragIDs.isEmpty() ? DragPayload<Item>::external(info.data)
                                                              : DragPayload<Item>::local(m_activeDragIDs);
        OutlineBox *target = proposedItem;
        auto *node = asNodeBox<Item>(target);
        // A negative childIndex means a drop onto the row itself. For a leaf shown at position 2
        // in a folder, -1 becomes target folder, index 2. Drops that already carry an index are
        // left alone.
        if (retargetLeafDropsToParent && node && node->isLeaf && childIndex < 0) {
            OutlineModel *model = view.outlineModel();
            childIndex = int(model->shownRow(node));
            target = model->shownParent(node);
            // The node must follow the new target, as the choice below depends on it; a null
            // parent leads to the root.
            node = asNodeBox<Item>(target);
        }
        DropTarget<Item> dropTarget = DropTarget<Item>::root();
        if (node)
            dropTarget = DropTarget<Item>::item(node->item);
        else if (auto *section = asSectionBox(target))
            dropTarget = DropTarget<Item>::section(section->sectionID);
        else if (target)
            return std::nullopt;
        TreeDropInfo<Item> description{std::move(payload), std::move(dropTarget),
                                       childIndex >= 0 ? std::optional<int>(childIndex) : std::nullopt,
                                       info.sourceOperations};
        // Handlers see a missing index as nullopt, while the raw negative value is kept here for
        // the view's setDropItem.
        return ResolvedDrop{std::move(description), target, childIndex};
    }

private:
    // The first verdict other than pass wins, so later handlers are not asked. No handlers, or an
    // expired context, gives pass.
    DropVerdict runChain(const TreeDropInfo<Item> &info) const
    {
        auto context = m_context.lock();
        if (!context)
            return DropVerdict::pass();
        for (const auto &handler : context->dropHandlers()) {
            const DropVerdict verdict = handler->validateDrop(info);
            if (verdict.kind != DropVerdict::Kind::pass)
                return verdict;
        }
        return DropVerdict::pass();
    }

    static void hideOverlay(ZorvelOutlineView &view)
    {
        view.hideDropOverlay();
        view.cancelDragExpand();
    }

    // May be null; every row with an item then drags with the private record.
    std::shared_ptr<DragSource<Item>> m_source;
    QList<std::shared_ptr<DropHandler<Item>>> m_pendingHandlers;
    // Weak, so the plugin does not keep its context alive; users must check it each time.
    std::weak_ptr<TreeContext<Item>> m_context;
    // Filled when a drag begins and cleared when it ends; a leftover ID would make outside data
    // look like a local drag.
    QList<ID> m_activeDragIDs;
};

} // namespace Zorvel
