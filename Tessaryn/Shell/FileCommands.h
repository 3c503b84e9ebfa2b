#pragma once

#include "Shell/FocusedValues.h"

#include "Core/Workspace/TabMenuCommand.h"

#include <QUrl>

namespace Tessaryn {

// The File menu's commands over the active window's focused values: new draft and new
// tab, open and quick open, close tab, save and save as. A missing value makes a
// command do nothing; the enabled states are the menu's.
class FileCommands {
public:
    FileCommands() = delete;

    // A new tab at the address in the target pane of the active workspace (never
    // turning the focused tab into it), titled "Untitled" for a draft.
    static void newTab(const FocusedValues &values, const QUrl &address, const TabCommandTarget &target = {});
    // A draft in a new tab of the target pane or, for the start page, in place of the
    // focused tab (a pinned one is kept, the draft opens beside it).
    static void newDraft(const FocusedValues &values, const TabCommandTarget &target);
    static void newEmptyTab(const FocusedValues &values, const TabCommandTarget &target);
    static void open(const FocusedValues &values);
    static void quickOpen(const FocusedValues &values);
    static void closeTab(const FocusedValues &values);
    static void save(const FocusedValues &values);
    static void saveAs(const FocusedValues &values);

    // Enabled while the active workspace's controller (looked up, never built) has a
    // focused tab.
    static bool canCloseTab(const FocusedValues &values);
    // Enabled while the focused document holds a document that is not read-only.
    static bool canSave(const FocusedValues &values);
};

} // namespace Tessaryn
