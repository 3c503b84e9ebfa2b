#include "TransitionJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "PageProcessHold.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <map>
#include <optional>
#include <signal.h>
#include <unistd.h>

namespace {

// The ways the window changes what it shows, as a user brings them about.
enum class Transition {
    launch,
    quickOpenToANote,
    quickOpenThroughAViewer,
    findUnderAPalette,
    closeTab,
    closeTabOfTheSameNote,
    closeTabOntoARestoredOne,
    leaveTheTextAndComeBack,
    tabClick,
    firstClickOnARestoredTab,
    paneClick,
    back,
    backToALongNote,
    forward,
    tabShownAgain,
    backAcrossAViewer,
    closeAViewersTab,
    workspaceSwitch,
    treeClick,
    drop,
    findAndEscape,
    insertLinkAndEscape,
    undo,
    questionAnswered,
    // The note's page ends and its return is held up: the note is still loading when the
    // keyboard comes back to it.
    tabOntoALoadingNote,
    shiftTabOntoALoadingNote,
    clickOntoALoadingNote,
    // The note's page ends and comes back while the keyboard is at a control beside it.
    tabOntoANoteBackFromARestart,
    titleClickOntoALoadingNote,
    windowManagerOntoALoadingNote,
};

QStringList keysOf(const QString &text)
{
    QStringList keys;
    for (const QChar c : text)
        keys << (c == QLatin1Char(' ') ? QStringLiteral("space") : QString(c));
    return keys;
}

QStringList quickOpen(const QString &query)
{
    return QStringList{QStringLiteral("ctrl+p")} + keysOf(query) + QStringList{QStringLiteral("Return")};
}

std::function<bool(const QJsonObject &)> shows(const QString &path)
{
    return [path](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == path; };
}

void writePicture(const QString &path)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 30));
    QVERIFY(picture.save(path, "PNG"));
}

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

// A new tab's start page, with the query typed into its search until the file at path is
// the one Return would open.
void searchANewTabsStartPage(AppSession &app, const QString &query, const QString &path)
{
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+t")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("startPageVisible")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY(app.pressKeys(keysOf(query)));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("startPageSelection")).toString() == path; }),
             qPrintable(app.lastState()));
}

// Every core kept busy by another program for as long as it lives. stress-ng ends its
// workers when it is asked to stop (SIGTERM); killed, it would leave them running.
class BusyMachine
{
public:
    BusyMachine()
    {
        m_stress.start(QStringLiteral("stress-ng"), {QStringLiteral("--cpu"), QStringLiteral("8"), QStringLiteral("--timeout"), QStringLiteral("180s")});
    }
    ~BusyMachine()
    {
        m_stress.terminate();
        if (!m_stress.waitForFinished(30000))
            m_stress.kill();
    }
    bool started() { return m_stress.waitForStarted(10000); }

private:
    QProcess m_stress;
};

// A note in a second tab of the pane, beside alpha, from the start page of a new tab.
void openInASecondTab(AppSession &app, const QString &query, const QString &path, const QString &shownText)
{
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+t")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("startPageVisible")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY(app.pressKeys(keysOf(query) + QStringList{QStringLiteral("Return")}));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return shows(path)(s) && s.value(QStringLiteral("layout")).toArray().first().toObject().value(QStringLiteral("tabs")).toArray().size() == 2;
    }), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(shownText), qPrintable(app.lastState()));
}

// Quits and launches again: the window comes back with beta's tab in front and alpha's
// restored beside it, not shown yet, and the window has the keyboard.
void relaunchWithBetaInFront(AppSession &app, const QString &beta)
{
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("file.quit")), qPrintable(app.lastState()));
    QVERIFY(app.waitForExit());
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    QVERIFY2(app.waitForState(shows(beta)), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("link")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("active")).toBool(); }),
             qPrintable(app.lastState()));
}

// The title of the tab that shows the file.
QString tabTitleOf(AppSession &app, const QString &path)
{
    for (const QJsonValue &pane : app.state().value(QStringLiteral("layout")).toArray())
        for (const QJsonValue &each : pane.toObject().value(QStringLiteral("tabs")).toArray())
            if (each.toObject().value(QStringLiteral("file")).toString() == path)
                return each.toObject().value(QStringLiteral("title")).toString();
    return {};
}

// Every file below the folder by its path inside it, with its bytes; the folder's own
// settings are left out.
std::map<QString, QByteArray> filesIn(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString inside = QDir(folder).relativeFilePath(path);
        if (!inside.startsWith(QLatin1String(".tessaryn/")))
            files[inside] = readFile(path);
    }
    return files;
}

// Quits as a user does and compares every file of the folder byte for byte: a key that
// arrived late, anywhere, shows in one of them.
void quitAndCompareTheFolder(AppSession &app, const QString &folder, const std::map<QString, QByteArray> &expectedFiles)
{
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end when quit");
    QCOMPARE(app.exitCode(), 0);
    const std::map<QString, QByteArray> after = filesIn(folder);
    for (const auto &[name, text] : after) {
        const auto found = expectedFiles.find(name);
        QVERIFY2(found != expectedFiles.end(), qPrintable(QStringLiteral("a file appeared: ") + name));
        QVERIFY2(found->second == text, qPrintable(QStringLiteral("%1 holds: %2").arg(name, QString::fromUtf8(text.left(2000)))));
    }
    QCOMPARE(after.size(), expectedFiles.size());
}

} // namespace

Q_DECLARE_METATYPE(Transition)

