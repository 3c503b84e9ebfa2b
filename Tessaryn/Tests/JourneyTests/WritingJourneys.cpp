#include "WritingJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "PageProcessHold.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <optional>
#include <utility>

#include <csignal>

namespace {

// Launches the application on a long note and waits until the window shows its first screen
// (the rest of it still to come while the page is slowed or held).
void launchOnALongNote(AppSession &app, const QString &path)
{
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("revealed")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY2(!findPageElement(app, QStringLiteral("h2"), QStringLiteral("Section 0")).isEmpty(), qPrintable(app.lastState()));
}

// The strip above the note that tells what waits for the rest of it, as "title: detail";
// ": " when none shows.
QString arrivingNotice(AppSession &app)
{
    const QJsonArray panes = app.request({{QStringLiteral("cmd"), QStringLiteral("panes")}}).value(QStringLiteral("panes")).toArray();
    const QJsonObject content = panes.at(0).toObject().value(QStringLiteral("content")).toObject();
    return content.value(QStringLiteral("arrivingNotice")).toString() + QStringLiteral(": ")
        + content.value(QStringLiteral("arrivingNoticeDetail")).toString();
}

} // namespace

QString WritingJourneys::note(const QByteArray &text) const
{
    const QString path = filePath(QStringLiteral("note.md"));
    writeFile(path, text);
    return path;
}

void WritingJourneys::keysTypedAsTheWindowShowsReachTheNote_data()
{
    QTest::addColumn<bool>("pageHeldUp");
    QTest::newRow("page ready soon") << false;
    // A loaded machine may take long to start the editor's page: the keys typed meanwhile
    // wait for it, however long it takes.
    QTest::newRow("page held up") << true;
}

void WritingJourneys::keysTypedAsTheWindowShowsReachTheNote()
{
    QFETCH(bool, pageHeldUp);
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("# Launch\n\nStarted from the command line.\n");
    std::optional<PageProcessHold> pages;
    if (pageHeldUp)
        pages.emplace();
    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    // The user types as soon as the window is on the screen, without a click into it.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("revealed")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Typed at once.")));
    if (pages) {
        QVERIFY2(waitUntil([&] { return pages->held() > 0; }, 60000), "the editor's page never started");
        // The length of the hold-up is the fixture: longer than a busy machine may take.
        QTest::qWait(15000);
        pages->letGo();
    }
    const bool saved = fileBecomes(path, "# Launch\n\nStarted from the command line. Typed at once.\n");
    app.screenshot(QStringLiteral("writing-0-launch"));
    QVERIFY2(saved, readFile(path).constData());
}

void WritingJourneys::keysTypedWhileALongNoteLoadsReachItInOrder()
{
    SKIP_WITHOUT_REAL_INPUT();
    // Ten megabytes: the rest comes in for seconds after the first screen shows.
    const QByteArray text = longNote(10 << 20);
    const QString path = note(text);
    // The page runs a tenth of the time until the keys are typed, as on a machine busy with
    // other work, and is held still while they are typed: the rest of the note is still
    // coming in when they are typed, however long the journey takes to type them.
    PageProcessThrottle busy;
    AppSession app;
    // The user types as soon as the window shows the note, without a click into it.
    launchOnALongNote(app, path);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(noteStillLoading(app), "the whole note was in before the keys were typed: the journey shows nothing");
    busy.letGo();
    {
        QVERIFY(signalPageProcesses(SIGSTOP) > 0);
        const auto goOn = qScopeGuard([] { signalPageProcesses(SIGCONT); });
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+Home")}));
        QVERIFY(app.typeText(QStringLiteral("Typed at once, ")));
    }
    QByteArray expected = text;
    expected.insert(int(qstrlen("## ")), "Typed at once, ");
    const bool saved = fileBecomes(path, expected);
    app.screenshot(QStringLiteral("writing-0-long-note"));
    QVERIFY2(saved, readFile(path).left(200).constData());
}

