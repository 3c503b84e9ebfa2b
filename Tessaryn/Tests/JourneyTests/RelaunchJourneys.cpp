#include "RelaunchJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "PageProcessHold.h"

#include "TestSupport/Prerequisite.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QMap>
#include <QTest>

#define SKIP_WITHOUT_REAL_INPUT()                                                                                  \
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(),                                                          \
                         "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.")

namespace {

// Enough notes that building each would show: a page process each.
constexpr int manyNotes = 40;

QByteArray noteText(int number)
{
    return QStringLiteral("# Note %1\n\nText of note %1.\n").arg(number).toUtf8();
}

// Every file of the database's folder, its bytes by its name.
QMap<QString, QByteArray> databaseFolder(AppSession &app)
{
    const QDir folder = QFileInfo(app.databasePath()).dir();
    QMap<QString, QByteArray> files;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        files.insert(name, readFile(folder.filePath(name)));
    return files;
}

int storedDraftTabs(AppSession &app)
{
    return app.storedRows(QStringLiteral("SELECT COUNT(*) FROM zorvel_layout_tab_nodes WHERE url = 'tessaryn://draft'"))
        .value(0)
        .value(0)
        .toInt();
}

} // namespace

void RelaunchJourneys::manyNotesBuildOnlyTheTabInFront_data()
{
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("on the command line") << false;
    QTest::newRow("handed over by a second launch") << true;
}

void RelaunchJourneys::manyNotesBuildOnlyTheTabInFront()
{
    QFETCH(bool, handedOver);
    SKIP_WITHOUT_REAL_INPUT();
    QStringList notes;
    for (int number = 1; number <= manyNotes; ++number) {
        notes << notesFolder() + QStringLiteral("/note-%1.md").arg(number, 2, 10, QLatin1Char('0'));
        writeFile(notes.last(), noteText(number));
    }
    const QString front = notes.last();
    AppSession app;
    if (handedOver) {
        QVERIFY2(app.launch(), "the application did not open its automation socket");
        QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("revealed")).toBool(); }),
                 qPrintable(app.lastState()));
        QCOMPARE(app.launchAgain(notes), 0);
    } else {
        QVERIFY2(app.launch(notes), "the application did not open its automation socket");
    }
    // The user types as soon as the last note is in front.
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("revealed")).toBool() && s.value(QStringLiteral("focusedFile")).toString() == front;
    }), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Typed at once.")));
    const bool saved = fileBecomes(front, noteText(manyNotes).chopped(1) + " Typed at once.\n");
    app.screenshot(QStringLiteral("relaunch-many-notes"));
    QVERIFY2(saved, readFile(front).constData());
    // Its tab is in sight in the strip, past the others put in before it.
    QVERIFY2(waitUntil([&] { return !app.locate(QStringLiteral("tab"), QFileInfo(front).fileName()).isEmpty(); }, 10000),
             qPrintable(app.lastState()));

    // Every note has its tab, in the order given; only the one in front has a page (beside
    // the spare one the window keeps ready for the next tab).
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return paneFiles(s, 0) == notes; }), qPrintable(app.lastState()));
    const int pages = pageProcessesBelow(pid_t(app.processId()));
    QVERIFY2(pages <= 2, qPrintable(QStringLiteral("%1 page processes for %2 notes").arg(pages).arg(manyNotes)));

    // The tab before it gets its page when it is first shown, and takes the keys at once.
    const QString before = notes.at(manyNotes - 2);
    QVERIFY(chooseMenuCommand(app, QStringLiteral("window.previousTab")));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == before; }),
             qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Typed when shown.")));
    QVERIFY2(fileBecomes(before, noteText(manyNotes - 1).chopped(1) + " Typed when shown.\n"), readFile(before).constData());
    QCOMPARE(readFile(notes.first()), noteText(1));
}

