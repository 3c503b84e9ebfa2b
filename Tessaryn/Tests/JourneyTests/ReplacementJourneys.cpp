#include "ReplacementJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "OutsideWorldSteps.h"
#include "TransitionSteps.h"

#include <QDir>
#include <QJsonObject>
#include <QTest>

#include <algorithm>

#include <signal.h>

namespace {

// Typed at once as the replacement lands.
const QString typed = QStringLiteral(" Z q");
const QString stoppedNotice = QStringLiteral("The editor stopped restarting");

// What another program leaves in alpha's place: its first paragraph changed, and one added
// after the paragraph the caret is in, so that a caret carried into another block shows.
const QByteArray theirs = "# Alpha\n\nFirst paragraph of alpha, theirs.\n\nSecond paragraph of alpha.\n\nAdded by another program.\n";
const QByteArray theirsTyped = "# Alpha\n\nFirst paragraph of alpha, theirs.\n\nSecond paragraph of alpha. Z q\n\nAdded by another program.\n";

// Alpha with the words at the end of its last paragraph, where the caret stands.
QByteArray alphaWith(const QString &words)
{
    return alphaText.chopped(1) + words.toUtf8() + '\n';
}

// One way alpha's content is replaced while the user types: what is set before the launch,
// the act from alpha open at its end (the replacement, with `typed` typed at once as it lands
// while the page is held still), the file the words land in then, and what a stored version
// holds once the replacement took it off the screen (nothing when no text was replaced).
struct Replacement {
    Step arrange = nullptr;
    Step act = nullptr;
    QString changed = QStringLiteral("alpha.md");
    QByteArray expected = {};
    QByteArray replacedText = {};
};

// Types the words at alpha's caret; they are saved once the file holds `saved`.
void typeUntilSaved(Journey &j, const QString &words, const QByteArray &saved, const QStringList &then = {})
{
    QVERIFY(j.app.pressKeysAtOnce(keysOf(words) + then));
    QVERIFY2(fileBecomes(j.alpha, saved), qPrintable(QString::fromUtf8(readFile(j.alpha))));
}

// Another program replaces alpha; the question about it is answered with the mouse while the
// page is held still, and the words (and `then`) typed at once.
void answerWhileThePageIsHeld(Journey &j, const QString &answer, const QStringList &then = {})
{
    anotherProgramWrites(j.alpha, theirs, Write::atomically);
    const QJsonObject question = waitForExternalChangeQuestion(j.app);
    QVERIFY2(!question.isEmpty(), qPrintable(j.app.lastState()));
    j.pageHeld.emplace(SIGSTOP);
    QVERIFY(pressButton(j.app, question, answer));
    QVERIFY(j.app.pressKeysAtOnce(keysOf(typed) + then));
}

void reloadAfterAnAutosave(Journey &j)
{
    typeUntilSaved(j, QStringLiteral(" SAVEDWORD"), alphaWith(QStringLiteral(" SAVEDWORD")));
    if (!QTest::currentTestFailed())
        answerWhileThePageIsHeld(j, QStringLiteral("Reload"));
}

void withoutAutosave(Journey &j)
{
    j.app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
}

void alwaysReloadOverUnsavedWords(Journey &j)
{
    QVERIFY(j.app.pressKeysAtOnce(keysOf(QStringLiteral(" UNSAVED"))));
    QVERIFY2(j.app.waitForEditorText(QStringLiteral("alpha. UNSAVED")), qPrintable(j.app.editorText()));
    answerWhileThePageIsHeld(j, QStringLiteral("Always Reload"), {QStringLiteral("ctrl+s")});
    QVERIFY(waitUntil([&] { return j.app.userDefault(QStringLiteral("externalChangePolicy")) == QJsonValue(QStringLiteral("reload")); }, 60000));
}

void reloadingUnasked(Journey &j)
{
    j.app.setUserDefault(QStringLiteral("externalChangePolicy"), QStringLiteral("reload"));
}

void changeReloadedUnasked(Journey &j)
{
    typeUntilSaved(j, QStringLiteral(" one"), alphaWith(QStringLiteral(" one")));
    if (QTest::currentTestFailed())
        return;
    j.pageHeld.emplace(SIGSTOP);
    anotherProgramWrites(j.alpha, theirs, Write::atomically);
    // The application has seen the change once it keeps the file's new text as a version.
    QVERIFY2(waitUntil([&] { return storedVersions(j.app).contains(theirs); }, 60000), qPrintable(j.app.lastState()));
    QVERIFY(j.app.pressKeysAtOnce(keysOf(typed)));
}

// Alpha saved twice, then its version window's Restore (the version listed first: alpha as
// it was opened) clicked; the words are typed while the restored text waits on its way to the
// page (the test build parks it there), after the decision to replace.
void restoreTheVersionOpened(Journey &j)
{
    typeUntilSaved(j, QStringLiteral(" v1"), alphaWith(QStringLiteral(" v1")), {QStringLiteral("ctrl+s")});
    typeUntilSaved(j, QStringLiteral(" v2"), alphaWith(QStringLiteral(" v1 v2")), {QStringLiteral("ctrl+s")});
    QVERIFY2(openVersionWindow(j.app), qPrintable(j.app.lastState()));
    QVERIFY(parkReplacements(j.app));
    QVERIFY(clickButton(j.app, QStringLiteral("Restore")));
    // The note's window is in front again once the version window closed, as a window manager
    // makes it (without one nothing else does).
    QVERIFY(j.app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}}).value(QStringLiteral("ok")).toBool());
    QVERIFY(typeWhileAReplacementIsParked(j.app, [&] { return j.app.pressKeysAtOnce(keysOf(typed)); }, int(keysOf(typed).size())));
}

