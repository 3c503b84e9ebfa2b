#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace Tessaryn {

class TabManager;

// The one process-wide receiver of files opened from outside the program: hands them
// to the active window (or the newest one still alive), or keeps them until a window
// registers and asks for one. Only local file paths are taken. Windows are held
// weakly: a window gone without unregistering is skipped. GUI thread only.
class FileOpenRouter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Delivers files as the system gave them; anything but a local file is dropped
    // with a log line.
    void open(const QList<QUrl> &urls);

    // Enrols a window's tab manager; files waiting in the queue open in it at once.
    // The caller sets the active window itself.
    QUuid registerWindow(TabManager *tabManager);
    void unregisterWindow(const QUuid &id);

    std::optional<QUuid> activeWindowID() const { return m_activeWindowID; }
    void setActiveWindowID(const std::optional<QUuid> &id) { m_activeWindowID = id; }

    // The tab manager that receives files now, or none.
    TabManager *target() const;
    const QList<QUrl> &pending() const { return m_pending; }

signals:
    // Files wait and no window takes them: one more main window is to be opened (it
    // takes them when it registers).
    void windowRequested();

private:
    static void deliver(TabManager &tabManager, const QList<QUrl> &urls);

    QHash<QUuid, QPointer<TabManager>> m_registrations;
    QList<QUuid> m_order;
    std::optional<QUuid> m_activeWindowID;
    QList<QUrl> m_pending;
};

} // namespace Tessaryn
