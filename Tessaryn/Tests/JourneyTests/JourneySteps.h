#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class AppSession;

#include "TestSupport/Prerequisite.h"
#include "TestSupport/TestFiles.h"

using TestSupport::readFile;
using TestSupport::writeFile;

// Skips a journey that types where there is no real keyboard to type with.
#define SKIP_WITHOUT_REAL_INPUT()                                                                                  \
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(),                                                          \
                         "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.")

// The two notes every journey starts from: alpha, and beta linking to it.
extern const QByteArray alphaText;
extern const QByteArray betaText;
// Writes alpha.md and beta.md into the folder, making it first.
void writeNotes(const QString &folder);
// Writes a PDF of one empty page: enough for the PDF viewer to show a document.
void writePdf(const QString &path);

// A long note of about `bytes` bytes: sections "## Section N" of a paragraph and a list
// each, as many as it takes.
QByteArray longNote(qsizetype bytes);

// Why a note with a paragraph too long for the editor cannot be edited, as its tab and
// its toast say.
inline constexpr char longParagraphReason[] = "This file is too large to edit: it holds a paragraph or code block of more than 8 MB.";

// How long a row may still wait for what the application must do, however long a loaded
// machine makes it take (a page holding megabytes answering a click): until the row's limit
// (see startTheRowsClock), less a minute for the row to fail with its own message before the
// runner stops it. No shorter bound decides a row.
int withinTheRowsLimitMs();

// Steps every journey takes the same way.

// The folders of the active workspace's roots as the application stored them, in order.
QStringList storedRoots(AppSession &app);
// The file tree shows rows with these names.
bool treeShows(const QJsonObject &state, const QStringList &names);
// Adds the folder through the open panel, as a user would, and waits for the tree.
void addFolderThroughOpenPanel(AppSession &app, const QString &folder, const QStringList &expectRows);
// Adds a second workspace on the folder from the switcher's "+", as a user would, and waits
// until its tree shows the rows.
void addWorkspaceFromTheSwitcher(AppSession &app, const QString &folder, const QStringList &expectRows);
// Opens a file from the tree with a double click and waits until its editor shows its text.
void openFromTree(AppSession &app, const QString &name, const QString &path, const QString &shownText);
// Renames a tree row from its context menu: the field selects the name's stem, which the
// typed stem replaces, and Return confirms.
void renameFromTree(AppSession &app, const QString &name, const QString &newStem);
// Launches the application, adds the folder of notes and opens alpha from the tree.
void openAlphaInTheNotes(AppSession &app, const QString &folder);
// Opens alpha as above, clicks into its last paragraph and presses Ctrl+End, so that what
// the journey types next goes to the end of the note.
void openAlphaAtItsEnd(AppSession &app, const QString &folder);
// Launches the application and, once its window shows, launches it again with the file:
// the second launch hands the file to the running instance and ends, and the one window
// shows the file.
void launchTwiceHandingOver(AppSession &app, const QString &file);
// Launches the application, adds the folder of notes and quits; then a newer version of the
// application renames a column of the workspaces in a migration this one does not know.
void leaveWorkspacesOfANewerVersion(AppSession &app, const QString &folder);
// Ends the application as a user does, with its Quit key, and checks that it ended well.
void quit(AppSession &app);
// Quits with a note still unsaved (with Quit, or by closing the last window): the
// application asks about it, and Don't Save ends it with status 0.
void quitWithoutSaving(AppSession &app, const QString &documentName, const QString &keys = QStringLiteral("ctrl+q"));
// Chooses a menu command of the window; menu commands go to the active window.
bool chooseMenuCommand(AppSession &app, const QString &id);
// Clicks the button showing this text, or the one whose menu holds it, once it is on screen.
bool clickButton(AppSession &app, const QString &text);
// Clicks the item of a shown menu, once it shows one with this text.
bool clickMenuItem(AppSession &app, const QString &text);
// Opens the focused note's version window from File ▸ Revert To ▸ Browse All Versions…
// of the note's window, made active first, and waits until the version window is in
// front with its two pages ready.
bool openVersionWindow(AppSession &app);
// The shown window of this kind other than the editor windows ("VersionBrowserWindow",
// "SettingsWindow"), as the state reports it; empty when none is shown.
QJsonObject otherWindow(const QJsonObject &state, const QString &kind);
// The files (or addresses) of a pane's tabs, left to right.
QStringList paneFiles(const QJsonObject &state, int pane);
// The window shows this many panes.
std::function<bool(const QJsonObject &)> panes(int count);
// Where the first element of the editor's page matching the selector (and holding the
// text) is on the screen, once the page shows it; empty when it never does.
QRect pageElement(AppSession &app, const QString &selector, const QString &text = {});
// Clicks into that element, again until the page's text has the keyboard focus (a window
// still coming up may take the first click), for up to `timeoutMs` (a page busy with
// megabytes takes minutes on a busy machine); false when it never gets it.
bool clickIntoEditor(AppSession &app, const QString &selector, const QString &text = {}, int timeoutMs = 60000);

