#include "TransitionJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "PageProcessHold.h"
#include "TransitionSteps.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <map>
#include <optional>

#include <signal.h>

namespace {

// Whether the focus widget's class is the one through which the web engine takes keys.
bool isTheEnginesInput(const QString &className)
{
    return className == QLatin1String("QQuickWidget");
}

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// The X window that has the keyboard, as the window system says.
QString focusedXWindow()
{
    QProcess query;
    query.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    return query.waitForFinished(10000) ? QString::fromLatin1(query.readAllStandardOutput()).trimmed() : QString();
}

// A note in a second tab of the pane, beside alpha, from the start page of a new tab.
void openInASecondTab(AppSession &app, const QString &query, const QString &path, const QString &shownText)
{
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+t")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("startPageVisible")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY(app.pressKeys(keysOf(query) + QStringList{QStringLiteral("Return")}));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return shows(path)(s) && s.value(QStringLiteral("layout")).toArray().first().toObject().value(QStringLiteral("tabs")).toArray().size() == 2;
    }), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(shownText), qPrintable(app.lastState()));
}

// Quits and launches again: the window comes back with beta's tab in front and alpha's
// restored beside it, not shown yet, and the window has the keyboard.
void relaunchWithBetaInFront(AppSession &app, const QString &beta)
{
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("file.quit")), qPrintable(app.lastState()));
    QVERIFY(app.waitForExit());
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    QVERIFY2(app.waitForState(shows(beta)), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("link")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("active")).toBool(); }),
             qPrintable(app.lastState()));
}

// The title of the tab that shows the file.
QString tabTitleOf(AppSession &app, const QString &path)
{
    for (const QJsonValue &pane : app.state().value(QStringLiteral("layout")).toArray())
        for (const QJsonValue &each : pane.toObject().value(QStringLiteral("tabs")).toArray())
            if (each.toObject().value(QStringLiteral("file")).toString() == path)
                return each.toObject().value(QStringLiteral("title")).toString();
    return {};
}

// Ends the pages' processes, as the kernel does when memory runs out, and holds up the pages
// that start in their place: the window's note is loading again, until the hold is let go,
// once the window knows that its page ended.
void endThePagesAndHoldTheirReturn(AppSession &app, const QString &window, std::optional<PageProcessHold> &hold)
{
    hold.emplace();
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    QVERIFY2(waitUntil([&] { return shownNotice(app, window).first == restartNotice; }, 60000), qPrintable(app.lastState()));
}

} // namespace

void TransitionJourneys::init()
{
    QVERIFY(m_files.isValid());
    QDir(m_files.path()).removeRecursively();
    writeNotes(notesFolder());
}

QString TransitionJourneys::notesFolder() const
{
    return m_files.filePath(QStringLiteral("Notes"));
}

namespace {

// A row's journey: the notes, the running application, the keys typed right after the
// transition, and what a set-up leaves for the act.
struct Journey {
    AppSession &app;
    QString folder;
    QString alpha;
    QString beta;
    QStringList typed;
    // The window in front as the set-up found it, before it opened another.
    QJsonObject window = {};
    // Pages held up while the keys are typed, let go before the files are read.
    std::optional<PageProcessHold> pageHeld = {};
};

using Step = void (*)(Journey &);

void openAlpha(Journey &j)
{
    openAlphaAtItsEnd(j.app, j.folder);
}

// One way the window changes what it shows, as a user brings it about: what is written or
// set before the launch, the set-up from the launch on (alpha open with the caret at its
// end, unless the row says otherwise), and the act, the transition with the keys typed
// right after it.
struct Transition {
    Step arrange = nullptr;
    QList<Step> setUp{openAlpha};
    Step act = nullptr;
    bool windowManager = false;
};

// Presses the keys and then those typed, with no pause between them.
void pressThenType(Journey &j, const QStringList &keys)
{
    QVERIFY(j.app.pressKeysAtOnce(keys + j.typed));
}

// A first run adds the folder and quits.
void firstRunAddingTheNotes(Journey &j)
{
    QVERIFY2(j.app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(j.app, j.folder, {QStringLiteral("alpha.md")});
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(chooseMenuCommand(j.app, QStringLiteral("file.quit")), qPrintable(j.app.lastState()));
    QVERIFY(j.app.waitForExit());
}

// The second run opens alpha from the command line, and the user types as soon as the
// window shows.
void launchWithAlphaTypingAtOnce(Journey &j)
{
    QVERIFY2(j.app.launch({j.alpha}), "the application did not open its automation socket");
    QVERIFY2(j.app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("revealed")).toBool() && shows(j.alpha)(s); }),
             qPrintable(j.app.lastState()));
    QVERIFY(j.app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+End")} + j.typed));
}

