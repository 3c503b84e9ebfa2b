// Times three kinds of bookmark-table work through our database layer and the same
// work through the sqlite3 shell on an equal database, and prints the ratios:
//   - 100,000 inserts in one transaction,
//   - 10,000 updates, each a statement in its own transaction,
//   - a rewrite of a 10,000-row folder subtree (one statement, as a folder move does).
// Both sides use a file database in write-ahead-log mode with synchronous=NORMAL.

#include "ZorvelPersistence/Bookmark/BookmarkRecord.h"
#include "ZorvelPersistence/Bookmark/BookmarkSchema.h"
#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelPersistence/DatabaseMigrator.h"
#include "ZorvelPersistence/DatabaseWriter.h"

#include "ZorvelFiles/FileIndex/FileEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <functional>

using namespace Zorvel;

namespace {

constexpr int insertCount = 100'000;
constexpr int updateCount = 10'000;
constexpr int subtreeCount = 10'000;

// Pads the decimal digits on the left with 'b' to 64 bytes, so rows differ in content but not in
// size: 42 becomes 62 times 'b' and then "42". The updates pass -n, which changes the content of
// each row they touch except the one made from 0.
QByteArray blobFor(int n)
{
    return QByteArray::number(n).rightJustified(64, 'b');
}

QString keyFor(int n)
{
    return QStringLiteral("file:///bench/d%1/file%2.md").arg(n / 100).arg(n);
}

// These keys share no prefix folder with keyFor's, so the folder move has to pick out 10,000 rows
// among 110,000.
QString subtreeKeyFor(int n)
{
    return QStringLiteral("file:///bench/sub/d%1/file%2.md").arg(n / 100).arg(n);
}

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// ---- our layer ----

struct OursTimes {
    double insert = 0;
    double update = 0;
    double subtree = 0;
};

// The three steps build on each other in one database: the updates address rows left by the
// inserts, and the move works on rows added after them. Opening and migrating the database happen
// before the first timer starts.
OursTimes runOurs(const QString &path)
{
    auto writer = DatabaseWriter::openFile(path, std::chrono::seconds(5));
    DatabaseMigrator migrator;
    BookmarkSchema::registerMigrations(migrator);
    migrator.migrate(*writer);
    BookmarkStore store(writer);
    OursTimes times;

    times.insert = millisecondsOf([&] {
        // One write call around the whole loop makes one transaction. The updates below turn the
        // nesting round, so that each statement pays for its own commit.
        writer->write([&](DatabaseConnection &db) {
            for (int n = 0; n < insertCount; ++n) {
                BookmarkRecord record{std::nullopt, blobFor(n), keyFor(n)};
                record.insert(db);
            }
        });
    });
    times.update = millisecondsOf([&] {
        for (int n = 0; n < updateCount; ++n) {
            writer->write([&](DatabaseConnection &db) {
                // Counts on the ids running from 1 in insertion order in the fresh table, so the
                // row made from n has id n + 1.
                db.execute("UPDATE zorvel_bookmarks SET blob = ? WHERE id = ?", blobFor(-n), std::int64_t(n + 1));
            });
        }
    });
    // Left out of the timings, because these rows only give the move something to rewrite.
    writer->write([&](DatabaseConnection &db) {
        for (int n = 0; n < subtreeCount; ++n) {
            BookmarkRecord record{std::nullopt, blobFor(n), subtreeKeyFor(n)};
            record.insert(db);
        }
    });
    times.subtree = millisecondsOf([&] { store.apply(FileMoveEvent::movedDir("/bench/sub", "/bench/moved")); });
    return times;
}

// ---- the sqlite3 shell on the same work ----

QString hex(const QByteArray &data)
{
    // SQLite's X'...' literal takes two hex digits a byte, so a 64-byte blob becomes 128 digits.
    return QString::fromLatin1(data.toHex());
}

// The bench's own constants as SQL literals (no outside input reaches these scripts).
QString insertScript(int count, const std::function<QString(int)> &key)
{
    // The explicit BEGIN and COMMIT match the single write call in runOurs; without them the shell
    // would commit after each row.
    QString script;
    QTextStream out(&script);
    out << "BEGIN;\n";
    for (int n = 0; n < count; ++n)
        out << "INSERT INTO zorvel_bookmarks (blob, url) VALUES (X'" << hex(blobFor(n)) << "', '" << key(n) << "');\n";
    out << "COMMIT;\n";
    return script;
}

QString updateScript()
{
    // There is no BEGIN here, so SQLite commits each statement by itself, as the separate write
    // calls do on our side.
    QString script;
    QTextStream out(&script);
    for (int n = 0; n < updateCount; ++n)
        out << "UPDATE zorvel_bookmarks SET blob = X'" << hex(blobFor(-n)) << "' WHERE id = " << (n + 1) << ";\n";
    return script;
}

QString subtreeScript()
{
    const QString lower = QStringLiteral("file:///bench/sub/");
    return QStringLiteral("UPDATE zorvel_bookmarks SET url = 'file:///bench/moved/' || substr(url, length('%1') + 1)\n"
                          "WHERE url = 'file:///bench/sub' OR (url >= '%1' AND url < 'file:///bench/sub0');\n")
        .arg(lower);
}

// Runs a script through the shell on the database; returns the elapsed milliseconds.
double runShell(const QString &shell, const QString &database, const QString &scriptPath, const QString &script)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    // The synchronous setting belongs to a connection and each script runs in a new shell process,
    // so it has to be set every time.
    file.write(QStringLiteral("PRAGMA synchronous = NORMAL;\n").toUtf8() + script.toUtf8());
    // Closing writes out the buffered text before the shell opens the file as its input.
    file.close();
    QProcess process;
    process.setStandardInputFile(scriptPath);
    QElapsedTimer timer;
    // The script is already on disk at this point, but starting the shell and parsing the SQL text
    // do count towards its time.
    timer.start();
    process.start(shell, {database});
    process.waitForFinished(-1);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", process.readAllStandardError().constData());
        return -1;
    }
    return elapsed;
}

