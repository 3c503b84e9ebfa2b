#include "JourneyTests.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <optional>
#include <tuple>

namespace {


QStringList storedRoots(AppSession &app)
{
    QStringList roots;
    for (const QStringList &row : app.storedRows(QStringLiteral("SELECT url FROM zorvel_roots ORDER BY position")))
        roots << QDir::cleanPath(QUrl(row.value(0)).toLocalFile());
    return roots;
}

// The first tab of a pane of the window's layout, panes in the engine's order.
QJsonObject firstTab(const QJsonObject &state, int pane)
{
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
    const QList<QStringList> rows =
        app.storedRows(QStringLiteral("SELECT frame_x, frame_y, frame_width, frame_height FROM zorvel_layout_windows"));
    if (rows.isEmpty() || rows.first().value(0).isNull())
        return {};
    // Stored as real numbers ("149.0").
    const auto number = [&rows](int column) { return qRound(rows.first().value(column).toDouble()); };
    return QRect(number(0), number(1), number(2), number(3));
}

QStringList storedTabFiles(AppSession &app)
{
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
    for (const QStringList &row : app.storedRows(QStringLiteral("SELECT h.url FROM zorvel_layout_tab_history h JOIN zorvel_layout_tab_nodes t "
                                                                "ON t.node_id = h.tab_id WHERE t.url = ? ORDER BY h.position"),
                                                 {QUrl::fromLocalFile(file).toString()}))
        entries << QUrl(row.value(0)).toLocalFile();
    return entries;
}

int storedCount(AppSession &app, const QString &table)
{
    return app.storedRows(QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).value(0).toInt();
}

int storedPanes(AppSession &app) { return storedCount(app, QStringLiteral("zorvel_layout_pane_nodes")); }

} // namespace

void JourneyTests::init()
{
    QVERIFY(m_files.isValid());
    QDir(m_files.path()).removeRecursively();
    writeNotes(notesFolder());
}

QString JourneyTests::notesFolder() const { return m_files.filePath(QStringLiteral("Notes")); }

void JourneyTests::firstRunAddsAFolderAndTheTreeShowsIt()
{
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    // No folder yet: the start page stands in the empty window and the tree is empty.
    QVERIFY2(app.waitForState([](const QJsonObject &s) {
        return s.value(QStringLiteral("windows")).toInt() == 1 && s.value(QStringLiteral("startPageVisible")).toBool();
    }), qPrintable(app.lastState()));
    QVERIFY2(app.state().value(QStringLiteral("treeRows")).toArray().isEmpty(), qPrintable(app.lastState()));

    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    app.screenshot(QStringLiteral("1-first-run"));
    QCOMPARE(storedRoots(app), QStringList{notesFolder()});
}

void JourneyTests::typedParagraphIsAutosavedAsOneBlock()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    // Markdown written in ways an editor could be tempted to tidy: none of it may change.
    const QByteArray head = "# Quirks\n\nFirst paragraph.\n\n";
    const QByteArray tail = "* star item\n* second   item\n\nSome *emphasis* and __strong__ text.  \nHard break above.\n\n"
                            "1) ordered with a parenthesis\n\nSetext heading\n--------------\n\n"
                            "| a | b |\n|---|:-:|\n| 1 | 2 |\n\n<!-- a comment -->\n";
    const QString quirks = notesFolder() + QStringLiteral("/quirks.md");
    writeFile(quirks, head + tail);

    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("quirks.md")});
    if (QTest::currentTestFailed())
        return;

    // Opened from the tree with a double click of the real mouse; the page shows
    // the file before any key goes to it.
    openFromTree(app, QStringLiteral("quirks.md"), quirks, QStringLiteral("Hard break above."));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("First paragraph.")), qPrintable(app.lastState()));

    // A new paragraph after the first one: to the top, down a line, to its end, Return.
    const QString typed = QStringLiteral("Typed in a journey, word by word.");
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+Home"), QStringLiteral("Down"), QStringLiteral("End"), QStringLiteral("Return")}));
    QVERIFY(app.typeText(typed));
    QVERIFY2(app.waitForEditorText(typed), qPrintable(app.lastState()));

    // Autosave: the paragraph reaches the disk as one new block; every other byte stays.
    const QByteArray expected = head + typed.toUtf8() + "\n\n" + tail;
    const bool saved = waitUntil([&] { return readFile(quirks).contains(typed.toUtf8()); }, 60000);
    app.screenshot(QStringLiteral("2-autosave"));
    QVERIFY2(saved, readFile(quirks).constData());
    QCOMPARE(QString::fromUtf8(readFile(quirks)), QString::fromUtf8(expected));
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/alpha.md")), alphaText);
}

void JourneyTests::typingIntoAFileWithAByteOrderMarkKeepsItsBytes()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    // Written by another editor: a byte order mark and both kinds of line ending.
    const QByteArray mark = "\xEF\xBB\xBF";
    const QString bom = notesFolder() + QStringLiteral("/bom.md");
    writeFile(bom, mark + "# Bom only\r\n\r\nFirst para.\n\nEDIT HERE.\r\n\r\nTail para.\n");

    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("bom.md")});
    if (QTest::currentTestFailed())
        return;
    openFromTree(app, QStringLiteral("bom.md"), bom, QStringLiteral("Tail para."));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Tail para.")), qPrintable(app.lastState()));

    // " X" after "EDIT HERE.", then " Y" at the very end, each autosaved.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+Home"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral(" X")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("EDIT HERE. X")), qPrintable(app.editorText()));
    QVERIFY2(waitUntil([&] { return readFile(bom).contains("EDIT HERE. X"); }, 60000), readFile(bom).constData());
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Y")));
    const bool saved = waitUntil([&] { return readFile(bom).contains("Tail para. Y"); }, 60000);
    app.screenshot(QStringLiteral("2-byte-order-mark"));
    QVERIFY2(saved, readFile(bom).constData());
    // The mark and every line ending stay; only the two edits changed.
    QCOMPARE(readFile(bom).toHex(' '), QByteArray(mark + "# Bom only\r\n\r\nFirst para.\n\nEDIT HERE. X\r\n\r\nTail para. Y\n").toHex(' '));
}

