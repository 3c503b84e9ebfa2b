#pragma once

#include "ZorvelFiles/FileTree/FileRefusal.h"

#include <QString>

namespace Zorvel {

// What the window tells the user about a file operation of the sidebar the system
// refused: what could not be done, and why, in the system's own words. A rename onto a
// name the folder has is said as such.
struct FileRefusalMessage {
    QString text;
    QString informativeText;

    static FileRefusalMessage of(const FileRefusal &refusal);

    friend bool operator==(const FileRefusalMessage &, const FileRefusalMessage &) = default;
};

} // namespace Zorvel
