#pragma once

namespace Tessaryn {

// The columns of an editor window that its commands show and hide: the sidebar and the
// trailing (outline) panel. The window's content hands itself to its commands when it
// builds them (WindowCommands::setColumns); commands without columns, as a test makes
// them without a window, do nothing.
class WindowColumns {
public:
    virtual void toggleSidebar() = 0;
    // Shows the sidebar and selects the focused file in its tree.
    virtual void revealInSidebar() = 0;
    virtual void toggleTrailingPanel() = 0;

protected:
    ~WindowColumns() = default;
};

} // namespace Tessaryn