// Keys typed while the rest of a long note is still arriving, however long that takes (its
// page held still meanwhile): the tab says what they type and that they wait for the note,
// and once it is in they reach it, and the tab no longer says so.
void WritingJourneys::keysWaitingForTheRestOfALongNoteAreTold()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QByteArray text = longNote(10 << 20);
    const QString path = note(text);
    PageProcessThrottle busy;
    AppSession app;
    launchOnALongNote(app, path);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(noteStillLoading(app), "the whole note was in before the keys were typed: the journey shows nothing");
    busy.letGo();
    const QString typed = QStringLiteral("Typed at once, ");
    {
        QVERIFY(signalPageProcesses(SIGSTOP) > 0);
        const auto goOn = qScopeGuard([] { signalPageProcesses(SIGCONT); });
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+Home")}));
        QVERIFY(app.typeText(typed));
        const QString waiting = QStringLiteral("The rest of the note is still arriving: Typed and waiting for it: “%1”.").arg(typed);
        const bool told = waitUntil([&] { return arrivingNotice(app) == waiting; }, 60000);
        app.screenshot(QStringLiteral("writing-0-keys-told-waiting"));
        QVERIFY2(told, qPrintable(arrivingNotice(app)));
    }
    QByteArray expected = text;
    expected.insert(int(qstrlen("## ")), typed.toUtf8());
    QVERIFY2(fileBecomes(path, expected), readFile(path).left(200).constData());
    QVERIFY2(waitUntil([&] { return arrivingNotice(app) == QStringLiteral(": "); }, withinTheRowsLimitMs()), qPrintable(arrivingNotice(app)));
    quit(app);
    QVERIFY(readFile(path) == expected);
}

void WritingJourneys::commandsOverTheWholeNoteWaitForAllOfIt_data()
{
    QTest::addColumn<QString>("command"); // keys in xdotool's names, or "menu:" and a command's id
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("replacedBy"); // the note once the typing replaced it; empty: it goes at the end
    QTest::newRow("Ctrl+End") << QStringLiteral("ctrl+End") << QStringLiteral(" Typed at the end.") << QByteArray();
    // From the caret at the start of the first heading's text: the heading takes the words.
    // The blank line that ended the note stays.
    QTest::newRow("Shift+Ctrl+End") << QStringLiteral("ctrl+shift+End") << QStringLiteral("All new.") << QByteArray("## All new.\n\n");
    QTest::newRow("Ctrl+A") << QStringLiteral("ctrl+a") << QStringLiteral("All new.") << QByteArray("All new.\n\n");
    QTest::newRow("Edit, Select All") << QStringLiteral("menu:edit.selectAll") << QStringLiteral("All new.") << QByteArray("All new.\n\n");
}

