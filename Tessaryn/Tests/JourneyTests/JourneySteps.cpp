/*
 * Drives the application from outside for the journey tests: commands sent through an AppSession
 * read its state as JSON and find things on the screen, and clicks and keys sent through the same
 * session act on them. The application answers in its own time, so steps mostly poll for what they
 * need before acting. Void steps check with QVERIFY or QCOMPARE, which on failure return from the
 * step alone, so a caller with more to do must ask QTest::currentTestFailed() first; the bool
 * steps leave the verdict to their caller. Other helpers read the files and the database that the
 * application leaves behind.
 */
#include "JourneySteps.h"

#include "AppSession.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <algorithm>

#include <SQLiteCpp/SQLiteCpp.h>

// Steps below find their place by these sentences: openAlphaInTheNotes and openAlphaAtItsEnd look
// for "Second paragraph of alpha.", so it must stay in a paragraph of its own, and the last one.
const QByteArray alphaText = "# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.\n";
const QByteArray betaText = "# Beta\n\nA [[alpha]] link.\n";

// Take the value when a wait begins; one kept from earlier in the row would be too long.
int withinTheRowsLimitMs()
{
    return rowTimeLeftMs();
}

void writeNotes(const QString &folder)
{
    writeFile(folder + QStringLiteral("/alpha.md"), alphaText);
    writeFile(folder + QStringLiteral("/beta.md"), betaText);
}

void writePdf(const QString &path)
{
    // There is no cross-reference table, so a reader has to find the objects by scanning for them.
    // The page has no contents and measures 200 by 200 points.
    writeFile(path, "%PDF-1.4\n"
                    "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                    "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                    "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
                    "trailer << /Root 1 0 R >>\n%%EOF\n");
}

// Whole sections are added until the size is reached, so the note never ends inside one and may be
// longer than asked: longNote(1) gives all of section 0, and 0 gives an empty text. The running
// number makes a phrase such as "Paragraph 7 of" occur once.
QByteArray longNote(qsizetype bytes)
{
    QByteArray text;
    for (int section = 0; text.size() < bytes; ++section) {
        const QByteArray n = QByteArray::number(section);
        text += "## Section " + n + "\n\nParagraph " + n
            + " of the long note, with *emphasis*, **strong words** and `code`, long enough to wrap "
              "once or twice in a window of usual width, as prose does.\n\n- first item of "
            + n + "\n- second item\n\n";
    }
    return text;
}

void openFromTree(AppSession &app, const QString &name, const QString &path, const QString &shownText)
{
    // The row is looked up once, without waiting, so the tree must already show it.
    const QRect row = app.locate(QStringLiteral("treeRow"), name);
    QVERIFY2(!row.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.click(row.center(), 2));
    // The file can be the focused one before its page has drawn anything, hence the second wait,
    // for the text itself.
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == path; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(shownText), qPrintable(app.lastState()));
}

QStringList storedRoots(AppSession &app)
{
    QStringList roots;
    for (const QStringList &row : app.storedRows(QStringLiteral("SELECT url FROM zorvel_roots ORDER BY position")))
        roots << QDir::cleanPath(QUrl(row.value(0)).toLocalFile());
    return roots;
}

// Further rows and their order do not matter. With no names the answer is true at once, so a step
// given an empty expectRows does not wait for the tree.
bool treeShows(const QJsonObject &state, const QStringList &names)
{
    const QJsonArray rows = state.value(QStringLiteral("treeRows")).toArray();
    for (const QString &name : names)
        if (!rows.contains(name))
            return false;
    return true;
}

void addFolderThroughOpenPanel(AppSession &app, const QString &folder, const QStringList &expectRows)
{
    QVERIFY(app.request({{QStringLiteral("cmd"), QStringLiteral("openPanel")}}).value(QStringLiteral("ok")).toBool());
    // The choice goes to a dialog, so it may be sent only when one is visible.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("dialogVisible")).toBool(); }),
             qPrintable(app.lastState()));
    const QJsonObject chosen = app.request({{QStringLiteral("cmd"), QStringLiteral("chooseInDialog")},
                                            {QStringLiteral("path"), folder}});
    QVERIFY2(chosen.value(QStringLiteral("ok")).toBool(), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return treeShows(s, expectRows); }), qPrintable(app.lastState()));
}

