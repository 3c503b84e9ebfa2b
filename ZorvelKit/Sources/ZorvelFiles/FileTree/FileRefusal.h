#pragma once

#include <QString>
#include <QStringList>

namespace Zorvel {

// A file operation of the sidebar that the file system refused, for the user to be told:
// what was asked, of which items, and the system's reason.
struct FileRefusal {
    enum class Operation { rename, createFile, createFolder, move, copy, trash, remove };

    Operation operation = Operation::rename;
    // The items refused (their names), in the order they were asked for; none for a creation.
    QStringList names;
    // The name a rename asked for.
    QString newName;
    // The folder's name: where a move, copy or creation was to go.
    QString folder;
    // The system's words for the first refusal, and its error number (0 when only the words are known).
    QString reason;
    int error = 0;

    friend bool operator==(const FileRefusal &, const FileRefusal &) = default;
};

} // namespace Zorvel
