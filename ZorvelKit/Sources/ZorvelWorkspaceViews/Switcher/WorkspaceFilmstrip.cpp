/*
 * Keeps one tree view per workspace tree in a row and moves the row by m_shift, which place()
 * turns into geometry. followTrees() matches the views to the list's trees, and followActive()
 * slides or jumps to the active one. Both use m_justAdded to tell a view made in this turn of the
 * event loop from one made earlier.
 */
#include "ZorvelWorkspaceViews/Switcher/WorkspaceFilmstrip.h"

#include "ZorvelWorkspace/Switcher/SwitcherLayout.h"
#include "ZorvelWorkspaceViews/WorkspaceTreeView.h"
#include "ZorvelWorkspaceViews/WorkspaceList.h"

#include <QTimer>
#include <QVariantAnimation>

namespace Zorvel {

WorkspaceFilmstrip::WorkspaceFilmstrip(WorkspaceStore &store, WorkspaceList &list, QWidget *parent)
    : QWidget(parent), m_store(store), m_list(list), m_slide(new QVariantAnimation(this))
{
    const SwitcherLayout::Animation spring = SwitcherLayout::spring(0.85);
    m_slide->setDuration(int(spring.duration.count()));
    m_slide->setEasingCurve(spring.curve);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shift = value.toReal();
        place();
    });
    connect(&list, &WorkspaceList::treesChanged, this, &WorkspaceFilmstrip::followTrees);
    connect(&list, &WorkspaceList::activeIDChanged, this, &WorkspaceFilmstrip::followActive);
    followTrees();
    m_shownID = list.activeID();
    // The initial trees do not count as just made, so they cannot force the first switch to jump.
    m_justAdded.clear();
    m_shift = restingShift(activeIndex(), width());
    place();
}

QList<WorkspaceTreeView *> WorkspaceFilmstrip::treeViews() const
{
    QList<WorkspaceTreeView *> views;
    for (const QUuid &id : m_order)
        views.append(m_views.value(id));
    return views;
}

WorkspaceTreeView *WorkspaceFilmstrip::activeTreeView() const { return m_views.value(m_list.activeID()); }

int WorkspaceFilmstrip::activeIndex() const
{
    const qsizetype index = m_order.indexOf(m_list.activeID());
    // An active ID with no view falls back to the first place, so the row still rests on a whole
    // view.
    return index < 0 ? 0 : int(index);
}

void WorkspaceFilmstrip::followTrees()
{
    QList<QUuid> order;
    QHash<QUuid, WorkspaceTreeView *> kept;
    for (WorkspaceTree *tree : m_list.trees()) {
        order.append(tree->id());
        // Taking each view that still has a tree leaves in m_views just those of removed
        // workspaces for the loop below.
        WorkspaceTreeView *view = m_views.take(tree->id());
        // A view is bound to its tree object, so the same ID with another tree needs a new view.
        if (!view || view->workspaceTree() != tree) {
            if (view) {
                view->hide();
                view->deleteLater();
            }
            view = new WorkspaceTreeView(*tree, m_store, this);
            const QUuid id = tree->id();
            connect(view, &WorkspaceTreeView::userSelectionChanged, this, [this, id](const QList<QUrl> &urls, bool modifier) {
                if (id == m_list.activeID())
                    emit userSelectionChanged(urls, modifier);
            });
            connect(view, &WorkspaceTreeView::fileActivated, this, [this, id](const QUrl &url) {
                if (id == m_list.activeID())
                    emit fileActivated(url);
            });
            view->show();
            m_justAdded.insert(id);
        }
        kept.insert(tree->id(), view);
    }
    // The views of removed workspaces: their trees are gone, so they go at once
    // from sight and from input, and are deleted once the current event is done.
    for (WorkspaceTreeView *gone : std::as_const(m_views)) {
        gone->hide();
        gone->deleteLater();
    }
    m_views = kept;
    m_order = order;
    if (!m_justAdded.isEmpty())
        QTimer::singleShot(0, this, [this] { m_justAdded.clear(); });
    // Trees added or removed before the active one change its index: at width 300, going from
    // index 2 to 1 takes the shift from 600 to 300. A running slide sets m_shift itself and is
    // left alone.
    if (m_slide->state() != QAbstractAnimation::Running)
        m_shift = restingShift(activeIndex(), width());
    place();
}

void WorkspaceFilmstrip::followActive()
{
    const QUuid previous = std::exchange(m_shownID, m_list.activeID());
    // A switch to a workspace made in the same turn (New Workspace), or away from
    // one just removed, jumps; a switch between two trees on show slides.
    const bool slides = m_views.contains(previous) && !m_justAdded.contains(m_shownID) && isVisible();
    m_justAdded.clear();
    const qreal target = restingShift(activeIndex(), width());
    // Stopping leaves m_shift where the slide had got to, so a new slide starts from there without
    // a leap.
    m_slide->stop();
    if (slides) {
        m_slide->setStartValue(m_shift);
        m_slide->setEndValue(target);
        m_slide->start();
    } else {
        m_shift = target;
        place();
    }
    emit activeWorkspaceChanged(m_shownID);
}

void WorkspaceFilmstrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The running slide's end value was worked out for the old width, so the row goes straight to
    // rest at the new one.
    m_slide->stop();
    m_shift = restingShift(activeIndex(), width());
    place();
}

void WorkspaceFilmstrip::place()
{
    const QUuid active = m_list.activeID();
    for (int i = 0; i < m_order.size(); ++i) {
        WorkspaceTreeView *view = m_views.value(m_order.at(i));
        // At width 300 and shift 300, the views land at -300, 0 and 300, so the second fills the
        // area.
        view->setGeometry(layerX(i, width(), m_shift), 0, width(), height());
        // Only the active workspace's tree takes the pointer.
        view->setAttribute(Qt::WA_TransparentForMouseEvents, m_order.at(i) != active);
    }
}

} // namespace Zorvel
