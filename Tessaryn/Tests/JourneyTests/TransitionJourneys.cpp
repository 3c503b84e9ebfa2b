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


namespace {

// A row's journey: the notes, the running application, the keys typed right after the
// transition, and what a set-up leaves for the act.
struct Journey {
    AppSession &app;
    QString folder;
    QString alpha;
    QString beta;
    QStringList typed;
    // The window in front as the set-up found it, before it opened another.
    QJsonObject window = {};
    // Pages held up while the keys are typed, let go before the files are read.
    std::optional<PageProcessHold> pageHeld = {};
};

using Step = void (*)(Journey &);

void openAlpha(Journey &j)
{
    openAlphaAtItsEnd(j.app, j.folder);
}

// One way the window changes what it shows, as a user brings it about: what is written or
// set before the launch, the set-up from the launch on (alpha open with the caret at its
// end, unless the row says otherwise), and the act, the transition with the keys typed
// right after it.
struct Transition {
    Step arrange = nullptr;
    QList<Step> setUp{openAlpha};
    Step act = nullptr;
    bool windowManager = false;
};

// Presses the keys and then those typed, with no pause between them.
void pressThenType(Journey &j, const QStringList &keys)
{
    QVERIFY(j.app.pressKeysAtOnce(keys + j.typed));
}

// A first run adds the folder and quits.
void firstRunAddingTheNotes(Journey &j)
{
    QVERIFY2(j.app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(j.app, j.folder, {QStringLiteral("alpha.md")});
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(chooseMenuCommand(j.app, QStringLiteral("file.quit")), qPrintable(j.app.lastState()));
    QVERIFY(j.app.waitForExit());
}

// The second run opens alpha from the command line, and the user types as soon as the
// window shows.
void launchWithAlphaTypingAtOnce(Journey &j)
{
    QVERIFY2(j.app.launch({j.alpha}), "the application did not open its automation socket");
    QVERIFY2(j.app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("revealed")).toBool() && shows(j.alpha)(s); }),
             qPrintable(j.app.lastState()));
    QVERIFY(j.app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+End")} + j.typed));
}

void openBetaInASecondTab(Journey &j)
{
    openInASecondTab(j.app, QStringLiteral("bet"), j.beta, QStringLiteral("link"));
}

void openAlphaInASecondTab(Journey &j)
{
    openInASecondTab(j.app, QStringLiteral("alp"), j.alpha, QStringLiteral("Second paragraph"));
}

// Alpha's tab comes back with the window, not yet shown: beta's is the one in front.
void relaunchRestoringAlpha(Journey &j)
{
    relaunchWithBetaInFront(j.app, j.beta);
}

void showBetaFromQuickOpen(Journey &j)
{
    QVERIFY(j.app.pressKeys(quickOpen(QStringLiteral("bet"))));
    QVERIFY2(j.app.waitForState(shows(j.beta)), qPrintable(j.app.lastState()));
    QVERIFY2(j.app.waitForEditorText(QStringLiteral("link")), qPrintable(j.app.lastState()));
}

void writeALongNote(Journey &j)
{
    writeFile(j.folder + QStringLiteral("/long.md"), longNoteEndingInAParagraph());
}

void openTheLongNoteAtItsEnd(Journey &j)
{
    openAtItsEnd(j.app, j.folder + QStringLiteral("/long.md"), QStringLiteral("lon"), QStringLiteral("Section 0"));
}