void JourneyTests::typingInTwoPanesOfOneFileKeepsBoth()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    // Each pane is saved when the journey says so: no pause in typing decides which write comes first.
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;

    // Split Right, and alpha.md opened in the new pane too.
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("alpha.md")).center(), 2));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return panes(2)(s) && paneFiles(s, 0) == QStringList{alpha} && paneFiles(s, 1) == QStringList{alpha};
    }), qPrintable(app.lastState()));
    // A pane is chosen with a click into its note, and the keys follow at once.
    const auto choosePane = [&](int pane) { QVERIFY(app.click(app.locate(QStringLiteral("pane"), {}, pane).center())); };
    // The click put the caret where it landed; the keys put it where the typing goes.
    const auto typeInPane = [&](int pane, const QStringList &keys, const QString &text, const QString &typedLine) {
        choosePane(pane);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.pressKeys(keys));
        QVERIFY(app.typeText(text));
        QVERIFY2(app.waitForEditorText(typedLine), qPrintable(app.editorText()));
    };
    const QStringList afterFirstParagraph{QStringLiteral("ctrl+Home"), QStringLiteral("Down"), QStringLiteral("End")};
    typeInPane(0, {QStringLiteral("ctrl+End")}, QStringLiteral(" LEFT-C"), QStringLiteral("Second paragraph of alpha. LEFT-C"));
    if (QTest::currentTestFailed())
        return;
    typeInPane(1, afterFirstParagraph, QStringLiteral(" RIGHT-D"), QStringLiteral("First paragraph of alpha. RIGHT-D\n"));
    if (QTest::currentTestFailed())
        return;

    // Saved left, then right: the right pane's changes are merged with the left one's.
    const QByteArray both = "# Alpha\n\nFirst paragraph of alpha. RIGHT-D\n\nSecond paragraph of alpha. LEFT-C\n";
    choosePane(0);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    QVERIFY2(waitUntil([&] { return readFile(alpha).contains("LEFT-C"); }, 60000), readFile(alpha).constData());
    choosePane(1);
    if (QTest::currentTestFailed())
        return;
    // The caret back after " RIGHT-D", where the typing was.
    QVERIFY(app.pressKeys(afterFirstParagraph + QStringList{QStringLiteral("ctrl+s")}));
    QVERIFY2(waitUntil([&] { return readFile(alpha) == both; }, 60000),
             (readFile(alpha) + QJsonDocument(dialogs(app)).toJson() + app.editorText().toUtf8() + app.lastState().toUtf8()).constData());
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. LEFT-C")), qPrintable(app.editorText()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return !s.value(QStringLiteral("modified")).toBool(); }), qPrintable(app.lastState()));
    // The merged text came in under the caret: typing goes on where it was, in the same pane.
    QVERIFY2(app.state().value(QStringLiteral("layout")).toArray().at(1).toObject().value(QStringLiteral("focused")).toBool(), qPrintable(app.lastState()));
    QVERIFY2(app.request({{QStringLiteral("cmd"), QStringLiteral("editorText")}}).value(QStringLiteral("focused")).toBool(), qPrintable(app.lastState()));
    QVERIFY(app.typeText(QStringLiteral(" MORE")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("RIGHT-D MORE")), qPrintable(app.editorText()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    const QByteArray more = "# Alpha\n\nFirst paragraph of alpha. RIGHT-D MORE\n\nSecond paragraph of alpha. LEFT-C\n";
    QVERIFY2(waitUntil([&] { return readFile(alpha) == more; }, 60000), readFile(alpha).constData());

    // The left pane shows it all too, with nothing unsaved.
    QVERIFY(app.click(app.locate(QStringLiteral("pane"), {}, 0).center()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("layout")).toArray().at(0).toObject().value(QStringLiteral("focused")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. RIGHT-D MORE")), qPrintable(app.editorText()));
    app.screenshot(QStringLiteral("2-two-panes"));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return !s.value(QStringLiteral("modified")).toBool(); }), qPrintable(app.lastState()));
    QCOMPARE(readFile(alpha), more);
}

void JourneyTests::quickOpenSplitAndClosePane()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    // Quick open by a fuzzy query, typed at once: Return opens what the whole query finds.
    QVERIFY(app.click(app.locate(QStringLiteral("startPageSearch")).center()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+p")}));
    QVERIFY(app.typeText(QStringLiteral("bta")));
    QVERIFY(app.pressKeys({QStringLiteral("Return")}));
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == beta; }),
             qPrintable(app.lastState()));

    // Split right, then close the new pane's tab: one pane again.
    QVERIFY2(app.waitForState(panes(1)), qPrintable(app.lastState()));
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("3-split"));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+w")}));
    QVERIFY2(app.waitForState(panes(1)), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("3-pane-closed"));
    // Dragging a tab to the other pane, with the real pointer: OutsideWorldJourneys::tabDraggedToTheOtherPane.
}

