/*
 * Stores the fields of one split and signals after the new value is in place, so a slot reads the
 * updated state. Values are taken as given; the divider position is not clamped here.
 */
#include "Panorel/Internal/Models/SplitState.h"

namespace Panorel {

SplitState::SplitState(const QUuid &id, SplitOrientation orientation, SplitNode first, SplitNode second,
                       qreal dividerPosition, std::optional<SplitAnimationOrigin> animationOrigin)
    : m_id(id),
      m_orientation(orientation),
      m_first(std::move(first)),
      m_second(std::move(second)),
      m_dividerPosition(dividerPosition),
      m_animationOrigin(animationOrigin)
{
}

void SplitState::setOrientation(SplitOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    Q_EMIT orientationChanged();
}

void SplitState::setFirst(const SplitNode &node)
{
    // Compared before the assignment, which would make both sides equal. The node is stored in
    // either case, because one with the same id may still point to a different object.
    const bool same = node == m_first;
    m_first = node;
    if (!same)
        Q_EMIT firstChanged();
}

void SplitState::setSecond(const SplitNode &node)
{
    const bool same = node == m_second;
    m_second = node;
    if (!same)
        Q_EMIT secondChanged();
}

void SplitState::setDividerPosition(qreal position)
{
    // An exact comparison: even a tiny step of the divider is stored and signalled.
    if (position == m_dividerPosition)
        return;
    m_dividerPosition = position;
    Q_EMIT dividerPositionChanged();
}

void SplitState::setAnimationOrigin(const std::optional<SplitAnimationOrigin> &origin)
{
    if (origin == m_animationOrigin)
        return;
    m_animationOrigin = origin;
    Q_EMIT animationOriginChanged();
}

} // namespace Panorel
