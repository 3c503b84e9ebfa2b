#pragma once

#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include "TestSupport/Prerequisite.h"

#include <functional>
#include <optional>

#include <sys/types.h>
#include <utility>

// One run of the real application with its own XDG homes (kept across relaunches of
// the same session) and the automation socket connected.
//
// Every run ends as a quit ends it, with status 0: a run the journey leaves going is
// quit as a user quits, with Ctrl+Q on the real keyboard, when the session ends, and the
// journey fails when a run ended any other way (a crash at quit, a status of 1) or did
// not end when quit. A journey that failed before is not failed again over its end.
class AppSession {
public:
    AppSession();
    ~AppSession();

    // Starts a new run; the one before must have ended as above.
    bool launch(const QStringList &arguments = {});
    // Variables added to the environment of every later launch (QT_SCALE_FACTOR…).
    void addEnvironment(const QString &name, const QString &value) { m_extra.insert(name, value); }
    // Every later launch works in the other session's homes (its settings, data and
    // files) with a runtime folder of its own: the same user in another login.
    void shareHomesWith(const AppSession &other);
    // The limit of open files (soft, hard) of every later launch, as `ulimit -n` sets it
    // in the shell that starts a program.
    void limitOpenFiles(quint64 soft, quint64 hard) { m_openFiles = {soft, hard}; }
    // Starts the application a second time in the same homes, with these variables
    // added to its environment; answers its exit code, or -1 when it is still running
    // after the wait. `errorOutput`, when given, receives what it wrote on stderr.
    int launchAgain(const QStringList &arguments, int timeoutMs = 60000, const QProcessEnvironment &extra = {},
                    QByteArray *errorOutput = nullptr);
    // Quits the run as a user does (Ctrl+Q) and fails the journey unless it ended with
    // status 0; what a launch does with the run before it.
    void quit() { checkRunEnded(); }
    // Waits for the application to end by itself.
    bool waitForExit();
    // Gives the keyboard to the window the user works in, as a window manager does, and
    // waits until the application has it there.
    bool giveKeyboardToWindow();
    // The window system takes the keyboard from the application's windows, as when the user
    // turns to another program, and the application says its window no longer has it.
    bool takeKeyboardAway();
    // Makes instances the application starts of itself (Settings' "Restart Now") children
    // of this test once the application has handed them on, so that their end can be read.
    // Called before the restart.
    static void adoptRestartedInstances();
    // The application restarted itself: waits for this run to end with status 0, then
    // connects to the new instance, which from then on is this session's run, quit and
    // checked at the end like any other.
    bool followRestart();
    // The running application's process; 0 when none runs.
    qint64 processId() const { return m_process.processId(); }
    // Its exit code once it ended; -1 when a signal ended it.
    int exitCode() const;
    // Sends a signal to the running application, as another program would.
    bool sendSignal(int signalNumber);

    QJsonObject request(const QJsonObject &command);
    QJsonObject state() { return request({{QStringLiteral("cmd"), QStringLiteral("state")}}); }
    // Polls the window state until the condition holds; generous, for a loaded machine.
    bool waitForState(const std::function<bool(const QJsonObject &)> &condition, int timeoutMs = 60000);
    // Saves the whole virtual screen as journeys/<name>.png under the build folder.
    void screenshot(const QString &name);

