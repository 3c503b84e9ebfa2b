#pragma once

#include <QString>

#include <optional>

namespace Platform {
class UserDefaults;
}

namespace Tessaryn {

// Where the user's database lives, and its opening at start-up.
class TessarynDatabase {
public:
    TessarynDatabase() = delete;

    // <data home>/<application identifier>; none when there is no data folder.
    static std::optional<QString> directory();
    // The folder made (an error is ignored), the database opened there as
    // "app.sqlite" with every migration (in memory when it cannot be opened), then the
    // one-time import of older window layouts from the given defaults. Never fails:
    // failures are logged and leave a usable, possibly in-memory, database.
    static void open(const Platform::UserDefaults &defaults);
    static void open(const std::optional<QString> &directory, const Platform::UserDefaults &defaults);
};

} // namespace Tessaryn
