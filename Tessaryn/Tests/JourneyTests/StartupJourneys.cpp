/*
 * Drives the built application as a separate process through starting, quitting and starting
 * again, and compares what its window state reports with what it stored. A journey sends keys,
 * clicks or commands through an AppSession, then polls the reported state until a condition holds,
 * because the application answers in its own time. The helpers at the top read that state and the
 * stored layout tables, so a test can look at the same tab, pane or frame from both sides. Order
 * matters throughout: a step waits for the result of the one before it, and the stored rows must
 * be there before the relaunch that is meant to restore them.
 */
#include "StartupJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <optional>

namespace {

// The first tab of a pane of the window's layout, panes in the engine's order.
QJsonObject firstTab(const QJsonObject &state, int pane)
{
    // A missing key or an index past the end yields an undefined JSON value, which turns into an
    // empty object here. A waiting condition can therefore ask about pane 0 before the layout
    // exists: it compares with an empty string, fails and is polled again.
    return state.value(QStringLiteral("layout")).toArray().at(pane).toObject().value(QStringLiteral("tabs")).toArray().at(0).toObject();
}

// The window on the screen, with the window manager's decorations around it.
bool revealedWithDecorations(const QJsonObject &state)
{
    return state.value(QStringLiteral("revealed")).toBool() && state.value(QStringLiteral("decorated")).toBool();
}

// The frame stored for the only window, as the next launch reads it.
QRect storedFrame(AppSession &app)
{
    // The query names no window and the first row is taken, so the answer is meaningful while a
    // single window is stored.
    const QList<QStringList> rows =
        app.storedRows(QStringLiteral("SELECT frame_x, frame_y, frame_width, frame_height FROM zorvel_layout_windows"));
    // With no row yet, or a row whose frame_x is null, the result is an empty rectangle. Callers
    // that poll for a real frame see a mismatch and go on waiting.
    if (rows.isEmpty() || rows.first().value(0).isNull())
        return {};
    // Stored as real numbers ("149.0").
    const auto number = [&rows](int column) { return qRound(rows.first().value(column).toDouble()); };
    // Each column is read as a real number and rounded, so "149.0" becomes 149 and the result can
    // be compared exactly with the whole-number frame the window reports.
    return QRect(number(0), number(1), number(2), number(3));
}

QStringList storedTabFiles(AppSession &app)
{
    // Drafts have a tessaryn: address and are left out by the file: filter. The order by address
    // lets a test compare with a fixed list, whichever window or pane holds the tab. Two tabs on
    // the same file would give two entries, as nothing removes duplicates.
    QStringList files;
    for (const QStringList &row :
         app.storedRows(QStringLiteral("SELECT url FROM zorvel_layout_tab_nodes WHERE url LIKE 'file:%' ORDER BY url")))
        files << QUrl(row.value(0)).toLocalFile();
    return files;
}

// The stored history of the tab that shows the file, oldest first.
QStringList storedHistory(AppSession &app, const QString &file)
{
    QStringList entries;
    // The tab is found by the address it shows now, so the bound value has to be spelled exactly
    // as the stored one, which is why it is built through QUrl. The history includes the current
    // entry: a tab that went from alpha to beta gives alpha, beta.
    for (const QStringList &row : app.storedRows(QStringLiteral("SELECT h.url FROM zorvel_layout_tab_history h JOIN zorvel_layout_tab_nodes t "
                                                                "ON t.node_id = h.tab_id WHERE t.url = ? ORDER BY h.position"),
                                                 {QUrl::fromLocalFile(file).toString()}))
        entries << QUrl(row.value(0)).toLocalFile();
    return entries;
}

int storedCount(AppSession &app, const QString &table)
{
    // A table name cannot be bound as an SQL parameter, so it is joined into the text; the callers
    // here pass fixed names. Without a result row the count is 0.
    return app.storedRows(QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).value(0).toInt();
}

// Counts the panes of all stored windows together, not those of one window.
int storedPanes(AppSession &app) { return storedCount(app, QStringLiteral("zorvel_layout_pane_nodes")); }

} // namespace