void addWorkspaceFromTheSwitcher(AppSession &app, const QString &folder, const QStringList &expectRows)
{
    // The button is located once, so the switcher must be on screen before this step; clickButton
    // is the one that waits.
    QVERIFY(app.click(app.locate(QStringLiteral("button"), QStringLiteral("New Workspace")).center()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("dialogVisible")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY2(app.request({{QStringLiteral("cmd"), QStringLiteral("chooseInDialog")}, {QStringLiteral("path"), folder}})
                 .value(QStringLiteral("ok")).toBool(), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return treeShows(s, expectRows); }), qPrintable(app.lastState()));
}

bool chooseMenuCommand(AppSession &app, const QString &id)
{
    // The command goes to the active window, and activation takes effect some time after the
    // request, so the state has to confirm it first.
    app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}});
    if (!app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("active")).toBool(); }))
        return false;
    return app.request({{QStringLiteral("cmd"), QStringLiteral("menu")}, {QStringLiteral("id"), id}}).value(QStringLiteral("ok")).toBool();
}

bool clickMenuItem(AppSession &app, const QString &text)
{
    QRect item;
    // The lambda stores the rectangle it tests, so the click goes to the place reported by the
    // very poll that succeeded. A menu that never shows the item gives false without a click.
    return waitUntil([&] { return !(item = app.locate(QStringLiteral("menuItem"), text)).isEmpty(); }, 60000)
        && app.click(item.center());
}

bool openVersionWindow(AppSession &app)
{
    // The menu bar takes the key in the active window (without a window manager nothing
    // else makes the note's window active again after another one closed).
    app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}});
    // The steps depend on this order: the key needs the active window, and each menu item is
    // waited for because its menu opens only through the step before. The first failure ends the
    // chain.
    return app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("active")).toBool(); })
        && app.pressKeys({QStringLiteral("alt+f")}) && clickMenuItem(app, QStringLiteral("Revert To"))
        && clickMenuItem(app, QStringLiteral("Browse All Versions…")) && app.waitForState([](const QJsonObject &s) {
               // While the window is not there yet this is an empty object, whose values read as
               // false, so the wait simply goes on.
               const QJsonObject versions = otherWindow(s, QStringLiteral("VersionBrowserWindow"));
               return versions.value(QStringLiteral("active")).toBool() && versions.value(QStringLiteral("pagesReady")).toBool();
           });
}

bool clickButton(AppSession &app, const QString &text)
{
    QRect button;
    return waitUntil([&] { return !(button = app.locate(QStringLiteral("button"), text)).isEmpty(); }, 60000)
        && app.click(button.center());
}

// With several windows of the kind, the first one reported is returned.
QJsonObject otherWindow(const QJsonObject &state, const QString &kind)
{
    for (const QJsonValue &window : state.value(QStringLiteral("otherWindows")).toArray())
        if (window.toObject().value(QStringLiteral("kind")).toString() == kind)
            return window.toObject();
    return {};
}

// The count is captured by value because the predicate outlives this call. A state without "panes"
// reads as 0, so panes(0) would accept that too.
std::function<bool(const QJsonObject &)> panes(int count)
{
    return [count](const QJsonObject &s) { return s.value(QStringLiteral("panes")).toInt() == count; };
}

QJsonObject findPageElement(AppSession &app, const QString &selector, const QString &text)
{
    QJsonObject found;
    // Waits up to a minute for the page to show the element. The reply is kept outside the lambda
    // so that the last one can be returned.
    waitUntil([&] {
        found = app.request({{QStringLiteral("cmd"), QStringLiteral("pageElement")},
                             {QStringLiteral("selector"), selector},
                             {QStringLiteral("text"), text}});
        return found.value(QStringLiteral("ok")).toBool();
    }, 60000);
    // After a timeout `found` still holds the last failed reply; callers test for an empty object,
    // so it must not get out.
    return found.value(QStringLiteral("ok")).toBool() ? found : QJsonObject();
}

