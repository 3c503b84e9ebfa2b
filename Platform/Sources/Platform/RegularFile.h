#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

namespace Platform {

// Files are read only when they are regular files. A folder, a device or a pipe that
// carries a document's or a picture's name is never read: a pipe holds its reader until
// a writer comes, and a device such as /dev/zero never ends. The path is opened without
// blocking and checked again on the opened descriptor, so the file read is the file
// checked. Safe on any thread.
namespace RegularFile {

enum class State { missing, unreadable, notRegular, regular };

struct Opened {
    State state = State::missing;
    int errorNumber = 0; // why a missing or unreadable file could not be opened
    unsigned kind = 0;   // what stands at the path (st_mode & S_IFMT) when it is not a regular file
    qint64 size = 0;
    unsigned permissionBits = 0; // mode & 07777, for a copy of the file
    std::unique_ptr<QFile> file; // open for reading exactly when the state is regular

    // Why the file cannot be read, for the user; empty for a regular file.
    QString errorString() const;
};

// `followLinks` false: a symbolic link at the path is not followed but told as what it is
// (not a regular file), as another program may have put it in a file's place.
Opened open(const QString &path, bool followLinks = true);

// Why something other than a regular file (`kind`: st_mode & S_IFMT) is neither read nor
// written as a note, for the user: what it is, a folder, a named pipe, a device, a socket or
// a symbolic link (when one is not followed).
QString notRegularReason(unsigned kind);

// The whole file; none unless it is a regular file that could be read.
std::optional<QByteArray> read(const QString &path, bool followLinks = true);

// Copies an opened regular file into a new file at `to`, where nothing may exist yet,
// with the same permissions. Empty when done; otherwise why it failed, for the user,
// and nothing is left at `to`.
QString copy(const Opened &source, const QString &to);

} // namespace RegularFile
} // namespace Platform