void JourneyTests::renameInTheTreeKeepsUnsavedEdits()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    // Without autosave the typed paragraph stays unsaved until the rename is done.
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString renamed = notesFolder() + QStringLiteral("/renamed.md");
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    const QString typed = QStringLiteral("Typed before the rename.");
    QVERIFY(app.pressKeys({QStringLiteral("Return")}));
    QVERIFY(app.typeText(typed));
    QVERIFY2(app.waitForEditorText(typed), qPrintable(app.lastState()));
    QCOMPARE(readFile(alpha), alphaText);

    // Rename from the row's context menu: the field selects the name's stem.
    renameFromTree(app, QStringLiteral("alpha.md"), QStringLiteral("renamed"));
    if (QTest::currentTestFailed())
        return;

    // The file moved on disk, still without the unsaved paragraph; the tab follows it.
    QVERIFY2(waitUntil([&] { return QFile::exists(renamed) && !QFile::exists(alpha); }, 60000), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == renamed; }),
             qPrintable(app.lastState()));
    // A lone tab shows no strip: its title is the window's, with the unsaved mark.
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("title")).toString() == QStringLiteral("renamed") && s.value(QStringLiteral("modified")).toBool();
    }), qPrintable(app.lastState()));
    QVERIFY2(app.editorText().contains(typed), qPrintable(app.editorText()));
    QCOMPARE(readFile(renamed), alphaText);

    // Saved, the paragraph lands in the renamed file and nothing comes back under the old name.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    QVERIFY2(waitUntil([&] { return readFile(renamed).contains(typed.toUtf8()); }, 60000), readFile(renamed).constData());
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return !s.value(QStringLiteral("modified")).toBool(); }), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("4-rename"));
    QCOMPARE(QString::fromUtf8(readFile(renamed)), QString::fromUtf8(alphaText + "\n" + typed.toUtf8() + "\n"));
    QVERIFY(!QFile::exists(alpha));
}

// A rename in the tree onto the name of another note is refused, and the user is told the
// name is taken; both notes stay as they were.
void JourneyTests::renameOntoATakenNameSaysSo()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Renaming from the tree's menu needs xdotool and an X display.");
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    renameFromTree(app, QStringLiteral("alpha.md"), QStringLiteral("beta"));
    if (QTest::currentTestFailed())
        return;
    const QJsonObject alert = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("The name “beta.md” is already taken."));
    QVERIFY2(!alert.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("4-name-taken"));
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/alpha.md")), alphaText);
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/beta.md")), betaText);
    QVERIFY(pressButton(app, alert, QStringLiteral("OK")));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return treeShows(s, {QStringLiteral("alpha.md"), QStringLiteral("beta.md")}); }),
             qPrintable(app.lastState()));
}

void JourneyTests::quitAndRelaunchBringsTheWindowBack()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    const QString draft = notesFolder() + QStringLiteral("/draft.md");

    // alpha, then beta in the same tab: the tab's history leads back to alpha.
    for (const QString &file : {alpha, beta}) {
        QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QFileInfo(file).fileName()).center(), 2));
        QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == file; }),
                 qPrintable(app.lastState()));
    }
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return firstTab(s, 0).value(QStringLiteral("back")).toString() == alpha; }),
             qPrintable(app.lastState()));

    // Split right; the new pane gets a draft with a typed line.
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
    // Ctrl+N and the typing right after it go to the new draft.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+n")}));
    const QString typed = QStringLiteral("Draft kept at quit.");
    QVERIFY(app.typeText(typed));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return paneFiles(s, 1).contains(QStringLiteral("tessaryn://draft")); }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(typed), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("6-draft"));

    // A second window, showing alpha.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+shift+n")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("windows")).toInt() == 2 && s.value(QStringLiteral("active")).toBool(); }),
             qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("6-second-window"));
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
    QCOMPARE(readFile(alpha), alphaText);
    QCOMPARE(storedRoots(app), QStringList{notesFolder()});
    QCOMPARE(storedCount(app, QStringLiteral("zorvel_layout_windows")), 2);
    QCOMPARE(storedPanes(app), 3);
    QCOMPARE(storedTabFiles(app), (QStringList{alpha, beta, draft}));
    QCOMPARE(storedHistory(app, beta), (QStringList{alpha, beta}));

    // Relaunched: both windows; the first with its folder, its two panes, their tabs and beta's way back.
    QVERIFY2(app.launch(), "the application did not open its automation socket again");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        const QJsonArray files = s.value(QStringLiteral("windowFiles")).toArray();
        return files.size() == 2 && files.contains(alpha) && files.contains(draft);
    }), qPrintable(app.lastState()));
    const int first = int(app.state().value(QStringLiteral("windowFiles")).toArray().toVariantList().indexOf(draft));
    // The last window of the run comes out on top; the one wanted is brought forward once
    // none is left to appear.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("windowsRevealed")).toBool(); }),
             qPrintable(app.lastState()));
    app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}, {QStringLiteral("window"), first}});
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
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
    QVERIFY2(!left.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.click(left.center()));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == beta; }),
             qPrintable(app.lastState()));
    const bool betaShown = app.waitForEditorText(QStringLiteral("A alpha link."));
    app.screenshot(QStringLiteral("6-relaunched"));
    QVERIFY2(betaShown, qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+bracketleft")}));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
}

void JourneyTests::secondLaunchHandsTheFileToTheRunningInstance()
{
    AppSession app;
    // The second launch hands its file over and ends; the running window opens it.
    launchTwiceHandingOver(app, notesFolder() + QStringLiteral("/beta.md"));
    if (QTest::currentTestFailed())
        return;
    app.screenshot(QStringLiteral("7-hand-over"));
}

void JourneyTests::secondLaunchLeavesAnUnresponsiveInstanceAlone()
{
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("windows")).toInt() == 1; }),
             qPrintable(app.lastState()));

    // The running instance stops answering, as one held by a debugger or a hung page.
    QVERIFY(app.sendSignal(SIGSTOP));
    // Without a display the later launch can only say so on stderr.
    QProcessEnvironment offscreen;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QByteArray errors;
    const int exitCode = app.launchAgain({notesFolder() + QStringLiteral("/beta.md")}, 30000, offscreen, &errors);
    QVERIFY(app.sendSignal(SIGCONT));
    QCOMPARE(exitCode, 1);
    QVERIFY2(errors.contains("Tessaryn is already running but not responding."), errors.constData());

    // The first instance goes on as it was, still the one that answers.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("windows")).toInt() == 1; }),
             qPrintable(app.lastState()));
    QCOMPARE(app.launchAgain({}), 0);
}

