#pragma once

#include <QString>

// The file-system steps of the sidebar's file operations. None of them ever
// replaces an existing item: renames use RENAME_NOREPLACE, moves between file
// systems copy then remove, and new items are created exclusively.
namespace Zorvel::DiskOperations {

// Whether the path names a folder itself (a symbolic link to a folder does not).
bool isFolder(const QString &path);
// Whether anything, even a dangling symbolic link, exists at the path.
bool exists(const QString &path);

// Moves or renames `from` to `to`; false when `to` exists or the move fails.
// Across file systems the item is copied, then the source removed.
bool moveItem(const QString &from, const QString &to);
// Copies a file, folder (recursively) or symbolic link to `to`, which must not
// exist; a failed copy leaves nothing behind.
bool copyItem(const QString &from, const QString &to);
// Removes a file, symbolic link or whole folder; false when something is left.
bool removeItem(const QString &path);
bool createFileExclusively(const QString &path);
bool createFolderExclusively(const QString &path);
// Moves the item to the desktop's Trash; blocking, so run it off the GUI thread.
bool moveToTrash(const QString &path);

} // namespace Zorvel::DiskOperations
