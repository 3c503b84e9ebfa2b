#include "KeeperJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "KeyJourneySteps.h"
#include "PageProcessHold.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QScopeGuard>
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

// What the shown pane says above its text about an editor that does not respond.
QString unansweredNotice(AppSession &app)
{
    const QJsonArray panes = app.request({{QStringLiteral("cmd"), QStringLiteral("panes")}}).value(QStringLiteral("panes")).toArray();
    const QJsonObject content = panes.at(0).toObject().value(QStringLiteral("content")).toObject();
    return content.value(QStringLiteral("unansweredNotice")).toString() + QStringLiteral(": ")
        + content.value(QStringLiteral("unansweredNoticeDetail")).toString();
}

// How long a page may leave what it was handed unanswered in these journeys (the
// application's test builds take it from the environment): minutes in the application.
constexpr int silenceMs = 3000;
const QString notResponding = QStringLiteral("The editor is not responding");

// A session whose pages are said not to respond after `silenceMs`.
void shortenTheSilence(AppSession &app)
{
    app.addEnvironment(QStringLiteral("TESSARYN_PAGE_SILENCE_MS"), QString::number(silenceMs));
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
    QVERIFY(app.pressKeysAtOnce(keysOf(words)));
    const QByteArray saved = original.chopped(1) + words.toUtf8() + '\n';
    QVERIFY2(fileBecomes(path, saved), qPrintable(QString::fromUtf8(readFile(path).right(200))));
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    QVERIFY2(waitUntil([&] { return shownNotice(app) == restartNotice && noteStillLoading(app); }, 120000),
             qPrintable(app.lastState()));
}

// Opens alpha at its end and types a word there, saved; then its page is held up (its
// process stopped), and " two", Ctrl+W and "three" are typed at once: the close waits for
// the page's text.
void closeBehindAPageHeldUp(AppSession &app, const QString &notes)
{
    openAlphaAtItsEnd(app, notes);
    if (QTest::currentTestFailed())
        return;
    const QString alpha = notes + QStringLiteral("/alpha.md");
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" one"))));
    QVERIFY2(fileBecomes(alpha, alphaText.chopped(1) + " one\n"), qPrintable(QString::fromUtf8(readFile(alpha))));
    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" two")) + QStringList{QStringLiteral("ctrl+w")} + keysOf(QStringLiteral("three"))));
}

// Quit asks, after a moment, whether to quit without alpha's unsaved text; Quit Without
// Saving ends the application, with exit status 0.
void quitWithoutWaitingForAlpha(AppSession &app, const QString &screenshot)
{
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("alpha"));
    app.screenshot(screenshot);
    if (question.isEmpty())
        signalPageProcesses(SIGCONT);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(pressButton(app, question, QStringLiteral("Quit Without Saving")), qPrintable(buttonTexts(question).join(QLatin1Char(','))));
    QVERIFY2(app.waitForExit(), "the application did not end when quit");
    QCOMPARE(app.exitCode(), 0);
}

} // namespace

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
    std::map<QString, QByteArray> expected = filesIn(notesFolder());
    AppSession app;
    app.setUserDefault(QStringLiteral("externalChangePolicy"), QStringLiteral("reload"));
    // The file is replaced before the page started anew has read the part holding the caret.
    typeAtTheEndThenEndThePage(app, path, original, QStringLiteral("AAA"));
    if (QTest::currentTestFailed())
        return;
    const QByteArray theirs = original.chopped(1) + "AAA\n\nAppended by another program.\n";
    rewrite(path, theirs);
    QVERIFY2(waitUntil([&] { return !noteStillLoading(app); }, 180000), qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("RRR"))));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    QByteArray reloadedAndTyped = theirs;
    reloadedAndTyped.replace("Last paragraph.AAA\n", "Last paragraph.AAARRR\n");
    const bool there = fileBecomes(path, reloadedAndTyped);
    app.screenshot(QStringLiteral("keeper-reloaded-while-the-caret-comes-back"));
    QVERIFY2(there, qPrintable(QString::fromUtf8(readFile(path).right(300)) + QLatin1Char('\n') + app.lastState()));
    expected[QStringLiteral("long.md")] = reloadedAndTyped;
    quitAndCompareTheFolder(app, notesFolder(), expected);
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
    std::map<QString, QByteArray> expected = filesIn(notesFolder());
    AppSession app;
    typeAtTheEndThenEndThePage(app, path, original, QStringLiteral(" A01"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" B01 B02"))));
    const QByteArray typed = original.chopped(1) + " A01 B01 B02\n";
    const bool there = fileBecomes(path, typed);
    app.screenshot(QStringLiteral("keeper-page-ended-twice"));
    QVERIFY2(there, qPrintable(QString::fromUtf8(readFile(path).left(120)) + QStringLiteral(" … ") + QString::fromUtf8(readFile(path).right(120))));
    expected[QStringLiteral("long.md")] = typed;
    quitAndCompareTheFolder(app, notesFolder(), expected);
}