namespace {

// When the editor's page process ends, as the kernel ends it when memory runs out.
enum class PageEnd {
    whileTyping,
    whileTypingAtTheEndOfALongNote,
    twiceWithinASecond,
    twiceWithinASecondAtTheEndOfALongNote,
    whileASaveOfALongNoteWaitsForThePage,
    whileKeysWaitBehindAnEditorCommand,
    whileALargeNoteIsRead,
    whileALargeNoteShowsItsFirstPart,
    onEveryLoadThenQuit,
    onEveryLoadThenTryAgain,
};

const QString restartNotice = QStringLiteral("The editor had to restart");
const QString mayBeMissing = QStringLiteral("Text typed just before may be missing.");
const QString stoppedNotice = QStringLiteral("The editor stopped restarting");
const QString stoppedWithTextMissing =
    QStringLiteral("It ended each time it showed this note. The file keeps the text last saved; text typed since is not in it.");

// A note of about 20 MB in short paragraphs, the first line its heading.
QByteArray largeNote()
{
    QByteArray text = "# Big\n\n";
    text.reserve(21 * 1024 * 1024);
    for (int line = 0; text.size() < 20 * 1024 * 1024; ++line)
        text += "Line " + QByteArray::number(line).rightJustified(6, '0') + " of the big note holds a few words.\n\n";
    return text;
}

// A note of 2 MB, sent to the page in parts, ending with a paragraph of its own.
QByteArray longNoteEndingInAParagraph()
{
    return longNote(2 * 1024 * 1024) + "Last paragraph.\n";
}

// What the shown pane says above its text about the editor's restart, as title and detail:
// the pane of the window in front, or of the window given by its X window.
std::pair<QString, QString> shownNotice(AppSession &app, const QString &window = {})
{
    QJsonObject request{{QStringLiteral("cmd"), QStringLiteral("panes")}};
    if (!window.isEmpty())
        request.insert(QStringLiteral("windowId"), window);
    const QJsonArray panes = app.request(request).value(QStringLiteral("panes")).toArray();
    const QJsonObject content = panes.at(0).toObject().value(QStringLiteral("content")).toObject();
    return {content.value(QStringLiteral("restartNotice")).toString(), content.value(QStringLiteral("restartNoticeDetail")).toString()};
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

// Whether `middle` is a start of `typed` followed by an end of it, in order, nothing twice:
// what reached the text before its last record, and what was typed once the page was
// known to be gone.
bool isAStartAndAnEndOf(const QString &middle, const QString &typed)
{
    if (middle.size() > typed.size())
        return false;
    for (qsizetype start = 0; start <= middle.size(); ++start)
        if (typed.startsWith(middle.left(start)) && typed.endsWith(middle.mid(start)))
            return true;
    return false;
}

// Whether the status bar under the note names the block the caret is in as a paragraph.
bool caretShownInAParagraph(AppSession &app)
{
    return app.state().value(QStringLiteral("statusBar")).toArray().contains(QStringLiteral("Paragraph"));
}

// Opens the note from Quick Open (its caret in its first heading), waits until its page has
// read all of it and puts the caret at its end, in the last paragraph, as the window shows
// (a caret key a page had not read yet when its process ended is lost with it, as a
// character typed is).
void openAtItsEnd(AppSession &app, const QString &path, const QString &query, const QString &shownText)
{
    QVERIFY(app.pressKeys(quickOpen(query)));
    QVERIFY2(app.waitForState(shows(path)), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(shownText), qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return !noteStillLoading(app); }, 180000), qPrintable(app.lastState()));
    QVERIFY2(!caretShownInAParagraph(app), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY2(waitUntil([&] { return caretShownInAParagraph(app); }, 60000), qPrintable(app.lastState()));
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

// Whether no file panel shows: the one Save opens for a draft, when a key typed on
// answered its question.
bool noSavePanel(AppSession &app)
{
    const QJsonArray shown = dialogs(app);
    return std::none_of(shown.begin(), shown.end(), [](const QJsonValue &value) {
        return value.toObject().value(QStringLiteral("kind")).toString() == QLatin1String("file");
    });
}

// A question the window asks while the user types on.
enum class Question {
    // A draft left by Quick Open: the user typed the note's name and Return, and types on.
    draftLeftByQuickOpen,
    // Another program rewrites the note the user is typing in.
    fileChangedOnDisk,
};

// A command that takes the keyboard elsewhere, typed with the keys around it at once.
enum class Command {
    // Ctrl+W on a large note still loading, behind the keys typed at it meanwhile.
    closeALoadingNote,
    // The same on a small note, whose keys may reach its page before Ctrl+W or wait with it.
    closeANoteJustOpened,
    // New Window, on a machine busy with other work.
    newWindowOnABusyMachine,
    // The first picture dropped on a note of a folder without media settings: the sheet
    // that asks for them comes up.
    firstPictureOfAFolder,
};

// `count` characters of words of five: "q000 q001 …" for the letter q.
QString words(QChar letter, int count)
{
    QString text;
    for (int word = 0; text.size() < count; ++word)
        text += letter + QString::number(word).rightJustified(3, QLatin1Char('0')) + QLatin1Char(' ');
    return text.left(count);
}

} // namespace

Q_DECLARE_METATYPE(PageEnd)
Q_DECLARE_METATYPE(Question)
Q_DECLARE_METATYPE(Command)

void TransitionJourneys::init()
{
    QVERIFY(m_files.isValid());
    QDir(m_files.path()).removeRecursively();
    writeNotes(notesFolder());
}

QString TransitionJourneys::notesFolder() const
{
    return m_files.filePath(QStringLiteral("Notes"));
}

void TransitionJourneys::keysTypedRightAfterATransitionLandWhereTheUserLooks_data()
{
    QTest::addColumn<Transition>("transition");
    QTest::addColumn<QString>("changed");      // the file the keys reach
    QTest::addColumn<QByteArray>("expected");  // its text after them
    const QByteArray alphaTyped = "# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.Z q\n";
    const QByteArray betaTyped = "# Z qBeta\n\nA [[alpha]] link.\n";
    QTest::newRow("launch with a note") << Transition::launch << "alpha.md" << alphaTyped;
    QTest::newRow("Quick Open to a note") << Transition::quickOpenToANote << "beta.md" << betaTyped;
    QTest::newRow("Quick Open to a picture, then to a note") << Transition::quickOpenThroughAViewer << "beta.md" << betaTyped;
    // Find is the note's: while the palette has the keyboard, Ctrl+F leaves it there.
    QTest::newRow("Quick Open, with Ctrl+F typed into the palette") << Transition::findUnderAPalette << "beta.md" << betaTyped;
    QTest::newRow("Ctrl+W onto the tab before") << Transition::closeTab << "alpha.md" << alphaTyped;
    QTest::newRow("Ctrl+W onto a tab of the same note") << Transition::closeTabOfTheSameNote << "alpha.md" << alphaTyped;
    // A tab not shown since the launch has its caret at the start of the note.
    const QByteArray alphaTypedAtItsStart = "# Z qAlpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.\n";
    QTest::newRow("Ctrl+W onto a tab restored at launch") << Transition::closeTabOntoARestoredOne << "alpha.md" << alphaTypedAtItsStart;
    QTest::newRow("Ctrl+Tab out of the text and Shift+Tab back") << Transition::leaveTheTextAndComeBack << "alpha.md" << alphaTyped;
    QTest::newRow("a click on a tab") << Transition::tabClick << "alpha.md" << alphaTyped;
    QTest::newRow("a first click on a tab restored at launch") << Transition::firstClickOnARestoredTab << "alpha.md" << alphaTypedAtItsStart;
    QTest::newRow("a split, then a click into the other pane's note") << Transition::paneClick << "alpha.md" << alphaTyped;
    // Back, Forward and a tab shown again bring the caret back where the user left it.
    QTest::newRow("Back") << Transition::back << "alpha.md" << alphaTyped;
    // A note long enough to go to the page in parts: the keys wait for the part holding the caret.
    QTest::newRow("Back to a note read in parts") << Transition::backToALongNote << "long.md"
                                                  << longNoteEndingInAParagraph().chopped(1) + "Z q\n";
    QTest::newRow("Forward") << Transition::forward << "beta.md" << QByteArray("# Beta\n\nA [[alpha]] link.Z q\n");
    QTest::newRow("Show Previous Tab") << Transition::tabShownAgain << "alpha.md" << alphaTyped;
    QTest::newRow("Back across a picture") << Transition::backAcrossAViewer << "alpha.md" << alphaTyped;
    QTest::newRow("Ctrl+W on a picture's tab onto the note") << Transition::closeAViewersTab << "alpha.md" << alphaTyped;
    QTest::newRow("a workspace switch") << Transition::workspaceSwitch << "alpha.md" << alphaTyped;
    QTest::newRow("a click on a note's row") << Transition::treeClick << "beta.md" << betaTyped;
    QTest::newRow("a picture dropped on the note")
        << Transition::drop << "alpha.md"
        << QByteArray("# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.![pic](pic.png)Z q\n");
    // Escape leaves the match found selected: what is typed next takes its place.
    QTest::newRow("Find, then Escape") << Transition::findAndEscape << "alpha.md"
                                       << QByteArray("# Alpha\n\nZ q paragraph of alpha.\n\nSecond paragraph of alpha.\n");
    QTest::newRow("Insert Link, then Escape") << Transition::insertLinkAndEscape << "alpha.md"
                                              << QByteArray("# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.[Z q]()\n");
    QTest::newRow("Undo") << Transition::undo << "alpha.md" << alphaTyped;
    QTest::newRow("a question answered") << Transition::questionAnswered << "alpha.md" << alphaTyped;
    // The keyboard comes back to a note whose page is still loading: what is typed waits
    // for it, and reaches it at its caret.
    QTest::newRow("Tab onto a note still loading") << Transition::tabOntoALoadingNote << "alpha.md" << alphaTyped;
    QTest::newRow("Shift+Tab onto a note still loading") << Transition::shiftTabOntoALoadingNote << "alpha.md" << alphaTyped;
    QTest::newRow("a click onto a note still loading") << Transition::clickOntoALoadingNote << "alpha.md" << alphaTyped;
    // The page that comes back leaves the keyboard where the user had it.
    QTest::newRow("Tab onto a note whose page came back") << Transition::tabOntoANoteBackFromARestart << "alpha.md" << alphaTyped;
    QTest::newRow("a click on the title from another window, onto a note still loading")
        << Transition::titleClickOntoALoadingNote << "alpha.md" << alphaTyped;
    QTest::newRow("the window manager back from another window, onto a note still loading")
        << Transition::windowManagerOntoALoadingNote << "alpha.md" << alphaTyped;
}

void TransitionJourneys::keysTypedRightAfterATransitionLandWhereTheUserLooks()
{
    QFETCH(Transition, transition);
    QFETCH(QString, changed);
    QFETCH(QByteArray, expected);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    writePicture(notesFolder() + QStringLiteral("/pic.png"));
    writeFile(notesFolder() + QStringLiteral("/.tessaryn/config.json"), "{\"newMediaDestination\": \"${documentDir}\"}\n");
    if (transition == Transition::backToALongNote)
        writeFile(notesFolder() + QStringLiteral("/long.md"), longNoteEndingInAParagraph());
    const std::map<QString, QByteArray> before = filesIn(notesFolder());
    const QStringList typed = keysOf(QStringLiteral("Z q"));
    const bool activation = transition == Transition::titleClickOntoALoadingNote || transition == Transition::windowManagerOntoALoadingNote;
    std::optional<WindowManager> manager;
    if (activation)
        manager.emplace();
    REQUIRE_PREREQUISITE(!manager || manager->running(), "Windows activated by their title or the window manager need openbox.");
    AppSession app;
    if (transition == Transition::questionAnswered)
        app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);

