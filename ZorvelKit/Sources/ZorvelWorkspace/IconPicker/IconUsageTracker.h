#pragma once

#include <QString>
#include <QStringList>

// How often each icon was chosen in the picker, kept for good in the user
// defaults: one map from icon string (emoji or symbol name) to its count.
namespace Zorvel::IconUsageTracker {

inline const QString defaultsKey = QStringLiteral("iconPickerUsage");

// Adds one to the icon's count. A stored value that is not a map of integers
// starts over from nothing.
void record(const QString &icon);
// At most `limit` icons, most used first; equal counts keep the stored order.
QStringList frequentIcons(int limit);

} // namespace Zorvel::IconUsageTracker
