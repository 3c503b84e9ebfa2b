/*
 * Checks that keys pressed straight after the window changes what it shows reach the right file at
 * the right caret. The step functions drive the running application through a Journey, and the
 * data function combines them into rows: a Transition with its set-up and act, the file that
 * changes and its full text afterwards. typeRightAfter runs a row: the set-up steps in list order,
 * then the act, then the comparison of the files. Set-up steps such as splitRight wait until the
 * window shows their result, while an act sends the typed keys in one burst with its last click,
 * drag or key.
 */
#include "TransitionJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "TransitionSteps.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QTest>

namespace {

// A note in a second tab of the pane, beside alpha, from the start page of a new tab.
void openInASecondTab(AppSession &app, const QString &query, const QString &path, const QString &shownText)
{
    // A failed QVERIFY returns from this helper alone, not from the test. The steps that call it
    // end right after, and typeRightAfter then looks at QTest::currentTestFailed.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+t")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("startPageVisible")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY(app.pressKeys(keysOf(query) + QStringList{QStringLiteral("Return")}));
    // The count of two tabs is needed beside the file: the file alone would also match a note
    // opened in place of the first tab's.
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return shows(path)(s) && s.value(QStringLiteral("layout")).toArray().first().toObject().value(QStringLiteral("tabs")).toArray().size() == 2;
    }), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(shownText), qPrintable(app.lastState()));
}

// Quits and launches again: the window comes back with beta's tab in front and alpha's
// restored beside it, not shown yet, and the window has the keyboard.
void relaunchWithBetaInFront(AppSession &app, const QString &beta)
{
    // The exit is awaited before the launch, so that the second start does not meet an instance
    // still running.
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("file.quit")), qPrintable(app.lastState()));
    QVERIFY(app.waitForExit());
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    QVERIFY2(app.waitForState(shows(beta)), qPrintable(app.lastState()));
    // The state can name beta before its text is there, so a word from beta's own paragraph is
    // awaited as well.
    QVERIFY2(app.waitForEditorText(QStringLiteral("link")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("active")).toBool(); }),
             qPrintable(app.lastState()));
}

// The title of the tab that shows the file.
QString tabTitleOf(AppSession &app, const QString &path)
{
    // Goes through the panes in order and takes the first match, so a file open in two tabs gives
    // the title of the earlier one.
    for (const QJsonValue &pane : app.state().value(QStringLiteral("layout")).toArray())
        for (const QJsonValue &each : pane.toObject().value(QStringLiteral("tabs")).toArray())
            if (each.toObject().value(QStringLiteral("file")).toString() == path)
                return each.toObject().value(QStringLiteral("title")).toString();
    // No tab shows the file: the title is empty.
    return {};
}

// A first run adds the folder and quits.
void firstRunAddingTheNotes(Journey &j)
{
    QVERIFY2(j.app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(j.app, j.folder, {QStringLiteral("alpha.md")});
    // The Open panel helper can fail without ending this function, and quitting from a
    // half-finished panel would only hide the first failure.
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
    // Waits for the window and the file's name but not for the note's text, so the keys may arrive
    // while the page is still reading it.
    QVERIFY2(j.app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("revealed")).toBool() && shows(j.alpha)(s); }),
             qPrintable(j.app.lastState()));
    // Ctrl+End is part of the burst, because no earlier step has put the caret at the end in this
    // run. The row expects the keys after the last paragraph.
    QVERIFY(j.app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+End")} + j.typed));
}

// Leaves alpha in the first tab with its caret where openAlpha put it, and beta in front in the
// second.
void openBetaInASecondTab(Journey &j)
{
    openInASecondTab(j.app, QStringLiteral("bet"), j.beta, QStringLiteral("link"));
}

// Gives two tabs of one file, so closing the second changes the tab but not the note shown.
void openAlphaInASecondTab(Journey &j)
{
    openInASecondTab(j.app, QStringLiteral("alp"), j.alpha, QStringLiteral("Second paragraph"));
}

// Alpha's tab comes back with the window, not yet shown: beta's is the one in front.
void relaunchRestoringAlpha(Journey &j)
{
    relaunchWithBetaInFront(j.app, j.beta);
}

// Goes from the current note to beta, which gives Back something to return from. The word "link"
// stands in beta and not in alpha, so seeing it means the page has changed over.
void showBetaFromQuickOpen(Journey &j)
{
    QVERIFY(j.app.pressKeys(quickOpen(QStringLiteral("bet"))));
    QVERIFY2(j.app.waitForState(shows(j.beta)), qPrintable(j.app.lastState()));
    QVERIFY2(j.app.waitForEditorText(QStringLiteral("link")), qPrintable(j.app.lastState()));
}