// Callers must test for an empty rectangle before they click at its centre.
QRect pageElement(AppSession &app, const QString &selector, const QString &text)
{
    const QJsonObject found = findPageElement(app, selector, text);
    return found.isEmpty() ? QRect()
                           : QRect(found.value(QStringLiteral("x")).toInt(), found.value(QStringLiteral("y")).toInt(),
                                   found.value(QStringLiteral("width")).toInt(), found.value(QStringLiteral("height")).toInt());
}

// The texts come in the order the directory walk meets them, which says nothing about their age; a
// test should look for a text in the list, not at a position.
QList<QByteArray> storedVersions(AppSession &app)
{
    QList<QByteArray> texts;
    QDirIterator files(app.home() + QStringLiteral("/xdg_data_home"), {QStringLiteral("*.version")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        texts << readFile(files.next());
    return texts;
}

// One round activates the window, finds the element, clicks it and gives the caret three seconds
// to arrive; then the next round clicks again. Looking for the element can itself take a minute,
// so `timeoutMs` is no tight bound.
bool clickIntoEditor(AppSession &app, const QString &selector, const QString &text, int timeoutMs)
{
    // The editor may hold the focus before the click (a note opened at launch takes it):
    // the click has landed once the caret is in the element clicked.
    return waitUntil([&] {
        app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}});
        // No click while the page does not show the element: it would land at the
        // screen's corner.
        const QRect element = pageElement(app, selector, text);
        if (element.isEmpty())
            return false;
        app.click(element.center());
        return waitUntil([&] {
            return editorHasKeyboard(app) && findPageElement(app, selector, text).value(QStringLiteral("holdsCaret")).toBool();
        }, 3000);
    }, timeoutMs);
}

bool openForTyping(AppSession &app, const QString &path, const QString &shownText)
{
    // The text must stand in a paragraph: a heading would satisfy waitForEditorText but not the
    // "p" selector of the click.
    return app.launch({path})
        && app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == path; })
        && app.waitForEditorText(shownText) && clickIntoEditor(app, QStringLiteral("p"), shownText);
}

bool playEditingSteps(AppSession &app, const QStringList &steps)
{
    for (const QString &step : steps) {
        // Everything after the first colon is taken, so "type:a: b" types "a: b". A step without a
        // colon leaves nothing to type.
        const QString what = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("click:"))) {
            // Two pixels in and four down from the corner hits the start of the first line, where
            // the centre would land somewhere in the text: a paragraph at (100, 300) is clicked at
            // (102, 304).
            const QRect paragraph = pageElement(app, QStringLiteral("p"), what);
            if (paragraph.isEmpty() || !app.click(QPoint(paragraph.left() + 2, paragraph.top() + 4)))
                return false;
        } else if (step.startsWith(QLatin1String("keys:"))) {
            // The keys are separated by spaces, so "keys:ctrl+End Return" is two presses. A space
            // itself has to be written by its key name.
            if (!app.pressKeys(what.split(QLatin1Char(' '), Qt::SkipEmptyParts)))
                return false;
        } else if (!app.typeText(what)) {
            return false;
        }
    }
    return true;
}

// The file is read whole at each poll, so a half-written state just does not match yet. The wait
// ends at the first match; a later write that changes the file again goes unseen here.
bool fileBecomes(const QString &path, const QByteArray &expected)
{
    return waitUntil([&] { return readFile(path) == expected; }, withinTheRowsLimitMs());
}

// Asks once, without waiting; callers that expect the focus to arrive poll it, as clickIntoEditor
// does.
bool editorHasKeyboard(AppSession &app)
{
    return app.request({{QStringLiteral("cmd"), QStringLiteral("editorFocus")}}).value(QStringLiteral("focused")).toBool();
}

