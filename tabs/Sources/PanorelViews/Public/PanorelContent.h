#pragma once

class QWidget;

namespace Panorel {

// The name of the dynamic property that the pane container keeps on every tab content and
// empty-pane view: true exactly for the shown content of the focused pane of an interactive
// area. A content widget sees each change as a QDynamicPropertyChangeEvent.
inline constexpr char panorelContentIsActiveProperty[] = "panorelContentIsActive";

// Whether the widget is its area's live, focused content; false for a widget outside any area.
bool panorelContentIsActive(const QWidget *content);

} // namespace Panorel
