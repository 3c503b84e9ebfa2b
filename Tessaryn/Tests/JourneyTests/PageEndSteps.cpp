#include "PageEndSteps.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "PageProcessHold.h"
#include "TransitionSteps.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTest>

#include <signal.h>

namespace {

// A note of 20 MB read again by a new page and saved with what was typed takes minutes on a
// busy machine (more than three at a load of 56).
constexpr int largeNoteWithinMs = 300000;

const QString stoppedNotice = QStringLiteral("The editor stopped restarting");
const QString stoppedWithEverythingSaved = QStringLiteral("It ended each time it showed this note. The file keeps everything typed.");

// How much input (key presses, clicks) the app has handed the page of the note the window in
// front shows, as it counts it.
qint64 inputHandedToThePage(AppSession &app)
{
    const QJsonArray panes = app.request({{QStringLiteral("cmd"), QStringLiteral("panes")}}).value(QStringLiteral("panes")).toArray();
    return panes.at(0).toObject().value(QStringLiteral("content")).toObject().value(QStringLiteral("inputHanded")).toInteger();
}

// The page held still, the keys pressed at once: they are handed to it (at least `presses` key
// presses), and it ends before it took any of them, its text never read after them.
void endOnceTheKeysAreHanded(AppSession &app, const QStringList &keys, qint64 presses)
{
    const qint64 before = inputHandedToThePage(app);
    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    QVERIFY(app.pressKeysAtOnce(keys));
    QVERIFY2(waitUntil([&] { return inputHandedToThePage(app) >= before + presses; }, 60000),
             qPrintable(QString::number(inputHandedToThePage(app) - before) + QLatin1Char('\n') + app.lastState()));
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
}

// The process of the page of the note the window in front shows, as the app knows it
// (0 while none runs).
pid_t shownPageProcess(AppSession &app)
{
    const QJsonArray panes = app.request({{QStringLiteral("cmd"), QStringLiteral("panes")}}).value(QStringLiteral("panes")).toArray();
    return pid_t(panes.at(0).toObject().value(QStringLiteral("content")).toObject().value(QStringLiteral("pageProcess")).toInteger());
}

// Ends the page processes, then the note's page once more as soon as the one the app
// started in its place has started.
void endThePageTwice(AppSession &app)
{
    const pid_t first = shownPageProcess(app);
    QVERIFY2(first > 0, qPrintable(app.lastState()));
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    pid_t again = 0;
    QVERIFY2(waitUntil([&] {
        again = shownPageProcess(app);
        return again > 0 && again != first && pageProcessHasStarted(again);
    }, 60000), qPrintable(QString::number(again) + QLatin1Char('\n') + app.lastState()));
    QCOMPARE(::kill(again, SIGKILL), 0);
}

void writeALongNote(PageEndJourney &j)
{
    writeFile(j.folder + QStringLiteral("/long.md"), longNoteEndingInAParagraph());
}

void writeALargeNote(PageEndJourney &j)
{
    writeFile(j.folder + QStringLiteral("/big.md"), largeNote());
}

// How the page ends while the user types: `typedBeforeTheEnd` holds what was typed before.
using Ending = void (*)(AppSession &, QString &typedBeforeTheEnd);

void endOnce(AppSession &, QString &)
{
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
}

void endTwice(AppSession &app, QString &)
{
    endThePageTwice(app);
}

// The page held up, and the keys given to it with it, while a save waits for its answer.
void endWhileASaveWaits(AppSession &app, QString &typedBeforeTheEnd)
{
    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    typedBeforeTheEnd += QStringLiteral(" and");
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" and")) + QStringList{QStringLiteral("ctrl+s")}));
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
}