// Runs as a row's arrange, before typeRightAfter lists the folder, so that long.md counts among
// the files expected at the end.
void writeALongNote(Journey &j)
{
    writeFile(j.folder + QStringLiteral("/long.md"), longNoteEndingInAParagraph());
}

// "Section 0" is text from the part shown first. openAtItsEnd then waits for the rest before it
// moves the caret.
void openTheLongNoteAtItsEnd(Journey &j)
{
    openAtItsEnd(j.app, j.folder + QStringLiteral("/long.md"), QStringLiteral("lon"), QStringLiteral("Section 0"));
}

// The caret left at beta's end, then Back to alpha.
void backToAlphaFromBetasEnd(Journey &j)
{
    // Ctrl+End is what the Forward row depends on: it expects the keys after "link.", where this
    // leaves beta's caret, and not in beta's heading.
    QVERIFY(j.app.pressKeys({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+bracketleft")}));
    QVERIFY2(j.app.waitForState(shows(j.alpha)), qPrintable(j.app.lastState()));
    QVERIFY2(j.app.waitForEditorText(QStringLiteral("Second paragraph")), qPrintable(j.app.lastState()));
}

void showThePictureFromQuickOpen(Journey &j)
{
    // A picture has no editor text to wait for, so the focused file is the only sign that it is
    // shown.
    QVERIFY(j.app.pressKeys(quickOpen(QStringLiteral("pic"))));
    QVERIFY2(j.app.waitForState(shows(j.folder + QStringLiteral("/pic.png"))), qPrintable(j.app.lastState()));
}

void openThePictureInASecondTab(Journey &j)
{
    // Return is pressed only once the search has selected the picture, and not at all if the
    // search failed.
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
    // Looked up anew on each pass, since the split moves and rewraps the paragraph. A place taken
    // before the first pane has its new width could put the click into the other pane.
    QRect second;
    QVERIFY2(waitUntil([&] {
        second = pageElement(j.app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
        return !second.isEmpty() && j.app.locate(QStringLiteral("pane"), {}, 0).contains(second);
    }, 60000), qPrintable(j.app.lastState()));
    // The click puts the caret in the middle of the paragraph, and End takes it behind the last
    // word, so the result is the same text as in the rows that type at alpha's end.
    QVERIFY(j.app.clickAndPressKeysAtOnce(second.center(), QStringList{QStringLiteral("End")} + j.typed));
}

void clickAlphasTab(Journey &j)
{
    // The tab is found by the title the state gives for alpha's path, so the step holds whatever
    // the title looks like.
    const QRect tab = j.app.locate(QStringLiteral("tab"), tabTitleOf(j.app, j.alpha));
    QVERIFY2(!tab.isEmpty(), qPrintable(j.app.lastState()));
    QVERIFY(j.app.clickAndPressKeysAtOnce(tab.center(), j.typed));
}

void addAnotherWorkspace(Journey &j)
{
    // A sibling of the notes folder: for /tmp/Notes it is /tmp/Other. Being outside the folder,
    // gamma.md stays out of the comparison of its files.
    const QString other = QFileInfo(j.folder).absolutePath() + QStringLiteral("/Other");
    writeFile(other + QStringLiteral("/gamma.md"), "# Gamma\n");
    addWorkspaceFromTheSwitcher(j.app, other, {QStringLiteral("gamma.md")});
}

// The first workspace's chip, once the switcher has made room for the second one.
void clickTheFirstWorkspace(Journey &j)
{
    // Holds the place from the pass before. The wait ends when the second chip exists and the
    // first was found at the same place twice running, so it takes two passes at least. A click
    // aimed while the chips still move could miss.
    QRect chip;
    QVERIFY2(waitUntil([&] {
        const QRect before = chip;
        chip = j.app.locate(QStringLiteral("workspaceChip"), {}, 0);
        return !j.app.locate(QStringLiteral("workspaceChip"), {}, 1).isEmpty() && !chip.isEmpty() && chip == before;
    }, 60000), qPrintable(j.app.lastState()));
    QVERIFY(j.app.clickAndPressKeysAtOnce(chip.center(), j.typed));
}

// The tree row is clicked with alpha in front. The caret is then expected at the start of beta's
// heading, as after Quick Open.
void clickBetasRow(Journey &j)
{
    QVERIFY(j.app.clickAndPressKeysAtOnce(j.app.locate(QStringLiteral("treeRow"), QStringLiteral("beta.md")).center(), j.typed));
}

void dropThePictureAtAlphasEnd(Journey &j)
{
    // Both places are taken before the drag begins, and an empty one ends the step, as the centre
    // of an empty rectangle is no place to drag from or to.
    const QRect second = pageElement(j.app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
    const QRect row = j.app.locate(QStringLiteral("treeRow"), QStringLiteral("pic.png"));
    QVERIFY2(!second.isEmpty() && !row.isEmpty(), qPrintable(j.app.lastState()));
    // The drop point is four pixels inside the paragraph's right edge at half its height, so that
    // the picture goes in behind the last word.
    QVERIFY(j.app.dragAndPressKeysAtOnce(row.center(), QPoint(second.right() - 4, second.center().y()), j.typed));
}

} // namespace

// A row that names no set-up gets the default, openAlpha. The row's name also becomes part of its
// screenshot's file name, with spaces turned into hyphens, so names have to stay distinct.
void TransitionJourneys::keysTypedRightAfterATransitionLandWhereTheUserLooks_data()
{
    QTest::addColumn<Transition>("transition");
    QTest::addColumn<QString>("changed");      // the file the keys reach
    QTest::addColumn<QByteArray>("expected");  // its text after them
    // "Z q" follows the full stop and precedes the final newline: the caret was at the end of the
    // last paragraph.
    const QByteArray alphaTyped = "# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.Z q\n";
    // A note just opened has its caret at the start of its heading's text, behind the "# ", so "#
    // Beta" becomes "# Z qBeta".
    const QByteArray betaTyped = "# Z qBeta\n\nA [[alpha]] link.\n";
    // The set-up is replaced here, since the act itself launches the application with alpha. The
    // first run is there so that the folder is already known.
    QTest::newRow("launch with a note") << Transition{.setUp = {firstRunAddingTheNotes}, .act = launchWithAlphaTypingAtOnce}
                                        << "alpha.md" << alphaTyped;
    QTest::newRow("Quick Open to a note") << Transition{.act = [](Journey &j) { pressThenType(j, quickOpen(QStringLiteral("bet"))); }}
                                          << "beta.md" << betaTyped;
    // Both searches go out in one burst, so the second Ctrl+P does not wait for the picture to
    // show.
    QTest::newRow("Quick Open to a picture, then to a note")
        << Transition{.act = [](Journey &j) { pressThenType(j, quickOpen(QStringLiteral("pic")) + quickOpen(QStringLiteral("bet"))); }}
        << "beta.md" << betaTyped;
    // Find is the note's: while the palette has the keyboard, Ctrl+F leaves it there.
    QTest::newRow("Quick Open, with Ctrl+F typed into the palette") << Transition{.act = [](Journey &j) {
        pressThenType(j, QStringList{QStringLiteral("ctrl+p"), QStringLiteral("ctrl+f")} + keysOf(QStringLiteral("bet"))
                             + QStringList{QStringLiteral("Return")});
    }} << "beta.md" << betaTyped;
    // Captures nothing, which lets it convert to the plain function pointer that Step is. A
    // capture would not compile here.
    const auto closeTheTab = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+w")}); };
    QTest::newRow("Ctrl+W onto the tab before") << Transition{.setUp = {openAlpha, openBetaInASecondTab}, .act = closeTheTab}
                                                << "alpha.md" << alphaTyped;
    // The keys belong at the caret openAlpha left in the first tab, although the closed tab showed
    // the same file.
    QTest::newRow("Ctrl+W onto a tab of the same note") << Transition{.setUp = {openAlpha, openAlphaInASecondTab}, .act = closeTheTab}
                                                        << "alpha.md" << alphaTyped;
    // A tab not shown since the launch has its caret at the start of the note.
    const QByteArray alphaTypedAtItsStart = "# Z qAlpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.\n";
    // The order matters: the relaunch comes last, so alpha's caret at its end belongs to the run
    // before and the keys land in the heading, giving "# Z qAlpha".
    QTest::newRow("Ctrl+W onto a tab restored at launch")
        << Transition{.setUp = {openAlpha, openBetaInASecondTab, relaunchRestoringAlpha}, .act = closeTheTab}
        << "alpha.md" << alphaTypedAtItsStart;
    QTest::newRow("a click on a tab") << Transition{.setUp = {openAlpha, openBetaInASecondTab}, .act = clickAlphasTab}
                                      << "alpha.md" << alphaTyped;
    QTest::newRow("a first click on a tab restored at launch")
        << Transition{.setUp = {openAlpha, openBetaInASecondTab, relaunchRestoringAlpha}, .act = clickAlphasTab}
        << "alpha.md" << alphaTypedAtItsStart;
    // The split is awaited in the set-up, so the click into the first pane is the transition
    // tested.
    QTest::newRow("a split, then a click into the other pane's note")
        << Transition{.setUp = {openAlpha, splitRight}, .act = clickIntoTheFirstPanesNote} << "alpha.md" << alphaTyped;
    // Back, Forward and a tab shown again bring the caret back where the user left it.
    const auto back = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+bracketleft")}); };
    QTest::newRow("Back") << Transition{.setUp = {openAlpha, showBetaFromQuickOpen}, .act = back} << "alpha.md" << alphaTyped;
    // A note long enough to go to the page in parts: the keys wait for the part holding the caret.
    QTest::newRow("Back to a note read in parts")
        << Transition{.arrange = writeALongNote, .setUp = {openAlpha, openTheLongNoteAtItsEnd, showBetaFromQuickOpen}, .act = back}
        << "long.md" << longNoteEndingInAParagraph().chopped(1) + "Z q\n";
    // The same on a busy machine, which runs the page a fraction of the time: reading the
    // note again takes minutes, and the keys wait for it.
    QTest::newRow("Back to a note read in parts by a slow page")
        << Transition{.arrange = writeALongNote,
                      .setUp = {openAlpha, openTheLongNoteAtItsEnd, showBetaFromQuickOpen},
                      .act = [](Journey &j) {
                          // Slowed only from here on, so the set-up reads the long note at full
                          // speed. typeRightAfter lifts it once the wait for the file is over.
                          j.pageSlowed.emplace();
                          pressThenType(j, {QStringLiteral("ctrl+bracketleft")});
                      }}
        << "long.md" << longNoteEndingInAParagraph().chopped(1) + "Z q\n";
    // Goes from alpha to beta and back again first, as Forward has nowhere to go without a Back
    // before it.
    QTest::newRow("Forward")
        << Transition{.setUp = {openAlpha, showBetaFromQuickOpen, backToAlphaFromBetasEnd},
                      .act = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+bracketright")}); }}
        << "beta.md" << QByteArray("# Beta\n\nA [[alpha]] link.Z q\n");
    QTest::newRow("Show Previous Tab")
        << Transition{.setUp = {openAlpha, openBetaInASecondTab},
                      .act = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+shift+bracketleft")}); }}
        << "alpha.md" << alphaTyped;
    // The page of alpha gives way to a picture and has to take the keys again on return, at the
    // caret it had.
    QTest::newRow("Back across a picture") << Transition{.setUp = {openAlpha, showThePictureFromQuickOpen}, .act = back}
                                           << "alpha.md" << alphaTyped;
    QTest::newRow("Ctrl+W on a picture's tab onto the note")
        << Transition{.setUp = {openAlpha, openThePictureInASecondTab}, .act = closeTheTab} << "alpha.md" << alphaTyped;
    // The second workspace is in front after the set-up, so the click on the first chip brings
    // alpha back.
    QTest::newRow("a workspace switch") << Transition{.setUp = {openAlpha, addAnotherWorkspace}, .act = clickTheFirstWorkspace}
                                        << "alpha.md" << alphaTyped;
    QTest::newRow("a click on a note's row") << Transition{.act = clickBetasRow} << "beta.md" << betaTyped;
    // The caret ends up behind the inserted picture, so the keys follow its closing bracket.
    QTest::newRow("a picture dropped on the note")
        << Transition{.act = dropThePictureAtAlphasEnd} << "alpha.md"
        << QByteArray("# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.![pic](pic.png)Z q\n");
    // X is typed and undone within the burst. Undo has to remove it before Z arrives: late, it
    // would take back typed keys, and left out, it would leave "alpha.XZ q".
    QTest::newRow("Undo") << Transition{.act = [](Journey &j) { pressThenType(j, {QStringLiteral("X"), QStringLiteral("ctrl+z")}); }}
                          << "alpha.md" << alphaTyped;
}

// Runs once for each row. The names and types fetched have to match the columns added by the data
// function.
void TransitionJourneys::keysTypedRightAfterATransitionLandWhereTheUserLooks()
{
    QFETCH(Transition, transition);
    QFETCH(QString, changed);
    QFETCH(QByteArray, expected);
    typeRightAfter(transition, notesFolder(), changed, expected);
}
