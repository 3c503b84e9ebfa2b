#include "ReturnJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "PageProcessHold.h"
#include "TransitionSteps.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <optional>

#include <signal.h>

namespace {

// Whether the focus widget's class is the one through which the web engine takes keys.
bool isTheEnginesInput(const QString &className)
{
    return className == QLatin1String("QQuickWidget");
}

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// The X window that has the keyboard, as the window system says.
QString focusedXWindow()
{
    QProcess query;
    query.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    return query.waitForFinished(10000) ? QString::fromLatin1(query.readAllStandardOutput()).trimmed() : QString();
}

// Ends the pages' processes, as the kernel does when memory runs out, and holds up the pages
// that start in their place: the window's note is loading again, until the hold is let go,
// once the window knows that its page ended.
void endThePagesAndHoldTheirReturn(AppSession &app, const QString &window, std::optional<PageProcessHold> &hold)
{
    hold.emplace();
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    QVERIFY2(waitUntil([&] { return shownNotice(app, window).first == restartNotice; }, 60000), qPrintable(app.lastState()));
}

void turnAutosaveOff(Journey &j)
{
    j.app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
}

// Closing the tab of a note with unsaved text asks first.
void closeAlphaWithUnsavedText(Journey &j)
{
    QVERIFY(j.app.typeText(QStringLiteral("Z")));
    QVERIFY2(j.app.waitForEditorText(QStringLiteral("alpha.Z")), qPrintable(j.app.editorText()));
    QVERIFY(j.app.pressKeys({QStringLiteral("ctrl+w")}));
}

// Cancel keeps the note, which has the keyboard again for what is typed right after the
// answer.
void answerCancelAndType(Journey &j)
{
    const QJsonObject question = waitForDialog(j.app, QStringLiteral("alert"), QString());
    QVERIFY2(!question.isEmpty(), qPrintable(j.app.lastState()));
    QJsonObject cancel;
    for (const QJsonValue &button : question.value(QStringLiteral("buttons")).toArray())
        if (button.toObject().value(QStringLiteral("text")).toString() == QLatin1String("Cancel"))
            cancel = button.toObject();
    QVERIFY2(!cancel.isEmpty(), qPrintable(buttonTexts(question).join(QLatin1Char(','))));
    QVERIFY(j.app.clickAndPressKeysAtOnce(rectOf(cancel).center(), keysOf(QStringLiteral(" q")) + QStringList{QStringLiteral("ctrl+s")}));
}

// The keyboard leaves the text for the control beside it: forward (Ctrl+Shift+Tab) or back
// (Ctrl+Tab).
void leaveTheText(Journey &j, const QString &key)
{
    QVERIFY(j.app.pressKeys({key}));
    QVERIFY2(j.app.waitForState([](const QJsonObject &s) { return !isTheEnginesInput(s.value(QStringLiteral("focusWidget")).toString()); }),
             qPrintable(j.app.lastState()));
}

void leaveTheTextForward(Journey &j)
{
    leaveTheText(j, QStringLiteral("ctrl+shift+Tab"));
}

void leaveTheTextBackward(Journey &j)
{
    leaveTheText(j, QStringLiteral("ctrl+Tab"));
}

// The note's page ends and its return is held up: the note is still loading when the
// keyboard comes back to it.
void endThePageAndHoldItsReturn(Journey &j)
{
    endThePagesAndHoldTheirReturn(j.app, {}, j.pageHeld);
}

// The note's page ends and comes back while the keyboard is at a control beside it.
void endThePageAndWaitForItsReturn(Journey &j)
{
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    QVERIFY2(waitUntil([&] { return shownNotice(j.app).first == restartNotice; }, 60000), qPrintable(j.app.lastState()));
    QVERIFY2(j.app.waitForEditorText(QStringLiteral("Second paragraph")), qPrintable(j.app.lastState()));
}

// Another window in front, clear of this one's title bar; the note's page ends meanwhile.
void anotherWindowInFrontAndThePageEnded(Journey &j)
{
    j.window = j.app.state();
    const QString firstWindow = j.window.value(QStringLiteral("windowId")).toString();
    QVERIFY(j.app.pressKeys({QStringLiteral("ctrl+shift+n")}));
    QVERIFY2(j.app.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("windows")).toInt() == 2 && s.value(QStringLiteral("active")).toBool()
            && s.value(QStringLiteral("windowId")).toString() != firstWindow;
    }), qPrintable(j.app.lastState()));
    QVERIFY(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), j.app.state().value(QStringLiteral("windowId")).toString(),
                     QStringLiteral("760"), QStringLiteral("520")}));
    endThePagesAndHoldTheirReturn(j.app, firstWindow, j.pageHeld);
}

