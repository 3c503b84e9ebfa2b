#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QUuid>
#include <QWidget>

class QVariantAnimation;

namespace Zorvel {

class WorkspaceList;
class WorkspaceStore;
class WorkspaceTreeView;

// The sidebar's tree area: the tree views of all of a window's workspaces side
// by side, each the size of the area, in list order, the row shifted so that
// the active one fills the area. A switch between two workspaces on show slides
// the row; a switch to a workspace just made, or away from one just removed,
// jumps. Only the active view takes the pointer.
class WorkspaceFilmstrip : public QWidget {
    Q_OBJECT
public:
    WorkspaceFilmstrip(WorkspaceStore &store, WorkspaceList &list, QWidget *parent = nullptr);

    // Where the layer at `index` goes in an area `width` wide, the row shifted by `shift`.
    static int layerX(int index, int width, qreal shift) { return int(index * width - shift); }
    // The row's shift that shows the layer at `activeIndex`.
    static qreal restingShift(int activeIndex, int width) { return qreal(activeIndex) * width; }

    WorkspaceTreeView *treeView(const QUuid &id) const { return m_views.value(id); }
    // The views in list order.
    QList<WorkspaceTreeView *> treeViews() const;
    WorkspaceTreeView *activeTreeView() const;

signals:
    // Forwarded from the active workspace's tree view.
    void userSelectionChanged(const QList<QUrl> &urls, bool isModifierClick);
    void fileActivated(const QUrl &url);
    // The window's active workspace changed (by whatever means).
    void activeWorkspaceChanged(const QUuid &id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void followTrees();
    void followActive();
    int activeIndex() const;
    void place();

    WorkspaceStore &m_store;
    WorkspaceList &m_list;
    QList<QUuid> m_order;
    QHash<QUuid, WorkspaceTreeView *> m_views;
    QUuid m_shownID;
    // Trees made since the event loop last turned.
    QSet<QUuid> m_justAdded;
    qreal m_shift = 0;
    QVariantAnimation *m_slide;
};

} // namespace Zorvel
