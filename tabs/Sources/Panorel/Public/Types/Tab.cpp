#include "Panorel/Public/Types/Tab.h"

namespace Panorel {

namespace {

// Feeds an optional as a presence marker followed by the value when present.
template<typename T>
size_t hashOptional(size_t seed, const std::optional<T> &value)
{
    seed = qHashMulti(seed, value.has_value() ? 1 : 0);
    if (value)
        seed = qHashMulti(seed, *value);
    return seed;
}

} // namespace

size_t qHash(const Tab &tab, size_t seed) noexcept
{
    seed = qHashMulti(seed, tab.id, tab.title, tab.hasCustomTitle);
    seed = hashOptional(seed, tab.icon);
    seed = hashOptional(seed, tab.iconImageData);
    seed = hashOptional(seed, tab.kind);
    seed = hashOptional(seed, tab.url);
    return qHashMulti(seed, tab.isDirty, tab.showsNotificationBadge, tab.isLoading, tab.isPinned);
}

} // namespace Panorel
