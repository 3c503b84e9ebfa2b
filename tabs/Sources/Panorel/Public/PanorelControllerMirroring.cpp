// Mirroring every change into the tab store, and the export of the tree into its stored form.

#include "Panorel/Public/PanorelController.h"

#include "Panorel/Internal/Controllers/PanorelControllerPrivate.h"
#include "Panorel/Internal/Models/PaneFrame.h"
#include "Panorel/Public/Types/UUIDText.h"

namespace Panorel {

void PanorelControllerPrivate::seedHistory(const TabItem &tab)
{
    // A tab without an address gets no history. Otherwise the history starts with one entry and
    // the cursor on it, at index 0, unless the tab has entries already.
    if (tab.url)
        history()->seedIfEmpty({*tab.url}, 0, tab.tabId());
}

ExternalTab PanorelControllerPrivate::externalForm(const TabItem &tab)
{
    // The history fields stay unset here; buildExternalTree fills them in when the history has to
    // travel with the tree.
    return ExternalTab{uuidText(tab.id), tab.title, tab.url, tab.kind, tab.isPinned, std::nullopt, std::nullopt};
}

void PanorelControllerPrivate::save(const TabItem &tab, const PaneState &in)
{
    // The position is taken from the pane, so the tab must have joined it before this is called; a
    // tab that is not there writes nothing, not even the selection.
    const qsizetype index = in.indexOfTab(tab.id);
    if (index < 0)
        return;
    tabStore->insert(externalForm(tab), in.id().description(), index);
    saveSelection(in);
}

// Writes only the new place. Selections are left to the caller, which is why moveTab saves those
// of both panes itself.
void PanorelControllerPrivate::saveMoved(const TabItem &tab, const PaneState &movedTo)
{
    const qsizetype index = movedTo.indexOfTab(tab.id);
    if (index >= 0)
        tabStore->move(tab.tabId(), movedTo.id().description(), index);
}

void PanorelControllerPrivate::saveSelection(const PaneState &of)
{
    const auto selected = of.selectedTabId();
    // An empty selection is written too, so the store does not keep a tab that is no longer
    // selected.
    tabStore->select(selected ? std::optional<TabID>(TabID(*selected)) : std::nullopt, of.id().description());
}

std::optional<QString> PanorelControllerPrivate::focusedPaneText() const
{
    const auto id = q->focusedPaneId();
    return id ? std::optional<QString>(id->description()) : std::nullopt;
}

void PanorelControllerPrivate::saveFocus()
{
    tabStore->focus(focusedPaneText());
}

// The stored node under the pane's id gives way to the whole new split, and the focus is written
// in the same call.
void PanorelControllerPrivate::saveSplit(const PaneID &of, const std::shared_ptr<SplitState> &into)
{
    tabStore->replace(of.description(),
                        buildExternalTree(SplitNode(into), internalController->containerFrame(), QRectF(0, 0, 1, 1)),
                        focusedPaneText());
}

// The reverse of saveSplit: what is stored under the split's id is replaced by the sibling that
// survived.
void PanorelControllerPrivate::saveCollapse(const CollapsedSplit &collapsed)
{
    tabStore->replace(uuidText(collapsed.split->id()),
                        buildExternalTree(collapsed.sibling, internalController->containerFrame(), QRectF(0, 0, 1, 1)),
                        focusedPaneText());
}

ExternalTreeNode PanorelControllerPrivate::treeSnapshot() const
{
    return buildExternalTree(internalController->rootNode(), internalController->containerFrame(),
                             QRectF(0, 0, 1, 1));
}

void PanorelController::saveLayout()
{
    d->tabStore->save(d->treeSnapshot(), d->focusedPaneText());
}

// Walks the tree downwards, giving each child its share of the bounds as fractions of the
// container. Only at a pane are these combined with the container's frame, by paneFrame().
ExternalTreeNode PanorelControllerPrivate::buildExternalTree(const SplitNode &node, const QRectF &containerFrame,
                                                             const QRectF &bounds) const
{
    if (node.isSplit()) {
        const auto &split = node.split();
        // At 0.25 a horizontal split of the unit square gives the first child x 0 and width 0.25,
        // the second x 0.25 and width 0.75. A vertical split at 0.5 inside that second child keeps
        // x and width and gives two halves of height 0.5, at y 0 and y 0.5.
        const qreal p = split->dividerPosition();
        QRectF firstBounds, secondBounds;
        if (split->orientation() == SplitOrientation::Horizontal) {
            firstBounds = QRectF(bounds.x(), bounds.y(), p * bounds.width(), bounds.height());
            secondBounds = QRectF(bounds.x() + p * bounds.width(), bounds.y(), (1 - p) * bounds.width(), bounds.height());
        } else {
            firstBounds = QRectF(bounds.x(), bounds.y(), bounds.width(), p * bounds.height());
            secondBounds = QRectF(bounds.x(), bounds.y() + p * bounds.height(), bounds.width(), (1 - p) * bounds.height());
        }
        return ExternalSplitNode(uuidText(split->id()), rawValue(split->orientation()), p,
                                 buildExternalTree(split->first(), containerFrame, firstBounds),
                                 buildExternalTree(split->second(), containerFrame, secondBounds));
    }
    const auto &pane = node.pane();
    // The entries go into the tree only if history is to persist and its own storage is not
    // durable; otherwise they would be kept twice.
    const bool carryHistory = configuration.persistsHistory && !history()->isDurable();
    ExternalPaneNode stored;
    stored.id = pane->id().description();
    stored.frame = paneFrame(containerFrame, bounds);
    for (const TabItem &tab : pane->tabs()) {
        ExternalTab external = externalForm(tab);
        if (carryHistory) {
            const QList<QUrl> entries = history()->entries(tab.tabId());
            // A tab without entries gets no cursor either, since the index would point at nothing.
            if (!entries.isEmpty()) {
                external.history = entries;
                external.historyIndex = history()->cursor(tab.tabId());
            }
        }
        stored.tabs.append(external);
    }
    if (const auto selected = pane->selectedTabId())
        stored.selectedTabId = uuidText(*selected);
    return stored;
}

} // namespace Panorel
