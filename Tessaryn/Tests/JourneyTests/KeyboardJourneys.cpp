#include "KeyboardJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

QString focusWidget(AppSession &app) { return app.state().value(QStringLiteral("focusWidget")).toString(); }

// Presses Tab until the keyboard reaches a widget of the class, at most `presses` times;
// every stop on the way is written to `stops`, and each must be a widget a user sees.
// Each stop is read once the keyboard has left the one before, so none goes unchecked.
bool tabTo(AppSession &app, const QString &className, int presses, QStringList &stops)
{
    QJsonObject state = app.state();
    for (int press = 0; press <= presses; ++press) {
        if (press > 0) {
            const QJsonValue before = state.value(QStringLiteral("focusRect"));
            if (!app.pressKeys({QStringLiteral("Tab")}))
                return false;
            waitUntil([&] {
                state = app.state();
                return state.value(QStringLiteral("focusRect")) != before;
            }, 10000);
        }
        const QString focus = state.value(QStringLiteral("focusWidget")).toString();
        stops << (state.value(QStringLiteral("focusShown")).toBool() ? focus : focus + QStringLiteral(" (not shown)"));
        if (!state.value(QStringLiteral("focusShown")).toBool())
            return false;
        if (focus == className)
            return true;
    }
    return false;
}

} // namespace

#define SKIP_WITHOUT_REAL_INPUT()                                                                                  \
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(),                                                          \
                         "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.")

QString KeyboardJourneys::folder(const QString &name) const
{
    const QString path = filePath(name);
    QDir().mkpath(path);
    return path;
}

void KeyboardJourneys::tabKeepsTheCaretInTheTextAndCtrlTabLeavesIt()
{
    SKIP_WITHOUT_REAL_INPUT();
    QByteArray expected = "# Head\n\nfirst\n\n> quoted\n\n| a | b |\n| - | - |\n| 1 | 2 |\n";
    const QString path = folder(QStringLiteral("Notes")) + QStringLiteral("/note.md");
    writeFile(path, expected);
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("first")), qPrintable(app.lastState()));

    // Tab in a paragraph, a heading, a quote and the line after a closing table keeps
    // the caret where it is: what is typed next goes on there, and nothing else is written.
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("Tab")}));
    QVERIFY(app.typeText(QStringLiteral("X")));
    expected.replace("first", "firstX");
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());

    QVERIFY(clickIntoEditor(app, QStringLiteral("h1"), QStringLiteral("Head")));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("Tab")}));
    QVERIFY(app.typeText(QStringLiteral("Y")));
    expected.replace("# Head", "# HeadY");
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());

    QVERIFY(clickIntoEditor(app, QStringLiteral("blockquote p"), QStringLiteral("quoted")));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("Tab")}));
    QVERIFY(app.typeText(QStringLiteral("Z")));
    expected.replace("quoted", "quotedZ");
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());

    QVERIFY(clickIntoEditor(app, QStringLiteral("td"), QStringLiteral("2")));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("Down"), QStringLiteral("Tab")}));
    QVERIFY(app.typeText(QStringLiteral("W")));
    expected += "\nW\n";
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());
    app.screenshot(QStringLiteral("keyboard-1-tab-in-text"));

    // Ctrl+Tab leaves the text for a control a user sees; Shift+Tab there comes back to
    // the caret where it was.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+Tab")}));
    QVERIFY2(waitUntil([&] { return !editorHasKeyboard(app); }, 30000), qPrintable(app.lastState()));
    QVERIFY2(app.state().value(QStringLiteral("focusShown")).toBool(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("keyboard-1-left-the-text"));
    QVERIFY(app.pressKeys({QStringLiteral("shift+Tab")}));
    QVERIFY(app.typeText(QStringLiteral("V")));
    expected.replace("\nW\n", "\nWV\n");
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());
}