void JourneyTests::missingFileOnTheCommandLineIsReportedAndTheOthersOpen_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("alone") << QStringList{QStringLiteral("nope.md")};
    QTest::newRow("between two notes") << QStringList{QStringLiteral("alpha.md"), QStringLiteral("nope.md"), QStringLiteral("beta.md")};
}

void JourneyTests::missingFileOnTheCommandLineIsReportedAndTheOthersOpen()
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
        const QStringList files = paneFiles(s, 0);
        for (const QString &path : paths) {
            if (!path.endsWith(QLatin1String("nope.md")) && !files.contains(path))
                return false;
        }
        return s.value(QStringLiteral("revealed")).toBool();
    }), qPrintable(app.lastState()));
    const QJsonObject shown = app.state();
    QStringList told;
    for (const QJsonValue toast : shown.value(QStringLiteral("toasts")).toArray())
        told << toast.toObject().value(QStringLiteral("message")).toString();
    QVERIFY2(told == QStringList{QStringLiteral("“nope.md” could not be found")}, qPrintable(told.join(QLatin1Char('|'))));
    QVERIFY2(!paneFiles(shown, 0).contains(notesFolder() + QStringLiteral("/nope.md")), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("8-missing-file"));
    // Still running and answering once the launch has settled.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("active")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY(!QFile::exists(notesFolder() + QStringLiteral("/nope.md")));
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/alpha.md")), alphaText);
}

void JourneyTests::helpAndVersionAnswerWithoutADisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("help") << QStringLiteral("--help") << QByteArray("Markdown files to open.");
    QTest::newRow("version") << QStringLiteral("--version") << QByteArray("Tessaryn ");
}

void JourneyTests::helpAndVersionAnswerWithoutADisplay()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, expected);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSARYN_EXECUTABLE), {option});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QByteArray printed = process.readAllStandardOutput();
    QVERIFY2(printed.contains(expected), printed.constData());
}

void JourneyTests::windowComesBackWithItsFrameAndMaximized_data()
{
    QTest::addColumn<bool>("managed");
    QTest::newRow("openbox") << true;
    QTest::newRow("no window manager") << false;
}

void JourneyTests::windowComesBackWithItsFrameAndMaximized()
{
    QFETCH(bool, managed);
    std::optional<WindowManager> manager;
    if (managed)
        manager.emplace();
    REQUIRE_PREREQUISITE((!manager || manager->running()) && AppSession::realInputAvailable(),
                         "Window frames need openbox, xdotool and an X display.");
    const auto shown = [managed](const QJsonObject &s) {
        return managed ? revealedWithDecorations(s) : s.value(QStringLiteral("revealed")).toBool();
    };
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    QVERIFY2(app.waitForState(shown), qPrintable(app.lastState()));

    // Moved and sized by the user (through the window manager when one runs); the frame
    // is stored once the window stands still.
    const auto moveAndSize = [&](const QRect &wanted) {
        const QString window = app.state().value(QStringLiteral("windowId")).toString();
        const QStringList size{QString::number(wanted.width()), QString::number(wanted.height())};
        const QStringList place{QString::number(wanted.x()), QString::number(wanted.y())};
        const bool sized = waitUntil([&] {
            QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("windowsize"), window} + size
                                                             + QStringList{QStringLiteral("windowmove"), window} + place);
            return app.waitForState([&](const QJsonObject &s) {
                const QRect frame = rectangle(s.value(QStringLiteral("frame")));
                return frame.width() <= wanted.width() + 20 && frame.x() >= wanted.x() - 20 && frame.x() <= wanted.x() + 20;
            }, 3000);
        }, 30000);
        QRect frame;
        const bool stored = waitUntil([&] {
            frame = rectangle(app.state().value(QStringLiteral("frame")));
            return !frame.isEmpty() && storedFrame(app) == frame;
        }, 30000);
        return sized && stored ? frame : QRect();
    };
    const auto quitAndRelaunch = [&] {
        return chooseMenuCommand(app, QStringLiteral("file.quit")) && app.waitForExit() && app.launch();
    };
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
    QVERIFY2(!again.isEmpty(), qPrintable(where(again)));
    QVERIFY2(quitAndRelaunch(), "the application did not quit and come back a second time");
    QVERIFY2(comesBackAt(again), qPrintable(where(again)));
    if (!managed)
        return; // without a window manager there is no title bar to maximize the window with

    // Maximized with a double click on its title bar, it comes back maximized, its title bar on the screen.
    const QRect frame = rectangle(app.state().value(QStringLiteral("frame")));
    QVERIFY(app.click(QPoint(frame.center().x(), frame.top() + 8), 2));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("maximized")).toBool(); }), qPrintable(app.lastState()));
    const QRect area = rectangle(app.state().value(QStringLiteral("screenArea")));
    QVERIFY2(waitUntil([&] { return storedFrame(app) == area; }, 30000), qPrintable(app.lastState()));
    QVERIFY2(quitAndRelaunch(), "the application did not quit and come back a third time");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return revealedWithDecorations(s) && s.value(QStringLiteral("maximized")).toBool()
            && area.contains(rectangle(s.value(QStringLiteral("frame"))));
    }, 30000), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("9-maximized-again"));
}

void JourneyTests::everyWindowFitsTheScaledScreen_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<bool>("managed");
    QTest::newRow("1.5, openbox") << QStringLiteral("1.5") << true;
    QTest::newRow("2, openbox") << QStringLiteral("2") << true;
    QTest::newRow("1.5, no window manager") << QStringLiteral("1.5") << false;
    QTest::newRow("2, no window manager") << QStringLiteral("2") << false;
}