// A command over the whole note, typed or chosen while the rest of a long note is still
// arriving, means the whole note: it waits until all of the note is in, and the words typed
// after it wait behind it, in order. Ctrl+End puts them at the note's very end; a selection
// of it all (from the caret at its start) has them replace it all. The file, byte for byte,
// after Quit.
void WritingJourneys::commandsOverTheWholeNoteWaitForAllOfIt()
{
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QByteArray, replacedBy);
    SKIP_WITHOUT_REAL_INPUT();
    // Four megabytes: the rest comes in for seconds after the first screen shows.
    const QByteArray text = longNote(4 << 20);
    const QString path = note(text);
    // The page runs a tenth of the time until the command is given, as on a machine busy
    // with other work, and is held still while the command and the words are given: the rest
    // of the note is still coming in then, however long the journey takes to give them.
    PageProcessThrottle busy;
    AppSession app;
    launchOnALongNote(app, path);
    if (QTest::currentTestFailed())
        return;
    // The menu's command goes to the note that has the keyboard.
    QVERIFY2(waitUntil([&] { return editorHasKeyboard(app); }, 120000), qPrintable(app.lastState()));
    QVERIFY2(noteStillLoading(app), "the whole note was in before the command: the journey shows nothing");
    busy.letGo();
    {
        QVERIFY(signalPageProcesses(SIGSTOP) > 0);
        const auto goOn = qScopeGuard([] { signalPageProcesses(SIGCONT); });
        if (command.startsWith(QLatin1String("menu:")))
            QVERIFY2(chooseMenuCommand(app, command.mid(5)), qPrintable(app.lastState()));
        else
            QVERIFY(app.pressKeys({command}));
        QVERIFY(app.typeText(typed));
    }
    // The note ends in a list item and a blank line.
    const QByteArray expected = replacedBy.isEmpty() ? text.chopped(2) + typed.toUtf8() + "\n\n" : replacedBy;
    const bool saved = waitUntil([&] { return readFile(path) == expected; }, withinTheRowsLimitMs());
    app.screenshot(QStringLiteral("writing-0-whole-note-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    const QByteArray written = readFile(path);
    QVERIFY2(saved, (QByteArray::number(written.size()) + " bytes: " + (written.left(80) + " … " + written.right(80)).toPercentEncoding(" *`,.#-")).constData());
    quit(app);
    QVERIFY(readFile(path) == expected);
}

// A menu command chosen right after Ctrl+A while a long note is still arriving comes after
// the Ctrl+A, as the user gave them: Ctrl+A waits for all of the note, the command waits
// behind it, and Bullet List makes every paragraph of the note a list item. The file after
// Quit.
void WritingJourneys::aMenuCommandAfterCtrlAComesAfterIt()
{
    SKIP_WITHOUT_REAL_INPUT();
    // 2,500 paragraphs, four megabytes: the rest comes in for seconds after the first screen.
    QList<QByteArray> paragraphs;
    QByteArray text;
    for (int i = 0; i < 2500; ++i) {
        QByteArray paragraph = "Paragraph " + QByteArray::number(i) + " of a long note";
        while (paragraph.size() < 1600)
            paragraph += ", with words enough to wrap as prose does";
        paragraphs << paragraph + ".";
        text += paragraphs.last() + "\n\n";
    }
    const QString path = note(text);
    PageProcessThrottle busy;
    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    QVERIFY2(!findPageElement(app, QStringLiteral("p"), QStringLiteral("Paragraph 0 of")).isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Paragraph 0 of")), qPrintable(app.lastState()));
    QVERIFY2(noteStillLoading(app), "the whole note was in before the command: the journey shows nothing");
    busy.letGo();
    {
        // Held still while the keys and the command are given: the rest of the note is still
        // coming in then, however long the journey takes to give them.
        QVERIFY(signalPageProcesses(SIGSTOP) > 0);
        const auto goOn = qScopeGuard([] { signalPageProcesses(SIGCONT); });
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+a")}));
        QVERIFY2(chooseMenuCommand(app, QStringLiteral("format.bulletList")), qPrintable(app.lastState()));
    }
    // Every paragraph an item of a list, in order, whether the list is written tight or loose.
    const auto listed = [&] {
        const QList<QByteArray> lines = readFile(path).split('\n');
        QList<QByteArray> items;
        for (const QByteArray &line : lines) {
            if (line.isEmpty())
                continue;
            if (!line.startsWith("- ") && !line.startsWith("* "))
                return false;
            items << line.mid(2);
        }
        return items == paragraphs;
    };
    const bool saved = waitUntil(listed, withinTheRowsLimitMs());
    app.screenshot(QStringLiteral("writing-0-menu-command-after-ctrl-a"));
    QVERIFY2(saved, readFile(path).left(400).constData());
    quit(app);
    QVERIFY(listed());
}

void WritingJourneys::typedEmojiReachesTheFileWhole()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("# Emoji\n\nAt work\n");
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("At work")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    // Woman technologist with a skin tone: four code points, three beyond U+FFFF.
    const QString emoji = QStringLiteral(" \U0001F469\U0001F3FE\u200D\U0001F4BB");
    QVERIFY(app.typeText(emoji));
    const QByteArray expected = "# Emoji\n\nAt work" + emoji.toUtf8() + "\n";
    const bool saved = fileBecomes(path, expected);
    app.screenshot(QStringLiteral("writing-1-emoji"));
    QVERIFY2(saved, readFile(path).toHex(' ').constData());
}

void WritingJourneys::newTaskAfterATickedOneStartsOpen()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("- [x] done\n- [ ] open\n");
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("done")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("Return")}));
    QVERIFY(app.typeText(QStringLiteral("new")));
    const bool saved = fileBecomes(path, "- [x] done\n- [ ] new\n- [ ] open\n");
    app.screenshot(QStringLiteral("writing-2-task"));
    QVERIFY2(saved, readFile(path).constData());
}

