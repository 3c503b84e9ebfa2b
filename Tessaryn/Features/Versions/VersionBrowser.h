#pragma once

#include "Features/Versions/VersionBrowserWindow.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace Tessaryn {

class DocumentManager;
class ThemeManager;
class VersionStore;

// Opens the version window of a document's file, one per file: asking again while
// it is open brings that window forward. A modified, writable document is saved
// first, so the window starts from the editor's current text. The session ends when
// its window closes. The windows still open go with the browser: its owner destroys
// it while the application and its web engine still exist, since the windows' pages
// must end before the engine's profile does.
class VersionBrowser : public QObject {
    Q_OBJECT
public:
    using Theme = QMap<QString, QString>;
    // Makes the window for a session (the real window unless replaced in tests).
    using WindowMaker =
        std::function<QWidget *(DocumentManager &, const QString &filePath, const std::optional<Theme> &theme)>;

    explicit VersionBrowser(VersionStore &store, QObject *parent = nullptr);
    ~VersionBrowser() override;

    // `done` runs once the window is shown or brought forward, or nothing was shown.
    void present(DocumentManager &document, const std::optional<Theme> &theme, std::function<void()> done = {});

    // The theme given to the last present, read by every pane built afterwards.
    const std::optional<Theme> &paneTheme() const { return m_paneTheme; }
    // Paths of the files whose windows are open.
    QStringList sessions() const;
    QWidget *window(const QString &filePath) const;

    void setWindowMaker(WindowMaker maker) { m_makeWindow = std::move(maker); }
    // The store whose active theme every window made from now on follows.
    void setThemes(ThemeManager *themes);
    // Where a new window takes a ready spare editor page for its first page from.
    void setSparePages(VersionBrowserWindow::SparePage sparePage) { m_sparePage = std::move(sparePage); }

signals:
    // The key of an application command was pressed in one of the windows.
    void applicationCommandRequested(Tessaryn::ApplicationCommand command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open(DocumentManager &document, std::function<void()> done);

    VersionStore &m_store;
    std::optional<Theme> m_paneTheme;
    QHash<QString, QPointer<QWidget>> m_sessions;
    WindowMaker m_makeWindow;
    VersionBrowserWindow::SparePage m_sparePage;
    QPointer<ThemeManager> m_themes;
};

} // namespace Tessaryn
