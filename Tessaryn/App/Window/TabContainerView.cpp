/*
 * Builds the window's tab area as a stack with one page per resident workspace and keeps it in
 * step with the tab manager. A change of the resident list adds and drops pages, a change of the
 * active workspace picks the page in front, and the first ends by running the second. Each page
 * wraps a Panorel view over its workspace's controller and gives it callbacks for menus and tab
 * accessories. These callbacks run later, when the objects they need may be gone, so they hold
 * guarded pointers and test them first.
 */
#include "App/Window/TabContainerView.h"

#include "Core/Theme/ThemeManager.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/TabMenuCommand.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Shell/WindowCommands.h"

#include "Markloom/WebViewContext.h"
#include "Markloom/WebViewProviders.h"
#include "Panorel/Public/PanorelController.h"
#include "PanorelViews/Public/PanorelContent.h"
#include "PanorelViews/Public/PanorelView.h"

#include <QAction>
#include <QMetaMethod>
#include <QVBoxLayout>

#include <typeinfo>

namespace Tessaryn {

using Panorel::AddMenuEntry;
using Panorel::PaneID;
using Panorel::PanorelController;
using Panorel::Tab;

namespace {

// TopCenter pairs only with TopCenter; every other provider placement matches every other strip
// placement.
bool matches(Markloom::WebViewAccessoryPlacement provider, Panorel::TabAccessoryPlacement placement)
{
    return (provider == Markloom::WebViewAccessoryPlacement::TopCenter) == (placement == Panorel::TabAccessoryPlacement::TopCenter);
}

QString typeName(const Markloom::WebViewAccessoryProvider &provider)
{
    // A provider need not be a QObject; without a meta-object the name is the typeid one, whose
    // spelling depends on the compiler.
    if (const auto *object = dynamic_cast<const QObject *>(&provider))
        return QString::fromLatin1(object->metaObject()->className());
    return QString::fromLatin1(typeid(provider).name());
}

} // namespace

QList<Panorel::TabAccessory> tabAccessories(const Tab &tab, Panorel::TabAccessoryPlacement placement,
                                            const WorkspaceState &workspaceState)
{
    Markloom::WebViewContext *context = workspaceState.webViewContext(tab.id);
    if (!context)
        return {};
    QList<Panorel::TabAccessory> accessories;
    for (const auto &provider : context->webViewAccessoryProviders()) {
        if (!provider || !matches(provider->accessoryPlacement(), placement))
            continue;
        QPointer<QWidget> view = provider->accessoryView();
        if (!view)
            continue;
        // The callback holds a guarded pointer, so it gives null if the view is deleted after this
        // list was made.
        accessories.append({typeName(*provider), [view] { return view.data(); }});
    }
    return accessories;
}

// --- Menus ---------------------------------------------------------------------------------------

SpaceMenus::SpaceMenus(TabManager &tabManager, const WindowCommands &commands)
    : m_tabManager(&tabManager)
    , m_commands(&commands)
{
}

QList<AddMenuEntry> SpaceMenus::addMenu(const PaneID &pane) const
{
    // This also covers the entry lambda below, which uses the pointer untested because it runs
    // before addMenu returns; only the inner callback runs later and tests again.
    if (!m_commands)
        return {};
    // The window's command with its title and shortcut, acting on this pane.
    const QPointer<const WindowCommands> commands = m_commands;
    const auto entry = [commands, pane](TabMenuCommand command) {
        const QAction *action = commands->action(command);
        return AddMenuEntry::entry(action->text(), std::nullopt, std::optional<QKeySequence>(action->shortcut()),
                                   [commands, command, pane] {
                                       if (commands)
                                           commands->perform(command, TabCommandTarget::inPane(pane));
                                   });
    };
    return {
        entry(TabMenuCommand::newTab),
        entry(TabMenuCommand::newDraft),
        AddMenuEntry::divider(),
        entry(TabMenuCommand::splitRight),
        entry(TabMenuCommand::splitDown),
    };
}

QList<AddMenuEntry> SpaceMenus::tabContextMenu(PanorelController &engine, const Tab &tab, const PaneID &pane) const
{
    // The list of the moment the menu opens: later closes do not change what it acts on.
    const QList<Tab> tabs = engine.tabs(pane);
    // Stays -1 when the tab is not in the pane; Close Tabs to the Right is then empty and
    // disabled.
    qsizetype position = -1;
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        if (tabs[i].id == tab.id) {
            position = i;
            break;
        }
    }
    const QPointer<PanorelController> guard(&engine);
    const Panorel::TabID id = tab.id;

