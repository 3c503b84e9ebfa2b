/*
 * Turns the placement of the back and forward buttons into stored text and back again.
 */
#include "App/Window/NavButtonPlacement.h"

namespace Tessaryn::NavButtonPlacements {

std::optional<NavButtonPlacement> fromRawValue(const QString &text)
{
    // The match is exact, case included: "InSidebar" gives nullopt here, which stored then turns
    // into inSidebar.
    if (text == QLatin1String("inSidebar"))
        return NavButtonPlacement::inSidebar;
    if (text == QLatin1String("beforeTitle"))
        return NavButtonPlacement::beforeTitle;
    return std::nullopt;
}

QString rawValue(NavButtonPlacement placement)
{
    return placement == NavButtonPlacement::beforeTitle ? QStringLiteral("beforeTitle") : QStringLiteral("inSidebar");
}

NavButtonPlacement stored(const QString &text)
{
    return fromRawValue(text).value_or(NavButtonPlacement::inSidebar);
}

} // namespace Tessaryn::NavButtonPlacements
