#pragma once

#include "Core/Concurrency/LatestResult.h"
#include "Core/Workspace/ApplicationCommand.h"
#include "Platform/FileVersionStore.h"

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;

namespace Markloom {
class MarkloomWebView;
}

namespace Tessaryn {

class DocumentManager;
class ThemedWindowPalette;
class ThemeManager;
class VersionPaneEditor;
class VersionStore;

// One file's version window: the stored versions, newest first, beside the current
// text and the chosen version shown as a difference against it. "Restore" brings
// the chosen version back to this file, through the document while it still shows
// the file (which first saves and keeps the current text as a version of its own),
// else through the version store; "Done" and Escape close the window. The keys of the
// application's commands that need no note (New Window, Open…, Settings…, Quit) are
// announced for the application to carry out. The window follows its file when the
// document renames or moves it. The window is on the screen before
// its pages start: the chosen version's first (a ready spare page when one is
// handed out), the current text's once the version is shown. The window and its pages
// show the theme given, and follow the store's active theme once asked to.
class VersionBrowserWindow : public QWidget {
    Q_OBJECT
public:
    using Theme = QMap<QString, QString>;
    // Hands out a ready spare editor page (the caller then owns it), or nothing.
    using SparePage = std::function<Markloom::MarkloomWebView *()>;

    VersionBrowserWindow(DocumentManager &document, QString filePath, VersionStore &store,
                         const std::optional<Theme> &theme, QWidget *parent = nullptr, SparePage sparePage = {});
    ~VersionBrowserWindow() override;

    const QString &filePath() const { return m_filePath; }
    const QString &currentText() const { return m_currentText; }
    const QList<Platform::FileVersion> &versions() const { return m_versions; }
    QListWidget *versionList() const { return m_list; }
    QPushButton *restoreButton() const { return m_restore; }
    VersionPaneEditor *currentPane() const { return m_currentPane; }
    VersionPaneEditor *versionPane() const { return m_versionPane; }
    // The file and version list have been read (tests wait for it).
    bool isLoaded() const { return m_loaded; }

    // Shows the theme's colours in the window and its pages (none: the application's look).
    void setTheme(const std::optional<Theme> &theme);
    // Shows the store's active theme from now on, as it changes.
    void followTheme(ThemeManager &themes);

    // Reads the file and its versions again (off the GUI thread).
    void reload();
    // Asked to browse again from a document that shows the file: restores go
    // through that document, and the file and its versions are read again.
    void browseAgain(DocumentManager &document);
    void restoreSelected();

signals:
    void loaded();
    void restored();
    void filePathChanged(const QString &oldPath, const QString &newPath);
    void applicationCommandRequested(Tessaryn::ApplicationCommand command);

protected:
    void showEvent(QShowEvent *event) override;
    // Escape closes the window, as Done does, once no control in it took the key.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void startPages();
    void loadCurrentPage();
    void showVersion(int row);
    bool documentShowsFile() const;
    void followDocument(DocumentManager &document);

    QPointer<DocumentManager> m_document;
    QMetaObject::Connection m_documentMoves;
    QString m_filePath;
    VersionStore &m_store;
    std::optional<Theme> m_theme;
    ThemedWindowPalette *m_palette;
    QString m_currentText;
    QList<Platform::FileVersion> m_versions;
    QListWidget *m_list;
    QSplitter *m_panes;
    QLabel *m_versionTitle;
    QPushButton *m_restore;
    VersionPaneEditor *m_currentPane;
    VersionPaneEditor *m_versionPane;
    bool m_loaded = false;
    SparePage m_sparePage;
    bool m_pagesStarting = false;
    bool m_pagesStarted = false;
    LatestResult m_listing;     // the file and its versions
    LatestResult m_versionRead; // the chosen version's text
};

} // namespace Tessaryn
