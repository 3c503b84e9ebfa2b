#include "FocusJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "PageProcessHold.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#define SKIP_WITHOUT_REAL_INPUT()                                                                                  \
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(),                                                          \
                         "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.")

namespace {

const QByteArray betaTyped = "# QPX Beta\n\nA [[alpha]] link.\n";

void writePicture(const QString &path)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    QVERIFY(picture.save(path, "PNG"));
}

// Quick Open from where the keyboard is: Ctrl+P, the query, Return, typed at once.
QStringList quickOpen(const QString &query)
{
    QStringList keys{QStringLiteral("ctrl+p")};
    for (const QChar c : query)
        keys << QString(c);
    keys << QStringLiteral("Return");
    return keys;
}

std::function<bool(const QJsonObject &)> shows(const QString &path)
{
    return [path](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == path; };
}

} // namespace

void FocusJourneys::keysAfterAViewerReachTheNoteChosenNext_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("query");
    QTest::newRow("a picture from Quick Open") << QStringLiteral("pic.png") << QStringLiteral("pic");
    QTest::newRow("a PDF from Quick Open") << QStringLiteral("manual.pdf") << QStringLiteral("manual");
    QTest::newRow("a text file from Quick Open") << QStringLiteral("Projects/plan.txt") << QStringLiteral("plan");
    // Handed to the running window by a second launch, as a file manager does.
    QTest::newRow("a picture from the command line") << QStringLiteral("pic.png") << QString();
}

// A tab that shows a picture, a PDF or another file's preview has the keyboard at once: Quick Open typed
// right after it opens, and the note chosen there gets what is typed next.
void FocusJourneys::keysAfterAViewerReachTheNoteChosenNext()
{
    QFETCH(QString, opened);
    QFETCH(QString, query);
    SKIP_WITHOUT_REAL_INPUT();
    writePicture(notesFolder() + QStringLiteral("/pic.png"));
    writePdf(notesFolder() + QStringLiteral("/manual.pdf"));
    QVERIFY(QDir().mkpath(notesFolder() + QStringLiteral("/Projects")));
    writeFile(notesFolder() + QStringLiteral("/Projects/plan.txt"), "plan\n");
    const QString openedPath = notesFolder() + QLatin1Char('/') + opened;
    AppSession app;
    if (query.isEmpty()) {
        QVERIFY2(app.launch(), "the application did not open its automation socket");
        addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(app.launchAgain({openedPath}), 0);
    } else {
        openAlphaAtItsEnd(app, notesFolder());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.pressKeysAtOnce(quickOpen(query)));
    }
    QVERIFY2(app.waitForState(shows(openedPath)), qPrintable(app.lastState()));

    QVERIFY(app.pressKeysAtOnce(quickOpen(QStringLiteral("bet"))));
    QVERIFY(app.typeText(QStringLiteral("QPX ")));
    const bool typed = fileBecomes(notesFolder() + QStringLiteral("/beta.md"), betaTyped);
    app.screenshot(QStringLiteral("focus-1-after-a-viewer"));
    QVERIFY2(typed, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(notesFolder() + QStringLiteral("/beta.md")))));
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/alpha.md")), alphaText);
}

void FocusJourneys::droppedPictureLeavesTheKeyboardInTheNote_data()
{
    QTest::addColumn<bool>("mediaSettingsStored");
    QTest::newRow("media settings stored") << true;
    // The folder's first picture asks where its media go: the keys follow the answer at once.
    QTest::newRow("right after the media sheet") << false;
}

// A picture dragged from the sidebar onto a note lands under the pointer, and the note has
// the keyboard, with its caret right after the picture.
void FocusJourneys::droppedPictureLeavesTheKeyboardInTheNote()
{
    QFETCH(bool, mediaSettingsStored);
    SKIP_WITHOUT_REAL_INPUT();
    writePicture(notesFolder() + QStringLiteral("/tree.png"));
    if (mediaSettingsStored)
        writeFile(notesFolder() + QStringLiteral("/.tessaryn/config.json"), "{\"newMediaDestination\": \"${documentDir}\"}\n");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    const QRect second = pageElement(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
    const QRect row = app.locate(QStringLiteral("treeRow"), QStringLiteral("tree.png"));
    QVERIFY2(!second.isEmpty() && !row.isEmpty(), qPrintable(app.lastState()));
    const QPoint endOfSecond(second.right() - 4, second.center().y());
    const QStringList keys{QStringLiteral("Z"), QStringLiteral("space"), QStringLiteral("q")};
    if (mediaSettingsStored) {
        QVERIFY(app.dragAndPressKeysAtOnce(row.center(), endOfSecond, keys));
    } else {
        QVERIFY(app.drag(row.center(), endOfSecond));
        const QJsonObject sheet = waitForDialog(app, QStringLiteral("sheet"), QString());
        QVERIFY2(!sheet.isEmpty(), qPrintable(app.lastState()));
        QJsonObject continueButton;
        for (const QJsonValue &button : sheet.value(QStringLiteral("buttons")).toArray())
            if (button.toObject().value(QStringLiteral("text")).toString() == QLatin1String("Continue"))
                continueButton = button.toObject();
        QVERIFY2(!continueButton.isEmpty(), qPrintable(buttonTexts(sheet).join(QLatin1Char(','))));
        QVERIFY(app.clickAndPressKeysAtOnce(rectOf(continueButton).center(), keys));
    }
    const QByteArray expected = "# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.![tree](tree.png)Z q\n";
    const bool typed = fileBecomes(alpha, expected);
    app.screenshot(QStringLiteral("focus-2-after-a-drop"));
    QVERIFY2(typed, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(alpha))));
}