// Builds a session of two windows, one of them split, with a draft and a tab that has a history,
// then quits through the save question. The stored rows are checked while the application is down,
// so a failure there points at the saving, and one after the relaunch at the restoring.
void StartupJourneys::quitAndRelaunchBringsTheWindowBack()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    // A failed check inside a helper returns from that helper alone. Without this test the journey
    // would go on with a tree that was never filled.
    if (QTest::currentTestFailed())
        return;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    const QString draft = notesFolder() + QStringLiteral("/draft.md");

    // alpha, then beta in the same tab: the tab's history leads back to alpha.
    for (const QString &file : {alpha, beta}) {
        // The row is located afresh for each file and clicked twice, since its place is known only
        // from the running window. Waiting for the focused file before the next turn keeps the
        // order alpha, then beta, on which the history depends.
        QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QFileInfo(file).fileName()).center(), 2));
        QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == file; }),
                 qPrintable(app.lastState()));
    }
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return firstTab(s, 0).value(QStringLiteral("back")).toString() == alpha; }),
             qPrintable(app.lastState()));

    // Split right; the new pane gets a draft with a typed line.
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
    // The second pane has to exist before Ctrl+N, or the draft would land in the first pane and
    // the checks on pane 1 below would fail.
    QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
    // Ctrl+N and the typing right after it go to the new draft.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+n")}));
    // The same line is looked for in the editor, in the saved file and in the editor after the
    // relaunch.
    const QString typed = QStringLiteral("Draft kept at quit.");
    QVERIFY(app.typeText(typed));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return paneFiles(s, 1).contains(QStringLiteral("tessaryn://draft")); }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(typed), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("6-draft"));

    // A second window, showing alpha.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+shift+n")}));
    // Waiting for two windows is not enough: real input goes to whichever window has the focus, so
    // the new one must also be active before it is clicked.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("windows")).toInt() == 2 && s.value(QStringLiteral("active")).toBool(); }),
             qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("6-second-window"));
    // The new window fills its tree in its own time; a row can be located and clicked once it is
    // there.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return treeShows(s, {QStringLiteral("alpha.md")}); }), qPrintable(app.lastState()));
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("alpha.md")).center(), 2));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("windowFiles")).toArray().contains(alpha); }),
             qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("6-second-window"));

    // Quit: the draft raises the question; Save (the default button) opens the save panel.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(focusDialog(app, QStringLiteral("QMessageBox")), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("6-question"));
    QVERIFY(app.pressKeys({QStringLiteral("Return")}));
    // The panel proposes the draft's title in the folder; the name is typed over it.
    QVERIFY2(focusDialog(app, QStringLiteral("QFileDialog")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+a")}));
    QVERIFY(app.typeText(draft));
    QVERIFY(app.pressKeys({QStringLiteral("Return")}));
    QVERIFY2(app.waitForExit(), "the application did not end after the draft was saved");

    // On disk: the draft's file, the folder, the split, both tabs and beta's history.
    QVERIFY2(readFile(draft).contains(typed.toUtf8()), qPrintable(QDir(notesFolder()).entryList().join(QLatin1Char(' '))));
    // Saving the draft must not have touched the other notes: alpha still has the text it started
    // with.
    QCOMPARE(readFile(alpha), alphaText);
    QCOMPARE(storedRoots(app), QStringList{notesFolder()});
    QCOMPARE(storedCount(app, QStringLiteral("zorvel_layout_windows")), 2);
    // Two panes of the split window and one of the second window make three.
    QCOMPARE(storedPanes(app), 3);
    // The first window holds beta and the draft under its new file name, the second holds alpha.
    // The alpha in beta's history is not a tab and adds no second entry.
    QCOMPARE(storedTabFiles(app), (QStringList{alpha, beta, draft}));
    QCOMPARE(storedHistory(app, beta), (QStringList{alpha, beta}));

    // Relaunched: both windows; the first with its folder, its two panes, their tabs and beta's way back.
    QVERIFY2(app.launch(), "the application did not open its automation socket again");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        // The windows may come back in either order, so the two files are looked for by content
        // and not by position.
        const QJsonArray files = s.value(QStringLiteral("windowFiles")).toArray();
        return files.size() == 2 && files.contains(alpha) && files.contains(draft);
    }), qPrintable(app.lastState()));
    // The split window is recognized by the draft it shows, and its position in this list serves
    // as the window number in the activate requests below.
    const int first = int(app.state().value(QStringLiteral("windowFiles")).toArray().toVariantList().indexOf(draft));
    // The last window of the run comes out on top; the one wanted is brought forward once
    // none is left to appear.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("windowsRevealed")).toBool(); }),
             qPrintable(app.lastState()));
    app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}, {QStringLiteral("window"), first}});
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        // The condition has a side effect: as long as the wanted window is not active on the
        // draft, each poll asks for it again. A single request could be undone by another window
        // taking the focus.
        if (!s.value(QStringLiteral("active")).toBool() || s.value(QStringLiteral("focusedFile")).toString() != draft)
            app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}, {QStringLiteral("window"), first}});
        return s.value(QStringLiteral("focusedFile")).toString() == draft && s.value(QStringLiteral("active")).toBool()
            && treeShows(s, {QStringLiteral("alpha.md"), QStringLiteral("draft.md")}) && panes(2)(s) && firstTab(s, 0).value(QStringLiteral("file")).toString() == beta
            && firstTab(s, 0).value(QStringLiteral("back")).toString() == alpha
            && paneFiles(s, 1).contains(draft);
    }), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(typed), qPrintable(app.lastState()));

    // The other pane shows beta once clicked, and Back there leads to alpha.
    const QRect left = app.locate(QStringLiteral("pane"), {}, 0);
    // An empty rectangle means the pane was not found; clicking its center would hit some other
    // spot of the screen.
    QVERIFY2(!left.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.click(left.center()));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == beta; }),
             qPrintable(app.lastState()));
    // The result is kept and checked after the screenshot, so that a picture exists even when
    // beta's text did not appear.
    const bool betaShown = app.waitForEditorText(QStringLiteral("A alpha link."));
    app.screenshot(QStringLiteral("6-relaunched"));
    QVERIFY2(betaShown, qPrintable(app.lastState()));
    // Going back works on the focused pane, so this relies on the click above having moved the
    // focus from the draft to beta.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+bracketleft")}));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
}

