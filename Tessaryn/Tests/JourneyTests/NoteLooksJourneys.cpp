#include "NoteLooksJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QJsonObject>
#include <QTest>

namespace {

// A note long enough to fill the view many times over, with lines of differing lengths.
QByteArray longNote(const QByteArray &lineFifty = {})
{
    QByteArray text = "# Long\n";
    for (int line = 1; line <= 60; ++line)
        text += line == 50 && !lineFifty.isEmpty()
                    ? "\n" + lineFifty + "\n"
                    : "\nLine " + QByteArray::number(line) + QByteArray(" of a long note").repeated(1 + line % 4) + ".\n";
    return text;
}

// Launches the application on the note, in the theme, with its text having the keyboard.
bool openInTheme(AppSession &app, const QString &note, const QString &theme, const QString &shownText)
{
    app.setUserDefault(QStringLiteral("activeThemeID"), theme);
    return app.launch({note}) && app.waitForEditorText(shownText) && waitUntil([&] { return editorHasKeyboard(app); }, 30000);
}

// The word, character and line counts the status bar under the focused note shows.
QString shownCounts(const QJsonObject &state)
{
    QStringList counts;
    for (const QJsonValue item : state.value(QStringLiteral("statusBar")).toArray()) {
        const QString text = item.toString();
        if (text.endsWith(QLatin1String(" words")) || text.endsWith(QLatin1String(" characters")) || text.endsWith(QLatin1String(" lines")))
            counts << text;
    }
    return counts.join(QStringLiteral(", "));
}

} // namespace

void NoteLooksJourneys::aBlockWrittenAtTheBottomStaysInSight_data()
{
    // The Insert menu's shortcut for the block.
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("theme");
    QTest::newRow("table") << QStringLiteral("ctrl+alt+g") << QStringLiteral("Name") << QStringLiteral("table")
                           << QStringLiteral("light");
    QTest::newRow("code block") << QStringLiteral("ctrl+alt+c") << QStringLiteral("let x = 1;")
                                << QStringLiteral("pre") << QStringLiteral("dark");
    QTest::newRow("math block") << QStringLiteral("ctrl+alt+m") << QStringLiteral("x^2+y^2=z^2")
                                << QStringLiteral(".math-block") << QStringLiteral("light");
    // In sight whole as soon as it is inserted: its formula is typeset a moment after its
    // source opens, and grows the block below the window's edge.
    QTest::newRow("math block, before a key") << QStringLiteral("ctrl+alt+m") << QString()
                                              << QStringLiteral(".math-block") << QStringLiteral("dark");
}

// A block inserted at the bottom of the view and written into is in sight whole, with the
// line being written: the rows of a table below its first, the frame of a code block, a
// formula typeset below its source.
void NoteLooksJourneys::aBlockWrittenAtTheBottomStaysInSight()
{
    QFETCH(QString, insert);
    QFETCH(QString, typed);
    QFETCH(QString, block);
    QFETCH(QString, theme);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    AppSession app;
    const QString note = notesFolder() + QStringLiteral("/long.md");
    writeFile(note, longNote());
    QVERIFY2(openInTheme(app, note, theme, QStringLiteral("Line 60 of a long note")), qPrintable(app.lastState()));
    // The last line at the bottom of the view, then the block after it, by the Insert menu's
    // shortcut typed right after: the block goes where Ctrl+End put the caret.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End"), insert}));
    if (!typed.isEmpty())
        QVERIFY(app.typeText(typed));
    // A formula is measured once it is typeset below its source, as it then shows.
    if (block == QLatin1String(".math-block"))
        QVERIFY2(!pageElement(app, QStringLiteral(".math-block .katex-mathml")).isEmpty(), "the formula was never typeset");
    QRect editor;
    QRect shown;
    const bool inSight = waitUntil([&] {
        editor = app.locate(QStringLiteral("editor"));
        shown = pageElement(app, block, typed);
        return !shown.isEmpty() && editor.contains(shown);
    }, 15000);
    app.screenshot(QStringLiteral("looks-6-bottom-%1-%2").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')), theme));
    QVERIFY2(inSight, qPrintable(QStringLiteral("%1 at %2..%3, the text at %4..%5").arg(block).arg(shown.top()).arg(shown.bottom())
                                     .arg(editor.top()).arg(editor.bottom())));
    quit(app);
}

void NoteLooksJourneys::aBlockTallerThanTheViewStaysStillWhileWrittenIn_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("theme");
    QByteArray code = "```\n";
    QByteArray table = "| Row | Text |\n| --- | --- |\n";
    for (int line = 1; line <= 150; ++line) {
        const QByteArray n = QByteArray::number(line).rightJustified(3, '0');
        code += "line " + n + " of the code\n";
        table += "| r" + n + " | cell " + n + " |\n";
    }
    QTest::newRow("code block") << code + "```\n" << QStringLiteral("pre") << QStringLiteral("light");
    QTest::newRow("table") << table << QStringLiteral("table") << QStringLiteral("dark");
}

