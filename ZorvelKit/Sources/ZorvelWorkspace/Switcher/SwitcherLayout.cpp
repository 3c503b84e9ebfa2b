#include "ZorvelWorkspace/Switcher/SwitcherLayout.h"

#include <algorithm>
#include <cmath>

namespace Zorvel::SwitcherLayout {

namespace {

// The spring's response: the period of its undamped oscillation.
constexpr double response = 0.28;

// A spring released from 0 towards 1, as the unit progress of an easing curve;
// time runs over twice the response, by which a spring this damped has settled.
// The damping fraction is given in thousandths (a whole number, which every
// supported compiler takes as a template argument).
template <int DampingPerMille>
qreal dampedSpring(qreal progress)
{
    constexpr double Damping = DampingPerMille / 1000.0;
    if (progress >= 1)
        return 1;
    const double omega = 2 * M_PI / response;
    const double damped = omega * std::sqrt(1 - Damping * Damping);
    const double t = progress * 2 * response;
    return 1 - std::exp(-Damping * omega * t) * (std::cos(damped * t) + Damping * omega / damped * std::sin(damped * t));
}

} // namespace

int capacity(double width)
{
    return std::max(1, int(std::trunc((width - fixedWidth) / step)));
}

Split split(const QList<Space> &spaces, int capacity, const QUuid &activeID)
{
    if (spaces.size() <= capacity)
        return {spaces, {}};
    const int kept = std::max(capacity - 1, 1);
    Split result{spaces.mid(0, kept), spaces.mid(kept)};
    const auto active = std::find_if(result.hidden.begin(), result.hidden.end(),
                                     [&](const Space &space) { return space.id == activeID; });
    if (active != result.hidden.end() && !result.shown.isEmpty())
        std::swap(*active, result.shown.last());
    return result;
}

Target dragTarget(int source, QPointF translation, int shownCount)
{
    if (std::abs(translation.y()) > liftThreshold)
        return LiftedOut{};
    const int moved = int(std::lround(translation.x() / step));   // halves away from zero
    return std::clamp(source + moved, 0, std::max(shownCount - 1, 0));
}

QPointF offset(const std::optional<Reorder> &drag, const QUuid &id, int index)
{
    if (!drag)
        return {};
    if (drag->id == id)
        return drag->translation;
    if (const int *slot = std::get_if<int>(&drag->target)) {
        if (drag->source < index && index <= *slot)
            return {-step, 0};
        if (*slot <= index && index < drag->source)
            return {step, 0};
        return {};
    }
    if (index < drag->source)
        return {step / 2, 0};
    if (index > drag->source)
        return {-step / 2, 0};
    return {};
}

double overflowOffset(const std::optional<Reorder> &drag)
{
    return drag && std::holds_alternative<LiftedOut>(drag->target) ? -step / 2 : 0;
}

QList<QUuid> reorderedIDs(const QList<Space> &shown, const QList<Space> &hidden, int source, int destination)
{
    QList<QUuid> ids;
    for (const Space &space : shown)
        ids.append(space.id);
    if (source >= 0 && source < ids.size()) {
        const QUuid moved = ids.takeAt(source);
        ids.insert(std::min<qsizetype>(destination, ids.size()), moved);
    }
    for (const Space &space : hidden)
        ids.append(space.id);
    return ids;
}

std::optional<QString> committedName(const QString &draft)
{
    const QString trimmed = draft.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

Animation spring(double dampingFraction)
{
    // Setting the function makes the curve custom (constructing one as Custom only warns).
    QEasingCurve curve;
    curve.setCustomType(dampingFraction < 0.84 ? &dampedSpring<820> : &dampedSpring<850>);
    return {std::chrono::milliseconds(int(2 * response * 1000)), curve};
}

std::optional<Animation> dragAnimation(const std::optional<Reorder> &drag, const std::optional<QUuid> &id)
{
    if (!drag)
        return spring(0.85);
    if (id && *id == drag->id)
        return std::nullopt;   // the dragged chip follows the pointer
    return spring(0.82);
}

} // namespace Zorvel::SwitcherLayout
