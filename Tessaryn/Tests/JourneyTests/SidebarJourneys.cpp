#include "SidebarJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <tuple>

void SidebarJourneys::renameInTheTreeKeepsUnsavedEdits()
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
void SidebarJourneys::renameOntoATakenNameSaysSo()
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

void SidebarJourneys::deletingAWorkspaceAsksAboutItsOpenNoteAndKeepsTheWindow()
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
    const QString other = filePath(QStringLiteral("Other"));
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

void SidebarJourneys::renamedNoteShowsItsNewNameInEveryTab()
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
void SidebarJourneys::treeMenuActsOnTheRowsTheUserChose()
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
    // Each window by its own id: the state of the window still in front says "active" too,
    // and a click meant for it would land on the one raised a moment later.
    QStringList windowIds;
    for (const QJsonValue value : app.request({{QStringLiteral("cmd"), QStringLiteral("windows")}}).value(QStringLiteral("windows")).toArray())
        if (value.toObject().value(QStringLiteral("class")).toString() == QLatin1String("Tessaryn::MainWindow"))
            windowIds << value.toObject().value(QStringLiteral("windowId")).toString();
    QCOMPARE(windowIds.size(), 2);
    for (const QString &window : std::as_const(windowIds)) {
        QJsonObject shown;
        QVERIFY2(waitUntil([&] {
            app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}, {QStringLiteral("windowId"), window}});
            shown = app.state();
            return shown.value(QStringLiteral("windowId")).toString() == window && shown.value(QStringLiteral("active")).toBool()
                && !shown.value(QStringLiteral("focusedFile")).toString().isEmpty()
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
void SidebarJourneys::filePanelsStartWhereTheNotesAre()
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