void JourneyTests::everyWindowFitsTheScaledScreen()
{
    QFETCH(QString, scale);
    QFETCH(bool, managed);
    std::optional<WindowManager> manager;
    if (managed)
        manager.emplace();
    REQUIRE_PREREQUISITE(!manager || manager->running(), "Window frames need openbox and an X display.");
    AppSession app;
    app.addEnvironment(QStringLiteral("QT_SCALE_FACTOR"), scale);
    const QString shot = QStringLiteral("9-scaled-%1-%2-").arg(scale, managed ? QStringLiteral("openbox") : QStringLiteral("bare"));
    // Every window on the screen, `count` of them of the class, lies whole on its screen's
    // area, title bar to bottom edge, with its decorations when a window manager draws them.
    QJsonArray windows;
    const auto fit = [&](const QString &className, int count) {
        return waitUntil([&] {
            windows = app.request({{QStringLiteral("cmd"), QStringLiteral("windows")}}).value(QStringLiteral("windows")).toArray();
            int found = 0;
            for (const QJsonValue value : std::as_const(windows)) {
                const QJsonObject window = value.toObject();
                if ((managed && !window.value(QStringLiteral("decorated")).toBool())
                    || !rectangle(window.value(QStringLiteral("screenArea"))).contains(rectangle(window.value(QStringLiteral("frame")))))
                    return false;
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
    QVERIFY2(fit(QStringLiteral("Tessaryn::MainWindow"), 2), qPrintable(shown()));
    app.screenshot(shot + QStringLiteral("second-window"));
}

void JourneyTests::noteFoundByNameTakesTheKeysAtOnce()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    const QString picture = notesFolder() + QStringLiteral("/picture.png");
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QVERIFY(image.save(picture, "PNG"));
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md"), QStringLiteral("picture.png")});
    if (QTest::currentTestFailed())
        return;
    // Each time the caret starts at the top of the note opened, and every key typed
    // right after the Return reaches it, in order.
    const auto typedAtOnce = [&](const QString &name) {
        QVERIFY(app.typeText(name));
        QVERIFY(app.pressKeys({QStringLiteral("Return")}));
        QVERIFY(app.typeText(QStringLiteral("QPX ")));
    };

    // The start page's search.
    QVERIFY(app.click(app.locate(QStringLiteral("startPageSearch")).center()));
    typedAtOnce(QStringLiteral("beta"));
    const QByteArray betaTyped = "# QPX Beta\n\nA [[alpha]] link.\n";
    QVERIFY2(waitUntil([&] { return readFile(beta) == betaTyped; }, 60000), readFile(beta).constData());

    // Quick Open from a picture's viewer tab, clicked into.
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("picture.png")).center(), 2));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == picture; }),
             qPrintable(app.lastState()));
    QVERIFY(app.click(app.locate(QStringLiteral("pane")).center()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+p")}));
    typedAtOnce(QStringLiteral("alpha"));
    const QByteArray alphaTyped = QByteArray(alphaText).replace("# Alpha", "# QPX Alpha");
    QVERIFY2(waitUntil([&] { return readFile(alpha) == alphaTyped; }, 60000), readFile(alpha).constData());

    // Quick Open from that note to another in the same tab: the keys reach the note
    // opened, not the one left.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+p")}));
    QVERIFY(app.typeText(QStringLiteral("beta")));
    QVERIFY(app.pressKeys({QStringLiteral("Return"), QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Typed after quick open.")));
    const QByteArray betaTypedAgain = "# QPX Beta\n\nA [[alpha]] link. Typed after quick open.\n";
    const bool saved = waitUntil([&] { return readFile(beta) == betaTypedAgain; }, 60000);
    app.screenshot(QStringLiteral("10-quick-open-caret"));
    QVERIFY2(saved, readFile(beta).constData());
    QCOMPARE(readFile(alpha), alphaTyped);

    // A note opened with a click on its row takes the keyboard.
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("alpha.md")).center()));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return editorHasKeyboard(app); }, 60000), qPrintable(app.lastState()));
    QCOMPARE(readFile(alpha), alphaTyped);
}

void JourneyTests::keysTypedRightAfterQuickOpenReachIt_data()
{
    QTest::addColumn<bool>("fromANote");
    QTest::addColumn<bool>("clickedAtOnce");
    QTest::addColumn<QStringList>("leftInTheNote");
    QTest::newRow("from the start page's search") << false << false << QStringList();
    // The click that puts the keyboard into the search comes with the keys, right after the
    // folder was chosen in the open panel: the window must have the keyboard back by then.
    QTest::newRow("from the start page's search, clicked at once") << false << true << QStringList();
    QTest::newRow("from a note's text") << true << false << QStringList();
    // Page Down at alpha's end moves nothing there, and the page hands the key back
    // unhandled while beta is being chosen: it is not pressed again in beta.
    QTest::newRow("from a note's text, after a key it leaves") << true << false << QStringList{QStringLiteral("Page_Down")};
}

void JourneyTests::keysTypedRightAfterQuickOpenReachIt()
{
    QFETCH(bool, fromANote);
    QFETCH(bool, clickedAtOnce);
    QFETCH(QStringList, leftInTheNote);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    // Ctrl+P and the query arrive together: the query is the palette's, not the text's
    // or the search field's that had the keyboard before.
    const QStringList keys{QStringLiteral("ctrl+p"), QStringLiteral("b"), QStringLiteral("t"), QStringLiteral("a"),
                           QStringLiteral("Return")};
    if (fromANote) {
        openAlphaAtItsEnd(app, notesFolder());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.pressKeysAtOnce(leftInTheNote + keys));
    } else {
        QVERIFY2(app.launch(), "the application did not open its automation socket");
        addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
        if (QTest::currentTestFailed())
            return;
        const QPoint search = app.locate(QStringLiteral("startPageSearch")).center();
        if (clickedAtOnce) {
            QVERIFY(app.clickAndPressKeysAtOnce(search, keys));
        } else {
            QVERIFY(app.click(search));
            QVERIFY(app.pressKeysAtOnce(keys));
        }
    }
    QVERIFY(app.typeText(QStringLiteral("QPX ")));
    const QByteArray betaTyped = "# QPX Beta\n\nA [[alpha]] link.\n";
    QVERIFY2(waitUntil([&] { return readFile(beta) == betaTyped; }, 60000), readFile(beta).constData());
    QCOMPARE(readFile(alpha), alphaText);
    QCOMPARE(QDir(notesFolder()).entryList(QDir::Files), QStringList({QStringLiteral("alpha.md"), QStringLiteral("beta.md")}));
}

