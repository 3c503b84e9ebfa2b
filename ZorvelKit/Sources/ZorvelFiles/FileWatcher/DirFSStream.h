#pragma once

#include "ZorvelFiles/FileWatcher/FSChange.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace Platform {
class FileEventStream;
}

namespace Zorvel {

// One file event stream over a folder tree, turning each batch of raw events into
// an FSChange delivered on the GUI thread. Create it with std::make_shared: a
// delivery keeps the object alive while its callback runs.
class DirFSStream : public std::enable_shared_from_this<DirFSStream> {
public:
    using OnChange = std::function<void(const FSChange &)>;
    using FolderPredicate = std::function<bool(const QString &folderPath)>;

    static constexpr std::chrono::milliseconds defaultLatency{300};

    DirFSStream(QString path, OnChange onChange, std::chrono::milliseconds latency = defaultLatency);
    virtual ~DirFSStream();
    DirFSStream(const DirFSStream &) = delete;
    DirFSStream &operator=(const DirFSStream &) = delete;

    // Which folders below the root get a watch; set before start().
    void setFolderPredicate(FolderPredicate predicate) { m_folderPredicate = std::move(predicate); }

    // Creates and starts the stream; false (and no stream held) when that fails.
    bool start();
    // Stops and releases the stream; nothing is delivered afterwards.
    void stop();
    bool hasStream() const { return m_stream != nullptr; }

    static FSChange classify(const QStringList &paths, const QList<quint32> &flags);

    OnChange onChange;

private:
    struct DeleteLater {
        void operator()(Platform::FileEventStream *stream) const;
    };

    void deliver(const QStringList &paths, const QList<quint32> &flags);

    QString m_path;
    std::chrono::milliseconds m_latency;
    FolderPredicate m_folderPredicate;
    std::unique_ptr<Platform::FileEventStream, DeleteLater> m_stream;
};

} // namespace Zorvel
