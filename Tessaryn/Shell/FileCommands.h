#pragma once

#include "Shell/FocusedValues.h"

namespace Tessaryn {

// The File menu's commands over the active window's focused values: open and quick
// open, close tab, save and save as (New Draft and New Tab are TabCommands). A missing
// value makes a command do nothing; the enabled states are the menu's.
class FileCommands {
public:
    FileCommands() = delete;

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