// The caret left at beta's end, then Back to alpha.
void backToAlphaFromBetasEnd(Journey &j)
{
    QVERIFY(j.app.pressKeys({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+bracketleft")}));
    QVERIFY2(j.app.waitForState(shows(j.alpha)), qPrintable(j.app.lastState()));
    QVERIFY2(j.app.waitForEditorText(QStringLiteral("Second paragraph")), qPrintable(j.app.lastState()));
}

void showThePictureFromQuickOpen(Journey &j)
{
    QVERIFY(j.app.pressKeys(quickOpen(QStringLiteral("pic"))));
    QVERIFY2(j.app.waitForState(shows(j.folder + QStringLiteral("/pic.png"))), qPrintable(j.app.lastState()));
}

void openThePictureInASecondTab(Journey &j)
{
    searchANewTabsStartPage(j.app, QStringLiteral("pic"), j.folder + QStringLiteral("/pic.png"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(j.app.pressKeys({QStringLiteral("Return")}));
    QVERIFY2(j.app.waitForState(shows(j.folder + QStringLiteral("/pic.png"))), qPrintable(j.app.lastState()));
}

void splitRight(Journey &j)
{
    QVERIFY2(chooseMenuCommand(j.app, QStringLiteral("window.splitRight")), qPrintable(j.app.lastState()));
    QVERIFY2(j.app.waitForState(panes(2)), qPrintable(j.app.lastState()));
}

// Into alpha's paragraph once the narrower pane has laid it out, and End at once.
void clickIntoTheFirstPanesNote(Journey &j)
{
    QRect second;
    QVERIFY2(waitUntil([&] {
        second = pageElement(j.app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
        return !second.isEmpty() && j.app.locate(QStringLiteral("pane"), {}, 0).contains(second);
    }, 60000), qPrintable(j.app.lastState()));
    QVERIFY(j.app.clickAndPressKeysAtOnce(second.center(), QStringList{QStringLiteral("End")} + j.typed));
}

void clickAlphasTab(Journey &j)
{
    const QRect tab = j.app.locate(QStringLiteral("tab"), tabTitleOf(j.app, j.alpha));
    QVERIFY2(!tab.isEmpty(), qPrintable(j.app.lastState()));
    QVERIFY(j.app.clickAndPressKeysAtOnce(tab.center(), j.typed));
}

void addAnotherWorkspace(Journey &j)
{
    const QString other = QFileInfo(j.folder).absolutePath() + QStringLiteral("/Other");
    writeFile(other + QStringLiteral("/gamma.md"), "# Gamma\n");
    addWorkspaceFromTheSwitcher(j.app, other, {QStringLiteral("gamma.md")});
}

// The first workspace's chip, once the switcher has made room for the second one.
void clickTheFirstWorkspace(Journey &j)
{
    QRect chip;
    QVERIFY2(waitUntil([&] {
        const QRect before = chip;
        chip = j.app.locate(QStringLiteral("workspaceChip"), {}, 0);
        return !j.app.locate(QStringLiteral("workspaceChip"), {}, 1).isEmpty() && !chip.isEmpty() && chip == before;
    }, 60000), qPrintable(j.app.lastState()));
    QVERIFY(j.app.clickAndPressKeysAtOnce(chip.center(), j.typed));
}

void clickBetasRow(Journey &j)
{
    QVERIFY(j.app.clickAndPressKeysAtOnce(j.app.locate(QStringLiteral("treeRow"), QStringLiteral("beta.md")).center(), j.typed));
}

void dropThePictureAtAlphasEnd(Journey &j)
{
    const QRect second = pageElement(j.app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
    const QRect row = j.app.locate(QStringLiteral("treeRow"), QStringLiteral("pic.png"));
    QVERIFY2(!second.isEmpty() && !row.isEmpty(), qPrintable(j.app.lastState()));
    QVERIFY(j.app.dragAndPressKeysAtOnce(row.center(), QPoint(second.right() - 4, second.center().y()), j.typed));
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

Q_DECLARE_METATYPE(Transition)

void TransitionJourneys::keysTypedRightAfterATransitionLandWhereTheUserLooks_data()
{
    QTest::addColumn<Transition>("transition");
    QTest::addColumn<QString>("changed");      // the file the keys reach
    QTest::addColumn<QByteArray>("expected");  // its text after them
    const QByteArray alphaTyped = "# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.Z q\n";
    const QByteArray betaTyped = "# Z qBeta\n\nA [[alpha]] link.\n";
    QTest::newRow("launch with a note") << Transition{.setUp = {firstRunAddingTheNotes}, .act = launchWithAlphaTypingAtOnce}
                                        << "alpha.md" << alphaTyped;
    QTest::newRow("Quick Open to a note") << Transition{.act = [](Journey &j) { pressThenType(j, quickOpen(QStringLiteral("bet"))); }}
                                          << "beta.md" << betaTyped;
    QTest::newRow("Quick Open to a picture, then to a note")
        << Transition{.act = [](Journey &j) { pressThenType(j, quickOpen(QStringLiteral("pic")) + quickOpen(QStringLiteral("bet"))); }}
        << "beta.md" << betaTyped;
    // Find is the note's: while the palette has the keyboard, Ctrl+F leaves it there.
    QTest::newRow("Quick Open, with Ctrl+F typed into the palette") << Transition{.act = [](Journey &j) {
        pressThenType(j, QStringList{QStringLiteral("ctrl+p"), QStringLiteral("ctrl+f")} + keysOf(QStringLiteral("bet"))
                             + QStringList{QStringLiteral("Return")});
    }} << "beta.md" << betaTyped;
    const auto closeTheTab = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+w")}); };
    QTest::newRow("Ctrl+W onto the tab before") << Transition{.setUp = {openAlpha, openBetaInASecondTab}, .act = closeTheTab}
                                                << "alpha.md" << alphaTyped;
    QTest::newRow("Ctrl+W onto a tab of the same note") << Transition{.setUp = {openAlpha, openAlphaInASecondTab}, .act = closeTheTab}
                                                        << "alpha.md" << alphaTyped;
    // A tab not shown since the launch has its caret at the start of the note.
    const QByteArray alphaTypedAtItsStart = "# Z qAlpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.\n";
    QTest::newRow("Ctrl+W onto a tab restored at launch")
        << Transition{.setUp = {openAlpha, openBetaInASecondTab, relaunchRestoringAlpha}, .act = closeTheTab}
        << "alpha.md" << alphaTypedAtItsStart;
    QTest::newRow("Ctrl+Tab out of the text and Shift+Tab back")
        << Transition{.act = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+Tab"), QStringLiteral("shift+Tab")}); }}
        << "alpha.md" << alphaTyped;
    QTest::newRow("a click on a tab") << Transition{.setUp = {openAlpha, openBetaInASecondTab}, .act = clickAlphasTab}
                                      << "alpha.md" << alphaTyped;
    QTest::newRow("a first click on a tab restored at launch")
        << Transition{.setUp = {openAlpha, openBetaInASecondTab, relaunchRestoringAlpha}, .act = clickAlphasTab}
        << "alpha.md" << alphaTypedAtItsStart;
    QTest::newRow("a split, then a click into the other pane's note")
        << Transition{.setUp = {openAlpha, splitRight}, .act = clickIntoTheFirstPanesNote} << "alpha.md" << alphaTyped;
    // Back, Forward and a tab shown again bring the caret back where the user left it.
    const auto back = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+bracketleft")}); };
    QTest::newRow("Back") << Transition{.setUp = {openAlpha, showBetaFromQuickOpen}, .act = back} << "alpha.md" << alphaTyped;
    // A note long enough to go to the page in parts: the keys wait for the part holding the caret.
    QTest::newRow("Back to a note read in parts")
        << Transition{.arrange = writeALongNote, .setUp = {openAlpha, openTheLongNoteAtItsEnd, showBetaFromQuickOpen}, .act = back}
        << "long.md" << longNoteEndingInAParagraph().chopped(1) + "Z q\n";
    QTest::newRow("Forward")
        << Transition{.setUp = {openAlpha, showBetaFromQuickOpen, backToAlphaFromBetasEnd},
                      .act = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+bracketright")}); }}
        << "beta.md" << QByteArray("# Beta\n\nA [[alpha]] link.Z q\n");
    QTest::newRow("Show Previous Tab")
        << Transition{.setUp = {openAlpha, openBetaInASecondTab},
                      .act = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+shift+bracketleft")}); }}
        << "alpha.md" << alphaTyped;
    QTest::newRow("Back across a picture") << Transition{.setUp = {openAlpha, showThePictureFromQuickOpen}, .act = back}
                                           << "alpha.md" << alphaTyped;
    QTest::newRow("Ctrl+W on a picture's tab onto the note")
        << Transition{.setUp = {openAlpha, openThePictureInASecondTab}, .act = closeTheTab} << "alpha.md" << alphaTyped;
    QTest::newRow("a workspace switch") << Transition{.setUp = {openAlpha, addAnotherWorkspace}, .act = clickTheFirstWorkspace}
                                        << "alpha.md" << alphaTyped;
    QTest::newRow("a click on a note's row") << Transition{.act = clickBetasRow} << "beta.md" << betaTyped;
    QTest::newRow("a picture dropped on the note")
        << Transition{.act = dropThePictureAtAlphasEnd} << "alpha.md"
        << QByteArray("# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.![pic](pic.png)Z q\n");
    // Escape leaves the match found selected: what is typed next takes its place.
    QTest::newRow("Find, then Escape") << Transition{.act = [](Journey &j) {
        pressThenType(j, QStringList{QStringLiteral("ctrl+f")} + keysOf(QStringLiteral("First")) + QStringList{QStringLiteral("Escape")});
    }} << "alpha.md" << QByteArray("# Alpha\n\nZ q paragraph of alpha.\n\nSecond paragraph of alpha.\n");
    QTest::newRow("Insert Link, then Escape")
        << Transition{.act = [](Journey &j) { pressThenType(j, {QStringLiteral("ctrl+alt+k"), QStringLiteral("Escape")}); }}
        << "alpha.md" << QByteArray("# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.[Z q]()\n");
    QTest::newRow("Undo") << Transition{.act = [](Journey &j) { pressThenType(j, {QStringLiteral("X"), QStringLiteral("ctrl+z")}); }}
                          << "alpha.md" << alphaTyped;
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

void TransitionJourneys::keysTypedRightAfterATransitionLandWhereTheUserLooks()
{
    QFETCH(Transition, transition);
    QFETCH(QString, changed);
    QFETCH(QByteArray, expected);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    writePicture(notesFolder() + QStringLiteral("/pic.png"));
    writeFile(notesFolder() + QStringLiteral("/.tessaryn/config.json"), "{\"newMediaDestination\": \"${documentDir}\"}\n");
    std::optional<WindowManager> manager;
    if (transition.windowManager)
        manager.emplace();
    REQUIRE_PREREQUISITE(!manager || manager->running(), "Windows activated by their title or the window manager need openbox.");
    AppSession app;
    Journey journey{app, notesFolder(), notesFolder() + QStringLiteral("/alpha.md"), notesFolder() + QStringLiteral("/beta.md"),
                    keysOf(QStringLiteral("Z q"))};
    if (transition.arrange)
        transition.arrange(journey);
    const std::map<QString, QByteArray> before = filesIn(notesFolder());
    for (const Step step : std::as_const(transition.setUp)) {
        step(journey);
        if (QTest::currentTestFailed())
            return;
    }
    transition.act(journey);
    if (QTest::currentTestFailed())
        return;
    // The page held up goes on: the note can take what waits for it.
    journey.pageHeld.reset();

    const QString path = notesFolder() + QLatin1Char('/') + changed;
    const bool typedThere = fileBecomes(path, expected);
    app.screenshot(QStringLiteral("transition-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(path))));
    std::map<QString, QByteArray> expectedFiles = before;
    expectedFiles[changed] = expected;
    quitAndCompareTheFolder(app, notesFolder(), expectedFiles);
}


namespace {

// A row's journey where the page ends: the running application with alpha open at its end,
// and every file of the folder as it is to be once the application has ended.
struct PageEndJourney {
    AppSession &app;
    QString folder;
    QString alpha;
    std::map<QString, QByteArray> written = {};
};

using PageEndStep = void (*)(PageEndJourney &);

// When the page's process ends: the notes written beside alpha before the launch, and the
// act, from alpha open at its end.
struct PageEnd {
    PageEndStep arrange = nullptr;
    QList<PageEndStep> act;
};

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
    const QString kept = text.mid(start.size()).chopped(after.size() + 1);
    QVERIFY2(isAStartAndAnEndOf(kept, typedBeforeTheEnd + meanwhile), qPrintable(text.right(200)));
    // Keys the page had taken since its text was read last are missing, and it says they may be.
    QCOMPARE(shownNotice(app), std::make_pair(restartNotice, kept == typedBeforeTheEnd + meanwhile ? QString() : mayBeMissing));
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
// with the page: it is carried out when the page comes back, or the note says that text may
// be missing.
void endBehindAnEditorCommand(PageEndJourney &j)
{
    AppSession &app = j.app;
    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("format.bold")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("Z q"))));
    QVERIFY(signalPageProcesses(SIGKILL) > 0);
    const QByteArray plain = alphaText.chopped(1) + "Z q\n";
    const QByteArray bold = alphaText.chopped(1) + "**Z q**\n";
    const bool typedThere = waitUntil([&] { return readFile(j.alpha) == plain || readFile(j.alpha) == bold; }, 60000);
    app.screenshot(QStringLiteral("transition-page-ended-behind-a-command"));
    QVERIFY2(typedThere, qPrintable(QString::fromUtf8(readFile(j.alpha)) + QLatin1Char('\n') + app.lastState()));
    const QByteArray result = readFile(j.alpha);
    QTRY_COMPARE_WITH_TIMEOUT(shownNotice(app), std::make_pair(restartNotice, result == bold ? QString() : mayBeMissing), 60000);
    j.written[QStringLiteral("alpha.md")] = result;
}

// Every page process ends as it appears, the one showing the note first: the note stops
// being started again, and the file keeps what was saved.
void endOnEveryLoad(PageEndJourney &j)
{
    AppSession &app = j.app;
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" one"))));
    const QByteArray saved = alphaText.chopped(1) + " one\n";
    QVERIFY2(fileBecomes(j.alpha, saved), qPrintable(QString::fromUtf8(readFile(j.alpha))));
    PageProcessHold ended(SIGKILL);
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" two"))));
    const bool toldWhy = waitUntil([&] { return shownNotice(app).first == stoppedNotice; }, 120000);
    app.screenshot(QStringLiteral("transition-page-ended-on-every-load"));
    QVERIFY2(toldWhy, qPrintable(shownNotice(app).first + QLatin1Char('\n') + app.lastState()));
    QCOMPARE(shownNotice(app).second, stoppedWithTextMissing);
    QVERIFY2(!app.locate(QStringLiteral("button"), QStringLiteral("Try Again")).isEmpty(), qPrintable(app.lastState()));
    // Started again three times before it was left alone.
    QVERIFY2(ended.held() >= 4, qPrintable(QString::number(ended.held())));
    QCOMPARE(readFile(j.alpha), saved);
    // Keys typed at a page that stopped go nowhere.
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" three"))));
    j.written[QStringLiteral("alpha.md")] = saved;
}

