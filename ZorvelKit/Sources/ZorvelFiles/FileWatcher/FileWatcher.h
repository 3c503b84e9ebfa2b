#pragma once

#include "ZorvelFiles/FileFilter.h"
#include "ZorvelFiles/FileWatcher/DirFSStream.h"
#include "ZorvelFiles/FileWatcher/FSChange.h"
#include "ZorvelKitCore/Broadcast.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Zorvel {

// Watches the root folders of the user's workspaces: one event stream per root
// (keyed by its realpath) however many watches share it, each batch classified,
// filtered, and delivered on the GUI thread first to the watcher-wide observers
// and then to the root's subscribers.
class FileWatcher {
public:
    struct Watch {
        QString root; // the resolved root path the watch is registered under
        Broadcast<FSChange>::Token token;
    };

    struct Event {
        enum class Kind { RootStarted, RootStopped, Changed };
        Kind kind;
        QString root;
        FSChange change; // for Changed only

        static Event rootStarted(QString root) { return {Kind::RootStarted, std::move(root), {}}; }
        static Event rootStopped(QString root) { return {Kind::RootStopped, std::move(root), {}}; }
        static Event changed(QString root, FSChange change) { return {Kind::Changed, std::move(root), std::move(change)}; }
    };

    // Keeps an observer registered until invalidated or released, exactly once.
    class Subscription : public EventToken {
    public:
        using EventToken::EventToken;
    };

    explicit FileWatcher(std::chrono::milliseconds latency = DirFSStream::defaultLatency);
    virtual ~FileWatcher();
    FileWatcher(const FileWatcher &) = delete;
    FileWatcher &operator=(const FileWatcher &) = delete;

    // The process-wide watcher, created on first use; lives until the process ends.
    static FileWatcher &shared();

    Watch startWatching(const QString &root, std::function<void(const FSChange &)> handler);
    void stopWatching(const Watch &watch);
    [[nodiscard]] Subscription observeAll(std::function<void(const Event &)> handler);

    // Applied to later deliveries. Folders it hides get no watch when they appear
    // under a root started after it is set.
    const std::optional<FileFilter> &filter() const { return m_filter; }
    void setFilter(std::optional<FileFilter> filter) { m_filter = std::move(filter); }

private:
    struct RootEntry {
        std::shared_ptr<DirFSStream> stream; // absent when the stream could not be created
        std::shared_ptr<Broadcast<FSChange>> subscribers;
    };

    void deliver(const QString &root, const FSChange &change);
    FSChange filtered(const QString &root, const FSChange &change) const;

    std::chrono::milliseconds m_latency;
    QHash<QString, RootEntry> m_roots;
    std::shared_ptr<Broadcast<Event>> m_observers;
    std::optional<FileFilter> m_filter;
};

} // namespace Zorvel