    // Real input through the window system: xdotool on the X display the session runs on,
    // so keys and clicks arrive as from a keyboard and a mouse (the page's editor ignores
    // key events made inside the application). Journeys that type skip without it.
    static bool realInputAvailable();
    // Types text into whatever has the keyboard focus.
    bool typeText(const QString &text);
    // Presses keys or combinations in xdotool's names, one after another: "ctrl+End", "Return".
    bool pressKeys(const QStringList &combos);
    // The same with no pause between them: the keys wait in the window system's queue
    // together, as they do when a busy application reads them late.
    bool pressKeysAtOnce(const QStringList &combos);
    // The same while the application is held still (as a busy machine holds it): it reads
    // them all in one go, as typed.
    bool pressKeysWhileHeldStill(const QStringList &combos);
    // The window system gives the window the user works in the keyboard (a window manager at
    // a click or Alt+Tab) and the keys are pressed right after it, while the application is
    // held still: it reads that its window has the keyboard together with the keys.
    bool giveKeyboardAndPressKeysWhileHeldStill(const QStringList &combos);
    // Gives keys the keyboard map lacks (xdotool's names: "dead_acute") keys of their own.
    static bool bindKeys(const QStringList &names);
    // The screen rectangle of a tree row, tab or menu item (by "text"), the editor, a pane
    // or a workspace chip ("workspaceChip"; both by "index", left to right) or the start
    // page's search field ("startPageSearch") or the open find bar ("findBar"), as the
    // application reports it; empty when
    // not shown.
    QRect locate(const QString &what, const QString &text = {}, int index = 0);
    // Moves the pointer onto a point, from a step beside it, as a hand resting there does.
    bool movePointer(const QPoint &to);
    // `heldKeys` (xdotool names such as "ctrl") are held down during the click.
    bool click(const QPoint &at, int count = 1, Qt::MouseButton button = Qt::LeftButton, const QStringList &heldKeys = {});
    // A click and keys pressed right after it, sent while the application is held still
    // (as a busy machine holds it): it reads them all together, the keys before anything
    // the click made it ask of the window system.
    // `heldKeys` (xdotool names such as "ctrl") are held down during the click.
    bool clickAndPressKeysAtOnce(const QPoint &at, const QStringList &combos, const QStringList &heldKeys = {});
    // Presses at one point, moves in steps (past the drag threshold) and releases at another;
    // `whileHeld`, when given, runs over the target before the button is let go.
    bool drag(const QPoint &from, const QPoint &to, const std::function<void()> &whileHeld = {});
    // A drag as above whose drop and the keys pressed right after it are sent while the
    // application is held still: it reads them together, the keys right after the drop.
    bool dragAndPressKeysAtOnce(const QPoint &from, const QPoint &to, const QStringList &combos);
    // Whether the X window is on the screen with no other window over it, so that real input
    // aimed at it reaches it.
    static bool uncovered(const QString &windowId);
    // Where a point the application names (in its own coordinates) is on the screen,
    // under the QT_SCALE_FACTOR given to the launches.
    QPoint onScreen(const QPoint &point) const;
    // The visible text of the page's editor; null until the page is ready.
    QString editorText();
    // Waits until the page's editor shows a text that contains the given one.
    bool waitForEditorText(const QString &contained, int timeoutMs = 60000);

    // Stores a user setting as the application keeps it, before a launch.
    void setUserDefault(const QString &key, bool value);
    void setUserDefault(const QString &key, const QString &value);
    // Text given as a C string would be taken for a bool.
    void setUserDefault(const QString &key, const char *value) = delete;
    // A user setting as the application stored it; undefined when it holds none.
    QJsonValue userDefault(const QString &key) const;

    QString home() const { return m_home.path(); }
    QString databasePath() const;
    // The rows a reading statement finds in the application's database, each column as
    // text: asked of the running application (the database is its alone while it runs),
    // else read from the file. "?" parameters take `args` in order.
    QList<QStringList> storedRows(const QString &sql, const QStringList &args = {});
    QString lastState() const { return m_lastState; }

private:
    // Quits a run still going with Ctrl+Q, then fails the journey unless the run ended
    // with status 0; each run is looked at once.
    void checkRunEnded();
    bool quitAsAUser();
    // Whether the run (the launched one, or the instance it restarted) still goes on.
    bool isRunning();
    bool endedWithStatusZero() const;
    // How the last run ended, in words: "exit status 0", "signal 11 (Segmentation fault)".
    QString endDescription() const;

    static bool xdotool(const QStringList &arguments);
    // xdotool's arguments that move the pointer to a point and wait until it is there; none
    // when it is there already (xdotool waits 15 s for a move that never comes).
    static QStringList pointerMovedTo(const QPoint &to);
    // Writes the value with its type tag, as the application's defaults file keeps it.
    void storeUserDefault(const QString &key, const QString &type, const QJsonValue &value);
    static bool bindKeysFor(const QString &text);
    static bool bindKeySymbols(const QList<unsigned long> &symbols);

    QTemporaryDir m_home;
    QProcessEnvironment environment() const;
    QString defaultsPath() const;

    void applyLimits(QProcess &process) const;

    QProcessEnvironment m_extra;
    std::optional<std::pair<quint64, quint64>> m_openFiles;
    QProcess m_process;
    // The instance the launched run restarted, once followed, and its end's status.
    pid_t m_restarted = 0;
    std::optional<int> m_restartedStatus;
    QLocalSocket m_socket;
    QString m_socketPath;
    QString m_lastState;
    qint64 m_requestsSent = 0;
    bool m_runChecked = true;
};

// A window manager (openbox) on the test's display for as long as it lives, for journeys
// where window frames matter; `running()` is false where none is installed.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

// Each row of a journey suite has a limit of its own, a share of the suite's (the runner's
// JOURNEY_ROW_LIMIT_MS), so that a row a fault holds up fails alone and the rows after it
// still run: from the row's start (startTheRowsClock, before each row) every wait ends
// before the row's limit, in time to end the applications the row started.
void startTheRowsClock();
// How long the row may still wait for what the application must do: until its limit, less
// a minute for the row to fail with its own message and end its runs; none once that is up.
int rowTimeLeftMs();
// At most `timeoutMs`, and never past the last seconds of the row, kept for ending its runs.
int withinTheRow(int timeoutMs);

// Waits for a condition by spinning the event loop; never a fixed sleep. The wait ends at
// `timeoutMs` or at the row's limit, whichever comes first.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs);