void WritingJourneys::tabAndShiftTabKeepTheListTightAndItsBullet()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QByteArray text = "Steps:\n\n- one\n- two\n- three\n";
    const QString path = note(text);
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("two")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("Tab")}));
    QVERIFY2(fileBecomes(path, "Steps:\n\n- one\n  - two\n- three\n"), readFile(path).constData());
    QVERIFY(app.pressKeys({QStringLiteral("shift+Tab")}));
    const bool saved = fileBecomes(path, text);
    app.screenshot(QStringLiteral("writing-3-list"));
    QVERIFY2(saved, readFile(path).constData());
}

void WritingJourneys::formulasAreWrittenAndChangedWithTheKeyboard()
{
    SKIP_WITHOUT_REAL_INPUT();
    QByteArray expected = "# Math\n\nKeep $a+b$ as it is.\n";
    const QString path = note(expected);
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("as it is")), qPrintable(app.lastState()));

    // A closing dollar after TeX makes a formula; prices stay text (escaped, so that
    // they read back as text).
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End"), QStringLiteral("Return")}));
    QVERIFY(app.typeText(QStringLiteral("Area $x^2$ costs $5 and $6.")));
    expected += "\nArea $x^2$ costs \\$5 and \\$6.\n";
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());
    QVERIFY2(!pageElement(app, QStringLiteral(".math-inline .katex"), QStringLiteral("x")).isEmpty(), "the formula is not typeset");

    // Math Block: typing goes into its source; Escape leaves it for a paragraph after it.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+alt+m")}));
    QVERIFY(app.typeText(QStringLiteral("E=mc^2")));
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY(app.typeText(QStringLiteral("After.")));
    expected += "\n$$\nE=mc^2\n$$\n\nAfter.\n";
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());
    app.screenshot(QStringLiteral("writing-4-math-block"));

    // A click on a formula opens its source; Return closes it. Only that formula changes.
    QVERIFY(app.click(pageElement(app, QStringLiteral(".math-inline"), QStringLiteral("a+b")).center()));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral("+c")));
    QVERIFY(app.pressKeys({QStringLiteral("Return")}));
    QVERIFY(app.typeText(QStringLiteral(" Z")));
    expected.replace("Keep $a+b$ as", "Keep $a+b+c$ Z as");
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());

    // A formula left empty goes: nothing of it reaches the file.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+alt+m"), QStringLiteral("Escape")}));
    QVERIFY(app.typeText(QStringLiteral("End.")));
    expected += "\nEnd.\n";
    const bool saved = fileBecomes(path, expected);
    app.screenshot(QStringLiteral("writing-4-math"));
    QVERIFY2(saved, readFile(path).constData());
}

void WritingJourneys::loadedPricesStayText()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("# Prices\n\nCosts $5 and $6.\n\nArea $x^2$ here.\n");
    AppSession app;
    // Read as typing reads it: the prices are text, the formula is one.
    QVERIFY2(openForTyping(app, path, QStringLiteral("Costs $5 and $6.")), qPrintable(app.lastState()));
    QVERIFY2(!pageElement(app, QStringLiteral(".math-inline .katex"), QStringLiteral("x")).isEmpty(), "the formula is not typeset");
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral(" Ok")));
    const bool saved = fileBecomes(path, "# Prices\n\nCosts $5 and $6. Ok\n\nArea $x^2$ here.\n");
    app.screenshot(QStringLiteral("writing-5-prices"));
    QVERIFY2(saved, readFile(path).constData());
}