// Typed at the end of alpha, or of the long note opened at its end; the page ends as
// `ending` says.
void typeAsThePageEnds(PageEndJourney &j, const QString &path, const QByteArray &original, Ending ending)
{
    AppSession &app = j.app;
    const QString start = QString::fromUtf8(original).chopped(1);
    const QString before = QStringLiteral(" one two three four five six");
    const QString meanwhile = QStringLiteral(" seven eight nine ten");
    const QString after = QStringLiteral(" eleven twelve");
    QString typedBeforeTheEnd = before;
    QVERIFY(app.pressKeysAtOnce(keysOf(before)));
    // The file always holds the note as it was, whatever a save reads while the page ends:
    // never cut short, never with keys typed anywhere but at its end.
    QString notAsItWas;
    const auto whole = [&] {
        const QString text = QString::fromUtf8(readFile(path));
        if (!text.startsWith(start) && notAsItWas.isNull())
            notAsItWas = text.isEmpty() ? QStringLiteral("(empty)") : text.left(160) + QStringLiteral(" … ") + text.right(160);
        return text;
    };
    ending(app, typedBeforeTheEnd);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeysAtOnce(keysOf(meanwhile)));
    QVERIFY2(waitUntil([&] {
        whole();
        return shownNotice(app).first == restartNotice;
    }, 60000), qPrintable(whole().right(200) + QLatin1Char('\n') + app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(after)));
    QString text;
    const bool typedThere = waitUntil([&] {
        text = whole();
        return !notAsItWas.isNull() || text.endsWith(after + QLatin1Char('\n'));
    }, 180000);
    app.screenshot(QStringLiteral("transition-page-ended-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(',')));
    QVERIFY2(notAsItWas.isNull(), qPrintable(QStringLiteral("the file no longer holds the note as it was: ") + notAsItWas));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QLatin1Char('\n') + text.right(200)));
    // Keys the page had taken since its text was read last are handed to the new page again,
    // ahead of those typed while it started: none is missing, and the note says none may be.
    QCOMPARE(text.mid(start.size()), typedBeforeTheEnd + meanwhile + after + QLatin1Char('\n'));
    QCOMPARE(shownNotice(app), std::make_pair(restartNotice, QString()));
    j.written[QFileInfo(path).fileName()] = text.toUtf8();
}

void typeAtAlphaAsThePageEnds(PageEndJourney &j, Ending ending)
{
    typeAsThePageEnds(j, j.alpha, alphaText, ending);
}

void typeAtTheLongNoteAsThePageEnds(PageEndJourney &j, Ending ending)
{
    const QString path = j.folder + QStringLiteral("/long.md");
    openAtItsEnd(j.app, path, QStringLiteral("lon"), QStringLiteral("Section 0"));
    if (QTest::currentTestFailed())
        return;
    typeAsThePageEnds(j, path, longNoteEndingInAParagraph(), ending);
}

// Held up, the page cannot run the command chosen from the menu: the keys typed right after
// it wait for it, and wait on when the page's process ends, for the note. The command went
// with the page: it is carried out when the page comes back, before the keys.
void endBehindAnEditorCommand(PageEndJourney &j)
{
    AppSession &app = j.app;
    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("format.bold")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("Z q"))));
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    const QByteArray bold = alphaText.chopped(1) + "**Z q**\n";
    const bool typedThere = waitUntil([&] { return readFile(j.alpha) == bold; }, 60000);
    app.screenshot(QStringLiteral("transition-page-ended-behind-a-command"));
    QVERIFY2(typedThere, qPrintable(QString::fromUtf8(readFile(j.alpha)) + QLatin1Char('\n') + app.lastState()));
    QTRY_COMPARE_WITH_TIMEOUT(shownNotice(app), std::make_pair(restartNotice, QString()), 60000);
    j.written[QStringLiteral("alpha.md")] = bold;
}

// What the view keeps of the keys typed at the note, waiting for the page to take an edit
// before them.
QString keysWaitingAtTheView(AppSession &app)
{
    const QJsonArray panes = app.request({{QStringLiteral("cmd"), QStringLiteral("panes")}}).value(QStringLiteral("panes")).toArray();
    return panes.at(0).toObject().value(QStringLiteral("content")).toObject().value(QStringLiteral("keysWaitingAtTheView")).toString();
}

