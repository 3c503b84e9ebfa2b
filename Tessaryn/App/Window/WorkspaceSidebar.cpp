/*
 * Stacks the filmstrip over the switcher and mirrors the active tree's drop conflict in a message
 * box. A change of the active workspace or of the trees leads to followActiveTree(), which listens
 * to that tree's move handler and then calls syncConflictAlert(); a change of the conflict itself
 * calls syncConflictAlert() directly. That method reads the conflict afresh on each call instead
 * of taking it from the signal.
 */
#include "App/Window/WorkspaceSidebar.h"

#include "Core/Settings/AppSettings.h"

#include "ZorvelWorkspaceViews/Plugins/FileMoveDropHandler.h"
#include "ZorvelWorkspaceViews/Switcher/WorkspaceFilmstrip.h"
#include "ZorvelWorkspaceViews/Switcher/WorkspaceSwitcher.h"
#include "ZorvelWorkspaceViews/WorkspaceList.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include <QMessageBox>
#include <QVBoxLayout>

namespace Tessaryn {

namespace {

// Returns the first handler of file moves among the tree's drop handlers, or null without a tree
// or such a handler. The pointer is borrowed; the caller must not delete it.
Zorvel::FileMoveDropHandler *moveHandler(Zorvel::WorkspaceTree *tree)
{
    if (!tree)
        return nullptr;
    for (const auto &handler : tree->treeContext().dropHandlers()) {
        if (auto *move = dynamic_cast<Zorvel::FileMoveDropHandler *>(handler.get()))
            return move;
    }
    return nullptr;
}

} // namespace

WorkspaceSidebar::WorkspaceSidebar(Zorvel::WorkspaceStore &store, Zorvel::WorkspaceList &list,
                                   AppSettings &settings, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_list(&list)
{
    setObjectName(QStringLiteral("WorkspaceSidebar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new Zorvel::WorkspaceFilmstrip(store, list, this), 1);
    auto *switcher = m_switcher =
        new Zorvel::WorkspaceSwitcher(store, list, settings.value(AppSettings::keys().workspaceNamesOnHover), this);
    layout->addWidget(switcher);
    connect(switcher, &Zorvel::WorkspaceSwitcher::workspaceSelected, this, &WorkspaceSidebar::workspaceChosen);
    settings.observe(AppSettings::keys().workspaceNamesOnHover, switcher,
                     [switcher](bool shows) { switcher->setShowsNamesOnHover(shows); });
    connect(&list, &Zorvel::WorkspaceList::activeIDChanged, this, &WorkspaceSidebar::followActiveTree);
    connect(&list, &Zorvel::WorkspaceList::treesChanged, this, &WorkspaceSidebar::followActiveTree);
    // The signals tell only of later changes, so the tree that is active already is picked up
    // here.
    followActiveTree();
}

void WorkspaceSidebar::followActiveTree()
{
    // One tree is followed at a time. Without this, a tree left behind would still call in, and
    // coming back to it would connect it twice.
    disconnect(m_conflictConnection);
    if (Zorvel::FileMoveDropHandler *handler = moveHandler(m_list ? m_list->activeTree() : nullptr))
        m_conflictConnection = connect(handler, &Zorvel::FileMoveDropHandler::conflictChanged, this,
                                       &WorkspaceSidebar::syncConflictAlert);
    syncConflictAlert();
}

void WorkspaceSidebar::syncConflictAlert()
{
    Zorvel::WorkspaceTree *tree = m_list ? m_list->activeTree() : nullptr;
    const std::optional<Zorvel::DropConflict> conflict = tree ? tree->dropConflict() : std::nullopt;
    if (!conflict) {
        // Gone by itself (or another workspace is shown): hidden without clearing anything.
        if (m_alert) {
            // Closing the dialog emits finished just as a click on OK does, so the handler
            // connected below has to be cut off first.
            m_alert->disconnect(this);
            m_alert->close();
        }
        return;
    }
    if (!m_alert) {
        m_alert = new QMessageBox(QMessageBox::Warning, tr("File Already Exists"), QString(), QMessageBox::NoButton, this);
        // Once the closed box is deleted, the QPointer m_alert is null again and the next conflict
        // makes a new box.
        m_alert->setAttribute(Qt::WA_DeleteOnClose);
        m_alert->setWindowModality(Qt::WindowModal);
        m_alert->addButton(tr("OK"), QMessageBox::RejectRole);
        const QPointer<Zorvel::WorkspaceList> list = m_list;
        // Dismissing the alert clears the active tree's conflict.
        connect(m_alert, &QMessageBox::finished, this, [list] {
            if (list && list->activeTree())
                list->activeTree()->setDropConflict(std::nullopt);
        });
    }
    m_alert->setText(conflict->message());
    m_alert->open();
}

} // namespace Tessaryn
