#include "RefusalJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "TestSupport/Immutable.h"
#include "TestSupport/StandInOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using TestSupport::Immutable;

void RefusalJourneys::databaseMadeUnwritableWhileTypingKeepsTheAppAndTheText()
{
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;

    // The database and every side file beside it made unwritable while the user types,
    // then a new tab, which the window's layout in the database records.
    const QDir data = QFileInfo(app.databasePath()).dir();
    QStringList files;
    for (const QString &name : data.entryList({QStringLiteral("app.sqlite*")}, QDir::Files))
        files << data.filePath(name);
    const QString typed = QStringLiteral(" Typed while the database froze.");
    QVERIFY(app.typeText(typed));
    Immutable frozen(files);
    QVERIFY2(frozen.done(), qPrintable(files.join(QLatin1Char(' '))));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+t")}));

    // The application lives on and says the change is not kept, as on a full disk.
    const QJsonObject alert = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Changes Could Not Be Saved"));
    if (alert.isEmpty()) {
        const bool ended = app.waitForExit();
        QFAIL(ended ? qPrintable(QStringLiteral("the application ended (exit code %1)").arg(app.exitCode()))
                    : qPrintable(app.lastState()));
    }
    app.screenshot(QStringLiteral("database-frozen"));
    QVERIFY(pressButton(app, alert, QStringLiteral("OK")));
    // The typing reaches the note, and the application goes on answering.
    QVERIFY2(waitUntil([&] { return readFile(alpha) == alphaText.chopped(1) + typed.toUtf8() + "\n"; }, 60000),
             readFile(alpha).constData());
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("windows")).toInt() == 1; }),
             qPrintable(app.lastState()));

    // The user quits. The frozen files refuse some writes and take others: a write refused
    // after one that went through is told again, and the user answers that alert first, as
    // any alert over the window.
    bool quitTyped = false;
    const bool ended = waitUntil([&] {
        if (app.processId() == 0)
            return true;
        bool alertShown = false;
        for (const QJsonValue &value : dialogs(app)) {
            const QJsonObject again = value.toObject();
            if (again.value(QStringLiteral("title")).toString() != QStringLiteral("Changes Could Not Be Saved"))
                continue;
            alertShown = true;
            // Answered once, then waited for to go: a second click would land on the window.
            if (again.value(QStringLiteral("exposed")).toBool() && pressButton(app, again, QStringLiteral("OK")))
                waitUntil([&] { return app.processId() == 0 || dialogs(app).isEmpty(); }, 30000);
        }
        if (!alertShown && !quitTyped)
            quitTyped = app.giveKeyboardToWindow() && app.pressKeys({QStringLiteral("ctrl+q")});
        return false;
    }, 60000);
    QVERIFY2(ended, qPrintable(app.lastState()));
    QCOMPARE(app.exitCode(), 0);
}

namespace {

// The moments a launch marked in its trace (TESSARYN_LAUNCH_TRACE), in nanoseconds, by name.
QHash<QString, qint64> launchMarks(const QString &trace)
{
    QHash<QString, qint64> marks;
    for (const QByteArray &line : readFile(trace).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            marks.insert(QString::fromUtf8(fields[0]), fields[1].toLongLong());
    }
    return marks;
}

} // namespace

void RefusalJourneys::databaseHeldByAnotherLoginIsToldAtOnce()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Answering the alert with the mouse needs xdotool and an X display.");
    AppSession first;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    openAlphaInTheNotes(first, notesFolder());
    if (QTest::currentTestFailed())
        return;

    // The same user starts the application in another login: the same homes, another
    // runtime folder, so the instance of the first login is not found to hand over to.
    AppSession second;
    second.shareHomesWith(first);
    const QString trace = second.home() + QStringLiteral("/launch-trace");
    second.addEnvironment(QStringLiteral("TESSARYN_LAUNCH_TRACE"), trace);
    QVERIFY2(second.launch(), "the second login's application did not open its automation socket");
    const QJsonObject alert = waitForDialog(second, QStringLiteral("alert"), QStringLiteral("Your Workspaces Are Open in Another Instance"));
    QVERIFY2(!alert.isEmpty(), qPrintable(second.lastState()));
    second.screenshot(QStringLiteral("database-held-by-another-login"));
    const QString told = alert.value(QStringLiteral("text")).toString();
    QVERIFY2(told.contains(first.databasePath()) && told.contains(QStringLiteral("temporary database"))
                 && told.contains(QStringLiteral("Quit the other instance")),
             qPrintable(told));
    // Told at once: the launch did not wait for the database the other instance keeps.
    const QHash<QString, qint64> marks = launchMarks(trace);
    QVERIFY2(marks.contains(QStringLiteral("themes")) && marks.contains(QStringLiteral("database")), readFile(trace).constData());
    const qint64 opening = marks.value(QStringLiteral("database")) - marks.value(QStringLiteral("themes"));
    QVERIFY2(opening < 2'000'000'000, qPrintable(QStringLiteral("opening the database took %1 ms").arg(opening / 1'000'000)));
    QVERIFY(pressButton(second, alert, QStringLiteral("OK")));

    // The first login's instance goes on with its workspace and note.
    QVERIFY2(first.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("focusedFile")).toString() == alpha && treeShows(s, {QStringLiteral("beta.md")});
    }), qPrintable(first.lastState()));
}

