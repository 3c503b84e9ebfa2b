#pragma once

#include <QString>

#include <optional>

namespace Tessaryn {

// What the document model asks of the file system model: bookmarks of files it
// opens and the file index's reports of deletions and moves. The window installs one over the
// shared bookmark store and file index; the default does nothing, so a document
// works (without bookmarks) wherever those services are not set up, as in tests.
class DocumentServices {
public:
    virtual ~DocumentServices() = default;

    // The path through which the file registered for `path` is reached now; none
    // when it has no bookmark.
    virtual std::optional<QString> resolvedBookmarkPath(const QString &path) { Q_UNUSED(path); return std::nullopt; }
    virtual void refreshBookmarkIfStale(const QString &path) { Q_UNUSED(path); }
    virtual void refreshBookmark(const QString &path) { Q_UNUSED(path); }
    // Tells the file index that the file is gone.
    virtual void fileDidDelete(const QString &path) { Q_UNUSED(path); }
    // Tells the file index that another program moved the file.
    virtual void fileDidMove(const QString &from, const QString &to) { Q_UNUSED(from); Q_UNUSED(to); }

    static DocumentServices &none()
    {
        static DocumentServices services;
        return services;
    }
};

} // namespace Tessaryn
