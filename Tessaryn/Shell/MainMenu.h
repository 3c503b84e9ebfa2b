#pragma once

#include <QStringList>

class QAction;
class QMenuBar;

namespace Tessaryn {

class FocusedValuesRegistry;
class WindowCommands;

// The menu bar of an editor window: File, Edit, View, Format, Insert, Window and Help,
// laid out from the window's commands, the standard items beside the application's own,
// and at the end of the Window menu the open editor windows. GUI thread only.
class MainMenu {
public:
    MainMenu() = delete;

    // Fills the window's menu bar. The Window menu lists the windows of `windows`, when given.
    static void populate(QMenuBar *bar, WindowCommands &commands, FocusedValuesRegistry *windows = nullptr);
    // An item of a populated bar by its id (for example "file.save"), or none.
    static QAction *action(const QMenuBar *bar, const QString &id);
    // The ids of the commands the bar's layout places, in menu order (the Window
    // menu's list of windows and the Revert To submenu aside).
    static QStringList itemIds();
};

} // namespace Tessaryn