    AddMenuEntry closeTab = AddMenuEntry::entry(TabContainerView::tr("Close Tab"), std::nullopt, std::nullopt, [guard, id, pane] {
        if (guard)
            guard->closeTab(id, pane);
    });
    QList<Panorel::TabID> others;
    for (const Tab &other : tabs) {
        if (other.id != id)
            others << other.id;
    }
    AddMenuEntry closeOthers = AddMenuEntry::entry(TabContainerView::tr("Close Other Tabs"), std::nullopt, std::nullopt, [guard, others, pane] {
        for (const Panorel::TabID &other : others) {
            // Tested on each pass, since the controller could go away between two closes.
            if (guard)
                guard->closeTab(other, pane);
        }
    });
    QList<Panorel::TabID> right;
    // With four tabs and the menu on index 1, this collects indexes 2 and 3, while the list above
    // holds 0, 2 and 3.
    for (qsizetype i = position + 1; position >= 0 && i < tabs.size(); ++i)
        right << tabs[i].id;
    AddMenuEntry closeRight = AddMenuEntry::entry(TabContainerView::tr("Close Tabs to the Right"), std::nullopt, std::nullopt, [guard, right, pane] {
        for (const Panorel::TabID &other : right) {
            if (guard)
                guard->closeTab(other, pane);
        }
    });
    const QPointer<TabManager> manager = m_tabManager;
    const bool pinned = tab.isPinned;
    AddMenuEntry pin = AddMenuEntry::entry(pinned ? TabContainerView::tr("Unpin Tab") : TabContainerView::tr("Pin Tab"), std::nullopt, std::nullopt,
                                           [manager, id, pinned] {
                                               if (!manager)
                                                   return;
                                               PanorelController::TabUpdate update;
                                               // Taken from the state the title was made from, so
                                               // an item reading "Pin Tab" pins even if the tab's
                                               // state changed while the menu was open.
                                               update.isPinned = !pinned;
                                               if (PanorelController *active = manager->existingController(manager->activeSpaceID()))
                                                   active->updateTab(id, update);
                                           });
    closeOthers.isEnabled = tabs.size() >= 2;
    // Off for the last tab: with three tabs, index 2 fails 2 < 2, while index 1 passes.
    closeRight.isEnabled = position >= 0 && position < tabs.size() - 1;
    return {closeTab, closeOthers, closeRight, AddMenuEntry::divider(), pin};
}

// --- Views ---------------------------------------------------------------------------------------

SpaceEngineView::SpaceEngineView(PanorelController &engine, const SpaceMenus &menus, WorkspaceState &workspaceState,
                                 ThemeManager *themes, const WindowCommands &commands, QWidget *parent)
    : QWidget(parent)
    , m_contents(engine, workspaceState, themes, commands)
{
    const QPointer<PanorelController> guard(&engine);
    // The menus are captured as a copy, which itself holds only guarded pointers, so the callback
    // does not depend on the lifetime of the caller's object.
    auto contextMenu = [menus, guard](const Tab &tab, const PaneID &pane) -> QList<AddMenuEntry> {
        return guard ? menus.tabContextMenu(*guard, tab, pane) : QList<AddMenuEntry>{};
    };
    auto addMenu = [menus](const PaneID &pane) { return menus.addMenu(pane); };
    // Contents are built once the area is shown, after the view exists.
    m_view = new Panorel::PanorelView(&engine, &m_contents, contextMenu, addMenu, this);
    // The factory is made before the view but the cache comes from the view, so it can be handed
    // over only now.
    m_contents.setLeafCache(m_view->leafCache());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_workspaceState = &workspaceState;
    const QPointer<SpaceEngineView> self(this);
    m_view->setTabAccessories([self](const Tab &tab, Panorel::TabAccessoryPlacement placement) {
        if (!self || !self->m_workspaceState)
            return QList<Panorel::TabAccessory>{};
        // Done at each request, so a provider that joined the context since the last one is
        // watched too, even if it has no view yet and is left out of the result.
        self->watchAccessoryProviders(tab);
        return tabAccessories(tab, placement, *self->m_workspaceState);
    });
}

// Left to the QWidget destructor, the child view would be deleted only after the members,
// m_contents among them, were gone.
SpaceEngineView::~SpaceEngineView()
{
    // The area goes first, while its content factory still exists.
    delete m_view;
}