// A line clicked in the middle of the view, inside a code block or table taller than the
// view, and written in stays where it is, and so does the block: the line was scrolled to
// the top of the view at every key.
void NoteLooksJourneys::aBlockTallerThanTheViewStaysStillWhileWrittenIn()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, selector);
    QFETCH(QString, theme);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    AppSession app;
    const QString note = notesFolder() + QStringLiteral("/tall.md");
    const QByteArray text = "# Tall\n\nIntro.\n\n" + block + "\nAfter.\n";
    writeFile(note, text);
    QVERIFY2(openInTheme(app, note, theme, QStringLiteral("Intro.")), qPrintable(app.lastState()));
    const QRect editor = app.locate(QStringLiteral("editor"));
    const QRect before = pageElement(app, selector);
    QVERIFY2(before.top() < editor.center().y() && before.bottom() > editor.bottom(), qPrintable(app.lastState()));
    QVERIFY(app.click(QPoint(before.left() + 30, editor.center().y())));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral("xy")));
    // One line of the block, wherever the click put the caret, ends in what was typed.
    const bool written = waitUntil([&] {
        const QByteArray now = readFile(note);
        const qsizetype at = now.indexOf("xy");
        return at > 0 && QByteArray(now).remove(at, 2) == text;
    }, 60000);
    QVERIFY2(written, readFile(note).constData());
    const QRect after = pageElement(app, selector);
    app.screenshot(QStringLiteral("looks-6-tall-%1-%2").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')), theme));
    QVERIFY2(after.top() == before.top(),
             qPrintable(QStringLiteral("the %1 moved from %2 to %3 at keys typed in sight").arg(selector).arg(before.top()).arg(after.top())));
    quit(app);
}

void NoteLooksJourneys::aFoundMatchIsShownInTheMiddle_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

// A match found below the view is scrolled into the middle of the part of the note in
// sight below the find bar, not to its edge.
void NoteLooksJourneys::aFoundMatchIsShownInTheMiddle()
{
    QFETCH(QString, theme);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    AppSession app;
    const QString note = notesFolder() + QStringLiteral("/long.md");
    writeFile(note, longNote("The zebra crossing is here."));
    QVERIFY2(openInTheme(app, note, theme, QStringLiteral("zebra crossing")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+f")}));
    QRect bar;
    QVERIFY2(waitUntil([&] { return !(bar = app.locate(QStringLiteral("findBar"))).isEmpty(); }, 30000), qPrintable(app.lastState()));
    QVERIFY(app.typeText(QStringLiteral("zebra")));
    QRect editor;
    QRect match;
    int middle = 0;
    const bool centred = waitUntil([&] {
        editor = app.locate(QStringLiteral("editor"));
        match = pageElement(app, QStringLiteral(".find-current"));
        middle = (bar.bottom() + editor.bottom()) / 2;
        return !match.isEmpty() && qAbs(match.center().y() - middle) <= match.height();
    }, 15000);
    app.screenshot(QStringLiteral("looks-7-find-middle-") + theme);
    QVERIFY2(centred, qPrintable(QStringLiteral("match at %1, the middle at %2").arg(match.center().y()).arg(middle)));
    quit(app);
}

void NoteLooksJourneys::aLongNoteStaysWhereItShowsWhileTheRestComesIn()
{
    // Ten megabytes: the rest comes in for seconds after the first screen shows.
    const QString path = filePath(QStringLiteral("long.md"));
    writeFile(path, longNote(10 << 20));
    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("revealed")).toBool(); }),
             qPrintable(app.lastState()));
    // Where the first screen's headings are on the screen, from the moment they show.
    const QStringList headings{QStringLiteral("Section 0"), QStringLiteral("Section 2"), QStringLiteral("Section 4")};
    const auto places = [&] {
        QList<QRect> rects;
        for (const QString &heading : headings)
            rects << pageElement(app, QStringLiteral("h2"), heading);
        return rects;
    };
    QList<QRect> first;
    QVERIFY2(waitUntil([&] {
        first = places();
        return !first.contains(QRect());
    }, 60000), "the first screen never showed the first sections");
    QVERIFY2(noteStillLoading(app), "the whole note was in before its first screen was measured: the journey shows nothing");
    // They stay there while the rest comes in, and once it is in: on a busy machine the rest
    // takes minutes, the page answering where the headings are between its pieces.
    QList<QRect> now = first;
    const bool whole = waitUntil([&] {
        const bool loading = noteStillLoading(app);
        now = places();
        return !loading || now != first;
    }, 300000);
    QCOMPARE(now, first);
    QVERIFY2(whole, "the rest of the note never came in");
    app.screenshot(QStringLiteral("looks-6-long-note"));
    quit(app);
}