void StartupJourneys::secondLaunchHandsTheFileToTheRunningInstance()
{
    AppSession app;
    // The second launch hands its file over and ends; the running window opens it.
    launchTwiceHandingOver(app, notesFolder() + QStringLiteral("/beta.md"));
    if (QTest::currentTestFailed())
        return;
    app.screenshot(QStringLiteral("7-hand-over"));
}

// Stops the first instance with a signal, starts a second one against it, and lets the first go
// on. The later launch has to give up by itself with exit code 1 and a message, leaving the first
// as it was.
void StartupJourneys::secondLaunchLeavesAnUnresponsiveInstanceAlone()
{
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    // The first instance must be fully up before it is stopped, otherwise the later launch might
    // meet one that is still starting.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("windows")).toInt() == 1; }),
             qPrintable(app.lastState()));

    // The running instance stops answering, as one held by a debugger or a hung page.
    QVERIFY(app.sendSignal(SIGSTOP));
    // Without a display the later launch can only say so on stderr.
    QProcessEnvironment offscreen;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QByteArray errors;
    const int exitCode = app.launchAgain({notesFolder() + QStringLiteral("/beta.md")}, 30000, offscreen, &errors);
    // The instance is continued before the exit code is compared. A failing comparison returns at
    // once and would otherwise leave a stopped process behind for the cleanup.
    QVERIFY(app.sendSignal(SIGCONT));
    QCOMPARE(exitCode, 1);
    QVERIFY2(errors.contains("Tessaryn is already running but not responding."), errors.constData());

    // The first instance goes on as it was, still the one that answers.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("windows")).toInt() == 1; }),
             qPrintable(app.lastState()));
    // A launch without files that ends with 0 shows that the first instance answers again; while
    // it was stopped the same call gave 1.
    QCOMPARE(app.launchAgain({}), 0);
}

void StartupJourneys::missingFileOnTheCommandLineIsReportedAndTheOthersOpen_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("alone") << QStringList{QStringLiteral("nope.md")};
    QTest::newRow("between two notes") << QStringList{QStringLiteral("alpha.md"), QStringLiteral("nope.md"), QStringLiteral("beta.md")};
}