// The first element of the editor's page matching the selector (and holding the text),
// once the page shows it: its place on the screen and whether the engine spell checks it
// ("spellcheck"); an empty object when the page never shows one.
QJsonObject findPageElement(AppSession &app, const QString &selector, const QString &text = {});

// The texts the version history keeps, of every file.
QList<QByteArray> storedVersions(AppSession &app);

// Launches the application with the note on its command line and clicks into the
// paragraph holding `shownText`, as a user starts typing in a window that opened a note.
bool openForTyping(AppSession &app, const QString &path, const QString &shownText);
// Plays editing steps as a user makes them: "click:T" clicks at the start of the paragraph
// showing T, "keys:K …" presses keys (xdotool names), "type:T" types text; false at the
// first that cannot be made.
bool playEditingSteps(AppSession &app, const QStringList &steps);
// Waits until autosave has written exactly `expected`, as long as the row may: a long note
// read again in parts before the keys typed at it go in takes minutes on a loaded machine.
bool fileBecomes(const QString &path, const QByteArray &expected);
// Whether the page's editable text holds the keyboard focus.
bool editorHasKeyboard(AppSession &app);
// Whether the page of the shown editor is still reading the rest of a long note.
bool noteStillLoading(AppSession &app);

// A rectangle as the automation socket writes it ({x, y, width, height}).
QRect rectangle(const QJsonValue &value);
// Dialogs the application shows, as its automation socket reports them.
QRect rectOf(const QJsonObject &object);
QJsonArray dialogs(AppSession &app);
// Waits for a dialog of this kind whose text (or title) holds `text`, on the screen where it
// stays; an empty object when none came.
QJsonObject waitForDialog(AppSession &app, const QString &kind, const QString &text, int timeoutMs = 60000);
bool noDialogShown(AppSession &app);
// Waits for a question or panel of the given class and gives it the keyboard focus, as
// a window manager would when it opens.
bool focusDialog(AppSession &app, const QString &className);
QStringList buttonTexts(const QJsonObject &dialog);
// The user reads a question or panel before answering it: longer than the desktop's
// double-click interval, after which a key pressed at it is pressed on purpose.
void readTheQuestion();
// Presses a button of a dialog with the mouse.
bool pressButton(AppSession &app, const QJsonObject &dialog, const QString &text);

// The panes the window shows, left to right, with their tabs and contents.
QJsonArray shownPanes(AppSession &app);
// Waits for a toast with this message (and detail, when one is given) in the window.
bool waitForToast(AppSession &app, const QString &message, const QString &detail = {}, int timeoutMs = 60000);
// Waits until the window has shown a toast with this message since launch, whether it is
// still there or went by itself: a toast goes a few seconds after it shows, while the test
// may be slower than that to look (a question answered first, a busy machine).
bool waitForToastShown(AppSession &app, const QString &message);

// Another program holds a file's content on the system clipboard, as the given type
// ("image/png", "UTF8_STRING" for text), until it ends (xclip serves it).
class ClipboardContent {
public:
    static bool available();

    ClipboardContent(const QString &path, const QString &type);
    ~ClipboardContent();
    // Whether the clipboard offers the type now, as another program asking for it sees it.
    static bool offers(const QString &type);

private:
    QProcess m_owner;
};

// Another program whose window starts a drag of these files when pressed, as a file
// manager would: on the screen beside the application's window, so that a drag from it
// crosses into the window as from another program.
class DragSource {
public:
    DragSource(AppSession &app, const QStringList &files);
    ~DragSource();
    bool waitUntilShown() { return waitForLine("shown"); }
    // What the target answered to the last drag: "dropped" or "refused".
    bool waitForAnswer(const QByteArray &answer) { return waitForLine(answer); }
    QPoint grip() const { return m_window.center(); }

private:
    bool waitForLine(const QByteArray &line);

    QProcess m_process;
    QRect m_window;
};

// The test build parks every replacement of a note's content on its way to the page, from
// now until the parked ones are released.
bool parkReplacements(AppSession &app);
// Types (`type` presses `presses` keys) and waits until the application has read every key
// pressed and the shown page has taken those it was handed (the keys a note keeps back are not).
bool typeUntilTaken(AppSession &app, const std::function<bool()> &type, int presses);
// Waits until a replacement waits in the park (the decision to replace is made), then types
// (`type` presses `presses` keys), waits until the application has read every key pressed and
// the shown page has taken those it was handed (the keys a note keeps back are not), and lets
// the replacement go on to the page.
bool typeWhileAReplacementIsParked(AppSession &app, const std::function<bool()> &type, int presses);

// The keys that type the text, a space as "space".
QStringList keysOf(const QString &text);

// Every file below the folder by its path inside it, with its bytes; the folder's own
// settings are left out.
std::map<QString, QByteArray> filesIn(const QString &folder);
// Quits as a user does and compares every file of the folder byte for byte: a key that
// arrived late, anywhere, shows in one of them.
void quitAndCompareTheFolder(AppSession &app, const QString &folder, const std::map<QString, QByteArray> &expectedFiles);
