#pragma once

class QWidget;

namespace Tessaryn {

// Where Tab takes the keyboard in a window: the next (or previous) control of the
// window's focus chain that takes focus by Tab, as Qt chooses it, passing over those
// that lie out of sight. The window keeps some controls laid out but out of view: the
// contents of background tabs and panes beside a zoomed one, a spare editor made in
// advance, the trees of the other workspaces beside the sidebar's. Focus there would
// show nowhere, and what is typed next would go to a note the user does not see.
namespace FocusChain {

// Whether a user can see any of the widget now.
bool isInSight(const QWidget *widget);
// The control Tab (next) or Shift+Tab reaches from the window's focus widget; null when
// no other is in sight (the keyboard then stays where it is).
QWidget *nextInSight(QWidget *window, bool next);

} // namespace FocusChain

} // namespace Tessaryn
