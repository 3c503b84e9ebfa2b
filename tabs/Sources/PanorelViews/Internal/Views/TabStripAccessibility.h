#pragma once

class QWidget;

namespace Panorel {

// Screen readers see each tab as a selectable page tab named by its displayed title, with
// its states ("Loading, Pinned" …) as value, and the add button as a menu button.
void installTabStripAccessibility();
// Tells assistive technology that a tab's name, value or selection changed.
void notifyTabStripAccessibility(QWidget *tabItem, bool selectionChanged);

} // namespace Panorel
