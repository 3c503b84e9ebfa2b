#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace Platform {

// A watch on one file for writes, deletion and renaming, delivered on the GUI
// thread. Made with start(); destroying it ends the watch at once, and events
// already queued for it are then dropped.
//
// A delete or rename is reported only when the path no longer names the watched
// file: a rename of the file back into place, or an attribute change, is not one.
// Writes are reported when a writer closes the file, or after a short quiet spell
// for writers that keep it open.
class FileSourceWatch {
public:
    enum Event { write = 1, remove = 2, rename = 4 };
    using Handler = std::function<void(int events)>;

    // None when the file cannot be watched (missing, unreadable, no watches left).
    static std::unique_ptr<FileSourceWatch> start(const QString &path, Handler handler);

    ~FileSourceWatch();
    FileSourceWatch(const FileSourceWatch &) = delete;
    FileSourceWatch &operator=(const FileSourceWatch &) = delete;

    const QString &path() const { return m_path; }

private:
    FileSourceWatch(quint64 id, QString path) : m_id(id), m_path(std::move(path)) {}

    quint64 m_id;
    QString m_path;
};

} // namespace Platform
