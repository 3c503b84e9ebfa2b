#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <memory>
#include <optional>

namespace Panorel {

class SplitState;

// The bookkeeping of splits that open from one edge: a split made by a split command shows
// its new pane growing from nothing to half of the split. While that runs, the layout uses
// the presented ratio here in place of the split's own divider position.
class SplitEntryAnimations
{
public:
    static constexpr qreal targetRatio = 0.5;

    // One split to animate: its presented ratio goes from `from` to the target.
    struct Start
    {
        QUuid splitId;
        qreal from = 0;
    };

    // Looks at the splits of the tree (pre-order): forgets ratios of splits that left it and,
    // for each split not seen before, consumes its animation origin and, with animations on,
    // answers where its animation starts.
    QList<Start> sync(const QList<std::shared_ptr<SplitState>> &splits, bool enableAnimations);

    std::optional<qreal> presentedRatio(const QUuid &splitId) const;
    void setPresentedRatio(const QUuid &splitId, qreal ratio);
    // The end of an animation: the model's ratio applies again, unless the entry was replaced.
    void finish(const QUuid &splitId);

private:
    QHash<QUuid, qreal> m_presentedRatio;
    QSet<QUuid> m_knownSplitIds;
};

} // namespace Panorel
