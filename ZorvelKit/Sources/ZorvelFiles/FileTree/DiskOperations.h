#pragma once

#include <QString>

// The file-system steps of the sidebar's file operations. None of them ever
// replaces an existing item: renames use RENAME_NOREPLACE, moves between file
// systems copy then remove, and new items are created exclusively.
namespace Zorvel::DiskOperations {

// How a step ended: done, or refused by the system, with its reason.
class Result {
public:
    Result() = default;
    // Refused with this error number (errno).
    static Result refused(int error);
    // Refused where the system's words are all that is known (the Trash).
    static Result refused(const QString &reason);

    explicit operator bool() const { return !m_refused; }
    // The error number; 0 where only the words are known.
    int error() const { return m_error; }
    // The system's words for the refusal ("Operation not permitted").
    QString reason() const;

private:
    bool m_refused = false;
    int m_error = 0;
    QString m_reason;
};

// Whether the path names a folder itself (a symbolic link to a folder does not).
bool isFolder(const QString &path);
// Whether anything, even a dangling symbolic link, exists at the path.
bool exists(const QString &path);

// Moves or renames `from` to `to`; refused when `to` exists or the move fails.
// Across file systems the item is copied, then the source removed.
Result moveItem(const QString &from, const QString &to);
// Copies a file, folder (recursively) or symbolic link to `to`, which must not
// exist; a failed copy leaves nothing behind.
Result copyItem(const QString &from, const QString &to);
// Removes a file, symbolic link or whole folder; refused when something is left.
Result removeItem(const QString &path);
Result createFileExclusively(const QString &path);
Result createFolderExclusively(const QString &path);
// Moves the item to the desktop's Trash; blocking, so run it off the GUI thread.
Result moveToTrash(const QString &path);

} // namespace Zorvel::DiskOperations