// Held up, the page has not run Bold chosen from the menu: the keys typed after it wait at the
// view, Bold chosen again waits behind them in its turn, and the key after it behind that. The
// page ends as they still wait, or once it went on and was handed them all in that order (its
// text not read since): either way the new page makes the note as the user gave them.
void endWithACommandBehindWaitingKeys(PageEndJourney &j, bool handedBeforeTheEnd)
{
    AppSession &app = j.app;
    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    const qint64 before = inputHandedToThePage(app);
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("format.bold")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("Z q"))));
    QVERIFY2(waitUntil([&] { return keysWaitingAtTheView(app) == QStringLiteral("Z q"); }, 60000),
             qPrintable(keysWaitingAtTheView(app) + QLatin1Char('\n') + app.lastState()));
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("format.bold")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("w"))));
    QVERIFY2(waitUntil([&] { return keysWaitingAtTheView(app) == QStringLiteral("Z qw"); }, 60000),
             qPrintable(keysWaitingAtTheView(app) + QLatin1Char('\n') + app.lastState()));
    if (handedBeforeTheEnd) {
        // Shift, Z, space, q, w.
        QVERIFY(signalPageProcesses(SIGCONT) > 0);
        QVERIFY2(waitUntil([&] { return inputHandedToThePage(app) >= before + 5; }, 60000),
                 qPrintable(QString::number(inputHandedToThePage(app) - before) + QLatin1Char('\n') + app.lastState()));
    }
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    const QByteArray expected = alphaText.chopped(1) + "**Z q**w\n";
    const bool typedThere = waitUntil([&] { return readFile(j.alpha) == expected; }, 120000);
    app.screenshot(QStringLiteral("transition-page-ended-with-a-command-behind-keys"));
    QVERIFY2(typedThere, qPrintable(QString::fromUtf8(readFile(j.alpha)) + QLatin1Char('\n') + app.lastState()));
    QTRY_COMPARE_WITH_TIMEOUT(shownNotice(app), std::make_pair(restartNotice, QString()), 60000);
    j.written[QStringLiteral("alpha.md")] = expected;
}

// The page ends right after Ctrl+A and Delete in the long note and the keys typed at once, all
// handed to it before it ended and none read: the new page deletes the note again and types
// the keys, before those typed while it started.
void endRightAfterDeletingAllOfTheLongNote(PageEndJourney &j)
{
    AppSession &app = j.app;
    const QString path = j.folder + QStringLiteral("/long.md");
    openAtItsEnd(app, path, QStringLiteral("lon"), QStringLiteral("Section 0"));
    if (QTest::currentTestFailed())
        return;
    // Control and a, Delete, and at least one press for each character.
    endOnceTheKeysAreHanded(app, QStringList{QStringLiteral("ctrl+a"), QStringLiteral("Delete")} + keysOf(QStringLiteral("K1x ")), 7);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(waitUntil([&] { return shownNotice(app).first == restartNotice; }, 60000), qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("end"))));
    const QByteArray expected = "K1x end\n";
    const bool typedThere = waitUntil([&] { return readFile(path) == expected; }, 180000);
    app.screenshot(QStringLiteral("transition-page-ended-after-deleting-all"));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(path).left(300))));
    QCOMPARE(shownNotice(app), std::make_pair(restartNotice, QString()));
    j.written[QStringLiteral("long.md")] = expected;
}

// Typed steadily (saved now and then as it goes), the page held still at the end of a burst
// and ended with the burst's keys handed to it and never read, the typing going on at once:
// every key reaches the file once, in order, with those typed after the end.
void endWhileTypingSteadily(PageEndJourney &j)
{
    AppSession &app = j.app;
    const QString first = QStringLiteral(" one two three four");
    const QString burst = QStringLiteral(" five six seven");
    const QString after = QStringLiteral(" eight nine");
    QVERIFY(app.typeText(first));
    endOnceTheKeysAreHanded(app, keysOf(burst), burst.size());
    if (QTest::currentTestFailed())
        return;
    // Typing on at once, whether the app knows yet that the page ended or not.
    QVERIFY(app.typeText(after));
    QVERIFY2(waitUntil([&] { return shownNotice(app).first == restartNotice; }, 60000), qPrintable(app.lastState()));
    const QByteArray expected = alphaText.chopped(1) + (first + burst + after).toUtf8() + '\n';
    const bool typedThere = waitUntil([&] { return readFile(j.alpha) == expected; }, 120000);
    app.screenshot(QStringLiteral("transition-page-ended-while-typing-steadily"));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(j.alpha))));
    QCOMPARE(shownNotice(app), std::make_pair(restartNotice, QString()));
    j.written[QStringLiteral("alpha.md")] = expected;
}