// A word typed and shown, the page's process ended before the word was saved and at every
// load after it: the tab says the editor stopped, and Quit asks whether to quit without what
// was typed since the last save (it cannot be read any more), then ends, the file as saved.
void KeeperJourneys::quitLeavesAnEditorThatStoppedRestarting()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    std::map<QString, QByteArray> expected = filesIn(notesFolder());
    AppSession app;
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" one"))));
    const QByteArray saved = alphaText.chopped(1) + " one\n";
    QVERIFY2(fileBecomes(alpha, saved), qPrintable(QString::fromUtf8(readFile(alpha))));
    // A word shown in the note whose save the page never answers: the page is stopped right
    // after it showed the word, before the automatic save read it (tried again with the next
    // word when the save was quicker). A page process still stopped when the row ends is
    // continued then, so that none outlives the suite stopped.
    const auto continuePages = qScopeGuard([] { signalPageProcesses(SIGCONT); });
    QString typed;
    for (int word = 0; word < 20; ++word) {
        const QString more = QStringLiteral(" w%1").arg(word);
        QVERIFY(app.pressKeysAtOnce(keysOf(more)));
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
    QCOMPARE(filesIn(notesFolder()), expected);
}

// The note's page is held up (its process stopped) after it took keys it has not reported,
// and Ctrl+W waits for the page's text to settle the note, keeping what is typed after it.
// Quit is not kept behind it: it asks, after a moment, whether to quit without the note's
// unsaved text, and ends with the file as last saved.
void KeeperJourneys::quitIsNeverHeldBehindAPageThatDoesNotAnswer()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    std::map<QString, QByteArray> expected = filesIn(notesFolder());
    AppSession app;
    // The page held up goes on once the application has ended, and ends with it: stopped,
    // it would outlive the test and keep its output open.
    const auto goOn = qScopeGuard([] { signalPageProcesses(SIGCONT); });
    closeBehindAPageHeldUp(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    quitWithoutWaitingForAlpha(app, QStringLiteral("keeper-quit-behind-a-page-held-up"));
    if (QTest::currentTestFailed())
        return;
    expected[QStringLiteral("alpha.md")] = alphaText.chopped(1) + " one\n";
    QCOMPARE(filesIn(notesFolder()), expected);
}

// As above, but the user goes on: once the page has left what it was asked unanswered far
// too long, the close's wait ends, the keys kept for the close wait at the note as what is
// typed there does, the tab saying that the editor does not respond and what waits, and the
// window takes keys again (Quick Open opens and closes). What is typed at the note then waits
// there behind them; Quit asks about the note and ends with the file as last saved.
void KeeperJourneys::aCloseWaitingForAPageThatNeverAnswersEnds()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    std::map<QString, QByteArray> expected = filesIn(notesFolder());
    AppSession app;
    // The page held up goes on once the application has ended, and ends with it: stopped,
    // it would outlive the test and keep its output open.
    const auto goOn = qScopeGuard([] { signalPageProcesses(SIGCONT); });
    closeBehindAPageHeldUp(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    const bool told = waitUntil([&] { return unansweredNotice(app).contains(QStringLiteral("“three”")); }, 300000);
    app.screenshot(QStringLiteral("keeper-close-behind-a-page-that-never-answers"));
    QVERIFY2(told, qPrintable(unansweredNotice(app) + QLatin1Char('\n') + app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+p")}));
    QEXPECT_FAIL("", "Quick Open typed at a note behind keys kept for its page that does not answer waits behind them "
                     "(issue 120, item 8)", Continue);
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("paletteVisible")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return !s.value(QStringLiteral("paletteVisible")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("four"))));
    QVERIFY2(waitUntil([&] { return unansweredNotice(app).contains(QStringLiteral("“threefour”")); }, 60000), qPrintable(unansweredNotice(app)));
    quitWithoutWaitingForAlpha(app, QStringLiteral("keeper-quit-behind-a-page-that-never-answers"));
    if (QTest::currentTestFailed())
        return;
    expected[QStringLiteral("alpha.md")] = alphaText.chopped(1) + " one\n";
    QCOMPARE(filesIn(notesFolder()), expected);
}

