#pragma once

namespace Tessaryn {

class TabPluginCatalogue;

// Fills the tab plugin slots whose plugins show widgets over a tab's editor: the
// reveal cover (not for editors that take a ready spare view), the find bar, the
// table palette and the formatting items of the context menu.
void installEditorViewPlugins(TabPluginCatalogue &plugins);

} // namespace Tessaryn
