#pragma once

#include "Fixtures.h"
#include "FileTreeTestSupport.h"

#include "ZorvelWorkspaceViews/Plugins/EmptyAreaDropHandler.h"
#include "ZorvelWorkspaceViews/Plugins/FileCopyPlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileCreatePlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileDragSource.h"
#include "ZorvelWorkspaceViews/Plugins/FileMenuPlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileMoveDropHandler.h"
#include "ZorvelWorkspaceViews/Plugins/FileNamePlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FilePinPlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileSortPlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileTreePlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileIconPlugin.h"
#include "ZorvelWorkspaceViews/Plugins/RootRemovalPlugin.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include "ZorvelKit/Plugins/DragDropPlugin.h"
#include "ZorvelKit/Plugins/RenamePlugin.h"

#include <QMimeData>

#include <memory>

// One workspace's sidebar over a temporary folder, with the plugins installed
// in the order the workspace tree installs them. Paths in the helpers are
// relative to the folder; a root is named by its index in `roots`.
struct Sidebar {
    FileTreeTestSupport::LoadedTree files;
    Zorvel::FileTree &tree = files.tree;
    std::shared_ptr<Zorvel::DatabaseWriter> db = Fixtures::workspaceDatabase();
    Zorvel::BookmarkStore bookmarks{db, Fixtures::treeLocator(files.top.root())};
    Zorvel::WorkspaceStore workspaces{db, &bookmarks, {}};
    std::shared_ptr<Zorvel::FileTreeContext> context = std::make_shared<Zorvel::FileTreeContext>();

    std::shared_ptr<Zorvel::RenamePlugin<Zorvel::FileRow>> rename;
    std::shared_ptr<Zorvel::FileSortPlugin> sort;
    std::shared_ptr<Zorvel::FilePinPlugin> pins;
    std::shared_ptr<Zorvel::FileIconPlugin> icons;   // only when asked for
    std::shared_ptr<Zorvel::FileNamePlugin> names;
    std::shared_ptr<Zorvel::FileCreatePlugin> create;
    std::shared_ptr<Zorvel::FileCopyPlugin> copy;
    std::shared_ptr<Zorvel::FileMenuPlugin> menu;
    std::shared_ptr<Zorvel::FileMoveDropHandler> move;
    std::shared_ptr<Zorvel::EmptyAreaDropHandler> emptyArea;
    std::shared_ptr<Zorvel::FileTreePlugin> source;
    std::shared_ptr<Zorvel::RootRemovalPlugin> removal;

    // What the callbacks were told.
    QList<QList<QUrl>> created;
    QList<QUrl> createdForNaming;
    // The operations the file system refused, and the names renames could not give
    // because they were taken.
    QList<Zorvel::FileRefusal> refusals;
    QStringList takenNames;
    QStringList removedRoots;
    QList<QList<QUrl>> addedRoots;
    QList<QList<QUrl>> openedFiles;

    Sidebar(const QStringList &layout, const QStringList &roots = {QString()}, bool withIcons = false);

    QString path(const QString &relative) const { return files.top.path(relative); }
    QUrl url(const QString &relative) const { return QUrl::fromLocalFile(path(relative)); }
    Zorvel::EntryID id(const QString &relative) { return tree.id(path(relative)); }
    Zorvel::EntryID rootID(int root) const { return tree.roots().at(root).rootID; }
    Zorvel::FileRowID rowID(const QString &relative, int root = 0) { return {id(relative), rootID(root)}; }
    Zorvel::FileRowID pinnedRowID(const QString &relative) { return {id(relative), pins->sectionRoot()}; }
    Zorvel::FileRow row(const QString &relative, int root = 0);
    QString rootSectionID(int root) const { return tree.roots().at(root).path(); }

    void select(const QList<Zorvel::FileRowID> &rows);
    // The context menu's titles, "--" for a separator.
    QStringList menuTitles(const Zorvel::MenuTarget<Zorvel::FileRow> &target);
    // Chooses the menu item with this title.
    bool choose(const Zorvel::MenuTarget<Zorvel::FileRow> &target, const QString &title);

    // The rendered tree, one line per row: a section "[title]", rows indented
    // by two spaces per level, folders with a trailing "/". Folder contents
    // are listed for every loaded folder.
    QStringList rendered() const;
    // The rendered items of one section, names only.
    QStringList sectionItems(const QVariant &sectionID) const;

    Zorvel::TreeDropInfo<Zorvel::FileRow> localDrop(const QList<Zorvel::FileRowID> &rows,
                                                   Zorvel::DropTarget<Zorvel::FileRow> target,
                                                   Zorvel::DragOperations allowed = Zorvel::DragOperation::copy
                                                       | Zorvel::DragOperation::move,
                                                   std::optional<int> childIndex = std::nullopt);
    // Drag data as another application (or, with `fromHere`, a tree of this process) writes it.
    static std::unique_ptr<QMimeData> outsideData(const QList<QUrl> &urls, bool fromHere = false);
    // Asks the context's drop handlers in order, as the drag-and-drop plugin does.
    Zorvel::DropVerdict validate(const Zorvel::TreeDropInfo<Zorvel::FileRow> &info);
    bool drop(const Zorvel::TreeDropInfo<Zorvel::FileRow> &info);
    QString contents(const QString &relative) const;
};