void StartupJourneys::missingFileOnTheCommandLineIsReportedAndTheOthersOpen()
{
    QFETCH(QStringList, names);
    QStringList paths;
    for (const QString &name : names)
        paths << notesFolder() + QLatin1Char('/') + name;
    AppSession app;
    QVERIFY2(app.launch(paths), "the application did not open its automation socket");
    // The missing file is told about at once, as a file that could not be found, and gets
    // no tab; the others open beside it.
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        // In the row "alone" the loop finds nothing to wait for, so the revealed window decides.
        // In the other row both alpha.md and beta.md must have tabs as well.
        const QStringList files = paneFiles(s, 0);
        for (const QString &path : paths) {
            if (!path.endsWith(QLatin1String("nope.md")) && !files.contains(path))
                return false;
        }
        return s.value(QStringLiteral("revealed")).toBool();
    }), qPrintable(app.lastState()));
    // One snapshot serves both the messages and the tabs, so the two checks speak of the same
    // moment.
    const QJsonObject shown = app.state();
    QStringList told;
    for (const QJsonValue toast : shown.value(QStringLiteral("toasts")).toArray())
        told << toast.toObject().value(QStringLiteral("message")).toString();
    // The whole list is compared, so a message shown twice, or a further one about a note that did
    // open, fails too.
    QVERIFY2(told == QStringList{QStringLiteral("“nope.md” could not be found")}, qPrintable(told.join(QLatin1Char('|'))));
    QVERIFY2(!paneFiles(shown, 0).contains(notesFolder() + QStringLiteral("/nope.md")), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("8-missing-file"));
    // Still running and answering once the launch has settled.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("active")).toBool(); }),
             qPrintable(app.lastState()));
    // Asking for a missing note must not create it on disk.
    QVERIFY(!QFile::exists(notesFolder() + QStringLiteral("/nope.md")));
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/alpha.md")), alphaText);
}

void StartupJourneys::helpAndVersionAnswerWithoutADisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("help") << QStringLiteral("--help") << QByteArray("Markdown files to open.");
    QTest::newRow("version") << QStringLiteral("--version") << QByteArray("Tessaryn ");
}

void StartupJourneys::helpAndVersionAnswerWithoutADisplay()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, expected);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variables are removed rather than emptied, so that neither a display nor a chosen Qt
    // platform reaches the process, even when the test run itself has them.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    // Started directly and not through AppSession, whose launch waits for an automation socket;
    // here the process is expected to print and end.
    process.start(QStringLiteral(TESSARYN_EXECUTABLE), {option});
    QVERIFY(process.waitForFinished(60000));
    // The exit code has a meaning only after a normal exit, so a crash is ruled out first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QByteArray printed = process.readAllStandardOutput();
    QVERIFY2(printed.contains(expected), printed.constData());
}

void StartupJourneys::windowComesBackWithItsFrameAndMaximized_data()
{
    QTest::addColumn<bool>("managed");
    QTest::newRow("openbox") << true;
    QTest::newRow("no window manager") << false;
}

