#pragma once

#include "Shell/FocusedValues.h"

#include "Core/Workspace/TabMenuCommand.h"

#include <QObject>

namespace Tessaryn {

// A window's four tab commands, New Draft, New Tab, Split Right and Split Down, acting on
// one target of the window's active workspace: the focused pane for the window's actions
// (their `triggered` reaches these handlers directly), a pane for its add menu, the
// focused tab for the start page's New Draft. A missing value makes a command do nothing.
// GUI thread only.
class TabCommands : public QObject {
    Q_OBJECT
public:
    // One command's handler, as a command row holds it.
    using Handler = void (TabCommands::*)();
    using ValuesProvider = FocusedValuesRegistry::Provider;

    // The window's values are read at the moment a command runs.
    explicit TabCommands(ValuesProvider values, const TabCommandTarget &target = {}, QObject *parent = nullptr);

    // A draft in a new tab of the target pane or, for the start page, in place of the
    // focused tab (a pinned one is kept, the draft opens beside it).
    void newDraft();
    // An empty tab (its start page) in the target pane.
    void newEmptyTab();
    // Splits the target pane, the new pane to the right or below; the controller decides
    // what the new pane first shows.
    void splitRight();
    void splitDown();

private:
    // A new tab at the address in the target pane (never turning the focused tab into it),
    // titled "Untitled" for a draft.
    void newTab(const QUrl &address);

    ValuesProvider m_values;
    TabCommandTarget m_target;
};

} // namespace Tessaryn
