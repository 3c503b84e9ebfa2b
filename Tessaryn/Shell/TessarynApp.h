#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace Zorvel {
class RecentFilesManager;
class WorkspaceStore;
struct FileFilter;
}

namespace Tessaryn {

class AppDelegate;
class AppSettings;
class AppState;
class ThemeManager;

// The services start-up makes, one call per step, so that the order can be checked
// with a stand-in. LiveStartupEnvironment makes the real ones.
class StartupEnvironment {
public:
    virtual ~StartupEnvironment() = default;

    virtual AppSettings &settings() = 0;
    virtual ThemeManager *makeThemeManager() = 0;
    virtual AppDelegate *makeDelegate() = 0;
    virtual void installExceptionReporter() = 0;
    // The file filter of the scanner and the watcher, fixed for the process.
    virtual void setFileFilter(const Zorvel::FileFilter &filter) = 0;
    virtual void makeFileIndex() = 0;
    virtual void openDatabase() = 0;
    virtual void makeBookmarksAndWikiTargets() = 0;
    virtual Zorvel::WorkspaceStore *makeWorkspaceStore() = 0;
    // `store` none: no recent files either.
    virtual Zorvel::RecentFilesManager *makeRecentFiles(Zorvel::WorkspaceStore *store) = 0;
};

// The composition root: makes the process-wide services in their fixed order, once,
// before the first window. Theme store and application state; the delegate; the
// user-defaults fallbacks, then the file-type switches; the exception reporter; the
// quit-keeps-windows default; the file filter; the file index; the database; the
// bookmark store and wiki-target index; the workspace store; the recent files. The
// fallbacks come before any setting is read, the filter before any scan, and the
// database before anything takes its writer.
class TessarynApp : public QObject {
    Q_OBJECT
public:
    // The identifier of the editor window kind, and its default size.
    static constexpr char editorWindowIdentifier[] = "editor";
    static constexpr int defaultWindowWidth = 1000;
    static constexpr int defaultWindowHeight = 760;

    explicit TessarynApp(StartupEnvironment &environment, QObject *parent = nullptr);
    ~TessarynApp() override;

    // The application's settings, with their fallbacks registered.
    AppSettings &settings() const { return m_settings; }
    AppState *appState() const { return m_appState; }
    AppDelegate *appDelegate() const { return m_appDelegate; }
    Zorvel::WorkspaceStore *store() const { return m_store; }
    Zorvel::RecentFilesManager *recentFiles() const { return m_recentFiles; }

private:
    AppSettings &m_settings;
    AppState *m_appState = nullptr;
    AppDelegate *m_appDelegate = nullptr;
    Zorvel::WorkspaceStore *m_store = nullptr;
    Zorvel::RecentFilesManager *m_recentFiles = nullptr;
};

// The real services: the application's settings over the standard user defaults, the shared scanner, watcher, file
// index, bookmark store and wiki-target index, the user's database.
class LiveStartupEnvironment : public StartupEnvironment {
public:
    AppSettings &settings() override;
    ThemeManager *makeThemeManager() override;
    AppDelegate *makeDelegate() override;
    void installExceptionReporter() override;
    void setFileFilter(const Zorvel::FileFilter &filter) override;
    void makeFileIndex() override;
    void openDatabase() override;
    void makeBookmarksAndWikiTargets() override;
    Zorvel::WorkspaceStore *makeWorkspaceStore() override;
    Zorvel::RecentFilesManager *makeRecentFiles(Zorvel::WorkspaceStore *store) override;
};

} // namespace Tessaryn