// A reply without "loading" counts as not loading.
bool noteStillLoading(AppSession &app)
{
    return app.request({{QStringLiteral("cmd"), QStringLiteral("editorFocus")}}).value(QStringLiteral("loading")).toBool();
}

// Missing members read as 0, so a value that is no rectangle gives an empty QRect.
QRect rectangle(const QJsonValue &value)
{
    const QJsonObject r = value.toObject();
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
}

QRect rectOf(const QJsonObject &object)
{
    return rectangle(object.value(QStringLiteral("rect")));
}

QJsonArray dialogs(AppSession &app)
{
    return app.request({{QStringLiteral("cmd"), QStringLiteral("dialogs")}}).value(QStringLiteral("dialogs")).toArray();
}

// Waits for a dialog of this kind whose text (or title) holds `text`; an empty object when none came.
QJsonObject waitForDialog(AppSession &app, const QString &kind, const QString &text, int timeoutMs)
{
    QJsonObject found;
    // The dialog as the previous poll reported it. Two polls in a row must agree on the whole
    // object: if it is at x 0 in the first and x 400 in the second, the second only replaces this
    // value, and a third that still says 400 settles it.
    QJsonObject seenBefore;
    waitUntil([&] {
        for (const QJsonValue &value : dialogs(app)) {
            const QJsonObject dialog = value.toObject();
            // The first dialog that matches decides the poll. An empty `text` matches any dialog
            // of the kind.
            if (dialog.value(QStringLiteral("kind")).toString() == kind
                && (dialog.value(QStringLiteral("text")).toString().contains(text)
                    || dialog.value(QStringLiteral("title")).toString().contains(text))) {
                // Found once it is on the screen where it stays (a window manager places it
                // as it maps it): a click at its buttons then reaches them.
                const bool settled = dialog.value(QStringLiteral("exposed")).toBool() && dialog == seenBefore;
                seenBefore = dialog;
                if (settled)
                    found = dialog;
                return settled;
            }
        }
        // No match in this poll, so a dialog that went and came back has to settle anew.
        seenBefore = {};
        return false;
    }, timeoutMs);
    return found;
}

// Waits up to a minute for the last dialog to go; it is not a look at this moment.
bool noDialogShown(AppSession &app)
{
    return waitUntil([&] { return dialogs(app).isEmpty(); }, 60000);
}

bool focusDialog(AppSession &app, const QString &className)
{
    return app.waitForState([&](const QJsonObject &s) {
        if (s.value(QStringLiteral("dialog")).toString() != className)
            return false;
        // Asked again at each poll until it works. The result below still comes from the state
        // read before the request, so a successful activation shows in a later poll.
        if (!s.value(QStringLiteral("dialogActive")).toBool())
            app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}, {QStringLiteral("dialog"), true}});
        return s.value(QStringLiteral("dialogActive")).toBool();
    });
}

QStringList buttonTexts(const QJsonObject &dialog)
{
    QStringList texts;
    for (const QJsonValue &button : dialog.value(QStringLiteral("buttons")).toArray())
        texts << button.toObject().value(QStringLiteral("text")).toString();
    return texts;
}

void readTheQuestion()
{
    // A fixed wait on purpose: the time passing is the point, and there is no state to poll for.
    QTest::qWait(1500);
}

// Presses a button of a dialog with the mouse.
bool pressButton(AppSession &app, const QJsonObject &dialog, const QString &text)
{
    // The text must match exactly. The place comes from the object passed in, not from a new
    // request, so pass one that waitForDialog returned: that dialog has stopped moving.
    for (const QJsonValue &value : dialog.value(QStringLiteral("buttons")).toArray()) {
        const QJsonObject button = value.toObject();
        if (button.value(QStringLiteral("text")).toString() == text)
            return app.click(rectOf(button).center());
    }
    return false;
}

