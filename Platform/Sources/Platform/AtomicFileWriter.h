#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

namespace Platform {

// Replaces a file's whole content so that a reader, a crash or a full disk never
// sees it half written: the bytes go to a new file in the same folder, are flushed
// to the disk, receive the original's permission bits, access ACL, owner (where
// allowed) and "user." extended attributes, and only then are renamed over the
// original. Nothing is renamed until every byte was written, flushed and synced
// without an error and the new file holds exactly the bytes given: a full disk fails
// the save instead of leaving a short or empty file. When the path is a symbolic
// link, the file it points to is replaced and the link stays. A file the caller may not write is refused, although its
// folder would allow the rename. On any failure the original is untouched and the
// temporary file is removed. (A file with several hard links keeps its content
// under the other names: the replacement is a new file.)
//
// The temporary file is the hidden sibling ".NAME.tessaryn-XXXXXX", locked (flock)
// by its writer from creation to rename. A writer killed mid-save leaves it behind
// unlocked; removeStaleTemporaries() clears such leftovers, and write() does so
// for its own file before it starts.
class AtomicFileWriter {
public:
    struct Result {
        bool ok = true;
        int errorNumber = 0;   // errno of the failing step
        QString errorString;   // readable description, e.g. "No space left on device"

        explicit operator bool() const { return ok; }
        static Result failure(int errorNumber, const QString &step);
    };

    // Who may read a file the write creates; an existing file keeps its own mode.
    enum class NewFileAccess {
        usual,     // 0666 under the umask, as documents are made
        ownerOnly, // 0600: the application's private copies
    };

    static Result write(const QString &path, const QByteArray &data, NewFileAccess access = NewFileAccess::usual);

    // Removes the temporary siblings of `path` that no running save owns (left by a
    // save that was killed): regular files of this user named ".NAME.tessaryn-XXXXXX"
    // beside the file (beside a symbolic link's target). Answers how many went.
    static int removeStaleTemporaries(const QString &path);

    // Sets a file's content modification time (millisecond precision, as QFileInfo reads it).
    static bool setModificationTime(const QString &path, const QDateTime &time);

    // Test builds only: called with the file's path right before a write takes the file's
    // place, so that a test can make another program's write land in between for certain.
    static void setBeforeReplacing(std::function<void(const QString &path)> hook);
};

} // namespace Platform