// A folder beside alpha, for another program to move it into.
void makeAFolder(Journey &j)
{
    QVERIFY(QDir(j.folder).mkdir(QStringLiteral("moved")));
}

// Another program renames or moves alpha to `to` (inside the folder) while the words are
// typed: the first before it, the rest once the window shows the file at its new place,
// while the note's new place waits on its way to the page (the test build parks it there).
void movedByAnotherProgram(Journey &j, const QString &to)
{
    QVERIFY(parkReplacements(j.app));
    QVERIFY(j.app.pressKeysAtOnce(keysOf(typed.left(2))));
    const QString path = j.folder + QLatin1Char('/') + to;
    shell(QStringLiteral("mv \"$1\" \"$2\""), {j.alpha, path});
    QVERIFY2(j.app.waitForState(shows(path)), qPrintable(j.app.lastState()));
    const QStringList rest = keysOf(typed.mid(2));
    QVERIFY(typeWhileAReplacementIsParked(j.app, [&] { return j.app.pressKeysAtOnce(rest); }, int(rest.size())));
}

// Alpha's page ends once its words are saved; the one started in its place is held still.
void endThePage(Journey &j)
{
    typeUntilSaved(j, QStringLiteral(" one"), alphaWith(QStringLiteral(" one")));
    if (QTest::currentTestFailed())
        return;
    j.pageHeld.emplace(SIGSTOP);
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    QVERIFY2(waitUntil([&] { return shownNotice(j.app).first == restartNotice; }, 60000), qPrintable(j.app.lastState()));
    QVERIFY(j.app.pressKeysAtOnce(keysOf(typed)));
}

// Alpha's page ends each time it is loaded, until the editor stops restarting; letters typed
// at it then wait for it, and the tab says what waits.
void stopTheEditorAndTypeAtIt(AppSession &app, const QString &alpha)
{
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" one"))));
    QVERIFY2(fileBecomes(alpha, alphaWith(QStringLiteral(" one"))), qPrintable(QString::fromUtf8(readFile(alpha))));
    {
        PageProcessHold ended(SIGKILL);
        QVERIFY2(waitUntil([&] { return shownNotice(app).first == stoppedNotice; }, 120000), qPrintable(app.lastState()));
    }
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" three"))));
    const bool told = waitUntil([&] { return shownNotice(app).second.contains(QStringLiteral("“ three”")); }, 60000);
    app.screenshot(QStringLiteral("replacement-letters-at-a-stopped-editor"));
    QVERIFY2(told, qPrintable(shownNotice(app).second));
}

// Try Again, clicked while the page it starts is held still, types what waited and what
// comes right after it.
void tryAgainWithLettersKept(Journey &j)
{
    stopTheEditorAndTypeAtIt(j.app, j.alpha);
    if (QTest::currentTestFailed())
        return;
    j.pageHeld.emplace(SIGSTOP);
    QVERIFY(clickButton(j.app, QStringLiteral("Try Again")));
    QVERIFY(j.app.pressKeysAtOnce(keysOf(typed)));
}

} // namespace

Q_DECLARE_METATYPE(Replacement)

