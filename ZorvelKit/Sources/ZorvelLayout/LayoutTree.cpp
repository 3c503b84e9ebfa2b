/*
 * Walks a layout's split tree recursively, to list its panes and tabs or to build a copy without
 * empty panes. Results are returned by value, and the tree being walked is not modified.
 */
#include "ZorvelLayout/LayoutTree.h"

namespace Zorvel {

using Panorel::ExternalPaneNode;
using Panorel::ExternalSplitNode;
using Panorel::ExternalTab;
using Panorel::ExternalTreeNode;

namespace {

// Appends to one list shared by the whole recursion, so the panes of the first child land before
// those of the second.
void collectPanes(const ExternalTreeNode &node, QList<ExternalPaneNode> &panes)
{
    if (node.isPane()) {
        panes << node.pane();
        return;
    }
    collectPanes(node.split().first(), panes);
    collectPanes(node.split().second(), panes);
}

} // namespace

QList<ExternalTab> LayoutTree::tabs(const ExternalTreeNode &node)
{
    QList<ExternalTab> result;
    for (const ExternalPaneNode &pane : paneNodes(node))
        result << pane.tabs;
    return result;
}

QList<ExternalPaneNode> LayoutTree::paneNodes(const ExternalTreeNode &node)
{
    QList<ExternalPaneNode> panes;
    collectPanes(node, panes);
    return panes;
}

LayoutTree LayoutTree::collapsingEmptyPanes() const
{
    if (std::optional<ExternalTreeNode> collapsed = collapse(m_tree))
        return LayoutTree(std::move(*collapsed), m_focusedPaneId);
    // Reached only when no pane holds a tab. The replacement has no selected tab, as there is none
    // to select.
    const ExternalPaneNode &first = firstPane(m_tree);
    return LayoutTree(ExternalPaneNode{first.id, first.frame, {}, std::nullopt}, m_focusedPaneId);
}

// An empty result means that the whole subtree holds no tabs. For a split of empty pane A and a
// split of B (with tabs) and empty C, the inner split yields B, the outer one passes B on, and
// both splits are gone.
std::optional<ExternalTreeNode> LayoutTree::collapse(const ExternalTreeNode &node)
{
    if (node.isPane()) {
        if (node.pane().tabs.isEmpty())
            return std::nullopt;
        return node;
    }
    const ExternalSplitNode &split = node.split();
    std::optional<ExternalTreeNode> first = collapse(split.first());
    std::optional<ExternalTreeNode> second = collapse(split.second());
    // A split keeps its id, orientation and divider only when both sides survive.
    if (first && second)
        return ExternalSplitNode(split.id, split.orientation, split.dividerPosition, std::move(*first),
                                 std::move(*second));
    if (first)
        return first;
    // May itself be empty, which tells the caller that neither side had tabs.
    return second;
}

const ExternalPaneNode &LayoutTree::firstPane(const ExternalTreeNode &node)
{
    // Every split has two children, so the leftmost leaf is the first pane.
    return node.isPane() ? node.pane() : firstPane(node.split().first());
}

} // namespace Zorvel
