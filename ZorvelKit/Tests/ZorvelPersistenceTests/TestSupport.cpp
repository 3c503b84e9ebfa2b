/*
 * Helpers for tests that need a migrated bookmark database, its stored keys, files on disk, a
 * search by file identity, or proof that some code ends the process.
 */
#include "TestSupport.h"

#include "ZorvelPersistence/Bookmark/BookmarkSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

std::shared_ptr<Zorvel::DatabaseWriter> bookmarkDatabase()
{
    auto writer = Zorvel::DatabaseWriter::openInMemory();
    Zorvel::DatabaseMigrator migrator;
    Zorvel::BookmarkSchema::registerMigrations(migrator);
    migrator.migrate(*writer);
    return writer;
}

QStringList bookmarkKeys(Zorvel::DatabaseWriter &writer)
{
    return writer.read([](Zorvel::DatabaseConnection &db) {
        QStringList keys;
        db.query("SELECT url FROM zorvel_bookmarks ORDER BY id",
                 [&](const SQLite::Statement &row) { keys << Zorvel::Sql::requiredText(row, 0); });
        return keys;
    });
}

QString makeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return path;
}

Zorvel::BookmarkData::Locator treeLocator(const QString &root)
{
    // The root is captured by value because the locator outlives this call. The search compares
    // entries below the root but not the root itself, and gives no value when none matches.
    return [root](const Zorvel::BookmarkData::Identity &identity) -> std::optional<QString> {
        QStringList pending{root};
        while (!pending.isEmpty()) {
            const QString folder = pending.takeLast();
            for (const QFileInfo &entry :
                 QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
                if (Zorvel::BookmarkData::identity(entry.filePath()) == identity)
                    return entry.filePath();
                // Symbolic links are compared but not entered, so a link back to a parent folder
                // cannot make the search run in circles.
                if (entry.isDir() && !entry.isSymLink())
                    pending << entry.filePath();
            }
        }
        return std::nullopt;
    };
}

bool stopsTheProcess(const std::function<void()> &body)
{
    const pid_t child = fork();
    if (child == 0) {
        // The test framework's crash handler would report the expected abort.
        std::signal(SIGABRT, SIG_DFL);
        body();
        // Leaves without the exit handlers and buffered output copied from the parent. A body that
        // returns thus ends as a normal exit, and the result is false.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

} // namespace TestSupport