    if (transition == Transition::launch) {
        // A first run adds the folder; the second opens alpha from the command line and the
        // user types as soon as the window shows.
        QVERIFY2(app.launch(), "the application did not open its automation socket");
        addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md")});
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(chooseMenuCommand(app, QStringLiteral("file.quit")), qPrintable(app.lastState()));
        QVERIFY(app.waitForExit());
        QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
        QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("revealed")).toBool() && shows(alpha)(s); }),
                 qPrintable(app.lastState()));
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+End")} + typed));
    } else {
        openAlphaAtItsEnd(app, notesFolder());
        if (QTest::currentTestFailed())
            return;
    }

    std::optional<PageProcessHold> pageHeld;
    switch (transition) {
    case Transition::launch:
        break;
    case Transition::quickOpenToANote:
        QVERIFY(app.pressKeysAtOnce(quickOpen(QStringLiteral("bet")) + typed));
        break;
    case Transition::quickOpenThroughAViewer:
        QVERIFY(app.pressKeysAtOnce(quickOpen(QStringLiteral("pic")) + quickOpen(QStringLiteral("bet")) + typed));
        break;
    case Transition::findUnderAPalette:
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+p"), QStringLiteral("ctrl+f")} + keysOf(QStringLiteral("bet"))
                                    + QStringList{QStringLiteral("Return")} + typed));
        break;
    case Transition::closeTab:
        openInASecondTab(app, QStringLiteral("bet"), beta, QStringLiteral("link"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+w")} + typed));
        break;
    case Transition::closeTabOntoARestoredOne:
        // Alpha's tab comes back with the window, not yet shown: beta's is the one in front.
        openInASecondTab(app, QStringLiteral("bet"), beta, QStringLiteral("link"));
        if (QTest::currentTestFailed())
            return;
        relaunchWithBetaInFront(app, beta);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+w")} + typed));
        break;
    case Transition::closeTabOfTheSameNote:
        openInASecondTab(app, QStringLiteral("alp"), alpha, QStringLiteral("Second paragraph"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+w")} + typed));
        break;
    case Transition::leaveTheTextAndComeBack:
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+Tab"), QStringLiteral("shift+Tab")} + typed));
        break;
    case Transition::tabClick:
    case Transition::firstClickOnARestoredTab: {
        openInASecondTab(app, QStringLiteral("bet"), beta, QStringLiteral("link"));
        if (QTest::currentTestFailed())
            return;
        if (transition == Transition::firstClickOnARestoredTab) {
            relaunchWithBetaInFront(app, beta);
            if (QTest::currentTestFailed())
                return;
        }
        const QRect tab = app.locate(QStringLiteral("tab"), tabTitleOf(app, alpha));
        QVERIFY2(!tab.isEmpty(), qPrintable(app.lastState()));
        QVERIFY(app.clickAndPressKeysAtOnce(tab.center(), typed));
        break;
    }
    case Transition::paneClick: {
        QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
        QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
        // Into alpha's paragraph once the narrower pane has laid it out, and End at once.
        QRect second;
        QVERIFY2(waitUntil([&] {
            second = pageElement(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
            return !second.isEmpty() && app.locate(QStringLiteral("pane"), {}, 0).contains(second);
        }, 60000), qPrintable(app.lastState()));
        QVERIFY(app.clickAndPressKeysAtOnce(second.center(), QStringList{QStringLiteral("End")} + typed));
        break;
    }
    case Transition::back:
        QVERIFY(app.pressKeys(quickOpen(QStringLiteral("bet"))));
        QVERIFY2(app.waitForState(shows(beta)), qPrintable(app.lastState()));
        QVERIFY2(app.waitForEditorText(QStringLiteral("link")), qPrintable(app.lastState()));
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+bracketleft")} + typed));
        break;
    case Transition::backToALongNote:
        openAtItsEnd(app, notesFolder() + QStringLiteral("/long.md"), QStringLiteral("lon"), QStringLiteral("Section 0"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.pressKeys(quickOpen(QStringLiteral("bet"))));
        QVERIFY2(app.waitForState(shows(beta)), qPrintable(app.lastState()));
        QVERIFY2(app.waitForEditorText(QStringLiteral("link")), qPrintable(app.lastState()));
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+bracketleft")} + typed));
        break;
    case Transition::forward:
        // The caret left at beta's end, then Back to alpha and Forward again.
        QVERIFY(app.pressKeys(quickOpen(QStringLiteral("bet"))));
        QVERIFY2(app.waitForState(shows(beta)), qPrintable(app.lastState()));
        QVERIFY2(app.waitForEditorText(QStringLiteral("link")), qPrintable(app.lastState()));
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+bracketleft")}));
        QVERIFY2(app.waitForState(shows(alpha)), qPrintable(app.lastState()));
        QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph")), qPrintable(app.lastState()));
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+bracketright")} + typed));
        break;
    case Transition::tabShownAgain:
        openInASecondTab(app, QStringLiteral("bet"), beta, QStringLiteral("link"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+shift+bracketleft")} + typed));
        break;
    case Transition::backAcrossAViewer:
        QVERIFY(app.pressKeys(quickOpen(QStringLiteral("pic"))));
        QVERIFY2(app.waitForState(shows(notesFolder() + QStringLiteral("/pic.png"))), qPrintable(app.lastState()));
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+bracketleft")} + typed));
        break;
    case Transition::closeAViewersTab:
        searchANewTabsStartPage(app, QStringLiteral("pic"), notesFolder() + QStringLiteral("/pic.png"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.pressKeys({QStringLiteral("Return")}));
        QVERIFY2(app.waitForState(shows(notesFolder() + QStringLiteral("/pic.png"))), qPrintable(app.lastState()));
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+w")} + typed));
        break;
    case Transition::workspaceSwitch: {
        const QString other = m_files.filePath(QStringLiteral("Other"));
        writeFile(other + QStringLiteral("/gamma.md"), "# Gamma\n");
        addWorkspaceFromTheSwitcher(app, other, {QStringLiteral("gamma.md")});
        if (QTest::currentTestFailed())
            return;
        // The first workspace's chip, once the switcher has made room for the second one.
        QRect chip;
        QVERIFY2(waitUntil([&] {
            const QRect before = chip;
            chip = app.locate(QStringLiteral("workspaceChip"), {}, 0);
            return !app.locate(QStringLiteral("workspaceChip"), {}, 1).isEmpty() && !chip.isEmpty() && chip == before;
        }, 60000), qPrintable(app.lastState()));
        QVERIFY(app.clickAndPressKeysAtOnce(chip.center(), typed));
        break;
    }
    case Transition::treeClick:
        QVERIFY(app.clickAndPressKeysAtOnce(app.locate(QStringLiteral("treeRow"), QStringLiteral("beta.md")).center(), typed));
        break;
    case Transition::drop: {
        const QRect second = pageElement(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
        const QRect row = app.locate(QStringLiteral("treeRow"), QStringLiteral("pic.png"));
        QVERIFY2(!second.isEmpty() && !row.isEmpty(), qPrintable(app.lastState()));
        QVERIFY(app.dragAndPressKeysAtOnce(row.center(), QPoint(second.right() - 4, second.center().y()), typed));
        break;
    }
    case Transition::findAndEscape:
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+f")} + keysOf(QStringLiteral("First"))
                                    + QStringList{QStringLiteral("Escape")} + typed));
        break;
    case Transition::insertLinkAndEscape:
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+alt+k"), QStringLiteral("Escape")} + typed));
        break;
    case Transition::undo:
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("X"), QStringLiteral("ctrl+z")} + typed));
        break;
    case Transition::questionAnswered: {
        // Closing the tab of a note with unsaved text asks first; Cancel keeps the note,
        // which has the keyboard again for what is typed right after the answer.
        QVERIFY(app.typeText(QStringLiteral("Z")));
        QVERIFY2(app.waitForEditorText(QStringLiteral("alpha.Z")), qPrintable(app.editorText()));
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+w")}));
        const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QString());
        QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
        QJsonObject cancel;
        for (const QJsonValue &button : question.value(QStringLiteral("buttons")).toArray())
            if (button.toObject().value(QStringLiteral("text")).toString() == QLatin1String("Cancel"))
                cancel = button.toObject();
        QVERIFY2(!cancel.isEmpty(), qPrintable(buttonTexts(question).join(QLatin1Char(','))));
        QVERIFY(app.clickAndPressKeysAtOnce(rectOf(cancel).center(), keysOf(QStringLiteral(" q")) + QStringList{QStringLiteral("ctrl+s")}));
        break;
    }
    case Transition::tabOntoALoadingNote:
    case Transition::shiftTabOntoALoadingNote:
    case Transition::clickOntoALoadingNote:
    case Transition::tabOntoANoteBackFromARestart: {
        // The keyboard leaves the text for the control beside it and the note's page ends:
        // the keyboard stays at the control (a letter typed there reaches no note), also once
        // the page is back, and comes back to the note by Tab or a click, before its page is
        // back or after.
        const bool forward = transition != Transition::shiftTabOntoALoadingNote;
        QVERIFY(app.pressKeys({forward ? QStringLiteral("ctrl+shift+Tab") : QStringLiteral("ctrl+Tab")}));
        QVERIFY2(app.waitForState([](const QJsonObject &s) { return !isTheEnginesInput(s.value(QStringLiteral("focusWidget")).toString()); }),
                 qPrintable(app.lastState()));
        if (transition == Transition::tabOntoANoteBackFromARestart) {
            QVERIFY(signalPageProcesses(SIGKILL) > 0);
            QVERIFY2(waitUntil([&] { return shownNotice(app).first == restartNotice; }, 60000), qPrintable(app.lastState()));
            QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph")), qPrintable(app.lastState()));
        } else {
            endThePagesAndHoldTheirReturn(app, {}, pageHeld);
        }
        if (QTest::currentTestFailed())
            return;
        if (transition == Transition::clickOntoALoadingNote)
            QVERIFY(app.clickAndPressKeysAtOnce(app.locate(QStringLiteral("editor")).center(), typed));
        else
            QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("x"), forward ? QStringLiteral("Tab") : QStringLiteral("shift+Tab")} + typed));
        break;
    }
    case Transition::titleClickOntoALoadingNote:
    case Transition::windowManagerOntoALoadingNote: {
        // Another window in front, clear of this one's title bar; the note's page ends
        // meanwhile, and the window comes back to the front before the page does.
        const QJsonObject first = app.state();
        const QString firstWindow = first.value(QStringLiteral("windowId")).toString();
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+shift+n")}));
        QVERIFY2(app.waitForState([&](const QJsonObject &s) {
            return s.value(QStringLiteral("windows")).toInt() == 2 && s.value(QStringLiteral("active")).toBool()
                && s.value(QStringLiteral("windowId")).toString() != firstWindow;
        }), qPrintable(app.lastState()));
        QVERIFY(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), app.state().value(QStringLiteral("windowId")).toString(),
                         QStringLiteral("760"), QStringLiteral("520")}));
        endThePagesAndHoldTheirReturn(app, firstWindow, pageHeld);
        if (QTest::currentTestFailed())
            return;
        if (transition == Transition::titleClickOntoALoadingNote) {
            const QRect frame = rectangle(first.value(QStringLiteral("frame")));
            QVERIFY(app.click(QPoint(frame.left() + 60, frame.top() + 8)));
            // The keys follow as soon as the window system gives the window the keyboard.
            QVERIFY2(waitUntil([&] { return focusedXWindow() == firstWindow; }, 30000), "the click on the title did not activate the window");
            QVERIFY(app.pressKeysAtOnce(typed));
        } else {
            QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), firstWindow}));
            QVERIFY(app.pressKeysAtOnce(typed));
        }
        break;
    }
    }
    // The page held up goes on: the note can take what waits for it.
    pageHeld.reset();

    const QString path = notesFolder() + QLatin1Char('/') + changed;
    const bool typedThere = fileBecomes(path, expected);
    app.screenshot(QStringLiteral("transition-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(path))));
    std::map<QString, QByteArray> expectedFiles = before;
    expectedFiles[changed] = expected;
    quitAndCompareTheFolder(app, notesFolder(), expectedFiles);
}

void TransitionJourneys::keysTypedAsThePageEndsReachTheNoteWhenItComesBack_data()
{
    QTest::addColumn<PageEnd>("end");
    QTest::newRow("while typing") << PageEnd::whileTyping;
    QTest::newRow("while typing at the end of a long note") << PageEnd::whileTypingAtTheEndOfALongNote;
    QTest::newRow("twice within a second") << PageEnd::twiceWithinASecond;
    QTest::newRow("twice within a second, at the end of a long note") << PageEnd::twiceWithinASecondAtTheEndOfALongNote;
    QTest::newRow("while a save of a long note waits for the page") << PageEnd::whileASaveOfALongNoteWaitsForThePage;
    QTest::newRow("while keys wait behind an editor command") << PageEnd::whileKeysWaitBehindAnEditorCommand;
    QTest::newRow("while a large note is read") << PageEnd::whileALargeNoteIsRead;
    QTest::newRow("while a large note shows its first part") << PageEnd::whileALargeNoteShowsItsFirstPart;
    QTest::newRow("on every load, then Quit") << PageEnd::onEveryLoadThenQuit;
    QTest::newRow("on every load, then Try Again") << PageEnd::onEveryLoadThenTryAgain;
}

// The editor's page process ends (killed as memory runs out) while the user types, while a
// save waits for the page, twice in a row, or while a large note opens, at a small note or
// at one long enough to go to the page in parts: the note comes back with its text and its
// caret, what was typed meanwhile reaches that caret in order, the note says once that the
// editor had to restart, and no file ever holds less than the user had. A page that ends
// each time it is loaded stops being started again: the tab says why and offers to try
// again, and the file keeps what was saved.
void TransitionJourneys::keysTypedAsThePageEndsReachTheNoteWhenItComesBack()
{
    QFETCH(PageEnd, end);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString big = notesFolder() + QStringLiteral("/big.md");
    const QString longPath = notesFolder() + QStringLiteral("/long.md");
    const bool large = end == PageEnd::whileALargeNoteIsRead || end == PageEnd::whileALargeNoteShowsItsFirstPart;
    const bool atALongNote = end == PageEnd::whileTypingAtTheEndOfALongNote || end == PageEnd::twiceWithinASecondAtTheEndOfALongNote
        || end == PageEnd::whileASaveOfALongNoteWaitsForThePage;
    const QByteArray bigText = large ? largeNote() : QByteArray();
    if (large)
        writeFile(big, bigText);
    if (atALongNote)
        writeFile(longPath, longNoteEndingInAParagraph());
    std::map<QString, QByteArray> written = filesIn(notesFolder());
    AppSession app;
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;

    if (end == PageEnd::whileKeysWaitBehindAnEditorCommand) {
        // Held up, the page cannot run the command chosen from the menu: the keys typed right
        // after it wait for it, and wait on when the page's process ends, for the note. The
        // command went with the page: it is carried out when the page comes back, or the
        // note says that text may be missing.
        QVERIFY(signalPageProcesses(SIGSTOP) > 0);
        QVERIFY2(chooseMenuCommand(app, QStringLiteral("format.bold")), qPrintable(app.lastState()));
        QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("Z q"))));
        QVERIFY(signalPageProcesses(SIGKILL) > 0);
        const QByteArray plain = alphaText.chopped(1) + "Z q\n";
        const QByteArray bold = alphaText.chopped(1) + "**Z q**\n";
        const bool typedThere = waitUntil([&] { return readFile(alpha) == plain || readFile(alpha) == bold; }, 60000);
        app.screenshot(QStringLiteral("transition-page-ended-behind-a-command"));
        QVERIFY2(typedThere, qPrintable(QString::fromUtf8(readFile(alpha)) + QLatin1Char('\n') + app.lastState()));
        const QByteArray result = readFile(alpha);
        QTRY_COMPARE_WITH_TIMEOUT(shownNotice(app), std::make_pair(restartNotice, result == bold ? QString() : mayBeMissing), 60000);
        written[QStringLiteral("alpha.md")] = result;
        quitAndCompareTheFolder(app, notesFolder(), written);
        return;
    }

    if (end == PageEnd::onEveryLoadThenQuit || end == PageEnd::onEveryLoadThenTryAgain) {
        QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" one"))));
        const QByteArray saved = alphaText.chopped(1) + " one\n";
        QVERIFY2(fileBecomes(alpha, saved), qPrintable(QString::fromUtf8(readFile(alpha))));
        {
            // From now on every page process ends as it appears, the one showing the note first.
            PageProcessHold ended(SIGKILL);
            QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" two"))));
            const bool toldWhy = waitUntil([&] { return shownNotice(app).first == stoppedNotice; }, 120000);
            app.screenshot(QStringLiteral("transition-page-ended-on-every-load"));
            QVERIFY2(toldWhy, qPrintable(shownNotice(app).first + QLatin1Char('\n') + app.lastState()));
            QCOMPARE(shownNotice(app).second, stoppedWithTextMissing);
            QVERIFY2(!app.locate(QStringLiteral("button"), QStringLiteral("Try Again")).isEmpty(), qPrintable(app.lastState()));
            // Started again three times before it was left alone.
            QVERIFY2(ended.held() >= 4, qPrintable(QString::number(ended.held())));
            QCOMPARE(readFile(alpha), saved);
            // Keys typed at a page that stopped go nowhere.
            QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" three"))));
        }
        if (end == PageEnd::onEveryLoadThenTryAgain) {
            QVERIFY(clickButton(app, QStringLiteral("Try Again")));
            QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. one")), qPrintable(app.lastState()));
            QTRY_COMPARE_WITH_TIMEOUT(shownNotice(app), std::make_pair(restartNotice, mayBeMissing), 60000);
            QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" four"))));
            const QByteArray typed = alphaText.chopped(1) + " one four\n";
            QVERIFY2(fileBecomes(alpha, typed), qPrintable(QString::fromUtf8(readFile(alpha))));
            written[QStringLiteral("alpha.md")] = typed;
        } else {
            written[QStringLiteral("alpha.md")] = saved;
        }
        quitAndCompareTheFolder(app, notesFolder(), written);
        return;
    }

    if (!large) {
        // Typed at the end of alpha, or of a long note; the page ends once or twice, or while
        // a save waits for its answer (the page held up, and the keys given to it with it).
        QString path = alpha;
        QByteArray original = alphaText;
        if (atALongNote) {
            path = longPath;
            original = longNoteEndingInAParagraph();
            openAtItsEnd(app, longPath, QStringLiteral("lon"), QStringLiteral("Section 0"));
            if (QTest::currentTestFailed())
                return;
        }
        const QString before = QStringLiteral(" one two three four five six");
        const QString meanwhile = QStringLiteral(" seven eight nine ten");
        const QString after = QStringLiteral(" eleven twelve");
        QString typedBeforeTheEnd = before;
        QVERIFY(app.pressKeysAtOnce(keysOf(before)));
        if (end == PageEnd::whileASaveOfALongNoteWaitsForThePage) {
            QVERIFY(signalPageProcesses(SIGSTOP) > 0);
            typedBeforeTheEnd += QStringLiteral(" and");
            QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" and")) + QStringList{QStringLiteral("ctrl+s")}));
        }
        const QString start = QString::fromUtf8(original).chopped(1);
        // The file always holds the note as it was, whatever a save reads while the page ends:
        // never cut short, never with keys typed anywhere but at its end.
        QString notAsItWas;
        const auto whole = [&] {
            const QString text = QString::fromUtf8(readFile(path));
            if (!text.startsWith(start) && notAsItWas.isNull())
                notAsItWas = text.isEmpty() ? QStringLiteral("(empty)") : text.left(160) + QStringLiteral(" … ") + text.right(160);
            return text;
        };
        if (end == PageEnd::twiceWithinASecond || end == PageEnd::twiceWithinASecondAtTheEndOfALongNote) {
            endThePageTwice(app);
            if (QTest::currentTestFailed())
                return;
        } else {
            QVERIFY(signalPageProcesses(SIGKILL) > 0);
        }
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
        const QString kept = text.mid(start.size()).chopped(after.size() + 1);
        QVERIFY2(isAStartAndAnEndOf(kept, typedBeforeTheEnd + meanwhile), qPrintable(text.right(200)));
        // Keys the page had taken since its text was read last are missing, and it says they may be.
        QCOMPARE(shownNotice(app), std::make_pair(restartNotice, kept == typedBeforeTheEnd + meanwhile ? QString() : mayBeMissing));
        written[QFileInfo(path).fileName()] = text.toUtf8();
        quitAndCompareTheFolder(app, notesFolder(), written);
        return;
    }

    // The large note opens in a second tab. Its page ends while the note is read, keys typed
    // at it at once before and after; or once it shows the note's first part (the rest still
    // being laid out), keys typed right after.
    searchANewTabsStartPage(app, QStringLiteral("big"), big);
    if (QTest::currentTestFailed())
        return;
    if (end == PageEnd::whileALargeNoteIsRead) {
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("Return")} + keysOf(QStringLiteral("Z q"))));
        QVERIFY(signalPageProcesses(SIGKILL) > 0);
        QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" r s"))));
    } else {
        // Keys the window handed to the page before it learnt that the page ended are gone
        // with it: these are typed once the note says so, while it comes back.
        QVERIFY(app.pressKeys({QStringLiteral("Return")}));
        QVERIFY2(app.waitForEditorText(QStringLiteral("Line 000001"), 180000), qPrintable(app.lastState()));
        QVERIFY(signalPageProcesses(SIGKILL) > 0);
        QVERIFY2(waitUntil([&] { return shownNotice(app).first == restartNotice; }, 60000), qPrintable(app.lastState()));
        QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("Z q r s"))));
    }
    const QByteArray bigTyped = "# Z q r sBig" + bigText.mid(5);
    const bool typedThere = waitUntil([&] { return readFile(big) == bigTyped; }, 180000);
    app.screenshot(QStringLiteral("transition-page-ended-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(big).left(200))));
    // Nothing typed was lost: the note only says that the editor had to restart.
    QTRY_COMPARE_WITH_TIMEOUT(shownNotice(app), std::make_pair(restartNotice, QString()), 60000);
    // The other tab's note came back too, with its caret where it was.
    QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+shift+bracketleft")} + keysOf(QStringLiteral("Y z"))));
    const QByteArray alphaTyped = alphaText.chopped(1) + "Y z\n";
    QVERIFY2(fileBecomes(alpha, alphaTyped), qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(alpha))));
    written[QStringLiteral("alpha.md")] = alphaTyped;
    written[QStringLiteral("big.md")] = bigTyped;
    quitAndCompareTheFolder(app, notesFolder(), written);
}

