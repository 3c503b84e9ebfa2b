#pragma once

#include "Panorel/Public/Types/ExternalTree.h"

#include <QList>
#include <QString>
#include <optional>

namespace Zorvel {

// One stored layout on its way between the layout tables and the tab/split engine:
// the engine's stored tree with the id of the focused pane.
class LayoutTree {
public:
    LayoutTree(Panorel::ExternalTreeNode tree, std::optional<QString> focusedPaneId)
        : m_tree(std::move(tree)), m_focusedPaneId(std::move(focusedPaneId))
    {
    }

    const Panorel::ExternalTreeNode &tree() const { return m_tree; }
    void setTree(Panorel::ExternalTreeNode tree) { m_tree = std::move(tree); }
    const std::optional<QString> &focusedPaneId() const { return m_focusedPaneId; }

    // Every tab, pane by pane in tree order (a split's first child before its second).
    QList<Panorel::ExternalTab> tabs() const { return tabs(m_tree); }
    static QList<Panorel::ExternalTab> tabs(const Panorel::ExternalTreeNode &node);
    // Every pane in tree order.
    QList<Panorel::ExternalPaneNode> paneNodes() const { return paneNodes(m_tree); }
    static QList<Panorel::ExternalPaneNode> paneNodes(const Panorel::ExternalTreeNode &node);

    // A copy without panes that hold no tabs: a split left with one child gives way to
    // it; when no pane holds a tab, one empty pane with the first pane's id and frame.
    // The focused pane id is copied unchanged, even when its pane was dropped.
    LayoutTree collapsingEmptyPanes() const;

    friend bool operator==(const LayoutTree &, const LayoutTree &) = default;

private:
    static std::optional<Panorel::ExternalTreeNode> collapse(const Panorel::ExternalTreeNode &node);
    static const Panorel::ExternalPaneNode &firstPane(const Panorel::ExternalTreeNode &node);

    Panorel::ExternalTreeNode m_tree;
    std::optional<QString> m_focusedPaneId;
};

} // namespace Zorvel
