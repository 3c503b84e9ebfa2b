#include "LongCodeJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "LongBlockSteps.h"

#include <QDir>
#include <QJsonArray>
#include <QLocale>
#include <QTest>

#include <algorithm>

void LongCodeJourneys::pasteIntoCodeIsCountedAsWritten_data()
{
    QTest::addColumn<QByteArray>("quotes");   // the markers of the quotes around the code block
    QTest::addColumn<QByteArray>("line");     // each line pasted, without its line ending
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("refusedOver"); // the limit the toast tells; empty: the paste goes in
    const QByteArray letters = "abcdefghijklmnopqrstuvwxyz0123";
    const QString bytes = QStringLiteral("%1 MB").arg(longestBlock / (1024 * 1024));
    // 240,000 lines of 31 bytes as pasted (7.1 MB), 37 as written three quotes deep (8.5 MB).
    QTest::newRow("too long once quoted") << QByteArray("> > > ") << letters << 240000 << bytes;
    QTest::newRow("short enough once quoted") << QByteArray("> > > ") << letters << 1000 << QString();
    // The page lays out each line at a cost of its own, however short.
    QTest::newRow("two million short lines") << QByteArray() << QByteArray("ab") << 2000000
                                             << QStringLiteral("%1 lines").arg(QLocale().toString(qlonglong(longestLines)));
    // With its fences, the line it was pasted after and the empty line the last line ending
    // leaves, the block holds as many lines as a block may.
    QTest::newRow("as many lines as a block may hold") << QByteArray() << QByteArray("ab") << int(longestLines - 4) << QString();
}

// Lines pasted into a fenced code block are written with the markers of the quotes around
// it on every line: a paste that would make the block longer than a note may hold, so
// written, in bytes or in lines, is left out with a toast saying which; one that fits is
// written byte for byte. Either way the note opens again.
void LongCodeJourneys::pasteIntoCodeIsCountedAsWritten()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && ClipboardContent::available(), "Pasting needs xdotool, xclip and an X display: the text comes from another program's clipboard.");
    QFETCH(QByteArray, quotes);
    QFETCH(QByteArray, line);
    QFETCH(int, lines);
    QFETCH(QString, refusedOver);
    const QString path = notesFolder() + QStringLiteral("/pasted.md");
    const QByteArray note = quotes + "```\n" + quotes + "code\n" + quotes + "```\n";
    writeFile(path, note);
    const QByteArray pasted = QByteArray(line + "\n").repeated(lines);
    const QByteArray written = quotes + "```\n" + quotes + "code" + QByteArray("\n" + quotes + line).repeated(lines) + "\n" + quotes + "\n" + quotes + "```\n";

    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    Paste paste(filesFolder(), pasted);
    QVERIFY2(paste.offered(), "the clipboard does not offer the text");
    QVERIFY2(clickIntoEditor(app, QStringLiteral("pre"), QStringLiteral("code"), withinTheRowsLimitMs()), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("Return"), QStringLiteral("ctrl+v")}));
    if (!refusedOver.isEmpty()) {
        QVERIFY2(waitForToast(app, QStringLiteral("Can’t make a block of “pasted” longer"),
                              QStringLiteral("As written, it would hold more than %1, and the note could not be opened again.").arg(refusedOver),
                              withinTheRowsLimitMs()),
                 qPrintable(app.lastState()));
        // The Return typed before the paste is the one change.
        QVERIFY2(waitUntil([&] { return readFile(path) == quotes + "```\n" + quotes + "code\n" + quotes + "\n" + quotes + "```\n"; }, withinTheRowsLimitMs()),
                 described(path).constData());
    } else {
        QVERIFY2(waitUntil([&] { return readFile(path) == written; }, withinTheRowsLimitMs()), described(path).constData());
    }
    app.screenshot(QStringLiteral("long-block-pasted-code-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    quitAndOpenAgain(app, path, readFile(path), QStringLiteral("code"));
}

void LongCodeJourneys::tooLongBlockDroppedOntoANoteIsToldAtOpen_data()
{
    QTest::addColumn<QByteArray>("bigText");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a paragraph of more bytes") << proseLine("Big", longestBlock + 1536 * 1024) + "\n" << QString::fromUtf8(longParagraphReason);
    QTest::newRow("code of more lines") << "```\n" + QByteArray("ab\n").repeated(longestLines) + "```\n"
                                        << QStringLiteral("This file is too large to edit: it holds a paragraph or code block of more than %1 lines.")
                                               .arg(QLocale().toString(qlonglong(longestLines)));
}

// A note with a block longer than a block may be, in bytes or in lines, dragged from another
// program onto an open note: the user is told at once that it cannot be edited and why,
// before any of it reaches a page, in the pane it was dropped on; neither file changes, and
// Quit ends with status 0.
void LongCodeJourneys::tooLongBlockDroppedOntoANoteIsToldAtOpen()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Dragging needs xdotool and an X display.");
    QFETCH(QByteArray, bigText);
    QFETCH(QString, reason);
    writeNotes(notesFolder());
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    QVERIFY(QDir().mkpath(filePath(QStringLiteral("Elsewhere"))));
    const QString big = filePath(QStringLiteral("Elsewhere/big.md"));
    writeFile(big, bigText);

    AppSession app;
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    DragSource source(app, {big});
    QVERIFY2(source.waitUntilShown(), "the drag source did not show its window");
    const QRect paragraph = pageElement(app, QStringLiteral("p"), QStringLiteral("First paragraph of alpha."));
    QVERIFY2(!paragraph.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.drag(source.grip(), paragraph.center()));
    const QString cannotOpen = QStringLiteral("Can’t open “big.md”");
    QVERIFY2(waitForToast(app, cannotOpen, reason), qPrintable(app.lastState()));
    const auto saysWhy = [&] {
        const QJsonArray shown = shownPanes(app);
        return std::any_of(shown.cbegin(), shown.cend(), [&](const QJsonValue &pane) {
            const QJsonObject content = pane.toObject().value(QStringLiteral("content")).toObject();
            return content.value(QStringLiteral("notice")).toString() == cannotOpen
                && content.value(QStringLiteral("noticeDetail")).toString() == reason;
        });
    };
    QVERIFY2(waitUntil(saysWhy, 60000), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == big; }),
             qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("long-block-dropped-too-long-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    // The other program pressed for the drag has the keyboard, and big.md's tab is in front:
    // the user clicks alpha's tab, then into its note, before Ctrl+Q.
    QString alphaTab;
    for (const QJsonValue &pane : app.state().value(QStringLiteral("layout")).toArray())
        for (const QJsonValue &tab : pane.toObject().value(QStringLiteral("tabs")).toArray())
            if (tab.toObject().value(QStringLiteral("file")).toString() == alpha)
                alphaTab = tab.toObject().value(QStringLiteral("title")).toString();
    const QRect alphaTabRect = app.locate(QStringLiteral("tab"), alphaTab);
    QVERIFY2(!alphaTabRect.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.click(alphaTabRect.center()));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
             qPrintable(app.lastState()));
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    quit(app);
    QVERIFY(readFile(alpha) == alphaText);
    QVERIFY(readFile(big) == bigText);
}
