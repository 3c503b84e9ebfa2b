#pragma once

#include "Shell/FocusedValues.h"

#include "Markloom/EventBroadcaster.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace Tessaryn {

// The menus of every editor window: File, Edit, View, Format, Insert, Window and
// Help, with the standard items beside the application's commands. The menus hold
// no state: each item acts on the active window's focused values at the moment it is
// chosen, and the enabled and checked states are computed again whenever a menu is
// about to show, the active window changes, or a shortcut is about to be matched.
// Key equivalents go through the shared shortcut table. GUI thread only.
class MainMenu : public QObject {
    Q_OBJECT
public:
    // What the menus ask of the application itself.
    struct Hooks {
        std::function<void()> newWindow;
        std::function<void()> quit;
        std::function<void()> showSettings; // the Settings item is disabled without it
        std::function<void()> showAbout;    // a plain About box when unset
        std::function<void(const QUrl &)> openURL; // the desktop's browser when unset
        std::function<void()> closeActiveWindow; // closes the application's active window when unset
        std::function<bool()> hasActiveWindow;   // an active window exists, when unset
        // The "Revert To" submenu, placed after the save items; none when unset.
        std::function<QMenu *(QWidget *parent)> makeRevertToMenu;
        // "Check for Updates…", placed after the About item; none when unset.
        std::function<QAction *(QObject *parent)> makeCheckForUpdatesAction;
    };

    MainMenu(FocusedValuesRegistry &registry, Hooks hooks, QObject *parent = nullptr);
    ~MainMenu() override;

    // Fills a window's menu bar with the menus.
    void populate(QMenuBar *bar);
    // Recomputes every item's enabled and checked state from the current values.
    void refresh();
    // An item of a populated bar by its id (for example "file.save"), or none.
    static QAction *action(const QMenuBar *bar, const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item;
    QAction *addItem(QMenu *menu, const QString &id, const QString &title, const QKeySequence &shortcut,
                     std::function<void(const FocusedValues &)> run,
                     std::function<bool(const FocusedValues &)> enabled = {},
                     std::function<bool()> checked = {});
    void buildFileMenu(QMenuBar *bar);
    void buildEditMenu(QMenuBar *bar);
    void buildViewMenu(QMenuBar *bar);
    void buildFormatMenu(QMenuBar *bar);
    void buildInsertMenu(QMenuBar *bar);
    void buildWindowMenu(QMenuBar *bar);
    void buildHelpMenu(QMenuBar *bar);
    void fillWindowList(QMenu *menu, QAction *listStart);
    bool hasActiveWindow() const;
    void openURL(const QUrl &url) const;
    void refresh(QAction *action, const FocusedValues &values);

    FocusedValuesRegistry &m_registry;
    Hooks m_hooks;
    QHash<QAction *, std::shared_ptr<Item>> m_items;
    QList<Markloom::EventSubscription> m_settingSubscriptions;
};

} // namespace Tessaryn