void KeyboardJourneys::workspaceSwitchGivesTheKeyboardToItsNote()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString notes = folder(QStringLiteral("Notes"));
    writeNotes(notes);
    folder(QStringLiteral("Notes/Archive"));
    const QString other = folder(QStringLiteral("Other"));
    const QByteArray gammaText = "# Gamma\n\nIn the other workspace.\n";
    writeFile(other + QStringLiteral("/gamma.md"), gammaText);
    AppSession app;
    openAlphaInTheNotes(app, notes);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));

    // A second workspace from the switcher's "+", with a note open in it.
    addWorkspaceFromTheSwitcher(app, other, {QStringLiteral("gamma.md")});
    if (QTest::currentTestFailed())
        return;
    openFromTree(app, QStringLiteral("gamma.md"), other + QStringLiteral("/gamma.md"), QStringLiteral("In the other workspace."));
    if (QTest::currentTestFailed())
        return;

    // Back to the first workspace by its chip, typing at once: the keys go on at alpha's caret.
    QVERIFY(app.click(app.locate(QStringLiteral("workspaceChip"), {}, 0).center()));
    QVERIFY(app.typeText(QStringLiteral(" Typed after the switch.")));
    QByteArray expected = alphaText;
    expected.replace("Second paragraph of alpha.", "Second paragraph of alpha. Typed after the switch.");
    const bool saved = fileBecomes(notes + QStringLiteral("/alpha.md"), expected);
    app.screenshot(QStringLiteral("keyboard-2-workspace-switch"));
    QVERIFY2(saved, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(notes + QStringLiteral("/alpha.md")))));
    QCOMPARE(readFile(other + QStringLiteral("/gamma.md")), gammaText);

    // Back after a quit: from the tree, Tab goes on to the switcher's chips over controls in
    // sight only. The other workspace's tree, laid out beside this one, is no stop.
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("file.quit")), qPrintable(app.lastState()));
    QVERIFY(app.waitForExit());
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return treeShows(s, {QStringLiteral("alpha.md")}); }), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Typed after the switch.")), qPrintable(app.lastState()));
    // The keyboard into the tree, with a click on a folder's row, which opens nothing, once
    // the window is on the screen for the user to click.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("active")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("Archive")).center()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) {
        return s.value(QStringLiteral("focusWidget")).toString() == QLatin1String("Platform::OutlineView");
    }), qPrintable(app.lastState()));
    QStringList stops;
    QVERIFY2(tabTo(app, QStringLiteral("Zorvel::WorkspaceIconButton"), 10, stops), qPrintable(stops.join(QStringLiteral(", "))));
    app.screenshot(QStringLiteral("keyboard-2-chip"));
}

void KeyboardJourneys::escapeFromTheTreeAndTheOutlineReturnsToTheCaret()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString notes = folder(QStringLiteral("Notes"));
    writeNotes(notes);
    folder(QStringLiteral("Notes/Archive"));
    // Headings far enough apart that going to the last one scrolls the editor.
    QByteArray expected = "# One\n\nfirst\n\n## Two\n\nsecond\n\n";
    for (int line = 0; line < 60; ++line)
        expected += "Filler line " + QByteArray::number(line) + ".\n\n";
    expected += "## Three\n\nthird\n";
    const QString path = notes + QStringLiteral("/headings.md");
    writeFile(path, expected);
    AppSession app;
    openAlphaInTheNotes(app, notes);
    if (QTest::currentTestFailed())
        return;
    openFromTree(app, QStringLiteral("headings.md"), path, QStringLiteral("Filler line 59."));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("second")));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));

    // A click on a folder's row puts the keyboard in the tree; Escape gives it back to the
    // text, at the caret.
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("Archive")).center()));
    QVERIFY2(waitUntil([&] { return !editorHasKeyboard(app); }, 30000), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY(app.typeText(QStringLiteral("A")));
    expected.replace("\nsecond\n", "\nsecondA\n");
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());

    // The outline is reached with the keyboard: out of the text with Ctrl+Tab, then Tab,
    // every stop a control a user sees. The arrows walk its headings, Return goes to one.
    QVERIFY(chooseMenuCommand(app, QStringLiteral("view.toggleTrailingPanel")));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("outlineHeadings")).toArray().size() == 3; }),
             qPrintable(app.lastState()));
    QVERIFY(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("secondA")));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+Tab")}));
    QStringList stops;
    QVERIFY2(tabTo(app, QStringLiteral("Markloom::OutlineView"), 40, stops), qPrintable(stops.join(QStringLiteral(", "))));
    QVERIFY(app.pressKeys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("outlineActive")).toString() == QLatin1String("Three"); }),
             qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("keyboard-3-outline"));
    QCOMPARE(focusWidget(app), QStringLiteral("Markloom::OutlineView"));

    // Escape in the outline: back to the text, at the caret.
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY(app.typeText(QStringLiteral("B")));
    expected.replace("\nsecondA\n", "\nsecondAB\n");
    const bool saved = fileBecomes(path, expected);
    app.screenshot(QStringLiteral("keyboard-3-escape"));
    QVERIFY2(saved, readFile(path).constData());
}

