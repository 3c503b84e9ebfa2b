#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Platform {

// A watch on one file for writes, deletion and renaming, delivered on the GUI
// thread. Made with start(); destroying it ends the watch at once, and events
// already queued for it are then dropped.
//
// A delete or rename is reported only when the path no longer names the watched
// file: a rename of the file back into place, or an attribute change, is not one; a
// deletion always is, whatever new file takes the path.
// A rename within the file's folder, or into the folder of another watched file, is
// reported with the file's new path as the file system names it (bytes: a name need
// not be UTF-8), as the folders report the move. Writes are
// reported when a writer closes the file, or after a short quiet spell for writers
// that keep it open.
class FileSourceWatch {
public:
    enum Event { write = 1, remove = 2, rename = 4 };
    // `movedTo`: where a renamed file went, when the watch saw it; none otherwise.
    using Handler = std::function<void(int events, const std::optional<QByteArray> &movedTo)>;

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