// A picture from the tree dropped at alpha's end while its page is held still, keys typed at
// once after it, and the page ends before it put the picture in: the drop cannot be done
// again by a new page (it lands where the pointer let go on the page laid out then), and the
// note says so; the keys typed reach the note all the same.
void endAfterAPictureWasDropped(PageEndJourney &j)
{
    AppSession &app = j.app;
    const QString picture = j.folder + QStringLiteral("/pic.png");
    writePicture(picture);
    j.written[QStringLiteral("pic.png")] = readFile(picture);
    QRect row;
    QVERIFY2(waitUntil([&] { return !(row = app.locate(QStringLiteral("treeRow"), QStringLiteral("pic.png"))).isEmpty(); }, 60000),
             qPrintable(app.lastState()));
    const QRect second = pageElement(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
    QVERIFY2(!second.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    const QString typed = QStringLiteral("AFTER PIC");
    QVERIFY(app.dragAndPressKeysAtOnce(row.center(), QPoint(second.right() - 4, second.center().y()), keysOf(typed)));
    // The first picture of the folder: the sheet asks where its media go.
    const QJsonObject sheet = waitForDialog(app, QStringLiteral("sheet"), QString());
    QVERIFY2(!sheet.isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(pressButton(app, sheet, QStringLiteral("Continue")), qPrintable(buttonTexts(sheet).join(QLatin1Char(','))));
    QVERIFY2(waitUntil([&] { return dialogs(app).isEmpty(); }, 60000), qPrintable(app.lastState()));
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    const QByteArray expected = alphaText.chopped(1) + typed.toUtf8() + '\n';
    const bool typedThere = waitUntil([&] { return readFile(j.alpha) == expected; }, 120000);
    app.screenshot(QStringLiteral("transition-page-ended-after-a-drop"));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(j.alpha))));
    QTRY_COMPARE_WITH_TIMEOUT(shownNotice(app), std::make_pair(restartNotice, QStringLiteral("Not done again: a drop.")), 60000);
    j.written[QStringLiteral("alpha.md")] = expected;
}

// Typed, saved, then typed with the page held still, and every page process ends as it
// appears: what the page was handed and never read waits for it, the note says what, and Try
// Again types it in.
void endOnEveryLoadAfterTyping(PageEndJourney &j)
{
    AppSession &app = j.app;
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" one"))));
    const QByteArray saved = alphaText.chopped(1) + " one\n";
    QVERIFY2(fileBecomes(j.alpha, saved), qPrintable(QString::fromUtf8(readFile(j.alpha))));
    const qint64 before = inputHandedToThePage(app);
    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" two"))));
    QVERIFY2(waitUntil([&] { return inputHandedToThePage(app) >= before + 4; }, 60000), qPrintable(app.lastState()));
    {
        PageProcessHold ended(SIGKILL);
        const bool toldWhy = waitUntil([&] { return shownNotice(app).first == stoppedNotice; }, 120000);
        app.screenshot(QStringLiteral("transition-page-ended-on-every-load-after-typing"));
        QVERIFY2(toldWhy, qPrintable(shownNotice(app).first + QLatin1Char('\n') + app.lastState()));
        QCOMPARE(shownNotice(app).second,
                 QStringLiteral("It ended each time it showed this note. The file keeps the text last saved; text typed since is not "
                                "in it. Typed since and waiting for it: “ two”; Try Again types it in."));
        QCOMPARE(readFile(j.alpha), saved);
    }
    QVERIFY(clickButton(app, QStringLiteral("Try Again")));
    const QByteArray typed = alphaText.chopped(1) + " one two\n";
    QVERIFY2(fileBecomes(j.alpha, typed), qPrintable(QString::fromUtf8(readFile(j.alpha)) + QLatin1Char('\n') + app.lastState()));
    QTRY_COMPARE_WITH_TIMEOUT(shownNotice(app), std::make_pair(restartNotice, QString()), 60000);
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" four"))));
    const QByteArray more = alphaText.chopped(1) + " one two four\n";
    QVERIFY2(fileBecomes(j.alpha, more), qPrintable(QString::fromUtf8(readFile(j.alpha))));
    j.written[QStringLiteral("alpha.md")] = more;
}

