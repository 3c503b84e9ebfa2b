/*
 * Routes file URLs to a window, or queues them until one registers. open() filters the URLs and
 * looks for a target; without one they join the queue, and windowRequested() goes out if the queue
 * was empty. The next registration that brings a tab manager takes the whole queue. A hash maps
 * window IDs to weak pointers, while a separate list keeps the order of registration.
 */
#include "Core/Workspace/FileOpenRouter.h"

#include "Core/Workspace/TabManager.h"

#include "Platform/AppIdentity.h"
#include "Platform/Log.h"

namespace Tessaryn {

namespace {

const Platform::Logger &routerLog()
{
    static const Platform::Logger log(QLatin1String(Platform::appIdentifier), QStringLiteral("file-open-router"));
    return log;
}

// Only files on this machine are opened: other schemes (including the application's own
// internal addresses) would otherwise be navigated to by whatever handed them in.
QList<QUrl> localFiles(const QList<QUrl> &urls)
{
    QList<QUrl> files;
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files << url;
        else
            routerLog().info(QStringLiteral("Ignoring an open request for a non-file address: %1")
                                 .arg(url.toDisplayString(QUrl::RemoveUserInfo)));
    }
    return files;
}

} // namespace

void FileOpenRouter::open(const QList<QUrl> &urls)
{
    const QList<QUrl> files = localFiles(urls);
    if (files.isEmpty())
        return;
    if (TabManager *tabManager = target()) {
        deliver(*tabManager, files);
        return;
    }
    // Has to be read before the append, after which the queue is never empty.
    const bool wasEmpty = m_pending.isEmpty();
    m_pending << files;
    // A burst of opens before any window exists asks for one window, not one per call.
    if (wasEmpty)
        emit windowRequested();
}

QUuid FileOpenRouter::registerWindow(TabManager *tabManager)
{
    const QUuid id = QUuid::createUuid();
    m_registrations.insert(id, tabManager);
    m_order << id;
    if (!m_pending.isEmpty() && tabManager) {
        // The queue is emptied before delivery, so a call back into the router from deliver()
        // cannot hand out the same files twice.
        const QList<QUrl> queued = std::exchange(m_pending, {});
        deliver(*tabManager, queued);
    }
    return id;
}

void FileOpenRouter::unregisterWindow(const QUuid &id)
{
    m_registrations.remove(id);
    m_order.removeAll(id);
    // Only the active window's own departure clears the ID; target() then falls back to the newest
    // window.
    if (m_activeWindowID == id)
        m_activeWindowID.reset();
}

TabManager *FileOpenRouter::target() const
{
    if (m_activeWindowID) {
        // An unknown ID and a destroyed tab manager both give a null pointer here, and the search
        // moves on to the list.
        if (TabManager *active = m_registrations.value(*m_activeWindowID))
            return active;
    }
    // Walks from the latest registration backwards: with A, B and C registered and C destroyed, B
    // is returned.
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it) {
        if (TabManager *newest = m_registrations.value(*it))
            return newest;
    }
    return nullptr;
}

void FileOpenRouter::deliver(TabManager &tabManager, const QList<QUrl> &urls)
{
    tabManager.openExternalFiles(urls);
    tabManager.focusActiveTab();
    tabManager.revealWindow();
}

} // namespace Tessaryn