// Launches the application, adds the folder of notes and opens alpha from the tree.
void renameFromTree(AppSession &app, const QString &name, const QString &newStem)
{
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), name).center(), 1, Qt::RightButton));
    QRect item;
    QVERIFY2(waitUntil([&] { return !(item = app.locate(QStringLiteral("menuItem"), QStringLiteral("Rename…"))).isEmpty(); }, 30000),
             qPrintable(app.lastState()));
    QVERIFY(app.click(item.center()));
    // Keys typed before the field has the focus would go to whatever holds it now.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("focusWidget")).toString() == QStringLiteral("Zorvel::RenameField"); }),
             qPrintable(app.lastState()));
    QVERIFY(app.typeText(newStem));
    // The step ends with the key press; a caller that needs the renamed file has to wait for it.
    QVERIFY(app.pressKeys({QStringLiteral("Return")}));
}

void openAlphaInTheNotes(AppSession &app, const QString &folder)
{
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, folder, {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    // A failure above returned from that step alone. Going on would look for a row in a tree that
    // never came and bury the first message under a second.
    if (QTest::currentTestFailed())
        return;
    openFromTree(app, QStringLiteral("alpha.md"), folder + QStringLiteral("/alpha.md"), QStringLiteral("Second paragraph of alpha."));
}

void launchTwiceHandingOver(AppSession &app, const QString &file)
{
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    // The first instance has to be up with its window before the second launch, which is meant to
    // find it running.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("windows")).toInt() == 1; }),
             qPrintable(app.lastState()));
    QCOMPARE(app.launchAgain({file}), 0);
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("focusedFile")).toString() == file && s.value(QStringLiteral("windows")).toInt() == 1;
    }), qPrintable(app.lastState()));
}

void openAlphaAtItsEnd(AppSession &app, const QString &folder)
{
    openAlphaInTheNotes(app, folder);
    if (QTest::currentTestFailed())
        return;
    // Text on the page does not yet mean that the page has the keyboard. Without the click,
    // Ctrl+End and the keys after it could go to the tree.
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
}

void quit(AppSession &app)
{
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    // Still running, it says what it shows: whether the key reached it, and what holds it.
    if (!waitUntil([&] { return app.processId() == 0; }, 60000)) {
        const QString shown = QString::fromUtf8(QJsonDocument(app.state()).toJson(QJsonDocument::Compact));
        // Both are asked while the process still runs, which is why the wait above polls
        // processId() rather than calling waitForExit() straight away.
        const QString asked = QString::fromUtf8(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact));
        QFAIL(qPrintable(QStringLiteral("the application did not end at Quit; it shows %1, dialogs %2").arg(shown, asked)));
    }
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
}

void quitWithoutSaving(AppSession &app, const QString &documentName, const QString &keys)
{
    QVERIFY(app.pressKeys({keys}));
    // The curly quotes are part of the application's wording and must match exactly, while the
    // button's name below has a straight apostrophe.
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"),
                                               QStringLiteral("Do you want to save the changes made to “%1”?").arg(documentName));
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(pressButton(app, question, QStringLiteral("Don't Save")));
    QVERIFY2(app.waitForExit(), "the application did not end after Don't Save");
    QCOMPARE(app.exitCode(), 0);
}

// Panes count from 0. An index beyond the last one gives an empty list, since QJsonArray::at
// returns an undefined value there.
QStringList paneFiles(const QJsonObject &state, int pane)
{
    QStringList files;
    for (const QJsonValue tab : state.value(QStringLiteral("layout")).toArray().at(pane).toObject().value(QStringLiteral("tabs")).toArray())
        files << tab.toObject().value(QStringLiteral("file")).toString();
    return files;
}

QJsonArray shownPanes(AppSession &app)
{
    return app.request({{QStringLiteral("cmd"), QStringLiteral("panes")}}).value(QStringLiteral("panes")).toArray();
}

