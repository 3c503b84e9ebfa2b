#include "MenuKeyJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <utility>

QString MenuKeyJourneys::note(const QByteArray &text) const
{
    const QString path = filePath(QStringLiteral("note.md"));
    writeFile(path, text);
    return path;
}

void MenuKeyJourneys::everyEditorKeyOfTheMenusRunsItsCommand_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("openedLater");
    QTest::addColumn<QStringList>("then");
    // Each key of the Format and Insert menus typed at the end of "Run", then "x": the file
    // as the menu's own command leaves it.
    const QList<std::pair<const char *, QByteArray>> keys{
        {"ctrl+b", "Run**x**\n"},
        {"ctrl+i", "Run*x*\n"},
        {"ctrl+shift+x", "Run~~x~~\n"},
        {"ctrl+k", "Run`x`\n"},
        {"ctrl+alt+2", "## Runx\n"},
        {"ctrl+alt+8", "* Runx\n"},
        {"ctrl+alt+7", "1. Runx\n"},
        {"ctrl+alt+9", "* [ ] Runx\n"},
        {"ctrl+alt+b", "> Runx\n"},
        {"ctrl+alt+c", "Run\n\n```\nx\n```\n"},
        {"ctrl+alt+minus", "Run\n\n***\n\nx\n"},
        {"ctrl+alt+g", "Run\n\n| x  |    |    |\n| :- | :- | :- |\n|    |    |    |\n|    |    |    |\n"},
        {"ctrl+alt+m", "Run\n\n$$\nx\n$$\n"},
    };
    for (const auto &[key, after] : keys)
        QTest::newRow(key) << QString::fromLatin1(key) << "# Keys\n\n" + after << false << QStringList();
    // A link's destination typed into its popover and taken with Return; a wiki link's name
    // typed between its brackets, the list of notes left with Escape and the brackets with End.
    QTest::newRow("ctrl+alt+k") << QStringLiteral("ctrl+alt+k") << QByteArray("# Keys\n\nRun[x](x)\n") << false
                                << QStringList{QStringLiteral("Return")};
    QTest::newRow("ctrl+alt+shift+k") << QStringLiteral("ctrl+alt+shift+k") << QByteArray("# Keys\n\nRun[[x]]\n") << false
                                      << QStringList{QStringLiteral("Escape"), QStringLiteral("End")};
    // A note opened in a running window is shown by a page made before it, in advance.
    for (const char *key : {"ctrl+alt+g", "ctrl+shift+x", "ctrl+alt+c"}) {
        const auto row = std::find_if(keys.cbegin(), keys.cend(), [&](const auto &entry) { return qstrcmp(entry.first, key) == 0; });
        QTest::newRow(qPrintable(QStringLiteral("%1, opened later").arg(QLatin1String(key))))
            << QString::fromLatin1(key) << "# Keys\n\n" + row->second << true << QStringList();
    }
}

// The keys the Format and Insert menus show run their commands when typed in the note, in
// a note shown at launch and in one opened later (Ctrl+Alt+G, Insert ▸ Table, did nothing;
// Ctrl+Alt+Shift+K, Insert ▸ Wikilink, left escaped brackets for a name that is no note).
void MenuKeyJourneys::everyEditorKeyOfTheMenusRunsItsCommand()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, after);
    QFETCH(bool, openedLater);
    QFETCH(QStringList, then);
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("# Keys\n\nRun\n");
    AppSession app;
    if (openedLater) {
        const QString other = filePath(QStringLiteral("other.md"));
        writeFile(other, "# Other\n\nFirst.\n");
        QVERIFY2(app.launch({other}) && app.waitForEditorText(QStringLiteral("First.")), qPrintable(app.lastState()));
        QCOMPARE(app.launchAgain({path}), 0);
        QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == path; })
                     && app.waitForEditorText(QStringLiteral("Run")) && clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Run")),
                 qPrintable(app.lastState()));
    } else {
        // Typed once the note shows, with no click: the keyboard is the note's from the start.
        QVERIFY2(app.launch({path}) && app.waitForEditorText(QStringLiteral("Run"))
                     && waitUntil([&] { return editorHasKeyboard(app); }, 30000),
                 qPrintable(app.lastState()));
    }
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End"), key}));
    QVERIFY(app.typeText(QStringLiteral("x")));
    QVERIFY(then.isEmpty() || app.pressKeys(then));
    const bool ran = waitUntil([&] { return readFile(path) == after; }, 15000);
    app.screenshot(QStringLiteral("writing-10-key-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(ran, readFile(path).constData());
}
