#pragma once

#include "Shell/FocusedValues.h"
#include "Shell/TabCommands.h"
#include "Shell/WindowColumns.h"

#include "Core/Workspace/TabMenuCommand.h"

#include "Markloom/EditorAction.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

namespace Tessaryn {

class AppSettings;

// One editor window's commands, one QAction each: its title, its shortcut (the tab
// commands' from the shortcut table with the user's key equivalents), what it does and
// when it is enabled or checked. The window's menu bar, its tab areas' add menus, its
// toolbar buttons and its start pages show these actions, so a command has one shortcut
// and one state wherever it appears, and its shortcut works with no menu open. Each
// action acts on the window's focused values at the moment it runs, the sidebar and
// trailing panel commands on the window's columns; the states follow
// the window's focused tab and document, the shared editor modes and the active window.
// GUI thread only.
class WindowCommands : public QObject {
    Q_OBJECT
public:
    // What the commands ask of the application itself. New Window, Quit and Settings
    // are announced (newWindowRequested, quitRequested, settingsRequested) to the
    // application, which connects to them.
    struct Hooks {
        bool hasSettings = false;              // the Settings command is disabled without it
        std::function<bool()> hasActiveWindow; // an active window exists, when unset
        // The "Revert To" submenu of the File menu; none when unset.
        std::function<QMenu *(QWidget *parent)> makeRevertToMenu;
        // "Check for Updates…" of the Help menu; none when unset.
        std::function<QAction *(QObject *parent)> makeCheckForUpdatesAction;
    };
    using ValuesProvider = std::function<FocusedValues()>;

    WindowCommands(ValuesProvider values, AppSettings &settings, Hooks hooks, QObject *parent = nullptr);
    ~WindowCommands() override;

    // The window's content, which the sidebar and trailing panel commands show and hide;
    // none before it is built or once it is gone.
    void setColumns(WindowColumns *columns) { m_columns = columns; }

    // A command by its id, as the menus name it ("file.save", "window.splitRight"), or none.
    QAction *action(const QString &id) const;
    QAction *action(TabMenuCommand command) const;
    // Runs a tab command on another target than its action's, the focused pane: a
    // pane's add menu names its pane, the start page's New Draft the focused tab.
    void perform(TabMenuCommand command, const TabCommandTarget &target) const;
    // The window's "Revert To" submenu, or none.
    QMenu *makeRevertToMenu(QWidget *parent) const;
    // The Format menu's sections, in order: inline marks, headings, lists, blocks.
    static QList<QList<Markloom::EditorAction>> formatSections();
    // The commands of the toolbar's export menu, in order; they are in no menu of the bar.
    static QStringList exportMenuIds();
    // The toolbar's trailing panel toggle; it is in no menu of the bar.
    static QString trailingPanelToggleId();

signals:
    void newWindowRequested();
    void quitRequested();
    void settingsRequested();

public slots:
    // The window's focused tab, or what it shows, may have changed: follows the focused
    // document's state from now on and updates the states.
    void focusedValuesChanged();
    // Computes every enabled and checked state again from the present values.
    void updateStates();

private:
    struct Command;
    QAction *add(const QString &id, const QString &title, const QKeySequence &shortcut,
                 std::function<void(const FocusedValues &)> run, std::function<bool(const FocusedValues &)> enabled = {},
                 std::function<bool()> checked = {});
    // A tab command's row: its action runs the handler on the focused pane.
    QAction *add(TabMenuCommand command, TabCommands::Handler run);
    void addFileCommands();
    void addEditCommands();
    void addViewCommands();
    void addEditorActions();
    void addWindowCommands();
    void addHelpCommands();
    void addExportCommands();
    void applyUserKeyEquivalents();
    bool hasActiveWindow() const;
    // The window these commands belong to, for the panels they open; none without one.
    QWidget *window() const;

    ValuesProvider m_values;
    AppSettings &m_settings;
    Hooks m_hooks;
    WindowColumns *m_columns = nullptr;
    QHash<int, TabCommands::Handler> m_tabHandlers; // by TabMenuCommand
    TabCommands *m_focusedPaneCommands;
    QList<std::shared_ptr<Command>> m_commands;
    QList<QMetaObject::Connection> m_documentConnections;
};

} // namespace Tessaryn