void StartupJourneys::windowComesBackWithItsFrameAndMaximized()
{
    QFETCH(bool, managed);
    // Declared before the session, the window manager is destroyed after it and so outlives the
    // application. In the unmanaged row it stays empty and nothing is started.
    std::optional<WindowManager> manager;
    if (managed)
        manager.emplace();
    REQUIRE_PREREQUISITE((!manager || manager->running()) && AppSession::realInputAvailable(),
                         "Window frames need openbox, xdotool and an X display.");
    // Without a window manager nobody draws decorations, so waiting for them would run into the
    // time limit; being revealed is enough there.
    const auto shown = [managed](const QJsonObject &s) {
        return managed ? revealedWithDecorations(s) : s.value(QStringLiteral("revealed")).toBool();
    };
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    QVERIFY2(app.waitForState(shown), qPrintable(app.lastState()));

    // Moved and sized by the user (through the window manager when one runs); the frame
    // is stored once the window stands still.
    const auto moveAndSize = [&](const QRect &wanted) {
        // Read anew at each call, because a relaunched application has a new window with another
        // id.
        const QString window = app.state().value(QStringLiteral("windowId")).toString();
        const QStringList size{QString::number(wanted.width()), QString::number(wanted.height())};
        const QStringList place{QString::number(wanted.x()), QString::number(wanted.y())};
        // The request is repeated for up to 30 seconds, with 3 seconds for each try to take
        // effect, since a window manager may place the window itself after a first request.
        const bool sized = waitUntil([&] {
            QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("windowsize"), window} + size
                                                             + QStringList{QStringLiteral("windowmove"), window} + place);
            return app.waitForState([&](const QJsonObject &s) {
                // The frame may differ a little from the request because of decorations. For
                // 150,120 720x520 a width up to 740 and an x from 130 to 170 are accepted; y and
                // height are not compared.
                const QRect frame = rectangle(s.value(QStringLiteral("frame")));
                return frame.width() <= wanted.width() + 20 && frame.x() >= wanted.x() - 20 && frame.x() <= wanted.x() + 20;
            }, 3000);
        }, 30000);
        // The frame the window really got is what counts from here on, not the one asked for. It
        // is read again on each try until the stored one equals it, and an empty result tells the
        // caller that a step failed.
        QRect frame;
        const bool stored = waitUntil([&] {
            frame = rectangle(app.state().value(QStringLiteral("frame")));
            return !frame.isEmpty() && storedFrame(app) == frame;
        }, 30000);
        return sized && stored ? frame : QRect();
    };
    // Each step runs only if the one before succeeded, so the new process is not started while the
    // old one still runs.
    const auto quitAndRelaunch = [&] {
        return chooseMenuCommand(app, QStringLiteral("file.quit")) && app.waitForExit() && app.launch();
    };
    // The comparison is exact: a window that crept by the height of its title bar at each restart
    // would fail here.
    const auto comesBackAt = [&](const QRect &frame) {
        return app.waitForState([&](const QJsonObject &s) { return shown(s) && rectangle(s.value(QStringLiteral("frame"))) == frame; },
                                30000);
    };
    const auto text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const auto where = [&](const QRect &left) {
        return QStringLiteral("left at %1, stored %2; ").arg(text(left), text(storedFrame(app))) + app.lastState();
    };

    // Back exactly where it was, decorations and all.
    const QRect left = moveAndSize(QRect(150, 120, 720, 520));
    QVERIFY2(!left.isEmpty(), qPrintable(where(left)));
    QVERIFY2(quitAndRelaunch(), "the application did not quit and come back");
    QVERIFY2(comesBackAt(left), qPrintable(where(left)));

    // Moved and sized again once it came back: that frame is the one kept now.
    const QRect again = moveAndSize(QRect(260, 200, 640, 460));
    // A second frame, different in place and size, shows that the restored window stores its
    // changes too and does not keep repeating the first frame.
    QVERIFY2(!again.isEmpty(), qPrintable(where(again)));
    QVERIFY2(quitAndRelaunch(), "the application did not quit and come back a second time");
    QVERIFY2(comesBackAt(again), qPrintable(where(again)));
    if (!managed)
        return; // without a window manager there is no title bar to maximize the window with

    // Maximized with a double click on its title bar, it comes back maximized, its title bar on the screen.
    const QRect frame = rectangle(app.state().value(QStringLiteral("frame")));
    // The frame includes the decorations, so a point 8 pixels below its top edge, halfway across,
    // lies on the title bar and not in the page.
    QVERIFY(app.click(QPoint(frame.center().x(), frame.top() + 8), 2));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("maximized")).toBool(); }), qPrintable(app.lastState()));
    const QRect area = rectangle(app.state().value(QStringLiteral("screenArea")));
    // Quitting waits until the stored frame equals the screen's usable area, so that the relaunch
    // starts from the maximized state and not from the smaller frame before it.
    QVERIFY2(waitUntil([&] { return storedFrame(app) == area; }, 30000), qPrintable(app.lastState()));
    QVERIFY2(quitAndRelaunch(), "the application did not quit and come back a third time");
    // The maximized frame has to lie within the area but need not equal it; a title bar pushed
    // above the screen's top edge would fail.
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return revealedWithDecorations(s) && s.value(QStringLiteral("maximized")).toBool()
            && area.contains(rectangle(s.value(QStringLiteral("frame"))));
    }, 30000), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("9-maximized-again"));
}

