#pragma once

#include "ZorvelWorkspaceViews/Plugins/FileSectionHeader.h"
#include "ZorvelWorkspace/Space.h"
#include "ZorvelWorkspaceViews/FileRowLabel.h"

#include "ZorvelKit/SectionHosting.h"
#include "ZorvelKit/ZorvelOutlineView.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <QWidget>

#include <memory>

class QStackedLayout;

namespace Zorvel {

class FileIconPlugin;
class FileNamePlugin;
class NoFolderPlaceholder;
class Popover;
class WorkspaceStore;
class WorkspaceTree;
class WorktreeActions;

// One workspace's tree in the sidebar: the New File and New Folder rows above
// the outline of its root folders, or the no-folder placeholder while the
// workspace has no root. Rows are file row labels, root folders section headers
// with their context menus; the icon plugin's picker targets open the icon
// picker beside their row or header. The outline is built once and kept while
// the placeholder shows. GUI thread only.
class WorkspaceTreeView : public QWidget {
    Q_OBJECT
public:
    WorkspaceTreeView(WorkspaceTree &tree, WorkspaceStore &store, QWidget *parent = nullptr);
    ~WorkspaceTreeView() override;

    // The space between a row's edges and its rename field: horizontal, vertical.
    static constexpr QSize renameFieldInset{4, 2};

    // Whether a workspace's tree (rather than the placeholder) shows: the store
    // still lists the workspace, with roots, and the file tree has a root.
    static bool showsTree(const QList<Space> &spaces, const WorkspaceTree &tree);
    // A row's label: the name shortened by the hidden extensions (folders never),
    // the icon plugin's icon, else the "doc" symbol. Either plugin may be absent.
    static FileRowLabel rowLabel(const FileRow &row, const FileNamePlugin *names, const FileIconPlugin *icons);
    // A section's header: the icon plugin's icon of a root section (none without
    // the plugin), its title, and `rootMenu` as its menu only for root sections.
    static std::shared_ptr<FileSectionHeader> sectionHeader(const SectionHeaderContext &section,
                                                            const FileIconPlugin *icons,
                                                            FileSectionHeader::MenuBuilder rootMenu);

    WorkspaceTree *workspaceTree() const { return m_tree.data(); }
    bool isShowingTree() const;
    ZorvelOutlineView *outlineView() const { return m_outline; }
    WorktreeActions *actions() const { return m_actions; }
    NoFolderPlaceholder *placeholder() const { return m_placeholder; }
    // The open icon picker, if any.
    Popover *iconPopover() const;

signals:
    // The user changed the selection: the selected rows' files and folders, and
    // whether the click extended the selection (Shift or Ctrl held).
    void userSelectionChanged(const QList<QUrl> &urls, bool isModifierClick);
    // The user activated (double-clicked) a file row; folders only toggle.
    void fileActivated(const QUrl &url);

private:
    class EventForwarder;

    void refreshShownPage();
    void scheduleRefresh();
    void followRowPicker();
    void followSectionPicker();
    void openPicker(const QModelIndex &index, std::function<void(const QString &)> onSelect,
                    std::function<void()> onRemove, std::function<void()> onClosed);
    void closePicker();
    QList<QUrl> urls(const QSet<FileRowID> &rows) const;
    std::optional<QUrl> url(const FileRow &row) const;

    QPointer<WorkspaceTree> m_tree;
    WorkspaceStore &m_store;
    std::shared_ptr<FileIconPlugin> m_icons;
    QStackedLayout *m_pages;
    NoFolderPlaceholder *m_placeholder;
    QWidget *m_treePage;
    WorktreeActions *m_actions;
    ZorvelOutlineView *m_outline;
    QPointer<Popover> m_popover;
    bool m_refreshScheduled = false;
};

} // namespace Zorvel
