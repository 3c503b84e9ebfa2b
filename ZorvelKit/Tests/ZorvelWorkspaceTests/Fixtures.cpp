/*
 * Gives the workspace tests a migrated in-memory database, files and folders with canonical paths,
 * query results as strings, and a capture of one logging category. LogCapture installs its own Qt
 * message handler while it lives. Its state is global because such a handler is a plain function
 * with no object attached.
 */
#include "Fixtures.h"
#include "TestSupport.h"

#include "ZorvelPersistence/ZorvelDatabase.h"

#include "ZorvelFiles/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace Fixtures {

std::shared_ptr<Zorvel::DatabaseWriter> workspaceDatabase()
{
    auto writer = Zorvel::DatabaseWriter::openInMemory();
    Zorvel::DatabaseMigrator migrator;
    Zorvel::ZorvelDatabase::registerMigrations(migrator);
    migrator.migrate(*writer);
    return writer;
}

QString canonical(const QString &path)
{
    return Zorvel::PathUtils::canonicalPath(path);
}

QString makeFile(const QString &path)
{
    return canonical(TestSupport::makeFile(path));
}

QString makeFolder(const QString &path)
{
    QDir().mkpath(path);
    return canonical(path);
}

QStringList column(Zorvel::DatabaseWriter &writer, const std::string &sql)
{
    return writer.read([&](Zorvel::DatabaseConnection &db) {
        QStringList values;
        db.query(sql, [&](const SQLite::Statement &row) {
            // NULL becomes the text "NULL", so that a test can tell it from an empty string.
            values << (row.getColumn(0).isNull() ? QStringLiteral("NULL")
                                                 : QString::fromStdString(row.getColumn(0).getString()));
        });
        return values;
    });
}

std::int64_t count(Zorvel::DatabaseWriter &writer, const std::string &sql)
{
    // A query without rows gives 0, as value(0) then returns an empty string.
    return column(writer, sql).value(0).toLongLong();
}

namespace {

// Guards the category and the messages, since Qt calls the handler on whichever thread logs.
QMutex captureMutex;
QString capturedCategory;
QStringList captured;
QtMessageHandler previousHandler = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // The lock ends with this block, so a slow previous handler holds up no other thread.
        QMutexLocker lock(&captureMutex);
        if (context.category && capturedCategory == QLatin1String(context.category)) {
            captured << message;
            return;
        }
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

// Only one capture may live at a time: a second would overwrite the first one's category, messages
// and saved handler.
LogCapture::LogCapture(const QString &category)
{
    QMutexLocker lock(&captureMutex);
    capturedCategory = category;
    captured.clear();
    previousHandler = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler);
}

QStringList LogCapture::messages() const
{
    QMutexLocker lock(&captureMutex);
    return captured;
}

} // namespace Fixtures