// New Window and Quick Open typed in one go, read by the application in the same moment (it
// was held still): Quick Open is the new window's, what is typed after it is for its field,
// and the window left keeps its note as it was.
void KeeperJourneys::aCommandTypedRightBehindNewWindowRunsThere()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const std::map<QString, QByteArray> expected = filesIn(notesFolder());
    AppSession app;
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    const QString first = app.state().value(QStringLiteral("windowId")).toString();
    QVERIFY(app.pressKeysWhileHeldStill(QStringList{QStringLiteral("ctrl+shift+n"), QStringLiteral("ctrl+p")} + keysOf(QStringLiteral("bet"))));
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
    quitAndCompareTheFolder(app, notesFolder(), expected);
}

// The note's page is held up (its process stopped) while the user types: keys alone, with
// nothing asked of the page (no automatic save), make the tab say that the editor does not
// respond once they have gone unanswered for the bound, and what is typed then waits at the
// note, the tab saying what. Once the page goes on, every key reaches the note once, in
// order, and the notice goes, not to come back with nothing handed to the page since.
void KeeperJourneys::aPageHeldUpWhileKeysAloneAreTypedIsToldAndTakesThemOnce()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    std::map<QString, QByteArray> expected = filesIn(notesFolder());
    AppSession app;
    shortenTheSilence(app);
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    const auto goOn = qScopeGuard([] { signalPageProcesses(SIGCONT); });
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" two"))));
    const bool told = waitUntil([&] { return unansweredNotice(app).startsWith(notResponding); }, 120000);
    QVERIFY2(told, qPrintable(unansweredNotice(app) + QLatin1Char('\n') + app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" three"))));
    QVERIFY2(waitUntil([&] { return unansweredNotice(app).contains(QStringLiteral("“ three”")); }, 60000), qPrintable(unansweredNotice(app)));
    app.screenshot(QStringLiteral("keeper-keys-alone-at-a-page-held-up"));
    QVERIFY(signalPageProcesses(SIGCONT) > 0);
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. two three")), qPrintable(app.editorText()));
    QVERIFY2(waitUntil([&] { return unansweredNotice(app) == QStringLiteral(": "); }, 60000), qPrintable(unansweredNotice(app)));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    expected[QStringLiteral("alpha.md")] = alphaText.chopped(1) + " two three\n";
    QVERIFY2(fileBecomes(alpha, expected[QStringLiteral("alpha.md")]), qPrintable(QString::fromUtf8(readFile(alpha))));
    // Longer than the bound with nothing handed to the page: the notice stays gone.
    QTest::qWait(2 * silenceMs);
    QCOMPARE(unansweredNotice(app), QStringLiteral(": "));
    app.screenshot(QStringLiteral("keeper-keys-alone-after-the-page-went-on"));
    quitAndCompareTheFolder(app, notesFolder(), expected);
}

// Held up, the page cannot run the command chosen from the menu, and the keys typed right
// after it wait for it; when it has left the command unanswered for the bound, the keys wait
// at the note, the tab saying what. Once the page goes on, the command is carried out and
// every key reaches the note after it, once.
void KeeperJourneys::keysBehindACommandWhenThePageStopsAnsweringReachTheNoteOnce()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    std::map<QString, QByteArray> expected = filesIn(notesFolder());
    AppSession app;
    shortenTheSilence(app);
    const auto goOn = qScopeGuard([] { signalPageProcesses(SIGCONT); });
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("format.bold")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("Z q"))));
    const bool told = waitUntil([&] {
        return unansweredNotice(app).startsWith(notResponding) && unansweredNotice(app).contains(QStringLiteral("“Z q”"));
    }, 120000);
    app.screenshot(QStringLiteral("keeper-keys-behind-a-command-at-the-bound"));
    QVERIFY2(told, qPrintable(unansweredNotice(app) + QLatin1Char('\n') + app.lastState()));
    QVERIFY(signalPageProcesses(SIGCONT) > 0);
    expected[QStringLiteral("alpha.md")] = alphaText.chopped(1) + "**Z q**\n";
    QVERIFY2(fileBecomes(alpha, expected[QStringLiteral("alpha.md")]), qPrintable(QString::fromUtf8(readFile(alpha))));
    QVERIFY2(waitUntil([&] { return unansweredNotice(app) == QStringLiteral(": "); }, 60000), qPrintable(unansweredNotice(app)));
    quitAndCompareTheFolder(app, notesFolder(), expected);
}