void openBetaInASecondTab(Journey &j)
{
    openInASecondTab(j.app, QStringLiteral("bet"), j.beta, QStringLiteral("link"));
}

void openAlphaInASecondTab(Journey &j)
{
    openInASecondTab(j.app, QStringLiteral("alp"), j.alpha, QStringLiteral("Second paragraph"));
}

// Alpha's tab comes back with the window, not yet shown: beta's is the one in front.
void relaunchRestoringAlpha(Journey &j)
{
    relaunchWithBetaInFront(j.app, j.beta);
}

void showBetaFromQuickOpen(Journey &j)
{
    QVERIFY(j.app.pressKeys(quickOpen(QStringLiteral("bet"))));
    QVERIFY2(j.app.waitForState(shows(j.beta)), qPrintable(j.app.lastState()));
    QVERIFY2(j.app.waitForEditorText(QStringLiteral("link")), qPrintable(j.app.lastState()));
}

void writeALongNote(Journey &j)
{
    writeFile(j.folder + QStringLiteral("/long.md"), longNoteEndingInAParagraph());
}

void openTheLongNoteAtItsEnd(Journey &j)
{
    openAtItsEnd(j.app, j.folder + QStringLiteral("/long.md"), QStringLiteral("lon"), QStringLiteral("Section 0"));
}

