#pragma once

#include "App/Window/WindowReveal.h"
#include "Core/Workspace/ApplicationCommand.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>
#include <vector>

namespace Markloom {
class MarkloomWebView;
}

namespace Tessaryn {

class MainWindow;
class SingleInstance;
class TessarynApplication;

// The running application: it owns the process-wide services, every editor window and
// the commands that act on the application rather than on one window (Quit, Settings,
// New Window, Revert To, Check for Updates). A launch makes one, hands it the files of
// the command line and runs the event loop; files from later launches arrive through
// the single instance it is given.
class AppController : public QObject {
    Q_OBJECT
public:
    // `instance` is listening already; it must outlive the controller.
    AppController(TessarynApplication &application, SingleInstance &instance, const QList<QUrl> &launchFiles);
    ~AppController() override;

    // Opens one more editor window and shows it once its first document is painted.
    void openWindow();
    // The application's quit routine: documents saved, drafts asked about.
    void requestQuit();

private:
    // New Window: the window the user asked for, which the keys typed right after are for.
    void openAskedWindow();
    void addWindow(WindowReveal::Focus focus);
    void showSettings();
    // A command the key of which was pressed in a window without a menu bar.
    void runApplicationCommand(ApplicationCommand command);
    // The open panel over the editor window the user was in last.
    void showOpenPanel();
    // Files from a later launch; none brings the active window forward.
    void receiveFiles(const QList<QUrl> &files);
    QList<QWidget *> visibleWindows() const;
    // A ready spare editor page of the active editor window, handed out (or nothing).
    Markloom::MarkloomWebView *takeSpareEditorPage();

    struct Services;
    std::unique_ptr<Services> m_services;
    // A closed window stays until the application ends: its documents save after the
    // close, from pages that must still exist then. The windows go before the services
    // they were given.
    std::vector<std::unique_ptr<MainWindow>> m_windows;
};

} // namespace Tessaryn
