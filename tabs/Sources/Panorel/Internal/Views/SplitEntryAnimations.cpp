/*
 * Holds the ratio each opening split shows while it animates. sync finds new splits and seeds
 * their starting ratios, setPresentedRatio moves them on, and finish drops the entry so that
 * presentedRatio answers none again.
 */
#include "Panorel/Internal/Views/SplitEntryAnimations.h"

#include "Panorel/Internal/Models/SplitState.h"

namespace Panorel {

QList<SplitEntryAnimations::Start> SplitEntryAnimations::sync(const QList<std::shared_ptr<SplitState>> &splits,
                                                              bool enableAnimations)
{
    QSet<QUuid> current;
    for (const auto &split : splits)
        current.insert(split->id());
    m_presentedRatio.removeIf([&current](const auto &entry) { return !current.contains(entry.key()); });

    QList<Start> starts;
    for (const auto &split : splits) {
        // Tested before the origin is read, so an origin set on an already known split is left
        // alone.
        if (m_knownSplitIds.contains(split->id()))
            continue;
        const auto origin = split->animationOrigin();
        if (!origin)
            continue;
        split->setAnimationOrigin(std::nullopt); // consumed, also when animations are off
        if (!enableAnimations)
            continue;
        const qreal from = *origin == SplitAnimationOrigin::FromFirst ? 0 : 1;
        // Seeded at once, so a layout made before the first animation step already uses the
        // starting ratio.
        m_presentedRatio.insert(split->id(), from);
        starts.append({split->id(), from});
    }
    m_knownSplitIds = current;
    return starts;
}

std::optional<qreal> SplitEntryAnimations::presentedRatio(const QUuid &splitId) const
{
    const auto it = m_presentedRatio.constFind(splitId);
    return it != m_presentedRatio.constEnd() ? std::optional<qreal>(*it) : std::nullopt;
}

void SplitEntryAnimations::setPresentedRatio(const QUuid &splitId, qreal ratio)
{
    m_presentedRatio.insert(splitId, ratio);
}

void SplitEntryAnimations::finish(const QUuid &splitId)
{
    const auto it = m_presentedRatio.find(splitId);
    // The comparison is exact: an entry newly seeded with 0 or 1 survives, and the last step must
    // store targetRatio itself for the entry to go.
    if (it != m_presentedRatio.end() && *it == targetRatio)
        m_presentedRatio.erase(it);
}

} // namespace Panorel