void JourneyTests::editingKeysTypedRightAfterQuickOpenActOnce_data()
{
    QTest::addColumn<QStringList>("inAlpha");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("betaTyped");
    const QStringList quickOpen{QStringLiteral("ctrl+p"), QStringLiteral("b"), QStringLiteral("t"), QStringLiteral("a"),
                                QStringLiteral("Return")};
    // The letter goes in where the caret is, then Ctrl+End moves it: neither takes the other's place.
    QTest::newRow("a letter, then Ctrl+End") << QStringList()
                                             << quickOpen + QStringList{QStringLiteral("x"), QStringLiteral("ctrl+End"), QStringLiteral("z")}
                                             << QByteArray("# xBeta\n\nA [[alpha]] link.z\n");
    // Alpha's text copied, then pasted once at beta's start.
    QTest::newRow("Ctrl+V") << QStringList{QStringLiteral("ctrl+shift+Home"), QStringLiteral("ctrl+c")}
                            << quickOpen + QStringList{QStringLiteral("ctrl+v")}
                            << QByteArray("# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.Beta\n\nA [[alpha]] link.\n");
}

void JourneyTests::editingKeysTypedRightAfterQuickOpenActOnce()
{
    QFETCH(QStringList, inAlpha);
    QFETCH(QStringList, keys);
    QFETCH(QByteArray, betaTyped);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    if (!inAlpha.isEmpty())
        QVERIFY(app.pressKeys(inAlpha));
    // The note is chosen and the keys typed at once: they wait for it, and each acts once,
    // in the order typed.
    QVERIFY(app.pressKeysAtOnce(keys));
    QVERIFY2(fileBecomes(beta, betaTyped), readFile(beta).constData());
    QCOMPARE(readFile(alpha), alphaText);
}

void JourneyTests::deletingAWorkspaceAsksAboutItsOpenNoteAndKeepsTheWindow()
{
    QVERIFY2(AppSession::realInputAvailable(), "typing needs xdotool and an X display");
    AppSession app;
    // Without autosave the typed line stays unsaved until the user answers for it.
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;

    // A second workspace from the switcher's "+", on a folder of its own, and a note of it opened.
    const QString other = m_files.filePath(QStringLiteral("Other"));
    const QString gamma = other + QStringLiteral("/gamma.md");
    const QByteArray gammaText = "# Gamma\n\nGamma text.\n";
    writeFile(gamma, gammaText);
    addWorkspaceFromTheSwitcher(app, other, {QStringLiteral("gamma.md")});
    if (QTest::currentTestFailed())
        return;
    openFromTree(app, QStringLiteral("gamma.md"), gamma, QStringLiteral("Gamma text."));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Gamma text.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    const QString typed = QStringLiteral(" Typed before the delete.");
    QVERIFY(app.typeText(typed));
    QVERIFY2(app.waitForEditorText(typed), qPrintable(app.editorText()));

    // The workspace's menu ▸ Delete asks about the unsaved note as closing its tab would.
    const auto chooseDelete = [&] {
        const QRect chip = app.locate(QStringLiteral("button"), QStringLiteral("Other"));
        QVERIFY2(!chip.isEmpty(), qPrintable(app.lastState()));
        QVERIFY(app.click(chip.center(), 1, Qt::RightButton));
        QRect item;
        QVERIFY2(waitUntil([&] { return !(item = app.locate(QStringLiteral("menuItem"), QStringLiteral("Delete"))).isEmpty(); }, 30000),
                 qPrintable(app.lastState()));
        QVERIFY(app.click(item.center()));
    };
    chooseDelete();
    if (QTest::currentTestFailed())
        return;
    QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("gamma"));
    QVERIFY2(app.state().value(QStringLiteral("ok")).toBool(), "the application ended");
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("11-delete-workspace-question"));

    // Cancel keeps the workspace, its tab and the typed line.
    QVERIFY(pressButton(app, question, QStringLiteral("Cancel")));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == gamma; }),
             qPrintable(app.lastState()));
    QVERIFY2(!app.locate(QStringLiteral("button"), QStringLiteral("Other")).isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(app.editorText().contains(typed), qPrintable(app.editorText()));
    QCOMPARE(readFile(gamma), gammaText);

    // Asked again, Save: the note is written, the workspace goes and the window stays with the other one.
    chooseDelete();
    if (QTest::currentTestFailed())
        return;
    question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("gamma"));
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(pressButton(app, question, QStringLiteral("Save")));
    QVERIFY2(app.waitForState([](const QJsonObject &s) {
        return treeShows(s, {QStringLiteral("alpha.md"), QStringLiteral("beta.md")}) && !treeShows(s, {QStringLiteral("gamma.md")});
    }), qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return app.locate(QStringLiteral("button"), QStringLiteral("Other")).isEmpty(); }, 30000),
             qPrintable(app.lastState()));
    QCOMPARE(QString::fromUtf8(readFile(gamma)), QString::fromUtf8(gammaText.trimmed() + typed.toUtf8() + "\n"));
    openFromTree(app, QStringLiteral("alpha.md"), notesFolder() + QStringLiteral("/alpha.md"), QStringLiteral("Second paragraph of alpha."));
    app.screenshot(QStringLiteral("11-workspace-deleted"));
    QVERIFY2(app.state().value(QStringLiteral("ok")).toBool(), "the application ended");
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/alpha.md")), alphaText);
}

