#pragma once

#include "ZorvelFiles/FileIndex/FileEvents.h"
#include "ZorvelFiles/FileIndex/MovePairer.h"
#include "ZorvelFiles/FileScanner/RawEntry.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Zorvel {

class FileIndexPrivate;
class FileScanner;
class FileWatcher;

// The in-memory index of every file and folder below the watched roots, with
// each entry's identity on disk and modification date. Built per root from one
// deep listing, kept current by rescanning what the watcher reports and by the
// program's own move and delete reports, it announces moves and deletions and
// answers queries by root, name and folded key. GUI thread only.
class FileIndex : public QObject {
    Q_OBJECT
public:
    struct Matches {
        QHash<QString, QStringList> byName;
        QHash<QString, QStringList> byKey;
    };
    using Fold = std::function<QString(const QString &)>;

    static constexpr std::chrono::milliseconds defaultBridgeWindow{500};

    explicit FileIndex(FileWatcher &watcher, FileScanner *scanner = nullptr,
                       std::chrono::milliseconds bridgeWindow = defaultBridgeWindow,
                       MovePairer::Clock clock = &MovePairer::continuousNow, QObject *parent = nullptr);
    ~FileIndex() override;

    // The process-wide index over FileWatcher::shared() and FileScanner::shared().
    static FileIndex &shared();

    QDateTime lastUpdated() const;

    // Lists every built root again, deeply, and replaces its tree.
    void rebuild();

    // The program's own changes, reported once they happened on disk: the trees
    // are updated, then the event is broadcast, before the call returns.
    void handleDidMove(const QString &from, const QString &to, bool isDir);
    void handleDidDelete(const QString &path, bool isDir);

    // Handlers run on the GUI thread; the cancel callbacks may be called from
    // any thread and remove the handler on the GUI thread's next turn.
    std::function<void()> onFileMoved(std::function<void(const FileMoveEvent &)> handler);
    std::function<void()> onFileDeleted(std::function<void(const FileDeleteEvent &)> handler);

    // --- Queries (roots are resolved with realpath) ---------------------------
    // Full paths of all files under the roots; sorted by code point of the NFC
    // form when asked for.
    QStringList files(const QStringList &inRoots, bool sorted) const;
    // Files bearing exactly one of `names`, and files whose name folds to one of
    // `keys`. `fold` is called once per file, and only when keys are given.
    // Names, and keys of a fold given as a plain function, are looked up in a
    // sorted table kept until the index next changes.
    Matches matches(const QSet<QString> &names, const QSet<QString> &keys, const Fold &fold,
                    const QStringList &inRoots) const;
    // Calls `completion` once, on the GUI thread: at once when every root is
    // built, else right after the last pending root is built or when the
    // timeout runs out, whichever comes first.
    void waitUntilRootsBuilt(const QStringList &roots, std::chrono::milliseconds timeout,
                             std::function<void()> completion);

signals:
    // Emitted after every change applied to the index (GUI thread).
    void updated();

private:
    friend class FileIndexPrivate;
    std::unique_ptr<FileIndexPrivate> d;
};

} // namespace Zorvel
