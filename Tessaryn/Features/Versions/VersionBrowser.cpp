/*
 * Maps file paths to open version windows and decides whether a request reuses a window or makes
 * one. present stores the theme, has a modified document saved first and hands over to open, which
 * looks the path up in m_sessions, then refreshes the window found or calls m_makeWindow. Entries
 * leave the map on a window's close event or destruction, and change key when the window reports a
 * new path.
 */
#include "Features/Versions/VersionBrowser.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Core/Theme/ThemeManager.h"
#include "Features/Versions/VersionBrowserWindow.h"

#include <QApplication>
#include <QEvent>
#include <QScopeGuard>

namespace Tessaryn {

VersionBrowser::VersionBrowser(VersionStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_makeWindow([this](DocumentManager &document, const QString &path, const std::optional<Theme> &theme) {
        // The members are read when a window is made, not here, so setThemes and setSparePages may
        // be called after construction.
        auto *window = new VersionBrowserWindow(document, path, m_store, theme, nullptr, m_sparePage);
        if (m_themes)
            window->followTheme(*m_themes);
        return window;
    })
{
}

VersionBrowser::~VersionBrowser()
{
    for (const QPointer<QWidget> &window : std::as_const(m_sessions))
        delete window.data();
}

bool VersionBrowser::eventFilter(QObject *watched, QEvent *event)
{
    // A closed window is gone for the browser at once, before its deferred deletion.
    if (event->type() == QEvent::Close) {
        for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
            // Searched by window, as the event carries no path. Erasing invalidates the iterator,
            // hence the break.
            if (it.value() == watched) {
                m_sessions.erase(it);
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void VersionBrowser::setThemes(ThemeManager *themes)
{
    m_themes = themes;
}

QStringList VersionBrowser::sessions() const
{
    QStringList paths;
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it)
        if (it.value())
            paths.append(it.key());
    paths.sort();
    return paths;
}

QWidget *VersionBrowser::window(const QString &filePath) const
{
    return m_sessions.value(filePath);
}

void VersionBrowser::present(DocumentManager &document, const std::optional<Theme> &theme, std::function<void()> done)
{
    // Stored before the save, since open reads the member and may run only once the save calls
    // back.
    m_paneTheme = theme;
    if (document.hasUnsavedChanges()) {
        QPointer<DocumentManager> guard(&document);
        QPointer<VersionBrowser> self(this);
        document.pullAndSave(
            [self, guard, done] {
                // Either object may be gone by now; done still runs, so its caller is not left
                // waiting.
                if (self && guard)
                    self->open(*guard, done);
                else if (done)
                    done();
            });
        return;
    }
    open(document, std::move(done));
}

void VersionBrowser::open(DocumentManager &document, std::function<void()> done)
{
    // Runs done on every way out of this method, early returns included.
    auto finish = qScopeGuard([&done] {
        if (done)
            done();
    });
    const std::optional<QUrl> url = document.fileURL();
    if (!url || !url->isLocalFile())
        return; // a draft has no versions
    const QString path = url->toLocalFile();
    if (QWidget *existing = m_sessions.value(path)) {
        // Shown as the file is now: its text and versions are read again.
        if (auto *versionWindow = qobject_cast<VersionBrowserWindow *>(existing))
            versionWindow->browseAgain(document);
        existing->show();
        existing->raise();
        existing->activateWindow();
        return;
    }
    QWidget *window = m_makeWindow(document, path, m_paneTheme);
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_sessions.insert(path, window);
    // The session ends with its window, whichever way it closes.
    connect(window, &QObject::destroyed, this, [this, window] {
        // Matched by value, since a rename may have changed the key; window serves only as an
        // address here, its object being mid-destruction.
        m_sessions.removeIf([window](const auto &session) { return session.value().isNull() || session.value().data() == window; });
    });
    if (auto *versionWindow = qobject_cast<VersionBrowserWindow *>(window)) {
        connect(versionWindow, &VersionBrowserWindow::applicationCommandRequested, this,
                &VersionBrowser::applicationCommandRequested);
        // A window that follows its file to a new path is that path's session.
        connect(versionWindow, &VersionBrowserWindow::filePathChanged, this, [this, versionWindow](const QString &from, const QString &to) {
            // On a move from a.md to b.md, the entry under a.md goes only if it is still this
            // window's.
            if (m_sessions.value(from) == versionWindow)
                m_sessions.remove(from);
            m_sessions.insert(to, versionWindow);
        });
    }
    window->installEventFilter(this);
    // Read before show, while the active window is still the one the user came from.
    if (QWidget *key = QApplication::activeWindow(); key && key != window)
        window->setGeometry(key->geometry());
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace Tessaryn
