#pragma once

#include "Shell/FocusedValues.h"

#include "Markloom/EditorAction.h"
#include "Markloom/Find/FindPlugin.h"

#include <QString>
#include <QUrl>

namespace Panorel {
class PanorelController;
}

namespace Tessaryn {

class ExportPlugin;

// The window's commands beyond the File menu, over the active window's focused
// values: find, the editor modes, export, formatting and inserts, history, tab and
// split focus, help (New Tab, New Draft and the splits are TabCommands). A missing
// value makes a command do nothing.
class TessarynCommands {
public:
    TessarynCommands() = delete;

    // Whether a palette over the window has the keyboard: what is typed is the palette's,
    // and the note's own commands (find, formatting, inserts) do nothing until it is gone.
    static bool paletteShows(const FocusedValues &values);

    // --- Find (Edit menu) ---
    // The focused editor's find plugin while it can search its document and no palette
    // shows, else none.
    static Markloom::FindPlugin *availableFind(const FocusedValues &values);
    static void find(const FocusedValues &values, Markloom::FindPlugin::Command command);

    // --- Editor modes (View menu) ---
    // The editor modes are one value for every editor of every window, kept in
    // memory only: both are off at each launch.
    static bool focusMode();
    static bool typewriterMode();
    static void setFocusMode(bool on);
    static void setTypewriterMode(bool on);

    // --- Export (the toolbar's export menu) ---
    // The focused editor's export plugin, or none.
    static ExportPlugin *exportPlugin(const FocusedValues &values);
    // Where the export's save panel starts: the focused note's folder, else the active
    // workspace's first root, else the home folder.
    static QString panelFolder(const FocusedValues &values);

    // --- Format and Insert menus ---
    static void performEditorAction(const FocusedValues &values, const Markloom::EditorAction &action);

    // --- Window menu: history, tab and split focus ---
    enum class WindowCommand {
        back, forward, nextTab, previousTab, focusNextSplit, focusPreviousSplit,
    };
    // The controller of the active window's active workspace; none while its tab area
    // is not built (asking never builds it).
    static Panorel::PanorelController *controller(const FocusedValues &values);
    static void perform(const FocusedValues &values, WindowCommand command);
    static void selectTab(const FocusedValues &values, int digit);
    static bool canGoBack(const FocusedValues &values);
    static bool canGoForward(const FocusedValues &values);

    // --- Help ---
    static QUrl helpURL();
    // The forum's new-topic page with the category first and the issue template,
    // ending in the product line, as its body.
    static QUrl reportIssueURL();
    static QUrl reportIssueURL(const QString &version, const QString &build, const QString &systemVersion);
};

} // namespace Tessaryn