void WritingJourneys::codeTurnedOnAtTheCaretCodesAllThatIsTyped()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("# Code\n\nRun\n");
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("Run")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("space"), QStringLiteral("ctrl+k")}));
    QVERIFY(app.typeText(QStringLiteral("car")));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+k")}));
    QVERIFY(app.typeText(QStringLiteral(" now")));
    const bool saved = fileBecomes(path, "# Code\n\nRun `car` now\n");
    app.screenshot(QStringLiteral("writing-6-code"));
    QVERIFY2(saved, readFile(path).constData());
}

void WritingJourneys::aLineMadeAfterTheLastBlockIsNoEdit_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("click below it") << true;
    QTest::newRow("Down from it") << false;
}

void WritingJourneys::aLineMadeAfterTheLastBlockIsNoEdit()
{
    SKIP_WITHOUT_REAL_INPUT();
    QFETCH(bool, byClick);
    const QByteArray text = "# End\n\n```\ncode\n```\n";
    const QString path = note(text);
    const QDateTime written(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    AppSession app;
    QVERIFY2(app.launch({path}) && app.waitForEditorText(QStringLiteral("code"))
                 && clickIntoEditor(app, QStringLiteral("pre"), QStringLiteral("code")),
             qPrintable(app.lastState()));
    if (byClick) {
        const QRect code = pageElement(app, QStringLiteral("pre"), QStringLiteral("code"));
        const QRect editor = app.locate(QStringLiteral("editor"));
        QVERIFY(app.click(QPoint(code.center().x(), std::min(code.bottom() + 60, editor.bottom() - 10))));
    } else {
        QVERIFY(app.pressKeys({QStringLiteral("Down")}));
    }
    // The page reports an edit before the selection that came with it: once the window
    // knows the caret is on the new line, an edit made with it would have reached it.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("editorBlockType")).toString() == QLatin1String("paragraph"); }),
             qPrintable(app.lastState()));
    QVERIFY2(!app.state().value(QStringLiteral("unsavedChanges")).toBool(), "the new line counts as an edit");
    QCOMPARE(QFileInfo(path).lastModified(), written);
    QCOMPARE(readFile(path), text);
    QVERIFY(storedVersions(app).isEmpty());

    // Typed on, the line is part of the text.
    QVERIFY(app.typeText(QStringLiteral("After")));
    const bool saved = fileBecomes(path, text + "\nAfter\n");
    app.screenshot(QStringLiteral("writing-7-after-last-block"));
    QVERIFY2(saved, readFile(path).constData());
}

void WritingJourneys::codeIsNeverSpellChecked()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("# Spelling\n\nCall `qwzxFoo` or wrte.\n\n```\nlet zzyqx = xqwv();\n```\n");
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("wrte")), qPrintable(app.lastState()));
    // A misspelt word typed into the code block, as into the text: only the text's is marked.
    QVERIFY(app.click(pageElement(app, QStringLiteral("pre"), QStringLiteral("zzyqx")).center()));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral(" // becuase")));
    QVERIFY(app.click(pageElement(app, QStringLiteral("p"), QStringLiteral("wrte")).center()));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral(" becuase ")));
    QVERIFY2(fileBecomes(path, "# Spelling\n\nCall `qwzxFoo` or wrte. becuase \n\n```\nlet zzyqx = xqwv(); // becuase\n```\n"),
             readFile(path).constData());
    for (const auto &[selector, text] : {std::pair{QStringLiteral("p code"), QStringLiteral("qwzxFoo")},
                                         std::pair{QStringLiteral("pre code"), QStringLiteral("zzyqx")}}) {
        const QJsonObject code = findPageElement(app, selector, text);
        QVERIFY2(!code.isEmpty() && !code.value(QStringLiteral("spellcheck")).toBool(), qPrintable(selector));
    }
    QVERIFY(findPageElement(app, QStringLiteral("p"), QStringLiteral("wrte")).value(QStringLiteral("spellcheck")).toBool());
    app.screenshot(QStringLiteral("writing-8-spelling"));
}
