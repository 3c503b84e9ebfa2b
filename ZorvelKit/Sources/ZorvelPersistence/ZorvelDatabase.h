#pragma once

#include "ZorvelPersistence/DatabaseMigrator.h"
#include "ZorvelPersistence/DatabaseWriter.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class Logger;
}

namespace Zorvel {

// The process-wide holder of the one database writer. Start-up opens, migrates and
// stores the writer once; every store takes it from writer() afterwards.
class ZorvelDatabase {
public:
    ZorvelDatabase() = delete;

    // The stored writer. Reading it before open() is a programming error of the
    // caller and stops the process at once.
    static std::shared_ptr<DatabaseWriter> writer();

    // Stores the writer as the process-wide one, replacing (and releasing) any
    // writer stored before. Opens, migrates and checks nothing. `notKept`: the session
    // works in memory although the user expects their arrangement to be kept, and why.
    static void open(std::shared_ptr<DatabaseWriter> writer, std::optional<QString> notKept = std::nullopt);

    // Why nothing of this session's workspaces, folders and windows will be kept, as
    // the opener found it (a newer version's database, another instance holding it…);
    // none while they are kept. What each window says for the whole session.
    static std::optional<QString> notKeptReason();

    // Says that the process is ending (its quit went ahead): a launch that finds the
    // database still held waits from now on for this process to let go of it, where it
    // would otherwise take it for another running instance's and work in memory.
    static void announceEnding();

    // --- The opener. These belong to the workspace module (ZorvelWorkspace,
    // DatabaseOpener.cpp), which owns the order of every module's migrations;
    // callers of them link ZorvelWorkspace. ---

    // Opens the database at the path (none: in memory), registers the migrations
    // of every module and then those of `additional`, migrates, stores the writer,
    // runs the one-time workspace import and returns the writer. Never fails
    // towards the caller: failures are logged and fall back to memory. A database
    // another running instance works with is not waited for: it is told at once. A
    // database that records migrations not registered here (a newer build's) is
    // left untouched, and the session runs in memory.
    static std::shared_ptr<DatabaseWriter> open(
        const std::optional<QString> &at,
        const std::function<void(DatabaseMigrator &)> &additional);

    // Registers the four migrations of the opener, in its order, and nothing else.
    static void registerMigrations(DatabaseMigrator &migrator);

    // The opener's logger: subsystem = the application identifier, category "database".
    static const Platform::Logger &log();
};

} // namespace Zorvel