void NoteLooksJourneys::theCountsFollowTheTextAtOnce_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("counts");
    QTest::newRow("a note given with others, when shown") << QStringLiteral("shown") << QStringLiteral("4 words, 22 characters, 3 lines");
    QTest::newRow("a paste") << QStringLiteral("paste") << QStringLiteral("13 words, 82 characters, 7 lines");
    QTest::newRow("a new draft") << QStringLiteral("draft") << QStringLiteral("3 words, 14 characters, 1 lines");
}

// The word, character and line counts under a note follow what it shows as soon as it
// shows it, with no key pressed after: a note given with others when its tab is first shown,
// the text after a paste, a new draft written into at once (it showed "0 words" beside
// "Draft line one" until the next key).
void NoteLooksJourneys::theCountsFollowTheTextAtOnce()
{
    QFETCH(QString, change);
    QFETCH(QString, counts);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString gamma = notesFolder() + QStringLiteral("/gamma.md");
    writeFile(gamma, "# Gamma\n\nThree more words.\n");
    AppSession app;
    QVERIFY2(openForTyping(app, alpha, QStringLiteral("Second paragraph")), qPrintable(app.lastState()));
    QString shown;
    QVERIFY2(waitUntil([&] { return (shown = shownCounts(app.state())) == QLatin1String("9 words, 56 characters, 5 lines"); }, 30000),
             qPrintable(shown));
    if (change == QLatin1String("shown")) {
        // Given with another note, it is built when its tab is first shown.
        QCOMPARE(app.launchAgain({gamma, alpha}), 0);
        QRect tab;
        QVERIFY2(waitUntil([&] { return !(tab = app.locate(QStringLiteral("tab"), QStringLiteral("gamma.md"))).isEmpty(); }, 30000),
                 qPrintable(app.lastState()));
        QVERIFY(app.click(tab.center()));
        QVERIFY2(app.waitForEditorText(QStringLiteral("Three more words.")), qPrintable(app.lastState()));
    } else if (change == QLatin1String("paste")) {
        QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("shift+Home"), QStringLiteral("ctrl+c"), QStringLiteral("ctrl+End"),
                               QStringLiteral("Return"), QStringLiteral("ctrl+v")}));
        QVERIFY2(fileBecomes(alpha, alphaText + "\nSecond paragraph of alpha.\n"), readFile(alpha).constData());
    } else {
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+n")}));
        QVERIFY(app.typeText(QStringLiteral("Draft line one")));
        QVERIFY2(app.waitForEditorText(QStringLiteral("Draft line one")), qPrintable(app.lastState()));
    }
    const bool follows = waitUntil([&] { return (shown = shownCounts(app.state())) == counts; }, 15000);
    app.screenshot(QStringLiteral("looks-9-counts-") + change);
    QVERIFY2(follows, qPrintable(QStringLiteral("the status bar shows “%1”, the text has %2").arg(shown, counts)));
    if (change == QLatin1String("draft"))
        quitWithoutSaving(app, QStringLiteral("Draft line one"));
    else
        quit(app);
}