// alpha and beta in two panes, alpha's words saved; the pages are held up (their processes
// stopped) right after a word typed at beta, and the keyboard goes back to alpha. Quit waits
// for beta and asks; the user chooses Wait and types on at alpha. Once the pages go on, the
// quit ends with every word in its file: those typed at alpha after Wait too, though alpha
// had nothing to save when the quit began.
void KeeperJourneys::wordsTypedAfterWaitAtTheQuitQuestionWithTwoPanesAreSaved()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    std::map<QString, QByteArray> expected = filesIn(notesFolder());
    AppSession app;
    const auto goOn = qScopeGuard([] { signalPageProcesses(SIGCONT); });
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
    openFromTree(app, QStringLiteral("beta.md"), beta, QStringLiteral("link"));
    if (QTest::currentTestFailed())
        return;
    // A pane is chosen with a click into its note, and the keys follow at once.
    const auto typeInPane = [&](int pane, const QString &words) {
        return app.clickAndPressKeysAtOnce(app.locate(QStringLiteral("pane"), {}, pane).center(),
                                           QStringList{QStringLiteral("ctrl+End")} + keysOf(words));
    };
    QVERIFY(typeInPane(0, QStringLiteral(" one")));
    QVERIFY2(fileBecomes(alpha, alphaText.chopped(1) + " one\n"), qPrintable(QString::fromUtf8(readFile(alpha))));
    QVERIFY(typeInPane(1, QStringLiteral(" bee")));
    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    QVERIFY(app.clickAndPressKeysAtOnce(app.locate(QStringLiteral("pane"), {}, 0).center(), {QStringLiteral("ctrl+End")}));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Saving “beta”"));
    QVERIFY2(!question.isEmpty(), qPrintable(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact) + app.lastState()));
    QVERIFY2(pressButton(app, question, QStringLiteral("Wait")), qPrintable(app.lastState()));
    QVERIFY2(noDialogShown(app), qPrintable(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" three"))));
    app.screenshot(QStringLiteral("keeper-keys-after-wait-at-quit-two-panes"));
    // The pages go on a moment after the user has typed, as a busy machine catches up.
    QTest::qWait(1500);
    QVERIFY(signalPageProcesses(SIGCONT) > 0);
    QVERIFY2(app.waitForExit(), qPrintable(app.lastState()));
    QCOMPARE(app.exitCode(), 0);
    expected[QStringLiteral("alpha.md")] = alphaText.chopped(1) + " one three\n";
    expected[QStringLiteral("beta.md")] = betaText.chopped(1) + " bee\n";
    QCOMPARE(filesIn(notesFolder()), expected);
}

// The note's page is held up (its process stopped) and Ctrl+W waits for its text, keeping the
// keys typed after it for the question that may follow. The page leaves that unanswered for
// the bound: the window takes its keys again, and those keys are kept at the note as what is
// typed there is, the tab saying what waits. Once the page goes on they reach the note, in
// order, and its file holds them, whether the close went on then or not; after Quit too.
void KeeperJourneys::keysHeldBehindACloseAtTheBoundReachTheNote()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    std::map<QString, QByteArray> expected = filesIn(notesFolder());
    AppSession app;
    shortenTheSilence(app);
    const auto goOn = qScopeGuard([] { signalPageProcesses(SIGCONT); });
    closeBehindAPageHeldUp(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    const bool told = waitUntil([&] {
        return unansweredNotice(app).startsWith(notResponding) && unansweredNotice(app).contains(QStringLiteral("“three”"));
    }, 120000);
    app.screenshot(QStringLiteral("keeper-keys-behind-a-close-at-the-bound"));
    QVERIFY2(told, qPrintable(unansweredNotice(app) + QLatin1Char('\n') + app.lastState()));
    QVERIFY(signalPageProcesses(SIGCONT) > 0);
    expected[QStringLiteral("alpha.md")] = alphaText.chopped(1) + " one twothree\n";
    const bool saved = fileBecomes(alpha, expected[QStringLiteral("alpha.md")]);
    QVERIFY2(saved, qPrintable(QString::fromUtf8(readFile(alpha)) + QLatin1Char('\n') + app.editorText() + QLatin1Char('\n')
                               + unansweredNotice(app) + QLatin1Char('\n') + QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)
                               + QLatin1Char('\n') + QJsonDocument(app.state()).toJson(QJsonDocument::Compact)));
    quitAndCompareTheFolder(app, notesFolder(), expected);
}
