#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Tessaryn {

// Local media files are read only when they are regular files: a folder, a device
// or a pipe named like a picture is never read (a pipe or /dev/zero would block or
// never end).
namespace RegularFile {

enum class State { missing, unreadable, notRegular, regular };

struct Opened {
    int fd = -1; // open for reading exactly when state is regular; the caller closes it
    State state = State::missing;
    qint64 size = 0;
};

Opened open(const QString &path);

// The whole file; none unless it is a regular file that could be read.
std::optional<QByteArray> read(const QString &path);

} // namespace RegularFile
} // namespace Tessaryn
