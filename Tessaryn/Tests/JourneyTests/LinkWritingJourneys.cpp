#include "LinkWritingJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QTest>

#define SKIP_WITHOUT_REAL_INPUT()                                                                                  \
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(),                                                          \
                         "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.")

QString LinkWritingJourneys::notePath() const
{
    return notesFolder() + QStringLiteral("/note.md");
}

void LinkWritingJourneys::openNoteInAWorkspace(AppSession &app, const QByteArray &text, const QString &shown)
{
    const QString folder = notesFolder();
    writeFile(notePath(), text);
    writeFile(folder + QStringLiteral("/other.md"), "# Other\n");
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, folder, {QStringLiteral("note.md"), QStringLiteral("other.md")});
    if (QTest::currentTestFailed())
        return;
    openFromTree(app, QStringLiteral("note.md"), notePath(), shown);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), shown), qPrintable(app.lastState()));
}

void LinkWritingJourneys::aLinkCompletedInASentenceKeepsTheWordsAfterIt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("written");
    const QString open = QStringLiteral("bracketleft");
    QTest::newRow("after a word") << QByteArray("# Links\n\nSee the notes for details.\n") << 3
                                  << QStringList{QStringLiteral("space"), open, open, QStringLiteral("o"), QStringLiteral("t")}
                                  << QByteArray("# Links\n\nSee [[other]] the notes for details.\n");
    QTest::newRow("right before a word") << QByteArray("# Links\n\nRun done here.\n") << 4
                                         << QStringList{open, open, QStringLiteral("o"), QStringLiteral("t")}
                                         << QByteArray("# Links\n\nRun [[other]]done here.\n");
}

// "[[ot" typed in the middle of a sentence and Return on "other.md" link the note and keep
// the rest of the sentence: the completion took everything from the brackets to the
// paragraph's end ("See [[other]]").
void LinkWritingJourneys::aLinkCompletedInASentenceKeepsTheWordsAfterIt()
{
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(QStringList, keys);
    QFETCH(QByteArray, written);
    SKIP_WITHOUT_REAL_INPUT();
    AppSession app;
    openNoteInAWorkspace(app, text, QString::fromUtf8(text.mid(text.indexOf("\n\n") + 2).trimmed()));
    if (QTest::currentTestFailed())
        return;
    QStringList toCaret{QStringLiteral("Home")};
    for (int i = 0; i < caret; ++i)
        toCaret << QStringLiteral("Right");
    QVERIFY(app.pressKeys(toCaret));
    QVERIFY(app.pressKeysAtOnce(keys << QStringLiteral("Return")));
    QVERIFY2(!pageElement(app, QStringLiteral("[data-type=\"wiki_link\"]"), QStringLiteral("other")).isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("link-writing-1-completed-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    quit(app);
    QCOMPARE(readFile(notePath()), written);
}

// Insert ▸ Wikilink, a name and Quit typed at once write the wiki link: the brackets were
// written escaped until the caret left them, and the next launch showed text.
void LinkWritingJourneys::insertWikilinkQuitAtOnceWritesTheLink()
{
    SKIP_WITHOUT_REAL_INPUT();
    AppSession app;
    openNoteInAWorkspace(app, "# Links\n\nSee\n", QStringLiteral("See"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.pressKeysAtOnce({QStringLiteral("space"), QStringLiteral("ctrl+alt+shift+k"), QStringLiteral("B"), QStringLiteral("r"),
                                 QStringLiteral("a"), QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end at Quit");
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(readFile(notePath()), QByteArray("# Links\n\nSee [[Brand]]\n"));

    QVERIFY2(app.launch({notePath()}), "the application did not open its automation socket");
    const bool linked = !pageElement(app, QStringLiteral("[data-type=\"wiki_link\"]"), QStringLiteral("Brand")).isEmpty();
    app.screenshot(QStringLiteral("link-writing-2-wikilink-again"));
    QVERIFY2(linked, qPrintable(app.lastState()));
    quit(app);
    QCOMPARE(readFile(notePath()), QByteArray("# Links\n\nSee [[Brand]]\n"));
}

// A wiki link Ctrl-clicked in a window with no folder cannot be opened (a toast says why) and
// stays in the note: the words typed next go right after it, where the engine's Ctrl-click
// had selected the link and the words replaced it ("A L2x link.").
void LinkWritingJourneys::aWikiLinkThatCannotBeOpenedStaysInTheNote()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = filePath(QStringLiteral("beta.md"));
    writeFile(path, betaText);
    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("revealed")).toBool(); }), qPrintable(app.lastState()));
    const QRect link = pageElement(app, QStringLiteral("[data-type=\"wiki_link\"]"), QStringLiteral("alpha"));
    QVERIFY2(!link.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.click(link.center(), 1, Qt::LeftButton, {QStringLiteral("ctrl")}));
    QVERIFY2(waitForToast(app, QStringLiteral("“alpha” can’t be opened: wiki links lead to notes in the workspace’s folders, "
                                              "and this workspace has none.")),
             qPrintable(app.lastState()));
    QVERIFY(app.typeText(QStringLiteral("L2x")));
    QVERIFY2(fileBecomes(path, "# Beta\n\nA [[alpha]]L2x link.\n"), readFile(path).constData());
    app.screenshot(QStringLiteral("link-writing-3-link-not-opened"));
    quit(app);
    QCOMPARE(readFile(path), QByteArray("# Beta\n\nA [[alpha]]L2x link.\n"));
}

// A note whose first line is a rule shows its quote and list, and a letter typed at its
// end is written into the list item: both read as literal text, and the file lost its list
// ("\- a" / "\- bZ").
void LinkWritingJourneys::aNoteStartingWithARuleKeepsItsQuoteAndList()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = filePath(QStringLiteral("rule.md"));
    writeFile(path, "---\n\n> q\n\n- a\n- b\n");
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("b")), qPrintable(app.lastState()));
    QVERIFY2(!pageElement(app, QStringLiteral("blockquote"), QStringLiteral("q")).isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(!pageElement(app, QStringLiteral("li"), QStringLiteral("a")).isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral("Z")));
    const bool typed = fileBecomes(path, "---\n\n> q\n\n- a\n- bZ\n");
    app.screenshot(QStringLiteral("link-writing-3-rule-first"));
    QVERIFY2(typed, readFile(path).constData());
    quit(app);
    QCOMPARE(readFile(path), QByteArray("---\n\n> q\n\n- a\n- bZ\n"));
}
