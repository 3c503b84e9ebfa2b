#pragma once

#include "Core/Workspace/FileOpenRouter.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QWidget>

#include <functional>

class QSessionManager;

namespace Tessaryn {

class WindowDocuments;

// The application's delegate: receives the files the desktop asks the program to
// open, puts the close proxy in front of every window that becomes active, and runs
// the one quit routine behind every way of quitting (the Quit command, closing the
// last window, the end of the desktop session). GUI thread only; one per process.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // True from the moment a quit is asked for until it is carried out or cancelled.
    static bool isTerminating();

    enum class TerminateReply { now, later };

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    FileOpenRouter &fileOpenRouter() { return m_fileOpenRouter; }

    // Hooks the delegate into the running application: close proxies on windows that
    // become active, quitting on the last window closed, at session end and on the
    // application's quit event.
    void applicationDidFinishLaunching();

    // Files handed to the program from outside (the command line, a second launch).
    void open(const QList<QUrl> &urls);

    // The editor windows in window-list order (set by the shell; the application's
    // top-level windows with documents when unset).
    std::function<QList<QWidget *>()> windowList;
    // Ends the process's event loop once a quit goes ahead (QCoreApplication::exit
    // when unset).
    std::function<void()> terminate;
    // How long a quit waits for documents to be saved before it asks whether to go on
    // waiting.
    int saveWaitQuestionMs = 1000;

    // The quit question: marks the process as terminating; answers `now` (after
    // posting the save-all notification) when no window holds a modified, writable
    // document, else `later` and asks each window's documents in turn, then calls
    // `reply` with whether the quit goes ahead. A cancel anywhere resets the flag.
    // While the documents take longer than `saveWaitQuestionMs` to be saved, the user
    // is told which and may quit without them (QuitWaitQuestion): the quit then goes
    // ahead at once.
    TerminateReply applicationShouldTerminate(std::function<void(bool)> reply);
    // Quits through that question: what the Quit command and the last window closing do.
    // Once the quit goes ahead, the drafts whose text the user chose not to save are
    // closed, so that the next launch does not bring them back.
    void requestQuit();
    bool isQuitPending() const { return m_quitPending; }

    // The end of the desktop session, as the session manager announces it: the
    // documents autosave; when some need asking and questions are allowed, the end is
    // held back (`holdBack`) and the Quit routine asks them. The session manager
    // decides afterwards whether the session ends, so nothing counts as quitting yet:
    // its end arrives as the application's quit event, which runs the Quit routine.
    void commitData(QSessionManager &manager);
    void sessionWillEnd(const std::function<bool()> &allowsInteraction, const std::function<void()> &holdBack);

    void installCloseProxy(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A quit asked for through requestQuit went ahead (right before the process
    // ends) or was cancelled by the user.
    void quitConfirmed();
    void quitCancelled();

private:
    QList<WindowDocuments *> windowDocuments() const;
    void runQuitTask(QList<QWidget *> windows, std::function<void(bool)> reply);
    static void postWillSaveAll();

    FileOpenRouter m_fileOpenRouter;
    bool m_quitPending = false;
};

} // namespace Tessaryn