// Pages no longer end: Try Again brings the note back, saying that text may be missing, and
// it takes keys again.
void tryAgain(PageEndJourney &j)
{
    AppSession &app = j.app;
    QVERIFY(clickButton(app, QStringLiteral("Try Again")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. one")), qPrintable(app.lastState()));
    QTRY_COMPARE_WITH_TIMEOUT(shownNotice(app), std::make_pair(restartNotice, mayBeMissing), 60000);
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
    QVERIFY2(app.waitForEditorText(QStringLiteral("Line 000001"), 180000), qPrintable(app.lastState()));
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
    const bool typedThere = waitUntil([&] { return readFile(big) == bigTyped; }, 180000);
    app.screenshot(QStringLiteral("transition-page-ended-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(big).left(200))));
    // Nothing typed was lost: the note only says that the editor had to restart.
    QTRY_COMPARE_WITH_TIMEOUT(shownNotice(app), std::make_pair(restartNotice, QString()), 60000);
    QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+shift+bracketleft")} + keysOf(QStringLiteral("Y z"))));
    const QByteArray alphaTyped = alphaText.chopped(1) + "Y z\n";
    QVERIFY2(fileBecomes(j.alpha, alphaTyped), qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(j.alpha))));
    j.written[QStringLiteral("alpha.md")] = alphaTyped;
    j.written[QStringLiteral("big.md")] = bigTyped;
}

} // namespace

Q_DECLARE_METATYPE(PageEnd)

void TransitionJourneys::keysTypedAsThePageEndsReachTheNoteWhenItComesBack_data()
{
    QTest::addColumn<PageEnd>("end");
    QTest::newRow("while typing") << PageEnd{.act = {[](PageEndJourney &j) { typeAtAlphaAsThePageEnds(j, endOnce); }}};
    QTest::newRow("while typing at the end of a long note")
        << PageEnd{.arrange = writeALongNote, .act = {[](PageEndJourney &j) { typeAtTheLongNoteAsThePageEnds(j, endOnce); }}};
    QTest::newRow("twice within a second") << PageEnd{.act = {[](PageEndJourney &j) { typeAtAlphaAsThePageEnds(j, endTwice); }}};
    QTest::newRow("twice within a second, at the end of a long note")
        << PageEnd{.arrange = writeALongNote, .act = {[](PageEndJourney &j) { typeAtTheLongNoteAsThePageEnds(j, endTwice); }}};
    QTest::newRow("while a save of a long note waits for the page")
        << PageEnd{.arrange = writeALongNote, .act = {[](PageEndJourney &j) { typeAtTheLongNoteAsThePageEnds(j, endWhileASaveWaits); }}};
    QTest::newRow("while keys wait behind an editor command") << PageEnd{.act = {endBehindAnEditorCommand}};
    QTest::newRow("while a large note is read")
        << PageEnd{.arrange = writeALargeNote, .act = {[](PageEndJourney &j) { openTheLargeNoteAsItsPageEnds(j, endWhileTheLargeNoteIsRead); }}};
    QTest::newRow("while a large note shows its first part")
        << PageEnd{.arrange = writeALargeNote,
                   .act = {[](PageEndJourney &j) { openTheLargeNoteAsItsPageEnds(j, endOnceTheLargeNoteShowsItsFirstPart); }}};
    QTest::newRow("on every load, then Quit") << PageEnd{.act = {endOnEveryLoad}};
    QTest::newRow("on every load, then Try Again") << PageEnd{.act = {endOnEveryLoad, tryAgain}};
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
    AppSession app;
    PageEndJourney journey{app, notesFolder(), notesFolder() + QStringLiteral("/alpha.md")};
    if (end.arrange)
        end.arrange(journey);
    journey.written = filesIn(notesFolder());
    openAlphaAtItsEnd(app, notesFolder());
    for (const PageEndStep step : std::as_const(end.act)) {
        if (QTest::currentTestFailed())
            return;
        step(journey);
    }
    if (QTest::currentTestFailed())
        return;
    quitAndCompareTheFolder(app, notesFolder(), journey.written);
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