void KeyboardJourneys::tabLeavesTheStartPageSearchAndTheArrowsWalkItsRows()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString notes = folder(QStringLiteral("Notes"));
    writeNotes(notes);
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notes, {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    const QRect field = app.locate(QStringLiteral("startPageSearch"));
    QVERIFY2(!field.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.click(field.center()));
    QVERIFY(app.typeText(QStringLiteral("a")));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("startPageSelection")).toString() == notes + QStringLiteral("/alpha.md");
    }), qPrintable(app.lastState()));

    // The arrows walk the results.
    QVERIFY(app.pressKeys({QStringLiteral("Down")}));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("startPageSelection")).toString() == notes + QStringLiteral("/beta.md");
    }), qPrintable(app.lastState()));

    // Tab leaves the field for a control a user sees, and the highlight stays.
    QVERIFY(app.pressKeys({QStringLiteral("Tab")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) {
        return s.value(QStringLiteral("focusWidget")).toString() != QLatin1String("Markloom::AutoFocusTextField");
    }, 30000), qPrintable(app.lastState()));
    const QJsonObject state = app.state();
    app.screenshot(QStringLiteral("keyboard-4-start-page-tab"));
    QVERIFY2(state.value(QStringLiteral("focusShown")).toBool(), qPrintable(app.lastState()));
    QCOMPARE(state.value(QStringLiteral("startPageSelection")).toString(), notes + QStringLiteral("/beta.md"));
    QCOMPARE(state.value(QStringLiteral("startPageQuery")).toString(), QStringLiteral("a"));
}

void KeyboardJourneys::clickBesideTheTextPutsTheCaretAtTheNearestPlace_data()
{
    // Where the click lands, named after the blank part of the page it lands in, and the
    // note once "zq" is typed right after it.
    QTest::addColumn<QString>("place");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("above the first line") << QStringLiteral("above") << QByteArray("# Headzq\n\nmiddle\n\nlast\n");
    QTest::newRow("left of a line") << QStringLiteral("left") << QByteArray("# Head\n\nzqmiddle\n\nlast\n");
    QTest::newRow("right of a line") << QStringLiteral("right") << QByteArray("# Head\n\nmiddlezq\n\nlast\n");
    QTest::newRow("below the last line") << QStringLiteral("below") << QByteArray("# Head\n\nmiddle\n\nlastzq\n");
    QTest::newRow("at the foot of the page") << QStringLiteral("foot") << QByteArray("# Head\n\nmiddle\n\nlastzq\n");
}

void KeyboardJourneys::clickBesideTheTextPutsTheCaretAtTheNearestPlace()
{
    QFETCH(QString, place);
    QFETCH(QByteArray, expected);
    SKIP_WITHOUT_REAL_INPUT();
    const QString notes = folder(QStringLiteral("Notes"));
    writeFile(folder(QStringLiteral("Notes/Drafts")) + QStringLiteral("/draft.md"), "A draft.\n");
    const QByteArray text = "# Head\n\nmiddle\n\nlast\n";
    const QString path = notes + QStringLiteral("/note.md");
    writeFile(path, text);
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notes, {QStringLiteral("Drafts"), QStringLiteral("note.md")});
    if (QTest::currentTestFailed())
        return;
    openFromTree(app, QStringLiteral("note.md"), path, QStringLiteral("last"));
    if (QTest::currentTestFailed())
        return;

    // The keyboard is in the tree, on a folder's row.
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("Drafts")).center()));
    QVERIFY2(waitUntil([&] { return focusWidget(app) == QLatin1String("Platform::OutlineView"); }, 30000), qPrintable(app.lastState()));

    const QRect heading = pageElement(app, QStringLiteral("h1"), QStringLiteral("Head"));
    const QRect line = pageElement(app, QStringLiteral("p"), QStringLiteral("middle"));
    const QRect last = pageElement(app, QStringLiteral("p"), QStringLiteral("last"));
    const QRect page = pageElement(app, QStringLiteral("main"));
    QVERIFY2(!heading.isEmpty() && !line.isEmpty() && !last.isEmpty() && !page.isEmpty(), qPrintable(app.lastState()));
    const QMap<QString, QPoint> points{
        {QStringLiteral("above"), {heading.center().x(), heading.top() - 12}},
        {QStringLiteral("left"), {line.left() - 16, line.center().y()}},
        {QStringLiteral("right"), {line.right() + 16, line.center().y()}},
        {QStringLiteral("below"), {last.center().x(), last.bottom() + 24}},
        {QStringLiteral("foot"), {last.center().x(), page.bottom() - 8}},
    };
    const QPoint at = points.value(place);
    QVERIFY2(app.locate(QStringLiteral("editor")).contains(at), qPrintable(app.lastState()));

    // A click there, and keys typed at once: they go on at the place in the text nearest it.
    QVERIFY(app.clickAndPressKeysAtOnce(at, {QStringLiteral("z"), QStringLiteral("q")}));
    const bool saved = fileBecomes(path, expected);
    app.screenshot(QStringLiteral("keyboard-5-click-") + place);
    QVERIFY2(saved, readFile(path).constData());
    QVERIFY(editorHasKeyboard(app));
}