// Every page process ends as it appears, the one showing the note first: the note stops
// being started again, and the file keeps what was saved. (What is typed at an editor that
// stopped waits for it: ReplacementJourneys.)
void endOnEveryLoad(PageEndJourney &j)
{
    AppSession &app = j.app;
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" one"))));
    const QByteArray saved = alphaText.chopped(1) + " one\n";
    QVERIFY2(fileBecomes(j.alpha, saved), qPrintable(QString::fromUtf8(readFile(j.alpha))));
    PageProcessHold ended(SIGKILL);
    const bool toldWhy = waitUntil([&] { return shownNotice(app).first == stoppedNotice; }, 120000);
    app.screenshot(QStringLiteral("transition-page-ended-on-every-load"));
    QVERIFY2(toldWhy, qPrintable(shownNotice(app).first + QLatin1Char('\n') + app.lastState()));
    QCOMPARE(shownNotice(app).second, stoppedWithEverythingSaved);
    QVERIFY2(!app.locate(QStringLiteral("button"), QStringLiteral("Try Again")).isEmpty(), qPrintable(app.lastState()));
    // Started again three times before it was left alone.
    QVERIFY2(ended.held() >= 4, qPrintable(QString::number(ended.held())));
    QCOMPARE(readFile(j.alpha), saved);
    j.written[QStringLiteral("alpha.md")] = saved;
}

// Pages no longer end: Try Again brings the note back, saying that the editor restarted, and
// it takes keys again.
void tryAgain(PageEndJourney &j)
{
    AppSession &app = j.app;
    QVERIFY(clickButton(app, QStringLiteral("Try Again")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. one")), qPrintable(app.lastState()));
    QTRY_COMPARE_WITH_TIMEOUT(shownNotice(app), std::make_pair(restartNotice, QString()), 60000);
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" four"))));
    const QByteArray typed = alphaText.chopped(1) + " one four\n";
    QVERIFY2(fileBecomes(j.alpha, typed), qPrintable(QString::fromUtf8(readFile(j.alpha))));
    j.written[QStringLiteral("alpha.md")] = typed;
}

// Its page ends while the note is read, keys typed at it at once before and after.
void endWhileTheLargeNoteIsRead(AppSession &app)
{
    QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("Return")} + keysOf(QStringLiteral("Z q"))));
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" r s"))));
}

// Its page ends once it shows the note's first part (the rest still being laid out). Keys
// the window handed to the page before it learnt that the page ended are gone with it:
// these are typed once the note says so, while it comes back.
void endOnceTheLargeNoteShowsItsFirstPart(AppSession &app)
{
    QVERIFY(app.pressKeys({QStringLiteral("Return")}));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Line 000001"), largeNoteWithinMs), qPrintable(app.lastState()));
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    QVERIFY2(waitUntil([&] { return shownNotice(app).first == restartNotice; }, 60000), qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("Z q r s"))));
}

// The large note opens in a second tab, and its page ends as `ending` says: every key typed
// reaches it, and the other tab's note came back too, with its caret where it was.
void openTheLargeNoteAsItsPageEnds(PageEndJourney &j, void (*ending)(AppSession &))
{
    AppSession &app = j.app;
    const QString big = j.folder + QStringLiteral("/big.md");
    const QByteArray bigText = readFile(big);
    searchANewTabsStartPage(app, QStringLiteral("big"), big);
    if (QTest::currentTestFailed())
        return;
    ending(app);
    if (QTest::currentTestFailed())
        return;
    const QByteArray bigTyped = "# Z q r sBig" + bigText.mid(5);
    const bool typedThere = waitUntil([&] { return readFile(big) == bigTyped; }, largeNoteWithinMs);
    app.screenshot(QStringLiteral("transition-page-ended-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(big).left(200))));
    // Nothing typed was lost: the note does not say that text may be missing. A page that ended
    // before the tab gave it the note (the keys still on their way) had no part of it: the
    // note does not say that its editor had to restart either.
    QCOMPARE(shownNotice(app).second, QString());
    QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+shift+bracketleft")} + keysOf(QStringLiteral("Y z"))));
    const QByteArray alphaTyped = alphaText.chopped(1) + "Y z\n";
    QVERIFY2(fileBecomes(j.alpha, alphaTyped), qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(j.alpha))));
    j.written[QStringLiteral("alpha.md")] = alphaTyped;
    j.written[QStringLiteral("big.md")] = bigTyped;
}

} // namespace