void ReplacementJourneys::wordsTypedAsANoteIsReplacedReachItsCaret_data()
{
    QTest::addColumn<Replacement>("replacement");
    QTest::newRow("Reload after an autosave")
        << Replacement{.act = reloadAfterAnAutosave, .expected = theirsTyped, .replacedText = "alpha. SAVEDWORD\n"};
    QTest::newRow("Always Reload over unsaved words")
        << Replacement{.arrange = withoutAutosave, .act = alwaysReloadOverUnsavedWords, .expected = theirsTyped, .replacedText = "alpha. UNSAVED\n"};
    QTest::newRow("a change reloaded unasked")
        << Replacement{.arrange = reloadingUnasked, .act = changeReloadedUnasked, .expected = theirsTyped, .replacedText = "alpha. one\n"};
    QTest::newRow("a version restored")
        << Replacement{.act = restoreTheVersionOpened, .expected = alphaWith(typed), .replacedText = "alpha. v1 v2\n"};
    QTest::newRow("renamed by another program")
        << Replacement{.act = [](Journey &j) { movedByAnotherProgram(j, QStringLiteral("renamed.md")); },
                       .changed = QStringLiteral("renamed.md"), .expected = alphaWith(typed)};
    QTest::newRow("moved by another program")
        << Replacement{.arrange = makeAFolder, .act = [](Journey &j) { movedByAnotherProgram(j, QStringLiteral("moved/alpha.md")); },
                       .changed = QStringLiteral("moved/alpha.md"), .expected = alphaWith(typed)};
    QTest::newRow("its page ended") << Replacement{.act = endThePage, .expected = alphaWith(QStringLiteral(" one") + typed)};
    QTest::newRow("Try Again, with letters typed at the stopped editor")
        << Replacement{.act = tryAgainWithLettersKept, .expected = alphaWith(QStringLiteral(" one three") + typed)};
}

void ReplacementJourneys::wordsTypedAsANoteIsReplacedReachItsCaret()
{
    QFETCH(Replacement, replacement);
    SKIP_WITHOUT_REAL_INPUT();
    AppSession app;
    Journey journey{app, notesFolder(), notesFolder() + QStringLiteral("/alpha.md"), notesFolder() + QStringLiteral("/beta.md"),
                    keysOf(typed)};
    if (replacement.arrange)
        replacement.arrange(journey);
    std::map<QString, QByteArray> expected = filesIn(notesFolder());
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    replacement.act(journey);
    if (QTest::currentTestFailed())
        return;
    // The page held still goes on: the note takes what waits for it.
    journey.pageHeld.reset();

    const QString path = notesFolder() + QLatin1Char('/') + replacement.changed;
    const bool typedThere = fileBecomes(path, replacement.expected);
    app.screenshot(QStringLiteral("replacement-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(path))));
    if (!replacement.replacedText.isEmpty()) {
        const QList<QByteArray> versions = storedVersions(app);
        QVERIFY2(std::any_of(versions.cbegin(), versions.cend(), [&](const QByteArray &v) { return v.endsWith(replacement.replacedText); }),
                 qPrintable(QStringLiteral("no version holds the text replaced; the versions: ") + QString::fromUtf8(versions.join("\n---\n"))));
    }
    expected.erase(QStringLiteral("alpha.md"));
    expected[replacement.changed] = replacement.expected;
    quitAndCompareTheFolder(app, notesFolder(), expected);
}

// Letters typed at an editor that stopped restarting are not in the note: Quit says so and
// asks before it goes on without them, and the file keeps what was saved.
void ReplacementJourneys::quitSaysWhatWasTypedAtAStoppedEditor()
{
    SKIP_WITHOUT_REAL_INPUT();
    std::map<QString, QByteArray> expected = filesIn(notesFolder());
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    stopTheEditorAndTypeAtIt(app, alpha);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Typing did not reach “alpha”"));
    app.screenshot(QStringLiteral("replacement-quit-at-a-stopped-editor"));
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(question.value(QStringLiteral("informativeText")).toString().contains(QStringLiteral("“ three”")),
             qPrintable(question.value(QStringLiteral("informativeText")).toString()));
    QVERIFY2(pressButton(app, question, QStringLiteral("Close Without It")), qPrintable(buttonTexts(question).join(QLatin1Char(','))));
    QVERIFY2(app.waitForExit(), "the application did not end when quit");
    QCOMPARE(app.exitCode(), 0);
    expected[QStringLiteral("alpha.md")] = alphaWith(QStringLiteral(" one"));
    QCOMPARE(filesIn(notesFolder()), expected);
}