bool waitForToast(AppSession &app, const QString &message, const QString &detail, int timeoutMs)
{
    return app.waitForState([&](const QJsonObject &s) {
        for (const QJsonValue &value : s.value(QStringLiteral("toasts")).toArray()) {
            const QJsonObject toast = value.toObject();
            // Message and detail must belong to the same toast, and both match whole, not in part.
            if (toast.value(QStringLiteral("message")).toString() == message
                && (detail.isEmpty() || toast.value(QStringLiteral("detail")).toString() == detail))
                return true;
        }
        return false;
    }, timeoutMs);
}

bool waitForToastShown(AppSession &app, const QString &message)
{
    return app.waitForState([&](const QJsonObject &s) {
        // This list keeps toasts that have gone, so one with the same message from an earlier step
        // satisfies the wait at once.
        const QJsonArray shown = s.value(QStringLiteral("toastsShown")).toArray();
        return std::any_of(shown.begin(), shown.end(), [&](const QJsonValue &toast) {
            return toast.toObject().value(QStringLiteral("message")).toString() == message;
        });
    });
}

bool ClipboardContent::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty();
}

// The constructor returns before xclip has taken the clipboard; poll offers() for the type before
// pasting.
ClipboardContent::ClipboardContent(const QString &path, const QString &type)
{
    m_owner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // In the foreground, so the test ends it; it serves every paste until then.
    m_owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                            QStringLiteral("-t"), type, QStringLiteral("-i"), path});
}

ClipboardContent::~ClipboardContent()
{
    // The clipboard content goes with its owner. The wait lets the process end before m_owner is
    // destroyed.
    m_owner.kill();
    m_owner.waitForFinished(10000);
}

bool ClipboardContent::offers(const QString &type)
{
    QProcess targets;
    targets.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                            QStringLiteral("-t"), QStringLiteral("TARGETS")});
    // TARGETS answers with one type per line, and a whole line must match. False also when xclip
    // could not run.
    return targets.waitForFinished(10000) && targets.readAllStandardOutput().split('\n').contains(type.toUtf8());
}

DragSource::DragSource(AppSession &app, const QStringList &files)
{
    const QJsonObject state = app.state();
    const QJsonObject frame = state.value(QStringLiteral("frame")).toObject();
    const QJsonObject screen = state.value(QStringLiteral("screenArea")).toObject();
    // Forty pixels right of the window, but no further than keeps the 120 pixel wide source on the
    // screen with 10 to spare. On a screen 1280 wide starting at 0, a window at 100 and 800 wide
    // gives 940; one at 200 and 1000 wide would give 1240 and is held at 1150, where the source
    // overlaps it.
    const int besideWindow = std::min(frame.value(QStringLiteral("x")).toInt() + frame.value(QStringLiteral("width")).toInt() + 40,
                                      screen.value(QStringLiteral("x")).toInt() + screen.value(QStringLiteral("width")).toInt() - 130);
    m_window = QRect(QPoint(besideWindow, 300), QSize(120, 60));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")); // on the test's X display
    m_process.setProcessEnvironment(environment);
    // The source is told the same position that grip() computes from, so the test can press it
    // without asking where it is.
    m_process.start(QStringLiteral(DRAG_SOURCE_EXECUTABLE),
                    QStringList{QString::number(m_window.x()), QString::number(m_window.y())} + files);
}

DragSource::~DragSource()
{
    m_process.kill();
    m_process.waitForFinished(10000);
}

// Lines read before the wanted one are dropped, so wait in the order they are printed:
// waitUntilShown() first, then the answer. Waiting for "dropped" when "refused" came consumes that
// line and lasts the full minute. Lines after the match stay for the next call.
bool DragSource::waitForLine(const QByteArray &line)
{
    return waitUntil([&] {
        m_process.waitForReadyRead(100);
        while (m_process.canReadLine())
            if (m_process.readLine().trimmed() == line)
                return true;
        return false;
    }, 60000);
}