// A note's row dragged from the sidebar and dropped on the note shown opens it in the pane,
// and the keys typed right after the drop reach the note opened, not the tree's type-ahead.
void FocusJourneys::droppedNoteRowTakesTheKeyboard()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    AppSession app;
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    const QRect row = app.locate(QStringLiteral("treeRow"), QStringLiteral("beta.md"));
    const QRect editor = app.locate(QStringLiteral("editor"));
    QVERIFY2(!row.isEmpty() && !editor.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.dragAndPressKeysAtOnce(row.center(), editor.center(), keysOf(QStringLiteral("QPX "))));
    const bool typed = fileBecomes(beta, betaTyped);
    app.screenshot(QStringLiteral("focus-3-after-a-row-dropped"));
    QVERIFY2(typed, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(beta))));
    quit(app);
    QCOMPARE(readFile(beta), betaTyped);
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/alpha.md")), alphaText);
}

// Ctrl+click on a wiki link and keys typed at once, read by the application together with the
// click (as a busy machine reads them): the page has the click before the application hears
// where it leads, and the keys reach the note the link opens, not the note left.
void FocusJourneys::keysAfterAFollowedLinkReachTheNoteItOpens()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    openFromTree(app, QStringLiteral("beta.md"), beta, QStringLiteral("link."));
    if (QTest::currentTestFailed())
        return;
    const QRect link = pageElement(app, QStringLiteral("[data-type=\"wiki_link\"]"), QStringLiteral("alpha"));
    QVERIFY2(!link.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.clickAndPressKeysAtOnce(link.center(), keysOf(QStringLiteral("QPX ")), {QStringLiteral("ctrl")}));
    QByteArray expected = alphaText;
    expected.replace("# Alpha", "# QPX Alpha");
    const bool typed = fileBecomes(alpha, expected);
    app.screenshot(QStringLiteral("focus-3-after-a-followed-link"));
    QVERIFY2(typed, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(alpha))));
    quit(app);
    QCOMPARE(readFile(alpha), expected);
    QCOMPARE(readFile(beta), betaText);
}

// A click on a file's row shows the file and gives its text the keyboard, also when the
// file is shown already; the arrow keys walk the tree and keep the keyboard there.
void FocusJourneys::clickOnAFilesRowGivesItsTextTheKeyboard()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    QVERIFY(QDir().mkpath(notesFolder() + QStringLiteral("/Archive")));
    AppSession app;
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;

    // The keyboard in the tree, on a folder's row: a click there opens nothing.
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("Archive")).center()));
    QVERIFY2(waitUntil([&] { return !editorHasKeyboard(app); }, 30000), qPrintable(app.lastState()));

    // A click on alpha's row, alpha shown already, and keys typed at once: they reach its caret.
    QVERIFY(app.clickAndPressKeysAtOnce(app.locate(QStringLiteral("treeRow"), QStringLiteral("alpha.md")).center(),
                                        {QStringLiteral("X"), QStringLiteral("Y")}));
    QByteArray expected = alphaText;
    expected.replace("Second paragraph of alpha.", "Second paragraph of alpha.XY");
    QVERIFY2(fileBecomes(alpha, expected), qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(alpha))));

    // Down from the folder's row shows the next file and leaves the keyboard in the tree.
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("Archive")).center()));
    QVERIFY2(waitUntil([&] { return !editorHasKeyboard(app); }, 30000), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("Down")}));
    QVERIFY2(app.waitForState(shows(alpha)), qPrintable(app.lastState()));
    const QJsonObject state = app.state();
    app.screenshot(QStringLiteral("focus-3-tree-click"));
    QCOMPARE(state.value(QStringLiteral("focusWidget")).toString(), QStringLiteral("Platform::OutlineView"));
    QCOMPARE(readFile(alpha), expected);
}

