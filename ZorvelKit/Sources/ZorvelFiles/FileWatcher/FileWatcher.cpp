#include "ZorvelFiles/FileWatcher/FileWatcher.h"

#include "ZorvelFiles/PathUtils.h"

namespace Zorvel {
namespace {

// The text after the root key and the "/" that follows it; empty for the root itself.
QStringView relativePath(const QString &path, const QString &root)
{
    return path.size() > root.size() + 1 ? QStringView(path).mid(root.size() + 1) : QStringView();
}

} // namespace

FileWatcher::FileWatcher(std::chrono::milliseconds latency)
    : m_latency(latency)
    , m_observers(std::make_shared<Broadcast<Event>>())
{
}

FileWatcher::~FileWatcher() = default;

FileWatcher &FileWatcher::shared()
{
    static FileWatcher *const instance = new FileWatcher; // process lifetime, never torn down
    return *instance;
}

FileWatcher::Watch FileWatcher::startWatching(const QString &root, std::function<void(const FSChange &)> handler)
{
    const QString key = PathUtils::resolvedPath(root);
    if (const auto existing = m_roots.constFind(key); existing != m_roots.constEnd())
        return {key, existing->subscribers->add(std::move(handler))};

    auto subscribers = std::make_shared<Broadcast<FSChange>>();
    // The watcher owns its streams and stops them before it goes, so the stream's
    // callbacks may refer to it directly.
    auto stream = std::make_shared<DirFSStream>(
        key, [this, key](const FSChange &change) { deliver(key, change); }, m_latency);
    if (m_filter && m_filter->hidesHidden) {
        // Hidden folders (version-control data and the like) are filtered out of every
        // delivery anyway; not watching them spares inotify watches and event floods.
        stream->setFolderPredicate([filter = *m_filter, key](const QString &folder) {
            return !filter.hidesPath(relativePath(folder, key));
        });
    }
    const bool started = stream->start();
    m_roots.insert(key, {started ? stream : nullptr, subscribers});

    // Observers learn of the root, and may start building it, before its first handler.
    m_observers->broadcast(Event::rootStarted(key));
    return {key, subscribers->add(std::move(handler))};
}

void FileWatcher::stopWatching(const Watch &watch)
{
    const auto entry = m_roots.find(watch.root);
    if (entry == m_roots.end())
        return;
    entry->subscribers->remove(watch.token);
    if (!entry->subscribers->isEmpty())
        return;
    if (entry->stream)
        entry->stream->stop();
    m_roots.erase(entry);
    m_observers->broadcast(Event::rootStopped(watch.root));
}

FileWatcher::Subscription FileWatcher::observeAll(std::function<void(const Event &)> handler)
{
    const auto token = m_observers->add(handler);
    for (auto it = m_roots.constBegin(); it != m_roots.constEnd(); ++it)
        handler(Event::rootStarted(it.key()));
    return Subscription([weakObservers = std::weak_ptr(m_observers), token] {
        if (auto observers = weakObservers.lock())
            observers->remove(token);
    });
}

FSChange FileWatcher::filtered(const QString &root, const FSChange &change) const
{
    if (!m_filter)
        return change;
    const auto keep = [&](const QSet<QString> &paths, bool isDirectory) {
        QSet<QString> kept;
        for (const QString &path : paths) {
            const QStringView relative = relativePath(path, root);
            if (!m_filter->hidesPath(relative) && m_filter->includes(relative, isDirectory))
                kept.insert(path);
        }
        return kept;
    };
    // Only touched items must be files with an admitted extension: the other sets
    // may name folders, so they are filtered for hidden parts and exclusion rules only.
    return FSChange(keep(change.touched, false), keep(change.dirs, true), keep(change.rescan, true),
                    keep(change.renamed, true), keep(change.deleted, true));
}

void FileWatcher::deliver(const QString &root, const FSChange &change)
{
    const FSChange delivered = filtered(root, change);
    if (delivered.isEmpty())
        return;
    m_observers->broadcast(Event::changed(root, delivered));
    // Observers (the file index) run before any subscriber; one of them may have
    // ended the root meanwhile.
    const auto entry = m_roots.constFind(root);
    if (entry == m_roots.constEnd())
        return;
    const auto subscribers = entry->subscribers; // kept alive through the delivery
    subscribers->broadcast(delivered);
}

} // namespace Zorvel