// The first window comes back to the front, before its page does, by a click on its title.
void clickTheFirstWindowsTitle(Journey &j)
{
    const QRect frame = rectangle(j.window.value(QStringLiteral("frame")));
    const QString firstWindow = j.window.value(QStringLiteral("windowId")).toString();
    QVERIFY(j.app.click(QPoint(frame.left() + 60, frame.top() + 8)));
    // The keys follow as soon as the window system gives the window the keyboard.
    QVERIFY2(waitUntil([&] { return focusedXWindow() == firstWindow; }, 30000), "the click on the title did not activate the window");
    QVERIFY(j.app.pressKeysAtOnce(j.typed));
}

// The same, by the window manager.
void activateTheFirstWindow(Journey &j)
{
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), j.window.value(QStringLiteral("windowId")).toString()}));
    QVERIFY(j.app.pressKeysAtOnce(j.typed));
}

} // namespace

void ReturnJourneys::keysTypedRightAfterATransitionLandWhereTheUserLooks_data()
{
    QTest::addColumn<Transition>("transition");
    QTest::addColumn<QString>("changed");      // the file the keys reach
    QTest::addColumn<QByteArray>("expected");  // its text after them
    const QByteArray alphaTyped = "# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.Z q\n";
    QTest::newRow("Ctrl+Tab out of the text and Shift+Tab back")
        << Transition{.act = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+Tab"), QStringLiteral("shift+Tab")}); }}
        << "alpha.md" << alphaTyped;
    // Escape leaves the match found selected: what is typed next takes its place.
    QTest::newRow("Find, then Escape") << Transition{.act = [](Journey &j) {
        pressThenType(j, QStringList{QStringLiteral("ctrl+f")} + keysOf(QStringLiteral("First")) + QStringList{QStringLiteral("Escape")});
    }} << "alpha.md" << QByteArray("# Alpha\n\nZ q paragraph of alpha.\n\nSecond paragraph of alpha.\n");
    QTest::newRow("Insert Link, then Escape")
        << Transition{.act = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+alt+k"), QStringLiteral("Escape")}); }}
        << "alpha.md" << QByteArray("# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.[Z q]()\n");
    QTest::newRow("a question answered")
        << Transition{.arrange = turnAutosaveOff, .setUp = {openAlpha, closeAlphaWithUnsavedText}, .act = answerCancelAndType}
        << "alpha.md" << alphaTyped;
    // The keyboard leaves the text for the control beside it and the note's page ends: the
    // keyboard stays at the control (a letter typed there reaches no note), also once the
    // page is back, and comes back to the note by Tab or a click, before its page is back or
    // after; what is typed waits for the note, and reaches it at its caret.
    const auto tabBack = [](Journey &j) { pressThenType(j, {QStringLiteral("x"), QStringLiteral("Tab")}); };
    QTest::newRow("Tab onto a note still loading")
        << Transition{.setUp = {openAlpha, leaveTheTextForward, endThePageAndHoldItsReturn}, .act = tabBack} << "alpha.md" << alphaTyped;
    QTest::newRow("Shift+Tab onto a note still loading")
        << Transition{.setUp = {openAlpha, leaveTheTextBackward, endThePageAndHoldItsReturn},
                      .act = [](Journey &j) { pressThenType(j, {QStringLiteral("x"), QStringLiteral("shift+Tab")}); }}
        << "alpha.md" << alphaTyped;
    QTest::newRow("a click onto a note still loading")
        << Transition{.setUp = {openAlpha, leaveTheTextForward, endThePageAndHoldItsReturn},
                      .act = [](Journey &j) { QVERIFY(j.app.clickAndPressKeysAtOnce(j.app.locate(QStringLiteral("editor")).center(), j.typed)); }}
        << "alpha.md" << alphaTyped;
    // The page that comes back leaves the keyboard where the user had it.
    QTest::newRow("Tab onto a note whose page came back")
        << Transition{.setUp = {openAlpha, leaveTheTextForward, endThePageAndWaitForItsReturn}, .act = tabBack} << "alpha.md" << alphaTyped;
    QTest::newRow("a click on the title from another window, onto a note still loading")
        << Transition{.setUp = {openAlpha, anotherWindowInFrontAndThePageEnded}, .act = clickTheFirstWindowsTitle, .windowManager = true}
        << "alpha.md" << alphaTyped;
    QTest::newRow("the window manager back from another window, onto a note still loading")
        << Transition{.setUp = {openAlpha, anotherWindowInFrontAndThePageEnded}, .act = activateTheFirstWindow, .windowManager = true}
        << "alpha.md" << alphaTyped;

}

void ReturnJourneys::keysTypedRightAfterATransitionLandWhereTheUserLooks()
{
    QFETCH(Transition, transition);
    QFETCH(QString, changed);
    QFETCH(QByteArray, expected);
    typeRightAfter(transition, notesFolder(), changed, expected);
}