void RelaunchJourneys::newerDatabaseIsToldAndLeftUntouched()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Answering the alert with the mouse needs xdotool and an X display.");
    AppSession app;
    leaveWorkspacesOfANewerVersion(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    const QMap<QString, QByteArray> written = databaseFolder(app);

    // Every launch says so, at launch and in the window for the whole session, and leaves
    // the database and its folder as the newer version left them: no log, no index beside it.
    for (int launch = 1; launch <= 2; ++launch) {
        QVERIFY2(app.launch({notesFolder() + QStringLiteral("/alpha.md")}), "the application did not open its automation socket");
        const QJsonObject notice = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Your Workspaces Are From a Newer Version"));
        QVERIFY2(!notice.isEmpty(), qPrintable(app.lastState()));
        const QString told = notice.value(QStringLiteral("text")).toString();
        QVERIFY2(told.contains(app.databasePath()) && told.contains(QStringLiteral("newer version"))
                     && told.contains(QStringLiteral("left untouched")),
                 qPrintable(told));
        QVERIFY(pressButton(app, notice, QStringLiteral("OK")));
        QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("revealed")).toBool(); }),
                 qPrintable(app.lastState()));
        const auto windowSays = [](const QJsonObject &s) {
            return s.value(QStringLiteral("windowNotice")).toString().startsWith(
                QStringLiteral("What you arrange in this session will not be kept\nYour workspaces are from a newer version"));
        };
        QVERIFY2(app.waitForState(windowSays), qPrintable(app.lastState()));
        // Still there once the note was used and another tab opened.
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+t")}));
        QVERIFY2(app.waitForState([&](const QJsonObject &s) { return windowSays(s) && paneFiles(s, 0).size() == 2; }),
                 qPrintable(app.lastState()));
        app.screenshot(QStringLiteral("relaunch-newer-database"));
        QCOMPARE(databaseFolder(app).keys(), written.keys());
        app.quit();
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> after = databaseFolder(app);
        QCOMPARE(after.keys(), written.keys());
        QVERIFY2(after == written, qPrintable(QStringLiteral("launch %1 changed the newer database").arg(launch)));
    }
}

void RelaunchJourneys::discardedDraftsDoNotComeBack_data()
{
    QTest::addColumn<QString>("quitKeys");
    QTest::newRow("Quit") << QStringLiteral("ctrl+q");
    QTest::newRow("closing the last window") << QStringLiteral("ctrl+shift+w");
}

void RelaunchJourneys::discardedDraftsDoNotComeBack()
{
    QFETCH(QString, quitKeys);
    SKIP_WITHOUT_REAL_INPUT();
    AppSession app;
    for (int quit = 1; quit <= 3; ++quit) {
        QVERIFY2(app.launch(), "the application did not open its automation socket");
        QVERIFY2(app.waitForState([](const QJsonObject &s) {
            return s.value(QStringLiteral("revealed")).toBool() && s.value(QStringLiteral("active")).toBool();
        }), qPrintable(app.lastState()));
        // No draft of an earlier run is back.
        QVERIFY2(!paneFiles(app.state(), 0).contains(QStringLiteral("tessaryn://draft")), qPrintable(app.lastState()));

        // A new draft, written into at once; its heading names it.
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+n")}));
        const QString typed = QStringLiteral("Discarded %1").arg(quit);
        QVERIFY(app.typeText(typed));
        QVERIFY2(app.waitForState([&](const QJsonObject &s) {
            return s.value(QStringLiteral("title")).toString() == typed && s.value(QStringLiteral("unsavedChanges")).toBool();
        }), qPrintable(app.lastState()));
        app.screenshot(QStringLiteral("relaunch-draft"));
        quitWithoutSaving(app, typed, quitKeys);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(storedDraftTabs(app), 0);
    }
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("startPageVisible")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY2(!paneFiles(app.state(), 0).contains(QStringLiteral("tessaryn://draft")), qPrintable(app.lastState()));
}
