#pragma once

#include "ZorvelWorkspaceViews/Plugins/FileMoveDropHandler.h"
#include "ZorvelWorkspaceViews/Plugins/FileSortPlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileTreePlugin.h"
#include "ZorvelWorkspace/Space.h"

#include "ZorvelFiles/FileTree/FileTree.h"
#include "ZorvelKit/Plugins/FilterTransform.h"
#include "ZorvelKit/Plugins/RenamePlugin.h"
#include "ZorvelPersistence/DatabaseWriter.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Zorvel {

class BookmarkStore;
class EmptyAreaDropHandler;
class FileCopyPlugin;
class FileCreatePlugin;
class FileIconPlugin;
class FileIndex;
class FileMenuPlugin;
class FileNamePlugin;
class FilePinPlugin;

// One workspace's sidebar tree in one window: the file tree over the workspace's
// roots, its tree context with the file plugins installed in a fixed order, and the
// expanded rows, restored from zorvel_tree_state at creation and written back
// (differences only) half a second after they change. A tree starts with nothing
// selected: the window selects the file it shows. GUI thread only.
class WorkspaceTree : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds saveDelay{500};
    static inline const QString expandedKind = QStringLiteral("expanded");
    static inline const QString selectionKind = QStringLiteral("selection");

    // `bookmarks` none: BookmarkStore::shared(). Reads the stored tree state and
    // starts a background scan of the roots.
    WorkspaceTree(const QUuid &id, const QList<RootRef> &roots, FileWatcher &fileWatcher, FileIndex *fileIndex,
                  std::shared_ptr<DatabaseWriter> database, BookmarkStore *bookmarks = nullptr,
                  QObject *parent = nullptr);
    ~WorkspaceTree() override;

    QUuid id() const { return m_id; }
    FileTree &fileTree() const { return *m_fileTree; }
    FileTreeContext &treeContext() const { return *m_context; }
    RenamePlugin<FileRow> &renamePlugin() const { return *m_rename; }
    FilterTransform<FileRow> &filter() const { return *m_filter; }
    FileWatcher &fileWatcher() const { return m_fileWatcher; }
    bool isTornDown() const { return m_tornDown; }

    // The row that shows a file (in the Pinned section when it is pinned); none
    // when no root contains it.
    std::optional<FileRowID> rowID(const QUrl &file);
    // Selects that row alone and scrolls it into view; false when no root holds the file.
    bool reveal(const QUrl &file);
    FileRowID displayRow(const FileRowID &row) const;
    // Renames on disk; `newName` must be one path component. The new URL, or none.
    std::optional<QUrl> rename(const QUrl &file, const QString &newName);
    void createUntitled(bool directory);
    void handleRootsChange(const QList<RootRef> &roots);
    // Stops watching and saving for good.
    void teardown();

    // Forwarded to the plugins.
    FileSortOrder sortOrder() const;
    void setSortOrder(FileSortOrder order);
    std::optional<DropConflict> dropConflict() const;
    void setDropConflict(const std::optional<DropConflict> &conflict);
    void setOnAddRoots(std::function<void(const QList<QUrl> &)> callback);
    void setOnOpenFiles(std::function<void(const QList<QUrl> &)> callback);
    std::function<void(const QList<QUrl> &)> onOpenFiles() const;
    void setOnFileCreated(std::function<void(const QList<QUrl> &)> callback);
    void setOnFileCreatedForNaming(std::function<void(const QUrl &)> callback);
    void setNewFileTemplate(std::function<std::optional<QByteArray>(const QString &)> callback);
    void setHiddenExtensions(std::function<QSet<QString>()> callback);
    // The hidden extensions changed: the rows on show take their names again.
    void hiddenExtensionsChanged();
    void setEditorNamingEnabled(std::function<bool()> callback);

    // Stored row keys of one workspace, grouped by kind, in fetch order.
    static QHash<QString, QStringList> loadTreeState(DatabaseConnection &db, const QUuid &space);

signals:
    // After a save cycle wrote (or found nothing to write).
    void stateSaved();

private:
    QUrl resolvedURL(const RootRef &root) const;
    std::optional<FileRowID> rowFromKey(const QString &key);
    QStringList keys(const QSet<FileRowID> &rows) const;
    void watchState();
    void saveCurrentState();
    void saveTreeState(const QStringList &expanded);

    QUuid m_id;
    FileWatcher &m_fileWatcher;
    std::shared_ptr<DatabaseWriter> m_database;
    BookmarkStore &m_bookmarks;
    std::unique_ptr<FileTree> m_fileTree;
    std::shared_ptr<FileTreeContext> m_context;

    std::shared_ptr<RenamePlugin<FileRow>> m_rename;
    std::shared_ptr<FileSortPlugin> m_sort;
    std::shared_ptr<FilterTransform<FileRow>> m_filter;
    std::shared_ptr<FilePinPlugin> m_pinPlugin;
    std::shared_ptr<FileIconPlugin> m_iconPlugin;
    std::shared_ptr<FileNamePlugin> m_namePlugin;
    std::shared_ptr<FileMoveDropHandler> m_moveHandler;
    std::shared_ptr<EmptyAreaDropHandler> m_emptyAreaDropHandler;
    std::shared_ptr<FileMenuPlugin> m_fileMenu;
    std::shared_ptr<FileTreePlugin> m_fileTreePlugin;
    std::shared_ptr<FileCreatePlugin> m_createPlugin;
    std::shared_ptr<FileCopyPlugin> m_copyPlugin;

    bool m_tornDown = false;
    QSet<QString> m_persistedExpanded;
    // Selected rows an earlier version stored, deleted by the next save.
    QSet<QString> m_storedSelection;
    QList<RootRef> m_lastRoots;
    QTimer m_saveTimer;
};

} // namespace Zorvel
