#pragma once

#include "ZorvelWorkspace/Switcher/SwitcherLayout.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QMenu;
class QToolButton;

namespace Zorvel {

class Popover;
class WorkspaceIconButton;
class WorkspaceList;
class WorkspaceStore;

// The row of workspace chips at the foot of a window's sidebar: one chip per
// workspace of the store, in store order, the window's active one marked; what
// does not fit the width goes to an overflow menu. Switches the window's list,
// and adds, renames, re-icons, deletes and reorders workspaces through the store.
// Keeps only transient state: the open rename or icon popover and a chip drag.
class WorkspaceSwitcher : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 40;

    WorkspaceSwitcher(WorkspaceStore &store, WorkspaceList &list, bool showsNamesOnHover, QWidget *parent = nullptr);
    ~WorkspaceSwitcher() override;

    void setShowsNamesOnHover(bool shows);
    bool showsNamesOnHover() const { return m_showsNamesOnHover; }

    // Asked before Delete removes a workspace: may ask the user about what would be lost
    // with it, and calls `proceed` once the workspace may go (not at all when the user
    // cancelled). Without one, Delete removes the workspace at once.
    using DeletionCheck = std::function<void(const QUuid &id, std::function<void()> proceed)>;
    void setDeletionCheck(DeletionCheck check) { m_deletionCheck = std::move(check); }

    // The chips on show, in shown order, and the overflow menu's button (hidden
    // while nothing overflows).
    QList<WorkspaceIconButton *> chips() const;
    WorkspaceIconButton *chip(const QUuid &id) const;
    QToolButton *overflowButton() const { return m_overflow; }
    QToolButton *addButton() const { return m_add; }
    SwitcherLayout::Split split() const;

    // Switches the window to the workspace, when the list holds its tree.
    void select(const QUuid &id);
    // Asks for a folder and makes a workspace of it.
    void addWorkspace();
    // Makes a workspace named after the folder, with the folder as its one root, and switches to it.
    void addWorkspace(const QUrl &folder);
    // The chip's context menu: Rename…, Change Icon…, Delete.
    std::unique_ptr<QMenu> contextMenu(const QUuid &id);
    void beginRename(const QUuid &id);
    void commitRename();
    void beginIconPick(const QUuid &id);
    // Delete: the workspace goes once the deletion check lets it.
    void deleteWorkspace(const QUuid &id);

    std::optional<QUuid> renaming() const { return m_renaming; }
    std::optional<QUuid> pickingIcon() const { return m_pickingIcon; }
    const std::optional<SwitcherLayout::Reorder> &reorder() const { return m_reorder; }
    Popover *popover() const;
    QLineEdit *renameField() const { return m_renameField.data(); }

signals:
    // The user switched the window to this workspace.
    void workspaceSelected(const QUuid &id);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void place(bool animated);
    void refreshTooltips();
    void openPopover(QWidget *content, const QUuid &id, std::optional<QUuid> *state);
    void closePopover();
    void dragUpdate(const QUuid &id, QPointF translation);
    void dragEnd();
    void moveAnimated(QWidget *widget, const QPoint &target, const std::optional<SwitcherLayout::Animation> &animation);
    int capacity() const;

    WorkspaceStore &m_store;
    WorkspaceList &m_list;
    bool m_showsNamesOnHover;
    DeletionCheck m_deletionCheck;
    std::optional<QUuid> m_renaming;
    std::optional<QUuid> m_pickingIcon;
    QString m_draftName;
    std::optional<SwitcherLayout::Reorder> m_reorder;

    QHash<QUuid, WorkspaceIconButton *> m_chips;
    SwitcherLayout::Split m_split;
    int m_capacity = 0;
    QToolButton *m_overflow;
    QToolButton *m_add;
    QPointer<Popover> m_popover;
    QPointer<QLineEdit> m_renameField;
    // The chip pressed and where, until the button is released.
    std::optional<std::pair<QUuid, QPointF>> m_press;
};

} // namespace Zorvel