void print(const char *name, double value, const char *unit)
{
    std::printf("%s: %.2f %s\n", name, value, unit);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    // Our own figures are printed before the shell is looked up, so a machine without sqlite3
    // still gets them and the program still ends with 0.
    const OursTimes ours = runOurs(folder.filePath("ours.sqlite"));
    print("db_insert_100k_one_transaction", ours.insert, "ms");
    print("db_update_10k_single_statements", ours.update, "ms");
    print("db_subtree_rewrite_10k_rows", ours.subtree, "ms");

    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        std::printf("db_sqlite3_shell: 0 missing\n");
        return 0;
    }
    const QString database = folder.filePath("shell.sqlite");
    const QString scriptPath = folder.filePath("script.sql");
    // Write-ahead-log mode is stored in the database file, so setting it once here covers the
    // later shell runs.
    const QString setup = QStringLiteral(
        "PRAGMA journal_mode = WAL;\n"
        "CREATE TABLE zorvel_bookmarks (id INTEGER PRIMARY KEY AUTOINCREMENT, blob BLOB NOT NULL, url TEXT NOT NULL);\n"
        "CREATE INDEX zorvel_bookmarks_url ON zorvel_bookmarks (url);\n");
    runShell(shell, database, scriptPath, setup);
    const double shellInsert = runShell(shell, database, scriptPath, insertScript(insertCount, keyFor));
    const double shellUpdate = runShell(shell, database, scriptPath, updateScript());
    // The time is dropped: like the untimed write in runOurs, this run only adds the rows for the
    // subtree rewrite.
    runShell(shell, database, scriptPath, insertScript(subtreeCount, subtreeKeyFor));
    const double shellSubtree = runShell(shell, database, scriptPath, subtreeScript());

    print("db_insert_100k_one_transaction_sqlite3", shellInsert, "ms");
    print("db_update_10k_single_statements_sqlite3", shellUpdate, "ms");
    print("db_subtree_rewrite_10k_rows_sqlite3", shellSubtree, "ms");
    // Ratios are ours / sqlite3: below 1 means our layer was faster.
    print("db_insert_100k_ratio", ours.insert / shellInsert, "x");
    print("db_update_10k_ratio", ours.update / shellUpdate, "x");
    print("db_subtree_rewrite_10k_ratio", ours.subtree / shellSubtree, "x");
    return 0;
}