void JourneyTests::renamedNoteShowsItsNewNameInEveryTab()
{
    QVERIFY2(AppSession::realInputAvailable(), "renaming needs xdotool and an X display");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    const QString renamed = notesFolder() + QStringLiteral("/renamed.md");
    const QByteArray linking = "# Beta\n\nSee [[alpha#Alpha]] here.\n";
    writeFile(beta, linking);
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    // In a second pane, beta's link to alpha's heading followed, in a tab of its own: alpha in two tabs.
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
    openFromTree(app, QStringLiteral("beta.md"), beta, QStringLiteral("here."));
    if (QTest::currentTestFailed())
        return;
    const QRect link = pageElement(app, QStringLiteral("[data-type=\"wiki_link\"]"), QStringLiteral("alpha"));
    QVERIFY2(!link.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.click(link.center(), 1, Qt::LeftButton, {QStringLiteral("ctrl")}));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return panes(2)(s) && paneFiles(s, 0) == QStringList{alpha} && paneFiles(s, 1) == (QStringList{beta, alpha});
    }), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));

    // Renamed from the row's context menu.
    renameFromTree(app, QStringLiteral("alpha.md"), QStringLiteral("renamed"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(waitUntil([&] { return QFile::exists(renamed) && !QFile::exists(alpha); }, 60000), qPrintable(app.lastState()));

    // Both tabs follow the file, the one at the heading too: their addresses and their titles.
    const auto title = [](const QJsonObject &s, int pane, int tab) {
        return s.value(QStringLiteral("layout")).toArray().at(pane).toObject().value(QStringLiteral("tabs")).toArray().at(tab)
            .toObject().value(QStringLiteral("title")).toString();
    };
    const bool followed = app.waitForState([&](const QJsonObject &s) {
        return paneFiles(s, 0) == QStringList{renamed} && paneFiles(s, 1) == (QStringList{beta, renamed})
            && title(s, 0, 0) == QStringLiteral("renamed.md") && title(s, 1, 1) == QStringLiteral("renamed.md");
    }, 30000);
    app.screenshot(QStringLiteral("12-renamed-in-two-panes"));
    QVERIFY2(followed, qPrintable(app.lastState()));
    QJsonArray shown;
    QVERIFY2(waitUntil([&] {
        shown = app.request({{QStringLiteral("cmd"), QStringLiteral("panes")}}).value(QStringLiteral("panes")).toArray();
        QStringList titles;
        for (const QJsonValue &pane : shown)
            for (const QJsonValue &tab : pane.toObject().value(QStringLiteral("tabs")).toArray())
                titles << tab.toObject().value(QStringLiteral("title")).toString();
        return titles.count(QStringLiteral("renamed.md")) == 2 && !titles.contains(QStringLiteral("alpha.md"));
    }, 30000), QJsonDocument(shown).toJson().constData());

    // Typing in the tab at the heading goes on into the renamed file, under its heading.
    QVERIFY2(app.editorText().contains(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.editorText()));
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Renamed.")));
    QVERIFY2(waitUntil([&] { return readFile(renamed) == alphaText.chopped(1) + " Renamed.\n"; }, 60000), readFile(renamed).constData());
    QVERIFY(!QFile::exists(alpha));
    QCOMPARE(readFile(beta), linking);
}

// The tree's context menu acts on the rows the user chose. A row the keyboard only passed
// over (Ctrl+End, off the screen) never joins the selection; a right click on a row outside
// the selection selects that row alone, and its menu is the one-row menu; a window made
// after a relaunch selects at most the file it shows.
void JourneyTests::treeMenuActsOnTheRowsTheUserChose()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Right clicks and keys in the tree need xdotool and an X display.");
    // More notes than the tree shows at once: the last row lies below its bottom edge. A
    // click on the folder's row puts the keyboard in the tree and opens nothing.
    QVERIFY(QDir(notesFolder()).mkdir(QStringLiteral("Archive")));
    for (int note = 1; note <= 40; ++note)
        writeFile(notesFolder() + QStringLiteral("/note-%1.md").arg(note, 2, 10, QLatin1Char('0')), "# Note\n");
    AppSession app;
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    const auto selection = [&app] { return app.state().value(QStringLiteral("treeSelection")).toArray(); };
    QVERIFY2(waitUntil([&] { return selection() == QJsonArray{QStringLiteral("alpha.md")}; }, 60000), qPrintable(app.lastState()));

    // The keyboard in the tree, at the folder's row, which the user selects; Ctrl+End moves
    // the keyboard to the last row.
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("Archive")).center()));
    QVERIFY2(waitUntil([&] { return selection() == QJsonArray{QStringLiteral("Archive")}; }, 60000), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("focusWidget")).toString() == QStringLiteral("Platform::OutlineView"); }),
             qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));

    // A right click on beta, which is not selected: beta alone is selected, and the menu
    // is beta's, with "Rename…" where the menu of several rows has "Delete 2 Items".
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("beta.md")).center(), 1, Qt::RightButton));
    QVERIFY2(waitUntil([&] { return !app.locate(QStringLiteral("menuItem"), QStringLiteral("Rename…")).isEmpty(); }, 30000),
             qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("11-tree-menu-after-ctrl-end"));
    QVERIFY(app.locate(QStringLiteral("menuItem"), QStringLiteral("Delete 2 Items")).isEmpty());
    QCOMPARE(selection(), QJsonArray{QStringLiteral("beta.md")});
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY2(waitUntil([&] { return app.locate(QStringLiteral("menuItem"), QStringLiteral("Rename…")).isEmpty(); }, 30000),
             qPrintable(app.lastState()));

    // A second window starts with nothing selected: it shows no note. Its choice is its own.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+shift+n")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) {
        return s.value(QStringLiteral("windows")).toInt() == 2 && s.value(QStringLiteral("active")).toBool()
            && treeShows(s, {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    }), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("11-second-window-tree"));
    QCOMPARE(selection(), QJsonArray());
    const QString note = notesFolder() + QStringLiteral("/note-05.md");
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("note-05.md")).center(), 2));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == note; }),
             qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return selection() == QJsonArray{QStringLiteral("note-05.md")}; }, 60000), qPrintable(app.lastState()));

    // Quit and launch again: each window selects no more than the note it shows, and a right
    // click on that note's row gives its own menu.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end at Quit");
    QVERIFY2(app.launch(), "the application did not open its automation socket again");
    QVERIFY2(app.waitForState([](const QJsonObject &s) {
        return s.value(QStringLiteral("windowFiles")).toArray().size() == 2 && s.value(QStringLiteral("windowsRevealed")).toBool();
    }), qPrintable(app.lastState()));
    for (int window = 0; window < 2; ++window) {
        QJsonObject shown;
        QVERIFY2(waitUntil([&] {
            app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}, {QStringLiteral("window"), window}});
            shown = app.state();
            return shown.value(QStringLiteral("active")).toBool() && !shown.value(QStringLiteral("focusedFile")).toString().isEmpty()
                && treeShows(shown, {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
        }, 60000), qPrintable(app.lastState()));
        const QString file = QFileInfo(shown.value(QStringLiteral("focusedFile")).toString()).fileName();
        for (const QJsonValue row : shown.value(QStringLiteral("treeSelection")).toArray())
            QCOMPARE(row.toString(), file);
        QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), file).center(), 1, Qt::RightButton));
        QVERIFY2(waitUntil([&] { return !app.locate(QStringLiteral("menuItem"), QStringLiteral("Rename…")).isEmpty(); }, 30000),
                 qPrintable(app.lastState()));
        QCOMPARE(selection(), QJsonArray{file});
        QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
        QVERIFY2(waitUntil([&] { return app.locate(QStringLiteral("menuItem"), QStringLiteral("Rename…")).isEmpty(); }, 30000),
                 qPrintable(app.lastState()));
    }
}