void KeyboardJourneys::escapeFromFindLeavesTheCaretWhereTheSearchLeftIt_data()
{
    // What is typed into the find field, and the note once Escape and "z" follow.
    QTest::addColumn<QStringList>("query");
    QTest::addColumn<QByteArray>("expected");
    // "n" matches first in the heading (the search wraps round from the caret at the
    // note's end), then "nq" nowhere: the caret is back where it was.
    QTest::newRow("a query that stops matching") << QStringList{QStringLiteral("n"), QStringLiteral("q")}
                                                 << QByteArray("# Clean\n\nClean desk.\n\nsecond linez\n");
    QTest::newRow("a query typed and deleted") << QStringList{QStringLiteral("n"), QStringLiteral("BackSpace")}
                                               << QByteArray("# Clean\n\nClean desk.\n\nsecond linez\n");
    // A match found is selected when find closes: what is typed replaces it.
    QTest::newRow("a query that matches") << QStringList{QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("s")}
                                          << QByteArray("# Clean\n\nClean zk.\n\nsecond line\n");
}

void KeyboardJourneys::escapeFromFindLeavesTheCaretWhereTheSearchLeftIt()
{
    QFETCH(QStringList, query);
    QFETCH(QByteArray, expected);
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = folder(QStringLiteral("Notes")) + QStringLiteral("/note.md");
    writeFile(path, "# Clean\n\nClean desk.\n\nsecond line\n");
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("second line")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));

    // Ctrl+F, the query, Escape and a letter, as a fast typist presses them.
    QVERIFY(app.pressKeys(QStringList{QStringLiteral("ctrl+f")} + query + QStringList{QStringLiteral("Escape"), QStringLiteral("z")}));
    const bool saved = fileBecomes(path, expected);
    app.screenshot(QStringLiteral("keyboard-6-find-escape"));
    QVERIFY2(saved, readFile(path).constData());
}

void KeyboardJourneys::versionWindowClosesWithEscapeAndTakesTheApplicationsKeys()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString notes = folder(QStringLiteral("Notes"));
    writeNotes(notes);
    const QString alpha = notes + QStringLiteral("/alpha.md");
    AppSession app;
    QVERIFY2(openForTyping(app, alpha, QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    const auto versionWindowShown = [](const QJsonObject &s) {
        return !otherWindow(s, QStringLiteral("VersionBrowserWindow")).isEmpty();
    };

    // Escape closes the version window, as Done does.
    QVERIFY2(openVersionWindow(app), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return !versionWindowShown(s); }), qPrintable(app.lastState()));

    // Ctrl+O in front of it: the open panel.
    QVERIFY2(openVersionWindow(app), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+o")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("dialogVisible")).toBool(); }),
             qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("keyboard-5-open-panel-from-versions"));
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return !s.value(QStringLiteral("dialogVisible")).toBool(); }),
             qPrintable(app.lastState()));

    // Ctrl+Shift+N in front of it: a new window.
    QVERIFY2(openVersionWindow(app), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+shift+n")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("windows")).toInt() == 2; }),
             qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("keyboard-5-new-window-from-versions"));

    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end");
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(readFile(alpha), alphaText);
}
