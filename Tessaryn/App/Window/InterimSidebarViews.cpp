/*
 * Keeps two sidebar widgets in step with the workspace list: a stack holding one tree page per
 * workspace, and a row of chips for choosing one. Both refresh on the list's treesChanged and
 * activeIDChanged signals, and once while being built. A click on a chip only calls select() on
 * the list; the raised page and the highlighted chip are redrawn from the list's signals, not by
 * the click itself.
 */
#include "App/Window/InterimSidebarViews.h"

#include "ZorvelWorkspace/Views/Popover.h"
#include "ZorvelWorkspace/Views/WorkspaceIconButton.h"
#include "ZorvelWorkspace/Views/WorkspaceTreeView.h"
#include "ZorvelWorkspace/WorkspaceList.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include <QHBoxLayout>

namespace Tessaryn {

WorkspaceFilmstrip::WorkspaceFilmstrip(Zorvel::WorkspaceStore &store, Zorvel::WorkspaceList &list, QWidget *parent)
    : QStackedWidget(parent)
    , m_store(&store)
    , m_list(&list)
{
    setObjectName(QStringLiteral("WorkspaceFilmstrip"));
    connect(&list, &Zorvel::WorkspaceList::treesChanged, this, &WorkspaceFilmstrip::sync);
    connect(&list, &Zorvel::WorkspaceList::activeIDChanged, this, &WorkspaceFilmstrip::sync);
    sync();
}

// Pages are matched to trees by id, so a surviving tree keeps its widget. Going from trees A, B to
// B, C makes a page for C, drops the one for A and leaves B's untouched.
void WorkspaceFilmstrip::sync()
{
    if (!m_list || !m_store)
        return;
    QSet<QUuid> alive;
    for (Zorvel::WorkspaceTree *tree : m_list->trees()) {
        alive.insert(tree->id());
        // The stored QPointer reads as null if its view was deleted elsewhere; a new view then
        // replaces it under the same key.
        if (m_pages.value(tree->id()))
            continue;
        // The view shows the tree, or the no-folder prompt while the workspace has no root.
        auto *page = new Zorvel::WorkspaceTreeView(*tree, *m_store, this);
        m_pages.insert(tree->id(), page);
        addWidget(page);
    }
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        // erase() already returns the following entry, so the iterator is advanced by hand only
        // for entries that stay.
        if (alive.contains(it.key())) {
            ++it;
            continue;
        }
        if (it.value()) {
            // removeWidget() takes the page out of the stack without deleting it, hence the
            // separate deleteLater().
            removeWidget(it.value());
            it.value()->deleteLater();
        }
        it = m_pages.erase(it);
    }
    if (Zorvel::WorkspaceTree *active = m_list->activeTree(); active && m_pages.value(active->id()))
        setCurrentWidget(m_pages.value(active->id()));
}

WorkspaceSwitcher::WorkspaceSwitcher(Zorvel::WorkspaceStore &store, Zorvel::WorkspaceList &list, bool showsNamesOnHover,
                                     QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_list(&list)
    , m_showsNamesOnHover(showsNamesOnHover)
{
    setObjectName(QStringLiteral("WorkspaceSwitcher"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    connect(&list, &Zorvel::WorkspaceList::treesChanged, this, &WorkspaceSwitcher::rebuild);
    connect(&list, &Zorvel::WorkspaceList::activeIDChanged, this, &WorkspaceSwitcher::rebuild);
    rebuild();
}

// Starts over from an empty row on each call, so names, icons, order and the active mark are all
// read afresh from the store and the list.
void WorkspaceSwitcher::rebuild()
{
    if (!m_store || !m_list)
        return;
    QLayout *layout = this->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Deletion is deferred because a chip's own click can lead here through select(), while
        // that chip is still emitting its signal. The stretch item has no widget.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (const Zorvel::Space &space : m_store->spaces()) {
        auto *chip = new Zorvel::WorkspaceIconButton(space.name, space.icon, this);
        chip->setActive(space.id == m_list->activeID());
        chip->setShowsTooltip(m_showsNamesOnHover);
        const QPointer<Zorvel::WorkspaceList> list = m_list;
        connect(chip, &QAbstractButton::clicked, this, [list, id = space.id] {
            if (list)
                list->select(id);
        });
        layout->addWidget(chip);
    }
    // The stretch keeps the chips together at the start of the row. It is a layout item too, so
    // the next rebuild takes it out with the chips. The cast relies on the layout made in the
    // constructor.
    static_cast<QHBoxLayout *>(layout)->addStretch(1);
}

} // namespace Tessaryn
