#pragma once

#include <QString>

namespace Platform {

// Creates a folder together with its missing parents (default attributes); an
// existing folder is no error. On failure it carries the system's error of the
// step that failed: "File exists" when a file stands where a folder belongs, "No
// space left on device", "Read-only file system", and so on.
struct FolderCreation {
    int errorNumber = 0;
    QString errorString;

    explicit operator bool() const { return errorNumber == 0; }

    static FolderCreation create(const QString &path);
};

} // namespace Platform
