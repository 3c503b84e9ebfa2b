#include "KeeperJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "KeyJourneySteps.h"
#include "PageProcessHold.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTest>

#include <optional>
#include <signal.h>

namespace {

const QString restartNotice = QStringLiteral("The editor had to restart");
const QString stoppedNotice = QStringLiteral("The editor stopped restarting");

// What the shown pane says above its text about the editor's restart.
QString shownNotice(AppSession &app)
{
    const QJsonArray panes = app.request({{QStringLiteral("cmd"), QStringLiteral("panes")}}).value(QStringLiteral("panes")).toArray();
    return panes.at(0).toObject().value(QStringLiteral("content")).toObject().value(QStringLiteral("restartNotice")).toString();
}

// Another program replaces the file with a new one, as editors save.
void rewrite(const QString &path, const QByteArray &text)
{
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
    QVERIFY(file.commit());
}

// Opens the long note (it ends with "Last paragraph.") from the command line, waits until
// its page has read it whole, types at its end and waits until the words are saved; then its
// page's process ends, and the one started in its place reads the note again.
void typeAtTheEndThenEndThePage(AppSession &app, const QString &path, const QByteArray &original, const QString &words)
{
    QVERIFY2(openForTyping(app, path, QStringLiteral("Paragraph 0 of the long note")), qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return !noteStillLoading(app); }, 180000), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.pressKeysAtOnce(keysTyping(words)));
    const QByteArray saved = original.chopped(1) + words.toUtf8() + '\n';
    QVERIFY2(fileBecomes(path, saved), qPrintable(QString::fromUtf8(readFile(path).right(200))));
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    QVERIFY2(waitUntil([&] { return shownNotice(app) == restartNotice && noteStillLoading(app); }, 120000),
             qPrintable(app.lastState()));
}

} // namespace

QString KeeperJourneys::notesFolder() const
{
    return m_files.path() + QStringLiteral("/notes");
}

void KeeperJourneys::init()
{
    QVERIFY(m_files.isValid());
    QDir(m_files.path()).removeRecursively();
    QVERIFY(QDir().mkpath(notesFolder()));
    writeNotes(notesFolder());
}

// A note of 3 MB goes to a page started again in parts, its caret at its end put back once
// the part holding it is in; another program replaces the file meanwhile and the note
// reloads it unasked ("Always Reload"). The caret comes back all the same, and what is
// typed reaches the note there.
void KeeperJourneys::aNoteReloadedWhileItsCaretIsPutBackTakesKeys()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString path = notesFolder() + QStringLiteral("/long.md");
    const QByteArray original = longNote(3 * 1024 * 1024) + "Last paragraph.\n";
    writeFile(path, original);
    std::map<QString, QByteArray> expected = everyFileIn(notesFolder());
    AppSession app;
    app.setUserDefault(QStringLiteral("externalChangePolicy"), QStringLiteral("reload"));
    // The file is replaced before the page started anew has read the part holding the caret.
    typeAtTheEndThenEndThePage(app, path, original, QStringLiteral("AAA"));
    if (QTest::currentTestFailed())
        return;
    const QByteArray theirs = original.chopped(1) + "AAA\n\nAppended by another program.\n";
    rewrite(path, theirs);
    QVERIFY2(waitUntil([&] { return !noteStillLoading(app); }, 180000), qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysTyping(QStringLiteral("RRR"))));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    QByteArray reloadedAndTyped = theirs;
    reloadedAndTyped.replace("Last paragraph.AAA\n", "Last paragraph.AAARRR\n");
    const bool there = fileBecomes(path, reloadedAndTyped);
    app.screenshot(QStringLiteral("keeper-reloaded-while-the-caret-comes-back"));
    QVERIFY2(there, qPrintable(QString::fromUtf8(readFile(path).right(300)) + QLatin1Char('\n') + app.lastState()));
    expected[QStringLiteral("long.md")] = reloadedAndTyped;
    quitAndCompareEveryFile(app, notesFolder(), expected);
}