void StartupJourneys::everyWindowFitsTheScaledScreen_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<bool>("managed");
    QTest::newRow("1.5, openbox") << QStringLiteral("1.5") << true;
    QTest::newRow("2, openbox") << QStringLiteral("2") << true;
    QTest::newRow("1.5, no window manager") << QStringLiteral("1.5") << false;
    QTest::newRow("2, no window manager") << QStringLiteral("2") << false;
}

void StartupJourneys::everyWindowFitsTheScaledScreen()
{
    QFETCH(QString, scale);
    QFETCH(bool, managed);
    std::optional<WindowManager> manager;
    if (managed)
        manager.emplace();
    REQUIRE_PREREQUISITE(!manager || manager->running(), "Window frames need openbox and an X display.");
    AppSession app;
    // Qt reads the scale factor when the application starts, so it has to be in the environment
    // before the launch.
    app.addEnvironment(QStringLiteral("QT_SCALE_FACTOR"), scale);
    // The scale and the window manager go into the name, such as 9-scaled-1.5-openbox-window, so
    // that the four rows do not overwrite each other's pictures.
    const QString shot = QStringLiteral("9-scaled-%1-%2-").arg(scale, managed ? QStringLiteral("openbox") : QStringLiteral("bare"));
    // Every window on the screen, `count` of them of the class, lies whole on its screen's
    // area, title bar to bottom edge, with its decorations when a window manager draws them.
    QJsonArray windows;
    const auto fit = [&](const QString &className, int count) {
        return waitUntil([&] {
            // The list is held outside the lambda, so after a failed wait shown() prints the
            // windows of the last try.
            windows = app.request({{QStringLiteral("cmd"), QStringLiteral("windows")}}).value(QStringLiteral("windows")).toArray();
            int found = 0;
            for (const QJsonValue value : std::as_const(windows)) {
                const QJsonObject window = value.toObject();
                // One window that sticks out, or lacks its decorations in a managed row, fails the
                // try whatever its class; windows opened earlier are thus checked again with each
                // new one.
                if ((managed && !window.value(QStringLiteral("decorated")).toBool())
                    || !rectangle(window.value(QStringLiteral("screenArea"))).contains(rectangle(window.value(QStringLiteral("frame")))))
                    return false;
                // The comparison adds 1 for a matching class and 0 otherwise. The count must be
                // exact, so the wait also covers the time until the new window appears.
                found += window.value(QStringLiteral("class")).toString() == className;
            }
            return found == count;
        }, 30000);
    };
    const auto shown = [&] { return QString::fromUtf8(QJsonDocument(windows).toJson(QJsonDocument::Compact)); };

    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
             qPrintable(app.lastState()));
    QVERIFY2(fit(QStringLiteral("Tessaryn::MainWindow"), 1), qPrintable(shown()));
    app.screenshot(shot + QStringLiteral("window"));
    QVERIFY(app.request({{QStringLiteral("cmd"), QStringLiteral("openPanel")}}).value(QStringLiteral("ok")).toBool());
    QVERIFY2(fit(QStringLiteral("QFileDialog"), 1), qPrintable(shown()));
    app.screenshot(shot + QStringLiteral("panel"));
    // Choosing the folder finishes the panel and fills the tree, which is waited for before the
    // next menu command.
    QVERIFY(app.request({{QStringLiteral("cmd"), QStringLiteral("chooseInDialog")}, {QStringLiteral("path"), notesFolder()}})
                .value(QStringLiteral("ok")).toBool());
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return treeShows(s, {QStringLiteral("alpha.md")}); }),
             qPrintable(app.lastState()));

    QVERIFY2(chooseMenuCommand(app, QStringLiteral("edit.settings")), qPrintable(app.lastState()));
    QVERIFY2(fit(QStringLiteral("Tessaryn::SettingsWindow"), 1), qPrintable(shown()));
    app.screenshot(shot + QStringLiteral("settings"));
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("file.browseVersions")), qPrintable(app.lastState()));
    QVERIFY2(fit(QStringLiteral("Tessaryn::VersionBrowserWindow"), 1), qPrintable(shown()));
    app.screenshot(shot + QStringLiteral("versions"));
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("file.newWindow")), qPrintable(app.lastState()));
    // The first main window is still open, so the new one makes two of this class.
    QVERIFY2(fit(QStringLiteral("Tessaryn::MainWindow"), 2), qPrintable(shown()));
    app.screenshot(shot + QStringLiteral("second-window"));
}
