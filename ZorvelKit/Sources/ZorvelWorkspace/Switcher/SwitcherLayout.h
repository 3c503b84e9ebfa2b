#pragma once

#include "ZorvelWorkspace/Space.h"

#include <QEasingCurve>
#include <QPointF>
#include <QUuid>

#include <chrono>
#include <optional>
#include <variant>

namespace Zorvel::SwitcherLayout {

// Geometry of the switcher's chip row (points).
inline constexpr double step = 28;            // between neighbouring chips' origins
inline constexpr double liftThreshold = 24;   // vertical drag beyond which a chip is lifted out
inline constexpr double fixedWidth = 82;      // the row's fixed parts

// Chips that fit a row of this width; at least one.
int capacity(double width);

struct Split {
    QList<Space> shown;
    QList<Space> hidden;   // listed in the overflow menu
};
// The chips shown and the overflow for a capacity; an active workspace that
// would be hidden takes the last chip's place, which moves to its place.
Split split(const QList<Space> &spaces, int capacity, const QUuid &activeID);

// Where a dragged chip would go: a slot among the shown chips, or lifted out of the row.
struct LiftedOut {
    friend bool operator==(const LiftedOut &, const LiftedOut &) = default;
};
using Target = std::variant<int, LiftedOut>;

struct Reorder {
    QUuid id;
    int source = 0;
    Target target;
    QPointF translation;
};

Target dragTarget(int source, QPointF translation, int shownCount);
// The offset of the chip of workspace `id` at index `index` while `drag` runs.
QPointF offset(const std::optional<Reorder> &drag, const QUuid &id, int index);
// The overflow menu's horizontal offset while a drag runs.
double overflowOffset(const std::optional<Reorder> &drag);
// The store order after moving a shown chip: shown order with the move, then the hidden ones.
QList<QUuid> reorderedIDs(const QList<Space> &shown, const QList<Space> &hidden, int source, int destination);
// The name a rename commits: the trimmed text, none when nothing is left.
std::optional<QString> committedName(const QString &draft);

// A spring as a damped easing curve over a duration; none: no animation.
struct Animation {
    std::chrono::milliseconds duration;
    QEasingCurve curve;
};
Animation spring(double dampingFraction);
// The animation of a chip (or, with no id, the overflow menu) while `drag` runs.
std::optional<Animation> dragAnimation(const std::optional<Reorder> &drag, const std::optional<QUuid> &id);

} // namespace Zorvel::SwitcherLayout