void RefusalJourneys::whatTheDesktopCannotOpenIsNamed()
{
    // The desktop's opener, first on the application's PATH, finds no application for anything.
    TestSupport::StandInOpener opener(TestSupport::StandInOpener::noApplication);
    AppSession app;
    const QString table = notesFolder() + QStringLiteral("/table.csv");
    writeFile(table, "a,b\n1,2\n");
    QVERIFY2(app.launch({table}), "the application did not open its automation socket");

    // The file's preview offers its default application, which the desktop does not have.
    QRect button;
    QVERIFY2(waitUntil([&] {
        button = app.locate(QStringLiteral("button"), QStringLiteral("Open with Default Application"));
        return !button.isEmpty();
    }, 60000), qPrintable(app.lastState()));
    QVERIFY(app.click(button.center()));
    const QJsonObject fileAlert = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Couldn’t open “table.csv”"));
    QVERIFY2(!fileAlert.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("nothing-opens-the-file"));
    QVERIFY(pressButton(app, fileAlert, QStringLiteral("OK")));

    // Help ▸ Report an Issue… names the address nothing opened.
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("help.reportIssue")), qPrintable(app.lastState()));
    const QJsonObject addressAlert = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Couldn’t open “https://"));
    QVERIFY2(!addressAlert.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("nothing-opens-the-address"));
    QVERIFY(pressButton(app, addressAlert, QStringLiteral("OK")));
    QCOMPARE(opener.handed().size(), 2);
    QCOMPARE(opener.handed().first(), table);
}

void RefusalJourneys::unusableRuntimeFolderKeepsOneInstance_data()
{
    // What XDG_RUNTIME_DIR names, below the session's home ("frozen" can be written by nobody).
    QTest::addColumn<QString>("runtime");
    QTest::newRow("a file") << QStringLiteral("runtime-file");
    QTest::newRow("missing") << QStringLiteral("frozen/runtime");
    QTest::newRow("not writable") << QStringLiteral("frozen");
}

void RefusalJourneys::unusableRuntimeFolderKeepsOneInstance()
{
    QFETCH(QString, runtime);
    AppSession app;
    writeFile(app.home() + QStringLiteral("/runtime-file"), "not a folder\n");
    QVERIFY(QDir().mkpath(app.home() + QStringLiteral("/frozen")));
    Immutable frozen({app.home() + QStringLiteral("/frozen")});
    QVERIFY(frozen.done());
    app.addEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), app.home() + QLatin1Char('/') + runtime);
    // A second launch still hands its file to the running instance and ends.
    launchTwiceHandingOver(app, notesFolder() + QStringLiteral("/beta.md"));
    if (QTest::currentTestFailed())
        return;
    app.screenshot(QStringLiteral("runtime-folder-unusable"));
}

void RefusalJourneys::launchWithoutAnyPrivateFolderIsRefused()
{
    // Neither the runtime folder nor the cache can hold the socket later launches reach.
    AppSession app;
    writeFile(app.home() + QStringLiteral("/runtime-file"), "not a folder\n");
    writeFile(app.home() + QStringLiteral("/cache-file"), "not a folder\n");
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), app.home() + QStringLiteral("/runtime-file"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), app.home() + QStringLiteral("/cache-file"));
    // Without a display the launch can only say so on stderr.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QByteArray errors;
    QCOMPARE(app.launchAgain({}, 60000, environment, &errors), 1);
    QVERIFY2(errors.contains("Tessaryn can’t start because"), errors.constData());
}

void RefusalJourneys::lowOpenFileLimitIsRaisedAtStart()
{
    // A session that starts programs with `ulimit -S -n 64` under a high hard limit.
    AppSession app;
    app.limitOpenFiles(64, 4096);
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    app.screenshot(QStringLiteral("few-open-files"));
}

