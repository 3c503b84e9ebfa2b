#pragma once

#include <QHash>
#include <QPointer>
#include <QStackedWidget>
#include <QUuid>
#include <QWidget>

#include <functional>

namespace Zorvel {
class WorkspaceList;
class WorkspaceStore;
class WorkspaceTree;
} // namespace Zorvel

namespace Tessaryn {

// Stand-ins for the workspace module's filmstrip and switcher while those are being
// built: the active workspace's tree view, and one chip per workspace that selects it.
class WorkspaceFilmstrip : public QStackedWidget {
    Q_OBJECT
public:
    WorkspaceFilmstrip(Zorvel::WorkspaceStore &store, Zorvel::WorkspaceList &list, QWidget *parent = nullptr);

    // The view shown for a workspace's tree.
    QWidget *page(const QUuid &space) const { return m_pages.value(space); }

private:
    void sync();

    QPointer<Zorvel::WorkspaceStore> m_store;
    QPointer<Zorvel::WorkspaceList> m_list;
    QHash<QUuid, QPointer<QWidget>> m_pages;
};

class WorkspaceSwitcher : public QWidget {
    Q_OBJECT
public:
    WorkspaceSwitcher(Zorvel::WorkspaceStore &store, Zorvel::WorkspaceList &list, bool showsNamesOnHover,
                      QWidget *parent = nullptr);

private:
    void rebuild();

    QPointer<Zorvel::WorkspaceStore> m_store;
    QPointer<Zorvel::WorkspaceList> m_list;
    bool m_showsNamesOnHover;
};

} // namespace Tessaryn
