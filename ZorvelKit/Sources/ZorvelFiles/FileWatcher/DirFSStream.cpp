/*
 * Wraps one platform event stream and sorts its raw flags into the sets of an FSChange. start()
 * creates the stream and connects it to deliver(), which runs classify() on each batch and calls
 * onChange when something is left. stop() and the destructor both release the stream through
 * DeleteLater, so it is stopped first and destroyed later by the event loop.
 */
#include "ZorvelFiles/FileWatcher/DirFSStream.h"

#include "Platform/FileEventStream.h"
#include "ZorvelFiles/PathUtils.h"

namespace Zorvel {

using namespace Platform::FileEventFlag;

void DirFSStream::DeleteLater::operator()(Platform::FileEventStream *stream) const
{
    // The stream may be the sender of the delivery that is ending it.
    stream->stop();
    // Deleting at once would destroy the sender while its signal is still on the call stack.
    stream->deleteLater();
}

DirFSStream::DirFSStream(QString path, OnChange onChange, std::chrono::milliseconds latency)
    : onChange(std::move(onChange))
    , m_path(std::move(path))
    , m_latency(latency)
{
}

DirFSStream::~DirFSStream() = default;

bool DirFSStream::start()
{
    if (m_stream)
        return true;
    // Kept in a local until it has started, so a failed start leaves m_stream null and hasStream()
    // false.
    std::unique_ptr<Platform::FileEventStream, DeleteLater> stream(new Platform::FileEventStream(m_path, m_latency));
    stream->setFolderPredicate(m_folderPredicate);
    if (!stream->start())
        return false;
    // The capture is weak because a strong one would form a cycle: this object owns the stream,
    // and the stream's connection would own this object.
    QObject::connect(stream.get(), &Platform::FileEventStream::eventsArrived, stream.get(),
                     [weakSelf = weak_from_this(), this](const QStringList &paths, const QList<quint32> &flags) {
                         // Held for the whole call: a receiver may stop the last watch of this root.
                         const auto self = weakSelf.lock();
                         deliver(paths, flags);
                     });
    m_stream = std::move(stream);
    return true;
}

void DirFSStream::stop()
{
    m_stream.reset();
}

void DirFSStream::deliver(const QStringList &paths, const QList<quint32> &flags)
{
    const FSChange change = classify(paths, flags);
    if (!change.isEmpty() && onChange)
        onChange(change);
}

FSChange DirFSStream::classify(const QStringList &paths, const QList<quint32> &flags)
{
    // Flags can arrive combined, so the order of the tests below decides: lost track first, then
    // entry changes, then content. For "/r/a" with ItemCreated and ItemModified, dirs gets "/r"
    // and touched gets nothing.
    constexpr quint32 lostTrack = MustScanSubDirs | UserDropped | KernelDropped;
    constexpr quint32 entriesChanged = ItemCreated | ItemRemoved | ItemRenamed;
    constexpr quint32 contentChanged = ItemInodeMetaMod | ItemModified;

    FSChange change;
    const qsizetype count = std::min(paths.size(), flags.size());
    for (qsizetype i = 0; i < count; ++i) {
        QString path = paths[i];
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        const quint32 flag = flags[i];
        if (flag & lostTrack) {
            change.rescan.insert(path);
        } else if (flag & entriesChanged) {
            // The folder's listing is what changed, so the parent is recorded, even for a rename
            // or removal that also names the item itself.
            change.dirs.insert(PathUtils::parentPath(path));
            if (flag & ItemRenamed)
                change.renamed.insert(path);
            else if (flag & ItemRemoved)
                change.deleted.insert(path);
        } else if (flag & contentChanged) {
            change.touched.insert(path);
        }
    }
    return change;
}

} // namespace Zorvel