void leaveWorkspacesOfANewerVersion(AppSession &app, const QString &folder)
{
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, folder, {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    // The application must have ended before its database is changed from here.
    app.quit();
    if (QTest::currentTestFailed())
        return;
    // Without the create flag, a missing database throws instead of leaving a new empty one.
    SQLite::Database newer(app.databasePath().toStdString(), SQLite::OPEN_READWRITE);
    // One transaction, so the renamed column and the record of the unknown migration appear
    // together or not at all.
    newer.exec("BEGIN; ALTER TABLE zorvel_spaces RENAME COLUMN name TO title; "
               "INSERT INTO zorvel_migrations (identifier) VALUES ('zorvel-workspace-v2'); COMMIT");
}

// One entry per character, so "a b" gives "a", "space", "b"; the size of the list is then the
// number of presses to expect.
QStringList keysOf(const QString &text)
{
    QStringList keys;
    for (const QChar c : text)
        keys << (c == QLatin1Char(' ') ? QStringLiteral("space") : QString(c));
    return keys;
}

std::map<QString, QByteArray> filesIn(const QString &folder)
{
    std::map<QString, QByteArray> files;
    // Hidden files are included, so a leftover whose name starts with a dot counts as a file too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString inside = QDir(folder).relativeFilePath(path);
        // Only the folder's own settings are skipped: ".tessaryn/x" is left out, "sub/.tessaryn/x"
        // is kept.
        if (!inside.startsWith(QLatin1String(".tessaryn/")))
            files[inside] = readFile(path);
    }
    return files;
}

void quitAndCompareTheFolder(AppSession &app, const QString &folder, const std::map<QString, QByteArray> &expectedFiles)
{
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    // Still running, it says what holds it: a question, or the state of its window.
    QVERIFY2(app.waitForExit(), qPrintable(QStringLiteral("the application did not end when quit; dialogs shown: %1; %2")
                                               .arg(QString::fromUtf8(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)),
                                                    QString::fromUtf8(QJsonDocument(app.state()).toJson(QJsonDocument::Compact)))));
    QCOMPARE(app.exitCode(), 0);
    // Read after the process has ended, so that whatever it wrote while quitting is compared as
    // well.
    const std::map<QString, QByteArray> after = filesIn(folder);
    for (const auto &[name, text] : after) {
        const auto found = expectedFiles.find(name);
        QVERIFY2(found != expectedFiles.end(), qPrintable(QStringLiteral("a file appeared: ") + name));
        QVERIFY2(found->second == text, qPrintable(QStringLiteral("%1 holds: %2").arg(name, QString::fromUtf8(text.left(2000)))));
    }
    // The loop goes over the files present and cannot notice a missing one; with each of those
    // known, equal counts prove that none is gone.
    QCOMPARE(after.size(), expectedFiles.size());
}

// Call it before the action that causes the replacement, since one already on its way is not held
// back.
bool parkReplacements(AppSession &app)
{
    return app.request({{QStringLiteral("cmd"), QStringLiteral("parkReplacements")}}).value(QStringLiteral("ok")).toBool();
}

bool typeUntilTaken(AppSession &app, const std::function<bool()> &type, int presses)
{
    // Read before typing, as the counter runs on through the session: at 12 with 3 presses, the
    // wait is for 15. Too low a `presses` lets the step end early, too high a one makes it time
    // out.
    const int before = app.state().value(QStringLiteral("keyPressesRead")).toInt();
    return type()
        && app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("keyPressesRead")).toInt() >= before + presses; })
        && app.request({{QStringLiteral("cmd"), QStringLiteral("afterInput")}}).value(QStringLiteral("ok")).toBool();
}

// The order is the point: the keys fall between the decision to replace and the replacement's
// arrival. If the typing fails, nothing is released and the replacement stays parked.
bool typeWhileAReplacementIsParked(AppSession &app, const std::function<bool()> &type, int presses)
{
    return app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("parkedReplacements")).toInt() > 0; })
        && typeUntilTaken(app, type, presses)
        && app.request({{QStringLiteral("cmd"), QStringLiteral("releaseReplacements")}}).value(QStringLiteral("ok")).toBool();
}