void TransitionJourneys::keysTypedAtAQuestionNeverAnswerIt_data()
{
    QTest::addColumn<Question>("question");
    QTest::newRow("a draft's save question, raised by Quick Open") << Question::draftLeftByQuickOpen;
    QTest::newRow("File Changed on Disk, raised while typing") << Question::fileChangedOnDisk;
}

// A question raised while the user types is answered only by a key pressed at it: keys
// typed on press none of its buttons and no letter answers it; what it did not take goes,
// in order, to the text in front once it closes (the note the command opened, or the note
// kept); a key pressed after a pause answers it.
void TransitionJourneys::keysTypedAtAQuestionNeverAnswerIt()
{
    QFETCH(Question, question);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");

    if (question == Question::draftLeftByQuickOpen) {
        std::map<QString, QByteArray> expectedFiles;
        for (int note = 0; note < 10; ++note)
            writeFile(notesFolder() + QStringLiteral("/q%1.md").arg(note), QByteArrayLiteral("# Note ") + QByteArray::number(note) + '\n');
        expectedFiles = filesIn(notesFolder());
        AppSession app;
        openAlphaInTheNotes(app, notesFolder());
        if (QTest::currentTestFailed())
            return;
        for (int note = 0; note < 10; ++note) {
            const QString name = QStringLiteral("q%1").arg(note);
            QVERIFY(app.pressKeys({QStringLiteral("ctrl+n")}));
            QVERIFY(app.typeText(QStringLiteral("Draft %1").arg(note)));
            QVERIFY2(app.waitForEditorText(QStringLiteral("Draft %1").arg(note)), qPrintable(app.lastState()));
            QVERIFY(app.pressKeysAtOnce(quickOpen(name) + keysOf(QStringLiteral("More words "))));
            const QJsonObject asked = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Do you want to save the changes"));
            app.screenshot(QStringLiteral("transition-draft-question"));
            QVERIFY2(!asked.isEmpty() && noSavePanel(app), qPrintable(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)));
            QVERIFY(pressButton(app, asked, QStringLiteral("Don't Save")));
            // Every key typed after Return reaches the note Quick Open showed, at its caret.
            const QString path = notesFolder() + QLatin1Char('/') + name + QStringLiteral(".md");
            const QByteArray typed = QByteArrayLiteral("# More words Note ") + QByteArray::number(note) + '\n';
            QVERIFY2(fileBecomes(path, typed), qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(path))));
            QVERIFY2(noSavePanel(app), qPrintable(app.lastState()));
            expectedFiles[name + QStringLiteral(".md")] = typed;
        }
        quitAndCompareTheFolder(app, notesFolder(), expectedFiles);
        return;
    }

    std::map<QString, QByteArray> expectedFiles = filesIn(notesFolder());
    AppSession app;
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QString typed = QStringLiteral(" t00");
    QVERIFY(app.pressKeysAtOnce(keysOf(typed)));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha.") + typed), qPrintable(app.lastState()));
    // Another program rewrites the note; the user types on until the question shows, and
    // types a few letters at it before reading it. Each burst of keys starts with a letter:
    // the journey's look at the dialogs between bursts is a pause no typist makes, and a
    // Space after it would be pressed at the question on purpose.
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf '# Alpha\\n\\nRewritten.\\n' > \"$1\""),
                                             QStringLiteral("sh"), alpha});
    QJsonObject asked;
    for (int word = 1; word < 200 && asked.isEmpty(); ++word) {
        const QString more = QStringLiteral("t%1 ").arg(word, 2, 10, QLatin1Char('0'));
        QVERIFY(app.pressKeysAtOnce(keysOf(more)));
        typed += more;
        for (const QJsonValue &value : dialogs(app))
            if (value.toObject().value(QStringLiteral("text")).toString() == QLatin1String("File Changed on Disk"))
                asked = value.toObject();
    }
    QVERIFY2(!asked.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("abc"))));
    typed += QStringLiteral("abc");
    app.screenshot(QStringLiteral("transition-file-changed-question"));
    QVERIFY2(!waitForDialog(app, QStringLiteral("alert"), QStringLiteral("File Changed on Disk")).isEmpty(), qPrintable(app.lastState()));
    // The user reads the question, then presses Escape: Keep Mine.
    QTest::qWait(1500);
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY2(noDialogShown(app), qPrintable(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)));
    // What was typed at it reached the note kept, in order, after what was typed before.
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha.") + typed), qPrintable(app.editorText()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    const QByteArray kept = alphaText.chopped(1) + typed.toUtf8() + '\n';
    QVERIFY2(fileBecomes(alpha, kept), qPrintable(QString::fromUtf8(readFile(alpha))));
    expectedFiles[QStringLiteral("alpha.md")] = kept;
    quitAndCompareTheFolder(app, notesFolder(), expectedFiles);
}

