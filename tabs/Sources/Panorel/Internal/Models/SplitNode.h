#pragma once

#include "Panorel/Public/Types/PaneID.h"
#include "Panorel/Public/Types/SplitOrientation.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace Panorel {

class PaneState;
class SplitState;

// A pane's rectangle as fractions or points of the area.
struct PaneBounds
{
    PaneID paneId;
    QRectF bounds;
};

// One divider of a flat layout.
struct DividerDescriptor
{
    QUuid splitId;
    SplitOrientation orientation = SplitOrientation::Horizontal;
    QRectF rect;
    qreal availableAxisLength = 0; // the length the two children share, never below 0
};

// Pane frames and dividers of a laid-out subtree; dividers in pre-order.
struct FlatLayout
{
    QHash<PaneID, QRectF> paneFrames;
    QList<DividerDescriptor> dividers;
};

// A node of the split tree: a pane (leaf) or a split with two children. Copying a node
// shares the pane or split object. Nodes are equal when their ids are equal.
class SplitNode
{
public:
    SplitNode(std::shared_ptr<PaneState> pane) : m_node(std::move(pane)) {}
    SplitNode(std::shared_ptr<SplitState> split) : m_node(std::move(split)) {}

    bool isPane() const { return std::holds_alternative<std::shared_ptr<PaneState>>(m_node); }
    bool isSplit() const { return !isPane(); }
    const std::shared_ptr<PaneState> &pane() const { return std::get<std::shared_ptr<PaneState>>(m_node); }
    const std::shared_ptr<SplitState> &split() const { return std::get<std::shared_ptr<SplitState>>(m_node); }

    // The pane's UUID for a pane node, the split's id for a split node.
    QUuid id() const;

    int paneCount() const;
    QList<std::shared_ptr<PaneState>> allPanes() const; // first subtree before second
    QList<PaneID> allPaneIds() const;
    std::shared_ptr<PaneState> findPane(const PaneID &id) const;
    std::optional<SplitNode> findNode(const PaneID &containing) const; // always a pane node

    // Proportional pane rectangles, no divider room, tree order.
    QList<PaneBounds> computePaneBounds(const QRectF &rect) const;
    // Pane frames and dividers of the given thickness; ratioFor may override a split's ratio.
    FlatLayout layout(const QRectF &rect, qreal thickness,
                      const std::function<std::optional<qreal>(const QUuid &)> &ratioFor = nullptr) const;

    friend bool operator==(const SplitNode &a, const SplitNode &b) { return a.id() == b.id(); }
    friend bool operator!=(const SplitNode &a, const SplitNode &b) { return !(a == b); }

private:
    void collectPanes(QList<std::shared_ptr<PaneState>> &out) const;
    void collectBounds(const QRectF &rect, QList<PaneBounds> &out) const;
    void layoutInto(const QRectF &rect, qreal thickness,
                    const std::function<std::optional<qreal>(const QUuid &)> &ratioFor, FlatLayout &out) const;

    std::variant<std::shared_ptr<PaneState>, std::shared_ptr<SplitState>> m_node;
};

// The ratio a divider drag stores.
namespace DividerClamp {
// Keeps every pane at least max(requested, 1) points (never more than half the available
// length) and snaps to exactly one half within 0.01.
qreal clampedRatio(qreal proposed, qreal requestedMinimum, qreal available);
} // namespace DividerClamp

} // namespace Panorel
