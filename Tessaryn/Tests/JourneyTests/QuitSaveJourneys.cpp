#include "QuitSaveJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "LongBlockSteps.h"
#include "PageProcessHold.h"

#include <QDir>
#include <QTest>

#include <csignal>

// The longest one-line note that opens: its last words deleted and others typed in their
// place, punctuation among them, are saved; Ctrl+Q says it is saving the note while it
// waits, Wait lets the save finish, the application ends with status 0 once the keys are
// in the file, and the note opens again. (A note that long takes no more text: see
// largePastesJoinedOpenAgain.)
void QuitSaveJourneys::editAndQuitInTheLongestOneLineNote()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString path = notesFolder() + QStringLiteral("/line.md");
    const QByteArray line = proseLine("Line", longestBlock);
    writeFile(path, line + "\n");

    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    QVERIFY2(showsTheNote(app, path), qPrintable(app.lastState()));
    QVERIFY2(clickIntoTheFirstLine(app, QStringLiteral("p"), QStringLiteral("Line word 0")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys(QStringList{QStringLiteral("ctrl+End")} + QStringList(8, QStringLiteral("BackSpace"))));
    QVERIFY(app.typeText(QStringLiteral(" Done!")));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    // The page takes a second or more over each key in a line this long (as a plain text
    // field does): the quit waits for the note's text, and says which note it is saving.
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Saving “line”"), withinTheRowsLimitMs());
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("long-block-longest-line-quit-waits"));
    QVERIFY2(pressButton(app, question, QStringLiteral("Wait")), qPrintable(app.lastState()));
    const bool saved = waitUntil([&] { return app.processId() == 0; }, withinTheRowsLimitMs());
    if (!saved) {
        // The user who gives up waiting quits without the edits when the question comes
        // back: the application ends at once, the file as it was.
        const QJsonObject again = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Saving “line”"));
        QVERIFY2(pressButton(app, again, QStringLiteral("Quit Without Saving")), qPrintable(app.lastState()));
        QVERIFY2(app.waitForExit(), "the application did not end at Quit Without Saving");
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(readFile(path) == line + "\n");
    }
    QVERIFY2(saved, "the application did not end once the note was saved");
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
    const QByteArray edited = line.chopped(8) + " Done!\n";
    QVERIFY2(readFile(path) == edited, readFile(path).right(100).constData());
    openAgain(app, path, edited, QStringLiteral("Done!"));
}

void QuitSaveJourneys::quitWaitingForASaveSaysWhichNote_data()
{
    QTest::addColumn<bool>("wait");
    QTest::newRow("quit without the edits") << false;
    QTest::newRow("wait for the save") << true;
}

// Quit waits for the note's text, which its page, held up, does not give: the question
// says which note is being saved and that quitting now loses its unsaved edits. Quit
// Without Saving ends the application at once, the file as it was; Wait lets the save
// finish once the page goes on, and the application ends with the edits saved.
void QuitSaveJourneys::quitWaitingForASaveSaysWhichNote()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    QFETCH(bool, wait);
    writeNotes(notesFolder());
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" More.")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. More.")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("modified")).toBool(); }), qPrintable(app.lastState()));

    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    auto goOn = qScopeGuard([] { signalPageProcesses(SIGCONT); });
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Saving “alpha”"));
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QCOMPARE(buttonTexts(question), (QStringList{QStringLiteral("Wait"), QStringLiteral("Quit Without Saving")}));
    app.screenshot(QStringLiteral("long-block-quit-waits-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    if (!wait) {
        QVERIFY2(pressButton(app, question, QStringLiteral("Quit Without Saving")), qPrintable(app.lastState()));
        QVERIFY2(app.waitForExit(), "the application did not end at Quit Without Saving");
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(readFile(alpha) == alphaText);
        return;
    }
    QVERIFY2(pressButton(app, question, QStringLiteral("Wait")), qPrintable(app.lastState()));
    QVERIFY(signalPageProcesses(SIGCONT) > 0);
    // Autosave is off: the text comes, and the quit asks whether to save it.
    const QJsonObject save = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Do you want to save the changes made to “alpha”?"));
    QVERIFY2(!save.isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(pressButton(app, save, QStringLiteral("Save")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForExit(), "the application did not end once the note was saved");
    QCOMPARE(app.exitCode(), 0);
    QVERIFY(readFile(alpha) == alphaText.chopped(1) + " More.\n");
}
