/*
 * Remembers loading between calls, so the globe is held back only shortly after a stop.
 */
#include "Panorel/Internal/Views/TabGlobeFallback.h"

namespace Panorel {

bool TabGlobeFallback::update(const TabItem &tab, qint64 nowMs)
{
    // Must come before the flag is overwritten below, or the stop would go unnoticed.
    if (m_lastIsLoadingObserved && !tab.isLoading)
        m_lastLoadingStoppedAt = nowMs;
    m_lastIsLoadingObserved = tab.isLoading;
    const bool recentStop = m_lastLoadingStoppedAt && nowMs - *m_lastLoadingStoppedAt < recentStopMs;
    const bool waitsForFavicon = tab.icon == QStringLiteral("globe") && !tab.iconImageData && !tab.isLoading;
    return !(waitsForFavicon && recentStop);
}

} // namespace Panorel