namespace {

// What the stand-in opener saw of itself on one call: what it was handed, the descriptors
// it held beyond standard input, output and error ("number -> what it names"), and its
// open-file limit as the kernel shows it.
struct OpenerCall {
    QString handed;
    QStringList otherDescriptors;
    QString openFiles;
};

// The opener's report, one call after another; see programsTheAppStartsGetNothingOfIt.
QList<OpenerCall> openerCalls(const QString &report)
{
    // The listing's own handle on the folder it lists is the only one it may add.
    static const QRegularExpression listing(QStringLiteral("^/proc/\\d+/fd$"));
    QList<OpenerCall> calls;
    for (const QString &line : QString::fromUtf8(readFile(report)).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("== "))) {
            calls.append({line.mid(3), {}, {}});
        } else if (calls.isEmpty()) {
            continue;
        } else if (line.startsWith(QStringLiteral("Max open files"))) {
            calls.last().openFiles = line.simplified();
        } else if (const qsizetype arrow = line.indexOf(QStringLiteral(" -> ")); arrow > 0) {
            const QString number = line.left(arrow).section(QLatin1Char(' '), -1);
            const QString target = line.mid(arrow + 4);
            if (number.toInt() > 2 && !listing.match(target).hasMatch())
                calls.last().otherDescriptors << number + QStringLiteral(" -> ") + target;
        }
    }
    return calls;
}

} // namespace

// Every program the application starts (the desktop's opener for a file's "Open with Default
// Application" and for a link followed outside, before and after the application restarted
// itself from Settings) gets standard input, output and error and nothing else of the
// application's, and the open-file limit of the session that started the application.
void RefusalJourneys::programsTheAppStartsGetNothingOfIt()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Clicking links and buttons needs xdotool and an X display.");
    // The desktop's opener lists its own descriptors and reads its own limits.
    QTemporaryDir scratch;
    const QString report = scratch.filePath(QStringLiteral("report"));
    TestSupport::StandInOpener opener("#!/bin/sh\n", QStringLiteral("exec >> '%1' 2>&1\necho \"== $1\"\nls -l /proc/self/fd\n"
                                                                      "grep 'Max open files' /proc/self/limits\n")
                                                         .arg(report).toUtf8());
    // Waits for the opener's next call and checks what it got.
    const auto nextCallGetsNothingOfTheApp = [&](qsizetype count) {
        QList<OpenerCall> calls;
        QVERIFY2(waitUntil([&] {
            calls = openerCalls(report);
            return calls.size() == count && !calls.last().openFiles.isEmpty();
        }, 60000), readFile(report).constData());
        const OpenerCall &call = calls.last();
        QVERIFY2(call.otherDescriptors.isEmpty(), qPrintable(call.handed + QStringLiteral(": ") + call.otherDescriptors.join(QStringLiteral(", "))));
        QCOMPARE(call.openFiles, QStringLiteral("Max open files 64 4096 files"));
    };
    // A session that starts programs with `ulimit -S -n 64` under a high hard limit.
    AppSession app;
    app.limitOpenFiles(64, 4096);
    const QString links = notesFolder() + QStringLiteral("/links.md");
    writeFile(links, "# Links\n\nSee [the site](https://example.com/page) for more.\n");
    const QString table = notesFolder() + QStringLiteral("/table.csv");
    writeFile(table, "a,b\n1,2\n");
    QVERIFY2(app.launch({links}), "the application did not open its automation socket");

    // A link of the note, followed with a Ctrl-click once the window is on screen (the page
    // answers before the window is shown, and a click before then meets no window).
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("revealed")).toBool(); }), qPrintable(app.lastState()));
    const QRect link = pageElement(app, QStringLiteral("a"), QStringLiteral("the site"));
    QVERIFY2(!link.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.click(link.center(), 1, Qt::LeftButton, {QStringLiteral("ctrl")}));
    nextCallGetsNothingOfTheApp(1);
    if (QTest::currentTestFailed())
        return;

    // A file the application does not edit, opened with its default application.
    QCOMPARE(app.launchAgain({table}), 0);
    const auto openWithDefaultApplication = [&] {
        QRect button;
        return waitUntil([&] {
                   return app.state().value(QStringLiteral("revealed")).toBool()
                       && !(button = app.locate(QStringLiteral("button"), QStringLiteral("Open with Default Application"))).isEmpty();
               }, 60000)
            && app.click(button.center());
    };
    QVERIFY2(openWithDefaultApplication(), qPrintable(app.lastState()));
    nextCallGetsNothingOfTheApp(2);
    if (QTest::currentTestFailed())
        return;

    // Settings ▸ Language ▸ Restart Now: the new instance opens the file again.
    AppSession::adoptRestartedInstances();
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("edit.settings")), qPrintable(app.lastState()));
    QRect picker;
    QVERIFY2(waitUntil([&] { return !(picker = app.locate(QStringLiteral("button"), QStringLiteral("AppleLanguages"))).isEmpty(); }, 60000),
             qPrintable(app.lastState()));
    QVERIFY(app.click(picker.center()));
    QVERIFY(app.typeText(QStringLiteral("Deutsch")));
    QVERIFY(app.pressKeys({QStringLiteral("Return")}));
    const QJsonObject restart = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Restart Required"));
    QVERIFY2(!restart.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(pressButton(app, restart, QStringLiteral("Restart Now")));
    QVERIFY2(app.followRestart(), "the application did not come back after Restart Now");
    QVERIFY2(openWithDefaultApplication(), qPrintable(app.lastState()));
    nextCallGetsNothingOfTheApp(3);
    if (QTest::currentTestFailed())
        return;
    app.screenshot(QStringLiteral("programs-started-after-restart"));
    QCOMPARE(opener.handed(), (QStringList{QStringLiteral("https://example.com/page"), table, table}));
}

