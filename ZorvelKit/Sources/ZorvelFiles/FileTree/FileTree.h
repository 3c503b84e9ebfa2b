#pragma once

#include "ZorvelFiles/FileScanner/FileScanner.h"
#include "ZorvelFiles/FileScanner/RawEntry.h"
#include "ZorvelFiles/FileTree/EntryRegistry.h"
#include "ZorvelFiles/FileTree/FileRefusal.h"
#include "ZorvelFiles/FileTree/FileRow.h"
#include "ZorvelFiles/FileWatcher/FileWatcher.h"
#include "ZorvelKitCore/TreeDiff.h"
#include "ZorvelKitCore/TreeSnapshot.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Zorvel {

class FileIndex;
class FileTreePrivate;

// The model behind one workspace's sidebar: an ordered list of root folders,
// each with the rows of its whole subtree as listed on disk. Gives every path a
// stable EntryID, follows the roots' change batches, performs the sidebar's file
// operations, and hands every new state to `onEmit` as a snapshot. Every operation the
// file system refuses is announced once through `refused`, whoever asked for it.
// GUI thread only.
class FileTree : public QObject {
    Q_OBJECT
public:
    struct Root {
        QUrl url;                                // canonical folder URL
        std::optional<QUrl> securityScopedURL;   // the URL as handed over, while access is held
        EntryID rootID;
        QList<FileRow> rows;                     // the root's top level, children filled in
        std::optional<QString> icon;             // custom icon of the root's section
        QString folderPath;                      // the path of `url`, kept for the many containment tests

        // The canonical folder path: watch key, section id and containment base.
        const QString &path() const { return folderPath; }
    };

    class MoveOutcome {
    public:
        enum class Kind { moved, sameParent, conflict, selfDescendant, failed };

        static MoveOutcome moved(QString newPath, EntryID entry) { return {Kind::moved, std::move(newPath), entry}; }
        static MoveOutcome sameParent() { return {Kind::sameParent, {}, {}}; }
        static MoveOutcome conflict() { return {Kind::conflict, {}, {}}; }
        static MoveOutcome selfDescendant() { return {Kind::selfDescendant, {}, {}}; }
        static MoveOutcome failed() { return {Kind::failed, {}, {}}; }

        Kind kind() const { return m_kind; }
        bool isMoved() const { return m_kind == Kind::moved; }
        // For `moved` only.
        const QString &newPath() const { return m_newPath; }
        EntryID entry() const { return m_entry; }

        friend bool operator==(const MoveOutcome &, const MoveOutcome &) = default;

    private:
        MoveOutcome(Kind kind, QString newPath, EntryID entry)
            : m_kind(kind), m_newPath(std::move(newPath)), m_entry(entry) {}
        Kind m_kind;
        QString m_newPath;
        EntryID m_entry;
    };

    struct MoveResult {
        QUrl source;   // the canonical URL the move worked on
        MoveOutcome outcome;
        friend bool operator==(const MoveResult &, const MoveResult &) = default;
    };

    struct CreatedEntry {
        EntryID id;
        QString name;
        QString path;      // folder + "/" + name, as built
        FileRowID rowID;   // under the most specific root containing `path`
    };

    struct FolderInfo {
        QString name;
        QString path;
        friend bool operator==(const FolderInfo &, const FolderInfo &) = default;
    };

    using Snapshot = TreeSnapshot<FileRow>;
    using EmitHandler = std::function<void(const Snapshot &, ApplyMode)>;
    using ChildEdit = std::function<void(QList<FileRow> &)>;

    FileTree(const QList<QUrl> &rootURLs, FileWatcher *watcher = nullptr, FileScanner *scanner = nullptr,
             FileIndex *index = nullptr, QObject *parent = nullptr);
    // One root, no watcher, no index. Takes no parent, so that a braced list of
    // URLs with further arguments always reaches the constructor above.
    explicit FileTree(const QUrl &rootURL, FileScanner *scanner = nullptr);
    ~FileTree() override;

    // --- State ----------------------------------------------------------------
    const QList<Root> &roots() const;
    const EntryRegistry &registry() const;
    FileScanner *scanner() const;
    std::optional<QUrl> rootURL() const;
    QList<FileRow> rootRows() const;
    qsizetype totalCount() const;

    void setOnEmit(EmitHandler handler);
    bool reloadScheduled() const;
    // The coalesced reload waits for running listings at most `maxWait`, polling every `poll`.
    void setReloadWait(std::chrono::milliseconds maxWait, std::chrono::milliseconds poll);

    void teardown();

    // --- Roots ----------------------------------------------------------------
    bool addRoot(const QUrl &url);
    bool addRootInBackground(const QUrl &url,
                             std::function<void(std::optional<FileRowID>)> onMerged = {});
    bool removeRoot(const QUrl &url);
    void rescan();
    // onMerged receives the main-thread cost of merging and emitting.
    void rescanInBackground(std::function<void(std::chrono::nanoseconds)> onMerged = {});

    // --- Ids and sections -----------------------------------------------------
    EntryID id(const QString &path);
    std::optional<EntryID> existingID(const QString &path) const;
    std::optional<QString> path(EntryID id) const;
    EntryID sentinelID(const QString &key);
    bool isSentinel(EntryID id) const;
    bool isRootSection(const QVariant &sectionID) const;
    std::optional<EntryID> mostSpecificRootID(const QString &path) const;

    // --- Queries --------------------------------------------------------------
    QList<FolderInfo> allFolders() const;
    std::optional<QList<FileRow>> children(const QString &folderPath);
    Snapshot snapshot() const;
    // Hands a fresh snapshot to `onEmit`, when set ("emit" is taken by Qt).
    void emitSnapshot(ApplyMode mode);

    // --- Change handling ------------------------------------------------------
    void applyFSChange(const FSChange &change);
    bool setModified(const QSet<QString> &touched);
    void requestListing(const QString &folderPath, bool deep);
    void scheduleReload();

    // --- File operations ------------------------------------------------------
    bool rename(EntryID id, const QString &newName);
    QList<MoveResult> move(const QList<QUrl> &sources, const QString &destinationFolder);
    QList<EntryID> copy(const QList<QUrl> &sources, const QString &destinationFolder);
    // Deletes for good, or moves to the Trash off the GUI thread ("delete" is taken by C++).
    void deleteItems(const QList<EntryID> &ids, bool trash);
    std::optional<CreatedEntry> createUntitled(const QString &folderPath, bool directory);

    // --- Icons ----------------------------------------------------------------
    void setIcon(const QString &icon, EntryID id);
    void removeIcon(EntryID id);
    void patchIcons(const QList<std::pair<EntryID, QString>> &icons);
    void setRootIcon(const std::optional<QString> &icon, const QString &rootPath);
    void setRootIcons(const QList<std::pair<QString, QString>> &icons);

signals:
    // An operation the file system refused, in part or whole (a move onto a name the
    // folder has is a conflict, told by its caller, not a refusal).
    void refused(const Zorvel::FileRefusal &refusal);

private:
    friend class FileTreePrivate;
    std::unique_ptr<FileTreePrivate> d;
};

} // namespace Zorvel