// Quick Open typed at once while the window's note is still opening (its page held up, as
// on a busy machine): the query is the palette's, the note chosen opens in the tab, and
// what is typed after the choice waits for that note, however long its page takes.
void FocusJourneys::quickOpenTakesTheKeysWhileANoteIsStillOpening_data()
{
    QTest::addColumn<bool>("keyboardComesWithTheKeys");
    QTest::newRow("at the window that has the keyboard") << false;
    // The window system gives the window the keyboard as the keys come, read together (the
    // user comes back to the window and types at once while the application is busy).
    QTest::newRow("as the window gets the keyboard") << true;
}

void FocusJourneys::quickOpenTakesTheKeysWhileANoteIsStillOpening()
{
    QFETCH(bool, keyboardComesWithTheKeys);
    SKIP_WITHOUT_REAL_INPUT();
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    AppSession app;
    // A first run adds the folder, so that the next one can find beta.
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("file.quit")), qPrintable(app.lastState()));
    QVERIFY(app.waitForExit());

    PageProcessHold pages;
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    // The user types once the window has the keyboard: keys typed before go to whatever had it.
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("revealed")).toBool() && s.value(QStringLiteral("active")).toBool() && shows(alpha)(s);
    }), qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return pages.held() > 0; }, 60000), "the editor's page never started");
    if (keyboardComesWithTheKeys) {
        QVERIFY2(app.takeKeyboardAway(), qPrintable(app.lastState()));
        QVERIFY(app.giveKeyboardAndPressKeysWhileHeldStill(quickOpen(QStringLiteral("bet"))));
    } else {
        QVERIFY(app.pressKeysAtOnce(quickOpen(QStringLiteral("bet"))));
    }
    QVERIFY(app.typeText(QStringLiteral("QPX ")));
    // However long a loaded machine takes to list the folder and show beta's tab.
    const bool chosen = app.waitForState([&](const QJsonObject &s) {
        return shows(beta)(s) && !s.value(QStringLiteral("paletteVisible")).toBool();
    }, withinTheRowsLimitMs());
    // Read before the screenshot, whose answer would take its place.
    const QString seen = app.lastState();
    app.screenshot(QStringLiteral("focus-4-palette-while-opening"));
    pages.letGo();
    QVERIFY2(chosen, qPrintable(seen));
    const bool typed = fileBecomes(beta, betaTyped);
    QVERIFY2(typed, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(beta))));
    QCOMPARE(readFile(alpha), alphaText);
}

// Text from the input method (a dead key's accent, composed with the letter after it) typed
// while the window's note is still opening keeps its place among the keys around it, also
// where the window system gives the window the keyboard in the same moment (the user comes
// back to the window and types at once while the application is busy).
void FocusJourneys::inputMethodTextKeepsItsPlaceAmongTheKeysWhileANoteOpens_data()
{
    QTest::addColumn<bool>("keyboardComesWithTheKeys");
    QTest::newRow("at the window that has the keyboard") << false;
    QTest::newRow("as the window gets the keyboard") << true;
}

void FocusJourneys::inputMethodTextKeepsItsPlaceAmongTheKeysWhileANoteOpens()
{
    QFETCH(bool, keyboardComesWithTheKeys);
    SKIP_WITHOUT_REAL_INPUT();
    QVERIFY2(AppSession::bindKeys({QStringLiteral("dead_acute")}), "no free key for the dead key");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    // Qt's own input method for dead keys and compose sequences.
    app.addEnvironment(QStringLiteral("QT_IM_MODULE"), QStringLiteral("compose"));
    PageProcessHold pages;
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    // The user types once the window has the keyboard: keys typed before go to whatever had it.
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("revealed")).toBool() && s.value(QStringLiteral("active")).toBool() && shows(alpha)(s);
    }), qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return pages.held() > 0; }, 60000), "the editor's page never started");
    // Typed while the application is held still, as a busy machine holds it: Qt reads these
    // keys at once and sends a compose sequence's text as it reads its last key, while the
    // keys read with it still wait in its queue: the text still comes after the keys typed
    // before it.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    const QStringList keys{QStringLiteral("a"), QStringLiteral("dead_acute"), QStringLiteral("e"),
                           QStringLiteral("b"), QStringLiteral("dead_acute"), QStringLiteral("a"), QStringLiteral("c")};
    if (keyboardComesWithTheKeys) {
        QVERIFY2(app.takeKeyboardAway(), qPrintable(app.lastState()));
        QVERIFY(app.giveKeyboardAndPressKeysWhileHeldStill(keys));
    } else {
        QVERIFY(app.pressKeysWhileHeldStill(keys));
    }
    pages.letGo();
    QByteArray expected = alphaText;
    expected.replace("Second paragraph of alpha.", "Second paragraph of alpha.a\xc3\xa9" "b\xc3\xa1" "c");
    const bool typed = fileBecomes(alpha, expected);
    app.screenshot(QStringLiteral("focus-5-dead-keys-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(typed, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(alpha))));
}