// Typed near the bottom of the view, the list of notes to link to stays over the note: it
// opens above the line where it would cover the status bar below the note (it did, in a
// band of lines as high as the bar).
void NoteLooksJourneys::theLinkListCoversNothingBelowTheNote()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    // Items closer together than the status bar is high: one of them lies in that band.
    QByteArray items = "# Items\n\n";
    for (int item = 1; item <= 60; ++item)
        items += "- Item " + QByteArray::number(item) + "\n";
    const QString note = notesFolder() + QStringLiteral("/items.md");
    writeFile(note, items);
    AppSession app;
    QVERIFY2(openInTheme(app, note, QStringLiteral("light"), QStringLiteral("Item 60")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    const auto rectOf = [&](const QString &key) { return rectangle(app.state().value(key)); };
    const auto openList = [&] {
        QVERIFY(app.typeText(QStringLiteral("[[")));
        QVERIFY2(waitUntil([&] { return !rectOf(QStringLiteral("linkCompletionRect")).isEmpty(); }, 30000), qPrintable(app.lastState()));
    };
    const auto closeList = [&] {
        QVERIFY(app.pressKeys({QStringLiteral("Escape"), QStringLiteral("BackSpace"), QStringLiteral("BackSpace")}));
        QVERIFY2(waitUntil([&] { return rectOf(QStringLiteral("linkCompletionRect")).isEmpty(); }, 30000), qPrintable(app.lastState()));
    };
    // How high the list is, and the lines where below them it would reach the bar.
    openList();
    const int listHeight = rectOf(QStringLiteral("linkCompletionRect")).height();
    closeList();
    const QRect bar = rectOf(QStringLiteral("statusBarRect"));
    const QRect editor = app.locate(QStringLiteral("editor"));
    QVERIFY2(!bar.isEmpty() && !editor.isEmpty(), qPrintable(app.lastState()));
    QRect line;
    for (int item = 60; item > 1 && line.isEmpty(); --item) {
        const QRect shown = pageElement(app, QStringLiteral("li"), QStringLiteral("Item %1").arg(item));
        const int below = shown.bottom() + 4 + listHeight;
        if (below > bar.top() && below <= bar.bottom())
            line = shown;
    }
    QVERIFY2(!line.isEmpty(), "no line lies where the list would reach the status bar");
    QVERIFY(app.click(QPoint(line.right() - 4, line.center().y())));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    openList();
    const QRect list = rectOf(QStringLiteral("linkCompletionRect"));
    app.screenshot(QStringLiteral("looks-10-link-list"));
    QVERIFY2(!list.intersects(bar) && editor.contains(list),
             qPrintable(QStringLiteral("the list at %1..%2, the note at %3..%4, the bar at %5..%6")
                            .arg(list.top()).arg(list.bottom()).arg(editor.top()).arg(editor.bottom()).arg(bar.top()).arg(bar.bottom())));
    closeList();
    quit(app);
}

void NoteLooksJourneys::aLinkPopoverGoesWithItsNote_data()
{
    QTest::addColumn<QString>("shown");
    // The note's tab shows the PDF in its place: Forward after Back to the note.
    QTest::newRow("Forward in the note's tab") << QStringLiteral("forward");
    QTest::newRow("another tab, by its key") << QStringLiteral("key");
    QTest::newRow("another tab, by a click") << QStringLiteral("click");
}

// A link's popover belongs to its note: once another file shows in the note's place, in
// its own tab or in the note's tab, the popover is gone (it stayed over a PDF shown by
// Forward in the note's tab).
void NoteLooksJourneys::aLinkPopoverGoesWithItsNote()
{
    QFETCH(QString, shown);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Clicking a link needs xdotool and an X display.");
    const QString pdf = notesFolder() + QStringLiteral("/manual.pdf");
    writePdf(pdf);
    const QString note = notesFolder() + QStringLiteral("/links.md");
    writeFile(note, "# Links\n\nSee [the manual](manual.pdf) here.\n");
    AppSession app;
    app.setUserDefault(QStringLiteral("openLinksInNewTab"), shown != QLatin1String("forward"));
    QVERIFY2(app.launch({note}), "the application did not open its automation socket");
    QVERIFY2(app.waitForEditorText(QStringLiteral("here.")), qPrintable(app.lastState()));
    const auto popover = [&] { return rectangle(app.state().value(QStringLiteral("linkPopoverRect"))); };
    const auto showPopover = [&] {
        QVERIFY(clickIntoEditor(app, QStringLiteral("a"), QStringLiteral("the manual")));
        QVERIFY2(waitUntil([&] { return !popover().isEmpty(); }, 30000), qPrintable(app.lastState()));
    };
    // The link's popover opens the PDF: in the note's tab, or in a tab of its own.
    showPopover();
    QVERIFY(app.click(app.locate(QStringLiteral("button"), QStringLiteral("Open in new tab")).center()));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == pdf; }),
             qPrintable(app.lastState()));
    if (shown == QLatin1String("forward")) {
        // Back to the note brings its caret back into the link, and the popover with it.
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+bracketleft")}));
        QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == note; }),
                 qPrintable(app.lastState()));
        QVERIFY2(waitUntil([&] { return !popover().isEmpty(); }, 30000), qPrintable(app.lastState()));
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+bracketright")}));
    } else {
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+1")}));
        QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == note; }),
                 qPrintable(app.lastState()));
        showPopover();
        if (shown == QLatin1String("key"))
            QVERIFY(app.pressKeys({QStringLiteral("ctrl+2")}));
        else
            QVERIFY(app.click(app.locate(QStringLiteral("tab"), QStringLiteral("manual.pdf")).center()));
    }
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == pdf; }),
             qPrintable(app.lastState()));
    QRect left;
    const bool gone = waitUntil([&] { return (left = popover()).isEmpty(); }, 10000);
    app.screenshot(QStringLiteral("looks-11-popover-") + shown);
    QVERIFY2(gone, qPrintable(QStringLiteral("the popover is still at %1,%2 over the PDF").arg(left.x()).arg(left.y())));
    quit(app);
}
