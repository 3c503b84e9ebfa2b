#pragma once

#include "UI/TabContent/StartPage/StartPageView.h"

#include "Panorel/Public/Types/PaneID.h"

#include <optional>

namespace Tessaryn {

class WindowCommands;

// The start page as a window shows it, in an empty tab or an empty pane: a file chosen on
// it opens in the focused tab or, given a pane (the page of an empty pane), in a new tab
// of that pane; its "New Draft" row is the window's New Draft command, in place of the
// page's tab.
class WindowStartPage : public StartPageView {
    Q_OBJECT
public:
    WindowStartPage(WorkspaceState &workspaceState, const WindowCommands *commands,
                    const std::optional<Panorel::PaneID> &inNewTabOf = std::nullopt, QWidget *parent = nullptr);
};

} // namespace Tessaryn
