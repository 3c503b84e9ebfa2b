#pragma once

#include "Panorel/Internal/Models/SplitNode.h"

#include <QObject>
#include <optional>

namespace Panorel {

// Which side of a new split holds the newly added pane; read once by the entry animation.
enum class SplitAnimationOrigin { FromFirst, FromSecond };

// An inner node of the split tree: two children divided at a movable divider.
// Each setter publishes only a real change. GUI thread only.
class SplitState final : public QObject
{
    Q_OBJECT

public:
    SplitState(const QUuid &id, SplitOrientation orientation, SplitNode first, SplitNode second,
               qreal dividerPosition, std::optional<SplitAnimationOrigin> animationOrigin);

    QUuid id() const { return m_id; }

    SplitOrientation orientation() const { return m_orientation; }
    void setOrientation(SplitOrientation orientation);
    const SplitNode &first() const { return m_first; }
    void setFirst(const SplitNode &node); // silent for a node with the same id
    const SplitNode &second() const { return m_second; }
    void setSecond(const SplitNode &node);
    // The fraction of the available length that `first` receives.
    qreal dividerPosition() const { return m_dividerPosition; }
    void setDividerPosition(qreal position);
    std::optional<SplitAnimationOrigin> animationOrigin() const { return m_animationOrigin; }
    void setAnimationOrigin(const std::optional<SplitAnimationOrigin> &origin);

Q_SIGNALS:
    void orientationChanged();
    void firstChanged();
    void secondChanged();
    void dividerPositionChanged();
    void animationOriginChanged();

private:
    const QUuid m_id;
    SplitOrientation m_orientation;
    SplitNode m_first;
    SplitNode m_second;
    qreal m_dividerPosition;
    std::optional<SplitAnimationOrigin> m_animationOrigin;
};

} // namespace Panorel