// A note of 2 MB, its caret at its end: the page's process ends, and the one started in its
// place ends too while it reads the note again, before it has put the caret back. What is
// typed then reaches the note's end, after what was saved, never its title.
void KeeperJourneys::keysTypedAfterThePageEndsTwiceReachTheCaret()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString path = notesFolder() + QStringLiteral("/long.md");
    const QByteArray original = longNote(2 * 1024 * 1024) + "Last paragraph.\n";
    writeFile(path, original);
    std::map<QString, QByteArray> expected = everyFileIn(notesFolder());
    AppSession app;
    typeAtTheEndThenEndThePage(app, path, original, QStringLiteral(" A01"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    QVERIFY(app.pressKeysAtOnce(keysTyping(QStringLiteral(" B01 B02"))));
    const QByteArray typed = original.chopped(1) + " A01 B01 B02\n";
    const bool there = fileBecomes(path, typed);
    app.screenshot(QStringLiteral("keeper-page-ended-twice"));
    QEXPECT_FAIL("", "Known fault: the caret the restarted page reports at the note's start while it reads the part holding the "
                     "user's caret replaces the user's place, and the keys go into the title",
                 Abort);
    QVERIFY2(there, qPrintable(QString::fromUtf8(readFile(path).left(120)) + QStringLiteral(" … ") + QString::fromUtf8(readFile(path).right(120))));
    expected[QStringLiteral("long.md")] = typed;
    quitAndCompareEveryFile(app, notesFolder(), expected);
}

// A word typed and shown, the page's process ended before the word was saved and at every
// load after it: the tab says the editor stopped, and Quit asks whether to quit without what
// was typed since the last save (it cannot be read any more), then ends, the file as saved.
void KeeperJourneys::quitLeavesAnEditorThatStoppedRestarting()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    std::map<QString, QByteArray> expected = everyFileIn(notesFolder());
    AppSession app;
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeysAtOnce(keysTyping(QStringLiteral(" one"))));
    const QByteArray saved = alphaText.chopped(1) + " one\n";
    QVERIFY2(fileBecomes(alpha, saved), qPrintable(QString::fromUtf8(readFile(alpha))));
    // A word shown in the note whose save the page never answers: the page is stopped right
    // after it showed the word, before the automatic save read it (tried again with the next
    // word when the save was quicker).
    QString typed;
    for (int word = 0; word < 20; ++word) {
        const QString more = QStringLiteral(" w%1").arg(word);
        QVERIFY(app.pressKeysAtOnce(keysTyping(more)));
        QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. one") + typed + more), qPrintable(app.editorText()));
        QVERIFY(signalPageProcesses(SIGSTOP) > 0);
        typed += more;
        if (!readFile(alpha).contains(more.toUtf8()))
            break;
        QVERIFY(signalPageProcesses(SIGCONT) > 0);
    }
    const QByteArray last = readFile(alpha);
    QVERIFY2(last != alphaText.chopped(1) + " one" + typed.toUtf8() + '\n', "every word was saved at once");
    {
        // The page held up is ended with every one started after it (the hold may end it first).
        PageProcessHold ended(SIGKILL);
        signalPageProcesses(SIGKILL);
        QVERIFY2(waitUntil([&] { return shownNotice(app) == stoppedNotice; }, 120000), qPrintable(app.lastState()));
    }
    app.screenshot(QStringLiteral("keeper-editor-stopped"));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("alpha"));
    app.screenshot(QStringLiteral("keeper-editor-stopped-quit"));
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(pressButton(app, question, QStringLiteral("Don't Save")), qPrintable(buttonTexts(question).join(QLatin1Char(','))
                                                                                    + QLatin1Char(' ') + question.value(QStringLiteral("text")).toString()));
    QVERIFY2(app.waitForExit(), "the application did not end when quit");
    QCOMPARE(app.exitCode(), 0);
    expected[QStringLiteral("alpha.md")] = last;
    QCOMPARE(everyFileIn(notesFolder()), expected);
}

// The note's page is held up (its process stopped) after it took keys it has not reported,
// and Ctrl+W waits for the page's text to settle the note, keeping what is typed after it.
// Quit is not kept behind it: it asks, after a moment, whether to quit without the note's
// unsaved text, and ends with the file as last saved.
void KeeperJourneys::quitIsNeverHeldBehindAPageThatDoesNotAnswer()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    std::map<QString, QByteArray> expected = everyFileIn(notesFolder());
    AppSession app;
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeysAtOnce(keysTyping(QStringLiteral(" one"))));
    const QByteArray saved = alphaText.chopped(1) + " one\n";
    QVERIFY2(fileBecomes(alpha, saved), qPrintable(QString::fromUtf8(readFile(alpha))));
    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    QVERIFY(app.pressKeysAtOnce(keysTyping(QStringLiteral(" two")) + QStringList{QStringLiteral("ctrl+w")} + keysTyping(QStringLiteral("three"))));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("alpha"));
    app.screenshot(QStringLiteral("keeper-quit-behind-a-page-held-up"));
    if (question.isEmpty())
        signalPageProcesses(SIGCONT);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(pressButton(app, question, QStringLiteral("Quit Without Saving")), qPrintable(buttonTexts(question).join(QLatin1Char(','))));
    QVERIFY2(app.waitForExit(), "the application did not end when quit");
    QCOMPARE(app.exitCode(), 0);
    expected[QStringLiteral("alpha.md")] = saved;
    QCOMPARE(everyFileIn(notesFolder()), expected);
}

// New Window and Quick Open typed in one go, read by the application in the same moment (it
// was held still): Quick Open is the new window's, what is typed after it is for its field,
// and the window left keeps its note as it was.
void KeeperJourneys::aCommandTypedRightBehindNewWindowRunsThere()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const std::map<QString, QByteArray> expected = everyFileIn(notesFolder());
    AppSession app;
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    const QString first = app.state().value(QStringLiteral("windowId")).toString();
    QVERIFY(app.pressKeysWhileHeldStill(QStringList{QStringLiteral("ctrl+shift+n"), QStringLiteral("ctrl+p")} + keysTyping(QStringLiteral("bet"))));
    const bool inTheNewWindow = app.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("windows")).toInt() == 2 && s.value(QStringLiteral("windowId")).toString() != first
            && s.value(QStringLiteral("paletteVisible")).toBool();
    });
    app.screenshot(QStringLiteral("keeper-quick-open-behind-new-window"));
    const QJsonObject left = app.request({{QStringLiteral("cmd"), QStringLiteral("state")}, {QStringLiteral("windowId"), first}});
    QVERIFY2(inTheNewWindow, qPrintable(app.lastState() + QStringLiteral("\nthe window left: ")
                                        + QString::fromUtf8(QJsonDocument(left).toJson(QJsonDocument::Compact))));
    QVERIFY2(!left.value(QStringLiteral("paletteVisible")).toBool(), qPrintable(QString::fromUtf8(QJsonDocument(left).toJson(QJsonDocument::Compact))));
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    quitAndCompareEveryFile(app, notesFolder(), expected);
}