// The caret left at beta's end, then Back to alpha.
void backToAlphaFromBetasEnd(Journey &j)
{
    QVERIFY(j.app.pressKeys({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+bracketleft")}));
    QVERIFY2(j.app.waitForState(shows(j.alpha)), qPrintable(j.app.lastState()));
    QVERIFY2(j.app.waitForEditorText(QStringLiteral("Second paragraph")), qPrintable(j.app.lastState()));
}

void showThePictureFromQuickOpen(Journey &j)
{
    QVERIFY(j.app.pressKeys(quickOpen(QStringLiteral("pic"))));
    QVERIFY2(j.app.waitForState(shows(j.folder + QStringLiteral("/pic.png"))), qPrintable(j.app.lastState()));
}

void openThePictureInASecondTab(Journey &j)
{
    searchANewTabsStartPage(j.app, QStringLiteral("pic"), j.folder + QStringLiteral("/pic.png"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(j.app.pressKeys({QStringLiteral("Return")}));
    QVERIFY2(j.app.waitForState(shows(j.folder + QStringLiteral("/pic.png"))), qPrintable(j.app.lastState()));
}

void splitRight(Journey &j)
{
    QVERIFY2(chooseMenuCommand(j.app, QStringLiteral("window.splitRight")), qPrintable(j.app.lastState()));
    QVERIFY2(j.app.waitForState(panes(2)), qPrintable(j.app.lastState()));
}

// Into alpha's paragraph once the narrower pane has laid it out, and End at once.
void clickIntoTheFirstPanesNote(Journey &j)
{
    QRect second;
    QVERIFY2(waitUntil([&] {
        second = pageElement(j.app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
        return !second.isEmpty() && j.app.locate(QStringLiteral("pane"), {}, 0).contains(second);
    }, 60000), qPrintable(j.app.lastState()));
    QVERIFY(j.app.clickAndPressKeysAtOnce(second.center(), QStringList{QStringLiteral("End")} + j.typed));
}

void clickAlphasTab(Journey &j)
{
    const QRect tab = j.app.locate(QStringLiteral("tab"), tabTitleOf(j.app, j.alpha));
    QVERIFY2(!tab.isEmpty(), qPrintable(j.app.lastState()));
    QVERIFY(j.app.clickAndPressKeysAtOnce(tab.center(), j.typed));
}

void addAnotherWorkspace(Journey &j)
{
    const QString other = QFileInfo(j.folder).absolutePath() + QStringLiteral("/Other");
    writeFile(other + QStringLiteral("/gamma.md"), "# Gamma\n");
    addWorkspaceFromTheSwitcher(j.app, other, {QStringLiteral("gamma.md")});
}

// The first workspace's chip, once the switcher has made room for the second one.
void clickTheFirstWorkspace(Journey &j)
{
    QRect chip;
    QVERIFY2(waitUntil([&] {
        const QRect before = chip;
        chip = j.app.locate(QStringLiteral("workspaceChip"), {}, 0);
        return !j.app.locate(QStringLiteral("workspaceChip"), {}, 1).isEmpty() && !chip.isEmpty() && chip == before;
    }, 60000), qPrintable(j.app.lastState()));
    QVERIFY(j.app.clickAndPressKeysAtOnce(chip.center(), j.typed));
}

void clickBetasRow(Journey &j)
{
    QVERIFY(j.app.clickAndPressKeysAtOnce(j.app.locate(QStringLiteral("treeRow"), QStringLiteral("beta.md")).center(), j.typed));
}

void dropThePictureAtAlphasEnd(Journey &j)
{
    const QRect second = pageElement(j.app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
    const QRect row = j.app.locate(QStringLiteral("treeRow"), QStringLiteral("pic.png"));
    QVERIFY2(!second.isEmpty() && !row.isEmpty(), qPrintable(j.app.lastState()));
    QVERIFY(j.app.dragAndPressKeysAtOnce(row.center(), QPoint(second.right() - 4, second.center().y()), j.typed));
}

void turnAutosaveOff(Journey &j)
{
    j.app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
}

// Closing the tab of a note with unsaved text asks first.
void closeAlphaWithUnsavedText(Journey &j)
{
    QVERIFY(j.app.typeText(QStringLiteral("Z")));
    QVERIFY2(j.app.waitForEditorText(QStringLiteral("alpha.Z")), qPrintable(j.app.editorText()));
    QVERIFY(j.app.pressKeys({QStringLiteral("ctrl+w")}));
}

// Cancel keeps the note, which has the keyboard again for what is typed right after the
// answer.
void answerCancelAndType(Journey &j)
{
    const QJsonObject question = waitForDialog(j.app, QStringLiteral("alert"), QString());
    QVERIFY2(!question.isEmpty(), qPrintable(j.app.lastState()));
    QJsonObject cancel;
    for (const QJsonValue &button : question.value(QStringLiteral("buttons")).toArray())
        if (button.toObject().value(QStringLiteral("text")).toString() == QLatin1String("Cancel"))
            cancel = button.toObject();
    QVERIFY2(!cancel.isEmpty(), qPrintable(buttonTexts(question).join(QLatin1Char(','))));
    QVERIFY(j.app.clickAndPressKeysAtOnce(rectOf(cancel).center(), keysOf(QStringLiteral(" q")) + QStringList{QStringLiteral("ctrl+s")}));
}

// The keyboard leaves the text for the control beside it: forward (Ctrl+Shift+Tab) or back
// (Ctrl+Tab).
void leaveTheText(Journey &j, const QString &key)
{
    QVERIFY(j.app.pressKeys({key}));
    QVERIFY2(j.app.waitForState([](const QJsonObject &s) { return !isTheEnginesInput(s.value(QStringLiteral("focusWidget")).toString()); }),
             qPrintable(j.app.lastState()));
}

void leaveTheTextForward(Journey &j)
{
    leaveTheText(j, QStringLiteral("ctrl+shift+Tab"));
}

void leaveTheTextBackward(Journey &j)
{
    leaveTheText(j, QStringLiteral("ctrl+Tab"));
}

// The note's page ends and its return is held up: the note is still loading when the
// keyboard comes back to it.
void endThePageAndHoldItsReturn(Journey &j)
{
    endThePagesAndHoldTheirReturn(j.app, {}, j.pageHeld);
}

// The note's page ends and comes back while the keyboard is at a control beside it.
void endThePageAndWaitForItsReturn(Journey &j)
{
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    QVERIFY2(waitUntil([&] { return shownNotice(j.app).first == restartNotice; }, 60000), qPrintable(j.app.lastState()));
    QVERIFY2(j.app.waitForEditorText(QStringLiteral("Second paragraph")), qPrintable(j.app.lastState()));
}

// Another window in front, clear of this one's title bar; the note's page ends meanwhile.
void anotherWindowInFrontAndThePageEnded(Journey &j)
{
    j.window = j.app.state();
    const QString firstWindow = j.window.value(QStringLiteral("windowId")).toString();
    QVERIFY(j.app.pressKeys({QStringLiteral("ctrl+shift+n")}));
    QVERIFY2(j.app.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("windows")).toInt() == 2 && s.value(QStringLiteral("active")).toBool()
            && s.value(QStringLiteral("windowId")).toString() != firstWindow;
    }), qPrintable(j.app.lastState()));
    QVERIFY(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), j.app.state().value(QStringLiteral("windowId")).toString(),
                     QStringLiteral("760"), QStringLiteral("520")}));
    endThePagesAndHoldTheirReturn(j.app, firstWindow, j.pageHeld);
}

// The first window comes back to the front, before its page does, by a click on its title.
void clickTheFirstWindowsTitle(Journey &j)
{
    const QRect frame = rectangle(j.window.value(QStringLiteral("frame")));
    const QString firstWindow = j.window.value(QStringLiteral("windowId")).toString();
    QVERIFY(j.app.click(QPoint(frame.left() + 60, frame.top() + 8)));
    // The keys follow as soon as the window system gives the window the keyboard.
    QVERIFY2(waitUntil([&] { return focusedXWindow() == firstWindow; }, 30000), "the click on the title did not activate the window");
    QVERIFY(j.app.pressKeysAtOnce(j.typed));
}

// The same, by the window manager.
void activateTheFirstWindow(Journey &j)
{
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), j.window.value(QStringLiteral("windowId")).toString()}));
    QVERIFY(j.app.pressKeysAtOnce(j.typed));
}

} // namespace

