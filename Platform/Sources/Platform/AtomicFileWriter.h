#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "Platform/FileStamp.h"

#include <functional>

namespace Platform {

// Replaces a file's whole content so that a reader, a crash or a full disk never
// sees it half written: the bytes go to a new file in the same folder, are flushed
// to the disk, receive the original's permission bits, access ACL, owner (where
// allowed) and "user." extended attributes, and only then take the original's place.
// Nothing is replaced until every byte was written, flushed and synced
// without an error and the new file holds exactly the bytes given: a full disk fails
// the save instead of leaving a short or empty file. A file the caller may not write is
// refused, although its folder would allow the rename. On any failure the original is
// untouched and the temporary file is removed. (A file with several hard links keeps its
// content under the other names: the replacement is a new file.)
//
// A note's save says what it expects to replace (Expected): the file as the note last saw
// it, reached through the link the note was opened through, if any. Nothing else standing
// there is written over or through: not a link another program put in its place, not a file
// another program wrote after the check. The check is made on the file opened by its folder
// and name without following a link, and again on what the save swaps out of the file's
// place in one step (renameat2's exchange): when that is not what was checked, the two swap
// back and the save reports `changedUnderneath`, having changed nothing. Other writes (the
// application's own files) follow a symbolic link to the file it names, so the link stays.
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

        // What stood in the file's place was not what the save expected: nothing was written.
        bool changedUnderneath = false;

        explicit operator bool() const { return ok; }
        static Result failure(int errorNumber, const QString &step);
        static Result changed();
    };

    // What a note's save expects to stand in the file's place, as the note last saw it.
    struct Expected {
        enum class Kind {
            nothing,     // nothing: a new file is made, and only while nothing stands there
            file,        // a regular file (no link) in the state `stamp` tells
            throughLink, // the link `link` (its text as written), leading to a regular file in
                         // the state `stamp` tells: that file is replaced, and the link stays
            link,        // the link `link` itself, which the new file replaces (what it leads to
                         // is left as it is)
        };
        Kind kind = Kind::nothing;
        FileStamp stamp;
        QByteArray link;
    };

    // Who may read a file the write creates; an existing file keeps its own mode.
    enum class NewFileAccess {
        usual,     // 0666 under the umask, as documents are made
        ownerOnly, // 0600: the application's private copies
    };

    static Result write(const QString &path, const QByteArray &data, NewFileAccess access = NewFileAccess::usual);
    // A note's save: writes only over what it expects (see above). A new file gets the usual mode.
    static Result write(const QString &path, const QByteArray &data, const Expected &expected);

    // Removes the temporary siblings of `path` that no running save owns (left by a
    // save that was killed): regular files of this user named ".NAME.tessaryn-XXXXXX"
    // beside the file (beside a symbolic link's target). Answers how many went.
    static int removeStaleTemporaries(const QString &path);

    // Sets a file's content modification time (millisecond precision, as QFileInfo reads it).
    static bool setModificationTime(const QString &path, const QDateTime &time);

    // Test builds only: called with the file's path right before a write takes the file's
    // place, so that a test can make another program's write land in between for certain.
    static void setBeforeReplacing(std::function<void(const QString &path)> hook);

private:
    static Result replace(const QByteArray &path, const QByteArray &data, NewFileAccess access, const Expected *expected);
};

} // namespace Platform
