#include "RelaunchJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include "TestSupport/Prerequisite.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QMap>
#include <QTest>

#include <SQLiteCpp/Database.h>

namespace {

// The database and its write-ahead log, each file's bytes by its name. An empty log
// holds nothing: a reading connection makes one where there was none.
QMap<QString, QByteArray> databaseFiles(AppSession &app)
{
    const QDir folder = QFileInfo(app.databasePath()).dir();
    QMap<QString, QByteArray> files;
    for (const QString &name : {QStringLiteral("app.sqlite"), QStringLiteral("app.sqlite-wal")}) {
        if (const QByteArray bytes = readFile(folder.filePath(name)); folder.exists(name) && !bytes.isEmpty())
            files.insert(name, bytes);
    }
    return files;
}

} // namespace

void RelaunchJourneys::init()
{
    QVERIFY(m_files.isValid());
    QDir(m_files.path()).removeRecursively();
    writeNotes(notesFolder());
}

QString RelaunchJourneys::notesFolder() const { return m_files.filePath(QStringLiteral("Notes")); }

void RelaunchJourneys::newerDatabaseIsToldAndLeftUntouched()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Answering the alert with the mouse needs xdotool and an X display.");
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    app.quit();
    if (QTest::currentTestFailed())
        return;

    // A newer version renamed a column of the workspaces in a migration this one does not know.
    {
        SQLite::Database newer(app.databasePath().toStdString(), SQLite::OPEN_READWRITE);
        newer.exec("BEGIN; ALTER TABLE zorvel_spaces RENAME COLUMN name TO title; "
                   "INSERT INTO zorvel_migrations (identifier) VALUES ('zorvel-workspace-v2'); COMMIT");
    }
    const QMap<QString, QByteArray> written = databaseFiles(app);

    // Every launch says so and leaves the database as the newer version wrote it.
    for (int launch = 1; launch <= 2; ++launch) {
        QVERIFY2(app.launch(), "the application did not open its automation socket");
        const QJsonObject notice = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Your Workspaces Are From a Newer Version"));
        QVERIFY2(!notice.isEmpty(), qPrintable(app.lastState()));
        app.screenshot(QStringLiteral("relaunch-newer-database"));
        const QString told = notice.value(QStringLiteral("text")).toString();
        QVERIFY2(told.contains(app.databasePath()) && told.contains(QStringLiteral("newer version"))
                     && told.contains(QStringLiteral("left untouched")),
                 qPrintable(told));
        QVERIFY(pressButton(app, notice, QStringLiteral("OK")));
        QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("startPageVisible")).toBool(); }),
                 qPrintable(app.lastState()));
        app.quit();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(databaseFiles(app) == written, qPrintable(QStringLiteral("launch %1 changed the newer database").arg(launch)));
    }
}