void SpaceEngineView::watchAccessoryProviders(const Tab &tab)
{
    Markloom::WebViewContext *context = m_workspaceState->webViewContext(tab.id);
    if (!context)
        return;
    // The slot is looked up by its text, because the signal below is known only by name and both
    // ends must then be meta-methods. Renaming refreshAccessories, or moving it out of the slots
    // section, compiles but leaves the lookup without a result.
    const QMetaMethod refresh = metaObject()->method(metaObject()->indexOfSlot("refreshAccessories()"));
    for (const auto &provider : context->webViewAccessoryProviders()) {
        auto *object = dynamic_cast<QObject *>(provider.get());
        // The strip asks again and again; without the set each request would add another
        // connection, and one change would refresh many times.
        if (!object || m_watchedProviders.contains(object))
            continue;
        // The signature must match exactly: a signal of this name that takes a parameter is not
        // found, and its provider is not watched.
        const int changed = object->metaObject()->indexOfSignal("isVisibleChanged()");
        if (changed < 0)
            continue;
        m_watchedProviders.insert(object);
        connect(object, object->metaObject()->method(changed), this, refresh);
        // A later provider may be allocated at the same address and would otherwise pass for one
        // already watched.
        connect(object, &QObject::destroyed, this, [this, object] { m_watchedProviders.remove(object); });
    }
}

void SpaceEngineView::refreshAccessories()
{
    m_view->refreshTabAccessories();
}

TabContainerView::TabContainerView(TabManager &tabManager, const WindowCommands &commands, WorkspaceState &workspaceState,
                                   ThemeManager *themes, QWidget *parent)
    : QStackedWidget(parent)
    , m_tabManager(&tabManager)
    , m_menus(tabManager, commands)
    , m_workspaceState(workspaceState)
    , m_themes(themes)
    , m_commands(&commands)
{
    connect(&tabManager, &TabManager::residentSpaceIDsChanged, this, &TabContainerView::syncResidentSpaces);
    connect(&tabManager, &TabManager::activeSpaceIDChanged, this, &TabContainerView::syncActiveSpace);
    // The signals tell only of later changes, so the workspaces already resident get their pages
    // here.
    syncResidentSpaces();
}

SpaceEngineView *TabContainerView::activeSpaceView() const
{
    return m_tabManager ? spaceView(m_tabManager->activeSpaceID()) : nullptr;
}

QWidget *TabContainerView::activeContent() const
{
    SpaceEngineView *space = activeSpaceView();
    if (!space)
        return nullptr;
    // A content that shows another widget as its own passes its mark on: the outermost counts.
    QWidget *found = nullptr;
    // The search goes through the whole tree of the page, so marks of nested contents turn up as
    // well, in no order that the choice below relies on.
    for (const Panorel::ContentActivity *activity : space->findChildren<Panorel::ContentActivity *>()) {
        auto *content = qobject_cast<QWidget *>(activity->parent());
        // isHidden is true only for a widget hidden itself, so content still counts while the
        // window around it is not shown.
        if (!activity->isActive() || !content || content->isHidden())
            continue;
        // If an inner widget was found first, its ancestor replaces it; if the ancestor came
        // first, the inner one fails this test. Of two unrelated contents the first found stays.
        if (!found || content->isAncestorOf(found))
            found = content;
    }
    return found;
}

void TabContainerView::syncResidentSpaces()
{
    if (!m_tabManager || !m_commands)
        return;
    const QList<QUuid> resident = m_tabManager->residentSpaceIDs();
    for (auto it = m_spaces.begin(); it != m_spaces.end();) {
        if (resident.contains(it.key())) {
            ++it;
            continue;
        }
        // A dropped space goes with its whole tab tree.
        if (it.value()) {
            // removeWidget takes the page out of the stack without deleting it. The deletion waits
            // for the event loop, since the change may have been set off by code still running
            // inside that page.
            removeWidget(it.value());
            it.value()->deleteLater();
        }
        it = m_spaces.erase(it);
    }
    for (const QUuid &space : resident) {
        // A page that exists is left alone, so its views keep their state; an entry whose view has
        // been deleted gets a new one.
        if (m_spaces.value(space))
            continue;
        auto *view = new SpaceEngineView(m_tabManager->controller(space), m_menus, m_workspaceState, m_themes,
                                         *m_commands, this);
        m_spaces.insert(space, view);
        addWidget(view);
    }
    // The active workspace may have changed before its page existed, when syncActiveSpace found
    // nothing to show; now the page is there.
    syncActiveSpace();
}

void TabContainerView::syncActiveSpace()
{
    // Without a page for the active workspace the current one stays in front until
    // syncResidentSpaces has added it.
    if (SpaceEngineView *view = activeSpaceView())
        setCurrentWidget(view);
}

} // namespace Tessaryn