Q_DECLARE_METATYPE(Transition)

void TransitionJourneys::keysTypedRightAfterATransitionLandWhereTheUserLooks_data()
{
    QTest::addColumn<Transition>("transition");
    QTest::addColumn<QString>("changed");      // the file the keys reach
    QTest::addColumn<QByteArray>("expected");  // its text after them
    const QByteArray alphaTyped = "# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.Z q\n";
    const QByteArray betaTyped = "# Z qBeta\n\nA [[alpha]] link.\n";
    QTest::newRow("launch with a note") << Transition{.setUp = {firstRunAddingTheNotes}, .act = launchWithAlphaTypingAtOnce}
                                        << "alpha.md" << alphaTyped;
    QTest::newRow("Quick Open to a note") << Transition{.act = [](Journey &j) { pressThenType(j, quickOpen(QStringLiteral("bet"))); }}
                                          << "beta.md" << betaTyped;
    QTest::newRow("Quick Open to a picture, then to a note")
        << Transition{.act = [](Journey &j) { pressThenType(j, quickOpen(QStringLiteral("pic")) + quickOpen(QStringLiteral("bet"))); }}
        << "beta.md" << betaTyped;
    // Find is the note's: while the palette has the keyboard, Ctrl+F leaves it there.
    QTest::newRow("Quick Open, with Ctrl+F typed into the palette") << Transition{.act = [](Journey &j) {
        pressThenType(j, QStringList{QStringLiteral("ctrl+p"), QStringLiteral("ctrl+f")} + keysOf(QStringLiteral("bet"))
                             + QStringList{QStringLiteral("Return")});
    }} << "beta.md" << betaTyped;
    const auto closeTheTab = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+w")}); };
    QTest::newRow("Ctrl+W onto the tab before") << Transition{.setUp = {openAlpha, openBetaInASecondTab}, .act = closeTheTab}
                                                << "alpha.md" << alphaTyped;
    QTest::newRow("Ctrl+W onto a tab of the same note") << Transition{.setUp = {openAlpha, openAlphaInASecondTab}, .act = closeTheTab}
                                                        << "alpha.md" << alphaTyped;
    // A tab not shown since the launch has its caret at the start of the note.
    const QByteArray alphaTypedAtItsStart = "# Z qAlpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.\n";
    QTest::newRow("Ctrl+W onto a tab restored at launch")
        << Transition{.setUp = {openAlpha, openBetaInASecondTab, relaunchRestoringAlpha}, .act = closeTheTab}
        << "alpha.md" << alphaTypedAtItsStart;
    QTest::newRow("Ctrl+Tab out of the text and Shift+Tab back")
        << Transition{.act = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+Tab"), QStringLiteral("shift+Tab")}); }}
        << "alpha.md" << alphaTyped;
    QTest::newRow("a click on a tab") << Transition{.setUp = {openAlpha, openBetaInASecondTab}, .act = clickAlphasTab}
                                      << "alpha.md" << alphaTyped;
    QTest::newRow("a first click on a tab restored at launch")
        << Transition{.setUp = {openAlpha, openBetaInASecondTab, relaunchRestoringAlpha}, .act = clickAlphasTab}
        << "alpha.md" << alphaTypedAtItsStart;
    QTest::newRow("a split, then a click into the other pane's note")
        << Transition{.setUp = {openAlpha, splitRight}, .act = clickIntoTheFirstPanesNote} << "alpha.md" << alphaTyped;
    // Back, Forward and a tab shown again bring the caret back where the user left it.
    const auto back = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+bracketleft")}); };
    QTest::newRow("Back") << Transition{.setUp = {openAlpha, showBetaFromQuickOpen}, .act = back} << "alpha.md" << alphaTyped;
    // A note long enough to go to the page in parts: the keys wait for the part holding the caret.
    QTest::newRow("Back to a note read in parts")
        << Transition{.arrange = writeALongNote, .setUp = {openAlpha, openTheLongNoteAtItsEnd, showBetaFromQuickOpen}, .act = back}
        << "long.md" << longNoteEndingInAParagraph().chopped(1) + "Z q\n";
    QTest::newRow("Forward")
        << Transition{.setUp = {openAlpha, showBetaFromQuickOpen, backToAlphaFromBetasEnd},
                      .act = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+bracketright")}); }}
        << "beta.md" << QByteArray("# Beta\n\nA [[alpha]] link.Z q\n");
    QTest::newRow("Show Previous Tab")
        << Transition{.setUp = {openAlpha, openBetaInASecondTab},
                      .act = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+shift+bracketleft")}); }}
        << "alpha.md" << alphaTyped;
    QTest::newRow("Back across a picture") << Transition{.setUp = {openAlpha, showThePictureFromQuickOpen}, .act = back}
                                           << "alpha.md" << alphaTyped;
    QTest::newRow("Ctrl+W on a picture's tab onto the note")
        << Transition{.setUp = {openAlpha, openThePictureInASecondTab}, .act = closeTheTab} << "alpha.md" << alphaTyped;
    QTest::newRow("a workspace switch") << Transition{.setUp = {openAlpha, addAnotherWorkspace}, .act = clickTheFirstWorkspace}
                                        << "alpha.md" << alphaTyped;
    QTest::newRow("a click on a note's row") << Transition{.act = clickBetasRow} << "beta.md" << betaTyped;
    QTest::newRow("a picture dropped on the note")
        << Transition{.act = dropThePictureAtAlphasEnd} << "alpha.md"
        << QByteArray("# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.![pic](pic.png)Z q\n");
    // Escape leaves the match found selected: what is typed next takes its place.
    QTest::newRow("Find, then Escape") << Transition{.act = [](Journey &j) {
        pressThenType(j, QStringList{QStringLiteral("ctrl+f")} + keysOf(QStringLiteral("First")) + QStringList{QStringLiteral("Escape")});
    }} << "alpha.md" << QByteArray("# Alpha\n\nZ q paragraph of alpha.\n\nSecond paragraph of alpha.\n");
    QTest::newRow("Insert Link, then Escape")
        << Transition{.act = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+alt+k"), QStringLiteral("Escape")}); }}
        << "alpha.md" << QByteArray("# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.[Z q]()\n");
    QTest::newRow("Undo") << Transition{.act = [](Journey &j) { pressThenType(j, {QStringLiteral("X"), QStringLiteral("ctrl+z")}); }}
                          << "alpha.md" << alphaTyped;
    QTest::newRow("a question answered")
        << Transition{.arrange = turnAutosaveOff, .setUp = {openAlpha, closeAlphaWithUnsavedText}, .act = answerCancelAndType}
        << "alpha.md" << alphaTyped;
    // The keyboard leaves the text for the control beside it and the note's page ends: the
    // keyboard stays at the control (a letter typed there reaches no note), also once the
    // page is back, and comes back to the note by Tab or a click, before its page is back or
    // after; what is typed waits for the note, and reaches it at its caret.
    const auto tabBack = [](Journey &j) { pressThenType(j, {QStringLiteral("x"), QStringLiteral("Tab")}); };
    QTest::newRow("Tab onto a note still loading")
        << Transition{.setUp = {openAlpha, leaveTheTextForward, endThePageAndHoldItsReturn}, .act = tabBack} << "alpha.md" << alphaTyped;
    QTest::newRow("Shift+Tab onto a note still loading")
        << Transition{.setUp = {openAlpha, leaveTheTextBackward, endThePageAndHoldItsReturn},
                      .act = [](Journey &j) { pressThenType(j, {QStringLiteral("x"), QStringLiteral("shift+Tab")}); }}
        << "alpha.md" << alphaTyped;
    QTest::newRow("a click onto a note still loading")
        << Transition{.setUp = {openAlpha, leaveTheTextForward, endThePageAndHoldItsReturn},
                      .act = [](Journey &j) { QVERIFY(j.app.clickAndPressKeysAtOnce(j.app.locate(QStringLiteral("editor")).center(), j.typed)); }}
        << "alpha.md" << alphaTyped;
    // The page that comes back leaves the keyboard where the user had it.
    QTest::newRow("Tab onto a note whose page came back")
        << Transition{.setUp = {openAlpha, leaveTheTextForward, endThePageAndWaitForItsReturn}, .act = tabBack} << "alpha.md" << alphaTyped;
    QTest::newRow("a click on the title from another window, onto a note still loading")
        << Transition{.setUp = {openAlpha, anotherWindowInFrontAndThePageEnded}, .act = clickTheFirstWindowsTitle, .windowManager = true}
        << "alpha.md" << alphaTyped;
    QTest::newRow("the window manager back from another window, onto a note still loading")
        << Transition{.setUp = {openAlpha, anotherWindowInFrontAndThePageEnded}, .act = activateTheFirstWindow, .windowManager = true}
        << "alpha.md" << alphaTyped;
}

void TransitionJourneys::keysTypedRightAfterATransitionLandWhereTheUserLooks()
{
    QFETCH(Transition, transition);
    QFETCH(QString, changed);
    QFETCH(QByteArray, expected);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    writePicture(notesFolder() + QStringLiteral("/pic.png"));
    writeFile(notesFolder() + QStringLiteral("/.tessaryn/config.json"), "{\"newMediaDestination\": \"${documentDir}\"}\n");
    std::optional<WindowManager> manager;
    if (transition.windowManager)
        manager.emplace();
    REQUIRE_PREREQUISITE(!manager || manager->running(), "Windows activated by their title or the window manager need openbox.");
    AppSession app;
    Journey journey{app, notesFolder(), notesFolder() + QStringLiteral("/alpha.md"), notesFolder() + QStringLiteral("/beta.md"),
                    keysOf(QStringLiteral("Z q"))};
    if (transition.arrange)
        transition.arrange(journey);
    const std::map<QString, QByteArray> before = filesIn(notesFolder());
    for (const Step step : std::as_const(transition.setUp)) {
        step(journey);
        if (QTest::currentTestFailed())
            return;
    }
    transition.act(journey);
    if (QTest::currentTestFailed())
        return;
    // The page held up goes on: the note can take what waits for it.
    journey.pageHeld.reset();

    const QString path = notesFolder() + QLatin1Char('/') + changed;
    const bool typedThere = fileBecomes(path, expected);
    app.screenshot(QStringLiteral("transition-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(path))));
    std::map<QString, QByteArray> expectedFiles = before;
    expectedFiles[changed] = expected;
    quitAndCompareTheFolder(app, notesFolder(), expectedFiles);
}