void TransitionJourneys::keysTypedAfterACommandGoWhereItLeads_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("Ctrl+W behind keys kept for a large note loading") << Command::closeALoadingNote;
    QTest::newRow("Ctrl+W behind keys typed at a small note just opened") << Command::closeANoteJustOpened;
    QTest::newRow("New Window on a busy machine") << Command::newWindowOnABusyMachine;
    QTest::newRow("the first picture dropped into a folder") << Command::firstPictureOfAFolder;
}

// Keys typed after a command go where the command takes the user, in order, and only once
// the keys typed before it have reached theirs: every file of the folder compared byte for
// byte after Quit.
void TransitionJourneys::keysTypedAfterACommandGoWhereItLeads()
{
    QFETCH(Command, command);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString big = notesFolder() + QStringLiteral("/big.md");
    const bool closesANote = command == Command::closeALoadingNote || command == Command::closeANoteJustOpened;
    const QByteArray bigText = command == Command::closeALoadingNote ? largeNote() : QByteArrayLiteral("# Big\n\nA short note.\n");
    if (closesANote)
        writeFile(big, bigText);
    if (command == Command::firstPictureOfAFolder)
        writePicture(notesFolder() + QStringLiteral("/pic.png"));
    std::map<QString, QByteArray> expectedFiles = filesIn(notesFolder());
    AppSession app;
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;

    switch (command) {
    case Command::closeALoadingNote:
    case Command::closeANoteJustOpened: {
        // The note opens in a second tab; 300 characters are typed at it at once (the large
        // note still loads), then Ctrl+W and 20 more: those are for alpha, in front once the
        // note's tab is gone.
        searchANewTabsStartPage(app, QStringLiteral("big"), big);
        if (QTest::currentTestFailed())
            return;
        const QString atTheLargeNote = words(QLatin1Char('q'), 300);
        const QString afterTheCommand = QStringLiteral("ZZ20zz20ZZ20zz20ZZ20");
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("Return")} + keysOf(atTheLargeNote)
                                    + QStringList{QStringLiteral("ctrl+w")} + keysOf(afterTheCommand)));
        expectedFiles[QStringLiteral("big.md")] = "# " + atTheLargeNote.toUtf8() + bigText.mid(2);
        expectedFiles[QStringLiteral("alpha.md")] = alphaText.chopped(1) + afterTheCommand.toUtf8() + '\n';
        break;
    }
    case Command::newWindowOnABusyMachine: {
        // Every core busy with another program while the new window comes up: what is typed
        // right after New Window is for its search, none of it for the note left behind.
        BusyMachine busy;
        QVERIFY2(busy.started(), "stress-ng did not start");
        const QString first = app.state().value(QStringLiteral("windowId")).toString();
        const QString typed = QStringLiteral("NW1 ");
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+shift+n")} + keysOf(typed)));
        const bool searched = app.waitForState([&](const QJsonObject &s) {
            return s.value(QStringLiteral("windows")).toInt() == 2 && s.value(QStringLiteral("windowId")).toString() != first
                && s.value(QStringLiteral("startPageQuery")).toString() == typed;
        }, 120000);
        QVERIFY2(searched, qPrintable(QString::fromUtf8(QJsonDocument(app.state()).toJson(QJsonDocument::Compact))
                                      + QStringLiteral("\nalpha: ") + QString::fromUtf8(readFile(alpha))));
        // Nothing reached the note of the first window: it is saved as it was at Quit.
        break;
    }
    case Command::firstPictureOfAFolder: {
        // The picture of the tree dropped at the end of alpha, and keys typed at once, before
        // the sheet asking where the folder's media go shows: they wait for the note, after
        // the picture, once the sheet is answered.
        const QRect second = pageElement(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
        const QRect row = app.locate(QStringLiteral("treeRow"), QStringLiteral("pic.png"));
        QVERIFY2(!second.isEmpty() && !row.isEmpty(), qPrintable(app.lastState()));
        const QString typed = QStringLiteral("AFTER PIC");
        QVERIFY(app.dragAndPressKeysAtOnce(row.center(), QPoint(second.right() - 4, second.center().y()), keysOf(typed)));
        const QJsonObject sheet = waitForDialog(app, QStringLiteral("sheet"), QString());
        QVERIFY2(!sheet.isEmpty(), qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(alpha))));
        QVERIFY2(pressButton(app, sheet, QStringLiteral("Continue")), qPrintable(buttonTexts(sheet).join(QLatin1Char(','))));
        expectedFiles[QStringLiteral("alpha.md")] = alphaText.chopped(1) + "![pic](pic.png)" + typed.toUtf8() + '\n';
        break;
    }
    }
    const bool typedThere = waitUntil([&] {
        for (const auto &[name, text] : expectedFiles)
            if (readFile(notesFolder() + QLatin1Char('/') + name) != text)
                return false;
        return true;
    }, 180000);
    app.screenshot(QStringLiteral("transition-command-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QStringLiteral("\nalpha: ") + QString::fromUtf8(readFile(alpha))
                                    + QStringLiteral("\nbig: ") + QString::fromUtf8(readFile(big).left(400))));
    quitAndCompareTheFolder(app, notesFolder(), expectedFiles);
}