namespace {

// The file panel shown, once there is one: its folder as a canonical path, and the panel.
std::pair<QString, QJsonObject> shownFilePanel(AppSession &app)
{
    QJsonObject panel;
    waitUntil([&] {
        for (const QJsonValue &value : dialogs(app))
            if (value.toObject().value(QStringLiteral("kind")).toString() == QStringLiteral("file"))
                panel = value.toObject();
        return !panel.isEmpty();
    }, 60000);
    return {QFileInfo(panel.value(QStringLiteral("directory")).toString()).canonicalFilePath(), panel};
}

QString canonical(const QString &path) { return QFileInfo(path).canonicalFilePath(); }

} // namespace

// A file panel starts where the user works: in the folder of the note it is about, in the
// active workspace's first root for a draft, in the home folder while there is neither;
// never in the folder the application was launched from.
void JourneyTests::filePanelsStartWhereTheNotesAre()
{
    const QString inner = notesFolder() + QStringLiteral("/Inner");
    QVERIFY(QDir().mkpath(inner));
    const QString gamma = inner + QStringLiteral("/gamma.md");
    writeFile(gamma, "# Gamma\n\nA note in a folder of its own.\n");
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("startPageVisible")).toBool(); }),
             qPrintable(app.lastState()));

    // No folder and no note yet: the open panel starts at home.
    QVERIFY(app.request({{QStringLiteral("cmd"), QStringLiteral("openPanel")}}).value(QStringLiteral("ok")).toBool());
    QCOMPARE(shownFilePanel(app).first, canonical(app.home()));
    QVERIFY2(app.request({{QStringLiteral("cmd"), QStringLiteral("chooseInDialog")}, {QStringLiteral("path"), notesFolder()}})
                 .value(QStringLiteral("ok")).toBool(), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return treeShows(s, {QStringLiteral("alpha.md"), QStringLiteral("Inner")}); }),
             qPrintable(app.lastState()));

    // A draft has no folder: its save panel starts in the workspace's first root.
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("file.newDraft")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString().isEmpty(); }),
             qPrintable(app.lastState()));
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("file.saveAs")), qPrintable(app.lastState()));
    QString folder;
    QJsonObject panel;
    std::tie(folder, panel) = shownFilePanel(app);
    QVERIFY2(panel.value(QStringLiteral("save")).toBool(), qPrintable(app.lastState()));
    QCOMPARE(folder, canonical(notesFolder()));
    app.screenshot(QStringLiteral("draft-save-panel"));
    QVERIFY(pressButton(app, panel, QStringLiteral("Cancel")));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));

    // A note: the open panel and Export start in its folder.
    QCOMPARE(app.launchAgain({gamma}), 0);
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == gamma; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("A note in a folder of its own.")), qPrintable(app.lastState()));
    QVERIFY(app.request({{QStringLiteral("cmd"), QStringLiteral("openPanel")}}).value(QStringLiteral("ok")).toBool());
    std::tie(folder, panel) = shownFilePanel(app);
    QCOMPARE(folder, canonical(inner));
    QVERIFY(pressButton(app, panel, QStringLiteral("Cancel")));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("export.pdf")), qPrintable(app.lastState()));
    std::tie(folder, panel) = shownFilePanel(app);
    QVERIFY2(panel.value(QStringLiteral("save")).toBool(), qPrintable(app.lastState()));
    QCOMPARE(folder, canonical(inner));
    app.screenshot(QStringLiteral("export-panel"));
    QVERIFY(pressButton(app, panel, QStringLiteral("Cancel")));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
}
