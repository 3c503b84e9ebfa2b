#pragma once

#include "Panorel/Internal/Models/TabItem.h"

#include <optional>

namespace Panorel {

// A "globe" tab that has just finished loading waits briefly for its favicon before the
// globe symbol is drawn, so a page's own icon does not flash in after the globe.
class TabGlobeFallback
{
public:
    // How long the globe waits for a favicon, and how recent a stop of loading must be.
    static constexpr qint64 revealDelayMs = 900;
    static constexpr qint64 recentStopMs = 1500;

    // Looks at the tab again at the given time (milliseconds of a steady clock). True: the
    // globe may show now. False: the placeholder shows and the caller reveals the globe
    // revealDelayMs later, unless the tab is looked at again first.
    bool update(const TabItem &tab, qint64 nowMs);

private:
    bool m_lastIsLoadingObserved = false;
    std::optional<qint64> m_lastLoadingStoppedAt;
};

} // namespace Panorel
