#pragma once

#include <optional>

namespace Tessaryn {

// Whether a tab's content is the selected content of its pane, and what a new value
// means for it. The first value a content learns is where it starts, not a change: only
// later values that differ from the last one are reported.
class ContentActivation {
public:
    enum class Change { none, activated, deactivated };

    Change update(bool active)
    {
        const std::optional<bool> previous = m_active;
        m_active = active;
        if (!previous || *previous == active)
            return Change::none;
        return active ? Change::activated : Change::deactivated;
    }

    bool isActive() const { return m_active.value_or(false); }
    bool isKnown() const { return m_active.has_value(); }

private:
    std::optional<bool> m_active;
};

} // namespace Tessaryn