// In a folder the system keeps as it is (immutable), every change asked of the tree (a
// rename, a new file, a move out of it, a delete) is refused: the user is told what could
// not be done and the system's reason, and every file stays as it was.
void RefusalJourneys::treeOperationsTheSystemRefusesAreTold()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Menus, drags and renames in the tree need xdotool and an X display.");
    const QString inner = notesFolder() + QStringLiteral("/Inner");
    QVERIFY(QDir().mkpath(inner));
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md"), QStringLiteral("Inner")});
    if (QTest::currentTestFailed())
        return;
    // What the folder holds before it freezes (earlier journeys of this suite left their files).
    const QStringList before = QDir(notesFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    Immutable frozen({notesFolder()});
    REQUIRE_PREREQUISITE(frozen.done(), "Making a folder immutable needs chattr, a file system that keeps the flag and the right to set it.");
    const QString reason = QString::fromLocal8Bit(std::strerror(EPERM));
    // The alert saying so, answered; false when none came.
    const auto told = [&](const QString &text, const QString &shot) {
        const QJsonObject alert = waitForDialog(app, QStringLiteral("alert"), text);
        if (alert.isEmpty() || alert.value(QStringLiteral("text")).toString() != text
            || alert.value(QStringLiteral("informativeText")).toString() != reason)
            return false;
        app.screenshot(shot);
        return pressButton(app, alert, QStringLiteral("OK")) && noDialogShown(app);
    };

    renameFromTree(app, QStringLiteral("alpha.md"), QStringLiteral("gamma"));
    QVERIFY2(told(QStringLiteral("“alpha.md” couldn’t be renamed to “gamma.md”."), QStringLiteral("refused-rename")),
             qPrintable(app.lastState()));

    QRect newFile;
    QVERIFY2(waitUntil([&] { return !(newFile = app.locate(QStringLiteral("button"), QStringLiteral("New File"))).isEmpty(); }, 60000),
             qPrintable(app.lastState()));
    QVERIFY(app.click(newFile.center()));
    QVERIFY2(told(QStringLiteral("A new file couldn’t be created in “Notes”."), QStringLiteral("refused-new-file")),
             qPrintable(app.lastState()));

    const QRect alphaRow = app.locate(QStringLiteral("treeRow"), QStringLiteral("alpha.md"));
    const QRect innerRow = app.locate(QStringLiteral("treeRow"), QStringLiteral("Inner"));
    QVERIFY2(!alphaRow.isEmpty() && !innerRow.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.drag(alphaRow.center(), innerRow.center()));
    QVERIFY2(told(QStringLiteral("“alpha.md” couldn’t be moved to “Inner”."), QStringLiteral("refused-move")),
             qPrintable(app.lastState()));

    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("beta.md")).center(), 1, Qt::RightButton));
    QVERIFY2(clickMenuItem(app, QStringLiteral("Delete")), qPrintable(app.lastState()));
    QVERIFY2(told(QStringLiteral("“beta.md” couldn’t be moved to the Trash."), QStringLiteral("refused-delete")),
             qPrintable(app.lastState()));

    // Nothing moved, nothing was made, nothing went; the tree shows it so.
    QCOMPARE(QDir(notesFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), before);
    QCOMPARE(QDir(inner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), QStringList());
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/alpha.md")), alphaText);
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/beta.md")), betaText);
    QVERIFY2(app.waitForState([](const QJsonObject &s) {
        return treeShows(s, {QStringLiteral("alpha.md"), QStringLiteral("beta.md"), QStringLiteral("Inner")});
    }), qPrintable(app.lastState()));
}

void RefusalJourneys::openFileLimitTooLowToRaiseIsToldAtStart()
{
    // `ulimit -n 64`: the hard limit too, which no program may raise.
    AppSession app;
    app.limitOpenFiles(64, 64);
    QProcessEnvironment offscreen;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QByteArray errors;
    QCOMPARE(app.launchAgain({}, 60000, offscreen, &errors), 1);
    QVERIFY2(errors.contains("Tessaryn can’t start because this session lets it open only 64 files at once."),
             errors.constData());
}