void addPageEndRows(bool atALongNote)
{
    // A row at a note long enough to go in parts (2 MB, or 20 MB) writes it before the launch.
    const auto add = [atALongNote](const char *name, const PageEnd &end) {
        if ((end.arrange != nullptr) == atALongNote)
            QTest::newRow(name) << end;
    };
    add("while typing", PageEnd{.act = {[](PageEndJourney &j) { typeAtAlphaAsThePageEnds(j, endOnce); }}});
    add("while typing at the end of a long note",
        PageEnd{.arrange = writeALongNote, .act = {[](PageEndJourney &j) { typeAtTheLongNoteAsThePageEnds(j, endOnce); }}});
    add("twice within a second", PageEnd{.act = {[](PageEndJourney &j) { typeAtAlphaAsThePageEnds(j, endTwice); }}});
    add("twice within a second, at the end of a long note",
        PageEnd{.arrange = writeALongNote, .act = {[](PageEndJourney &j) { typeAtTheLongNoteAsThePageEnds(j, endTwice); }}});
    add("while a save of a long note waits for the page",
        PageEnd{.arrange = writeALongNote, .act = {[](PageEndJourney &j) { typeAtTheLongNoteAsThePageEnds(j, endWhileASaveWaits); }}});
    add("while keys wait behind an editor command", PageEnd{.act = {endBehindAnEditorCommand}});
    add("while a large note is read",
        PageEnd{.arrange = writeALargeNote, .act = {[](PageEndJourney &j) { openTheLargeNoteAsItsPageEnds(j, endWhileTheLargeNoteIsRead); }}});
    add("while a large note shows its first part",
        PageEnd{.arrange = writeALargeNote,
                .act = {[](PageEndJourney &j) { openTheLargeNoteAsItsPageEnds(j, endOnceTheLargeNoteShowsItsFirstPart); }}});
    add("with an editor command waiting behind keys",
        PageEnd{.act = {[](PageEndJourney &j) { endWithACommandBehindWaitingKeys(j, false); }}});
    add("right after an editor command behind keys went", PageEnd{.act = {[](PageEndJourney &j) {
            endWithACommandBehindWaitingKeys(j, true);
        }}});
    add("right after Ctrl+A and Delete in a long note",
        PageEnd{.arrange = writeALongNote, .act = {endRightAfterDeletingAllOfTheLongNote}});
    add("while typing steadily", PageEnd{.act = {endWhileTypingSteadily}});
    add("after a picture was dropped", PageEnd{.act = {endAfterAPictureWasDropped}});
    add("on every load after typing, then Try Again", PageEnd{.act = {endOnEveryLoadAfterTyping}});
    add("on every load, then Quit", PageEnd{.act = {endOnEveryLoad}});
    add("on every load, then Try Again", PageEnd{.act = {endOnEveryLoad, tryAgain}});
}

void endThePage(const PageEnd &end, const QString &folder)
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    PageEndJourney journey{app, folder, folder + QStringLiteral("/alpha.md")};
    if (end.arrange)
        end.arrange(journey);
    journey.written = filesIn(folder);
    openAlphaAtItsEnd(app, folder);
    for (const PageEndStep step : std::as_const(end.act)) {
        if (QTest::currentTestFailed())
            return;
        step(journey);
    }
    if (QTest::currentTestFailed())
        return;
    quitAndCompareTheFolder(app, folder, journey.written);
}