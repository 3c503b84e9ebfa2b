/*
 * Assembles the contents of a main window: sidebar, tab area, optional trailing panel, overlays,
 * and the models behind them. The constructor builds in stages, each using what the one before
 * made: columns, then the tab manager with the window's restoration record, then the workspace
 * list, then the views that show them. appear() and disappear() pair up the registrations with the
 * file router and the workspace store, and closing is cleaned up one event loop turn late so that
 * showing the window again can cancel it. Commands, keyboard and plugins reach back here through
 * guarded pointers, which turn to null when the view is destroyed.
 */
#include "App/Window/ContentView.h"

#include "App/Window/EscapeToText.h"
#include "App/Window/OwnedWindowPersistence.h"
#include "App/Window/TabContainerView.h"
#include "App/Window/ToastHost.h"
#include "App/Window/WindowActions.h"
#include "App/Window/WindowBackgroundSetter.h"
#include "App/Window/WindowKeyboard.h"
#include "App/Window/WindowOverlay.h"
#include "App/Window/WindowPalettes.h"
#include "App/Window/WorkspaceSidebar.h"
#include "App/Window/WorkspaceTreeWiring.h"
#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Overlays/OverlayState.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Theme/ActiveTheme.h"
#include "Core/Theme/ThemeManager.h"
#include "Core/Workspace/FileOpenRouter.h"
#include "Shell/WindowDocuments.h"
#include "UI/Editor/ContextMenu/ContextMenuPlugin.h"
#include "UI/Editor/Document/MessageBoxPrompter.h"
#include "UI/Editor/EditorOverlays.h"
#include "UI/Editor/EditorViewPlugins.h"
#include "UI/Editor/EditorWebViewProviderPlugin.h"
#include "UI/Editor/EditorWebViewWarmerProviderPlugin.h"
#include "UI/TabContent/NoticeBar.h"
#include "UI/Workspace/WorkspaceListAdapter.h"

#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/Prewarm/MarkloomWebViewPrewarmer.h"
#include "Platform/LaunchTrace.h"
#include "ZorvelLayout/OwnedRestorationCoordinator.h"
#include "ZorvelLayoutViews/WidgetWindowRestoration.h"
#include "ZorvelPersistence/ZorvelDatabase.h"
#include "ZorvelWorkspace/RecentFilesManager.h"
#include "ZorvelWorkspace/WorkspaceStore.h"
#include "ZorvelWorkspaceViews/Switcher/WorkspaceSwitcher.h"

#include <QAction>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace Tessaryn {

namespace {

// Column widths in pixels as minimum, initial and maximum; the code below picks them by index 0, 1
// and 2.
constexpr int sidebarWidths[] = {180, 220, 350};
constexpr int trailingWidths[] = {220, 280, 450};

// Starts from the dependencies the environment supplies and fills only the gaps, so a value given
// explicitly wins over the window's defaults. The prompter is passed as a raw pointer that the
// window keeps owning; it may be null when the environment does not want questions asked over the
// window.
WorkspaceState::Dependencies stateDependencies(const MainWindowEnvironment &environment, DocumentPrompter *windowPrompter)
{
    WorkspaceState::Dependencies dependencies = environment.stateDependencies;
    if (!dependencies.documents.prompter)
        dependencies.documents.prompter = windowPrompter;
    if (!dependencies.settings)
        dependencies.settings = environment.settings;
    if (!dependencies.themeManager)
        dependencies.themeManager = environment.themeManager;
    // The link popover, link completion list and media settings sheet of every tab.
    if (!dependencies.overlays.showLinkPopover)
        dependencies.overlays = editorOverlays();
    return dependencies;
}

} // namespace

// The initialisers depend on each other: m_environment takes over the argument first, the prompter
// is made from it, and the workspace state receives the prompter's raw pointer. The prompter's
// folder lambda looks up m_workspaceState when it is called, not when it is made, because the
// state does not exist yet at that point. The body then creates the helpers before the build steps
// that use them.
ContentView::ContentView(MainWindowEnvironment environment, QWidget *window)
    : QWidget(window)
    , m_environment(std::move(environment))
    , m_prompter(m_environment.asksOverItself ? std::make_unique<MessageBoxPrompter>(window, [this] {
        return m_workspaceState->panelFolder(std::nullopt);
    })
                                              : nullptr)
    , m_workspaceState(std::make_shared<WorkspaceState>(stateDependencies(m_environment, m_prompter.get())))
    , m_overlayState(std::make_unique<OverlayState>())
{
    setObjectName(QStringLiteral("ContentView"));
    installTabPlugins();
    m_theme = new ActiveTheme(m_environment.themeManager, this);
    m_actions = new WindowActions(window, *m_workspaceState);
    connect(m_actions, &WindowActions::sidebarRequested, this, [this] { setSidebarVisible(true); });
    // The commands ask for the focused values each time they need them. Through the guarded
    // pointer they get empty values once this view is gone.
    m_commands = new WindowCommands([self = QPointer<ContentView>(this)] { return self ? self->focusedValues() : FocusedValues(); },
                                    m_workspaceState->settings(), m_environment.commands, this);
    m_commands->setColumns(this);
    setTrailingPanelOpen(false); // the toggle's tooltip
    connect(this, &ContentView::focusedTabChanged, m_commands, &WindowCommands::focusedValuesChanged);
    // While a palette shows, what is typed is the palette's: the note's commands wait.
    connect(m_overlayState.get(), &OverlayState::modeChanged, m_commands, &WindowCommands::updateStates);
    connect(m_workspaceState.get(), &WorkspaceState::openPanelRequested, this, &ContentView::showOpenPanel);
    // The tab container is made last, in buildContent(), so until then the keyboard helper is told
    // there is no content.
    m_keyboard = new WindowKeyboard(window, [self = QPointer<ContentView>(this)]() -> QWidget * {
        return self && self->m_tabContainer ? self->m_tabContainer->activeContent() : nullptr;
    });
    // The order of the build steps matters. buildTabManager() sets up m_restoration and
    // m_tabManager, which buildWorkspaces() reads; buildContent() needs those, the workspace list
    // and the sidebar and detail columns made here.
    buildColumns();
    m_background = new WindowBackgroundSetter(window, *m_theme, m_workspaceState.get());
    m_persistence = new OwnedWindowPersistence(this);
    connect(m_theme, &ActiveTheme::changed, this, [this] { m_actions->syncTabBarTheme(m_theme->theme()); });
    buildTabManager();
    buildWorkspaces();
    buildContent();
}

ContentView::~ContentView()
{
    // A document may outlive the window in a question still waiting for its page (a quit
    // that went ahead without it): the window's prompter goes now, so nothing more is asked
    // through it.
    for (const std::shared_ptr<DocumentManager> &document : m_workspaceState->allDocumentManagers())
        document->leaveWindow();
    // The commands are a child object and outlive this body, so they must stop calling the columns
    // before those are deleted below.
    m_commands->setColumns(nullptr);
    if (m_unsubscribeSpaceChanges)
        m_unsubscribeSpaceChanges();
    // disappear() resets the id after unregistering, so a window that was hidden first is not
    // unregistered a second time here.
    if (m_routerWindowID && m_environment.fileOpenRouter)
        m_environment.fileOpenRouter->unregisterWindow(*m_routerWindowID);
    // The views go before the models they show.
    delete m_columns;
    m_columns = nullptr;
    m_tabManager.reset();
    // The adapter registered with the state is a child of the workspace list. The state has to let
    // go of it before the reset below deletes both.
    m_workspaceState->setWorkspaces(nullptr);
    m_workspaces.reset();
}

QUuid ContentView::windowID() const
{
    return m_restoration->windowID();
}

// --- Building ------------------------------------------------------------------------------------

void ContentView::installTabPlugins()
{
    using Slot = TabPluginCatalogue::Slot;
    using Plugin = std::shared_ptr<Markloom::BridgePlugin>;
    // The editor plugins that live with the widgets: those that show over the editor, the
    // context menu and the web view's maker.
    TabPluginCatalogue &plugins = m_workspaceState->plugins();
    installEditorViewPlugins(plugins);
    plugins.setFactory(Slot::contextMenu, [](const TabPluginInputs &, Markloom::WebViewContext &) -> Plugin {
        return std::make_shared<ContextMenuPlugin>();
    });
    // With spare web views on, editors take the window's ready spare when there is one.
    const QPointer<ContentView> self(this);
    m_warmer = new Markloom::MarkloomWebViewPrewarmer(&EditorWebViewWarmerProviderPlugin::makeSpareWebView,
                                                      [self]() -> QWidget * { return self ? self->window() : nullptr; }, this);
    // The factory captures the warmer as a guarded pointer and a copy of the launch page, not the
    // view, so it can still run after the view has gone.
    plugins.setFactory(Slot::webViewProvider, [warmer = QPointer<Markloom::MarkloomWebViewPrewarmer>(m_warmer),
                                               launchPage = m_environment.launchPage](
                                                  const TabPluginInputs &inputs, Markloom::WebViewContext &) -> Plugin {
        auto base = std::make_shared<EditorWebViewProviderPlugin>(launchPage);
        // The plain provider is used alone when the tab does not ask for prewarming or the warmer
        // no longer exists. Otherwise the warmer's provider wraps it and has it as the base.
        if (!inputs.prewarm || !warmer)
            return base;
        return std::make_shared<EditorWebViewWarmerProviderPlugin>(base, warmer);
    });
}

void ContentView::buildColumns()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_columns = new QSplitter(Qt::Horizontal, this);
    m_columns->setObjectName(QStringLiteral("WindowColumns"));
    m_columns->setChildrenCollapsible(false);
    m_columns->setHandleWidth(1);

    m_sidebarColumn = new QWidget(m_columns);
    m_sidebarColumn->setObjectName(QStringLiteral("SidebarColumn"));
    m_sidebarColumn->setAutoFillBackground(true);
    m_sidebarColumn->setMinimumWidth(sidebarWidths[0]);
    m_sidebarColumn->setMaximumWidth(sidebarWidths[2]);
    auto *sidebarLayout = new QVBoxLayout(m_sidebarColumn);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->setSpacing(0);
    m_sidebarHeader = new QWidget(m_sidebarColumn);
    auto *headerLayout = new QHBoxLayout(m_sidebarHeader);
    headerLayout->setContentsMargins(6, 2, 6, 2);
    headerLayout->addStretch(1);
    sidebarLayout->addWidget(m_sidebarHeader);

    m_detailColumn = new QWidget(m_columns);
    m_detailColumn->setObjectName(QStringLiteral("DetailColumn"));
    auto *detailLayout = new QVBoxLayout(m_detailColumn);
    detailLayout->setContentsMargins(0, 0, 0, 0);

    m_columns->addWidget(m_sidebarColumn);
    m_columns->addWidget(m_detailColumn);
    // Stretch 0 for the sidebar and 1 for the detail column: when the window is resized, the extra
    // width goes to the detail column and the sidebar keeps its own, within its limits.
    m_columns->setStretchFactor(0, 0);
    m_columns->setStretchFactor(1, 1);
    // The detail column gets what the sidebar leaves: in a window 1000 wide the sizes are 220 and
    // 780.
    m_columns->setSizes({sidebarWidths[1], window()->width() - sidebarWidths[1]});
    drawColumnSeparators();
    // The database could not be used, so nothing arranged in this session is kept: the
    // window says so for as long as it is open, not only in the alert at launch.
    if (const std::optional<QString> why = Zorvel::ZorvelDatabase::notKeptReason()) {
        auto *notice = new NoticeBar(this);
        notice->setObjectName(QLatin1String(sessionNotKeptNotice));
        notice->setTexts(tr("What you arrange in this session will not be kept"), *why);
        layout->addWidget(notice);
    }
    layout->addWidget(m_columns, 1);
    new ToastHost(m_workspaceState->toasts(), m_columns);
    m_sidebarColumn->setVisible(m_sidebarVisible);
    m_escapeToText = new EscapeToText(this);
    m_escapeToText->watch(m_sidebarColumn);
}

void ContentView::drawColumnSeparators()
{
    // A hairline between the columns, as the platform's split view draws it.
    for (int i = 1; i < m_columns->count(); ++i) {
        // Counting starts at 1 because QSplitter always hides the handle at index 0; handle i sits
        // before column i. Two columns have one visible handle, three have two, which is why this
        // runs again when the trailing panel is added.
        QSplitterHandle *handle = m_columns->handle(i);
        handle->setBackgroundRole(QPalette::Mid);
        handle->setAutoFillBackground(true);
    }
}

// --- Appearance ----------------------------------------------------------------------------------

void ContentView::appear()
{
    // Shown again before the deferred clean-up ran: everything stays.
    if (m_pendingClose) {
        // Stopping the timer is what cancels the clean-up; clearing the pointer lets a later
        // disappear() start a fresh one.
        m_pendingClose->stop();
        m_pendingClose->deleteLater();
        m_pendingClose = nullptr;
    }
    // The steps in this block run on the first showing alone. The registrations further down are
    // undone by disappear(), so they are tested separately and made again on each return.
    if (!m_appeared) {
        m_appeared = true;
        // The window's note (or start page) has the keyboard from the first key on.
        m_keyboard->moveToActiveTab();
        if (m_workspaceState->settings().value(AppSettings::keys().webviewPrewarm))
            m_warmer->scheduleEnsureSpare(2.0);
        // Once per process: one more window for every stored record nobody has claimed.
        m_restoration->openSiblingWindows([this] { emit windowRequested(); });
    }
    if (!m_unsubscribeSpaceChanges) {
        // Made after the list's own subscription, so the list has chosen its new
        // active workspace by the time this handler runs.
        const QPointer<ContentView> self(this);
        m_unsubscribeSpaceChanges = m_environment.store->changes().subscribe([self](const Zorvel::SpaceChange &change) {
            if (self)
                self->spaceChanged(change);
        });
    }
    if (!m_routerWindowID && m_environment.fileOpenRouter) {
        m_routerWindowID = m_environment.fileOpenRouter->registerWindow(m_tabManager.get());
        // Registering gives the window an id; it is made the active one at once, without waiting
        // for setWindowActive().
        m_environment.fileOpenRouter->setActiveWindowID(m_routerWindowID);
    }
    // Applied from the stored setting on each appearance. When it matches the present state,
    // setSidebarVisible() neither writes the setting back nor emits columnsChanged().
    setSidebarVisible(m_workspaceState->settings().value(AppSettings::keys().sidebarVisible));
    m_persistence->update(m_tabManager.get(), m_workspaces.get(), m_restoration);
}

void ContentView::buildTabManager()
{
    // Claims the window's stored record (or a new one) and hands the window to the
    // coordinator, which records its frame (once shown) and reports its close.
    m_restoration = new Zorvel::WidgetWindowRestoration(window(), m_environment.coordinator);
    // The first space is read just below, so an absent or empty store cannot be carried on with:
    // qFatal ends the program.
    if (!m_environment.store || m_environment.store->spaces().isEmpty())
        qFatal("A main window was built without a workspace store holding a workspace");
    // A provisional choice that lets the tab manager exist before the workspace list.
    // buildWorkspaces() then selects the space the list has active.
    const QUuid initialSpace = m_environment.store->spaces().first().id;
    m_tabManager = std::make_unique<TabManager>(m_workspaceState, initialSpace, m_restoration->store(),
                                                m_restoration->windowID(), m_environment.tabDependencies);
    m_workspaceState->setWorkspaceStore(m_environment.store);
    m_tabManager->setRecentFiles(m_environment.recentFiles);
    connect(m_tabManager.get(), &TabManager::revealRequested, this, [this] {
        QWidget *shown = window();
        // raise() and activateWindow() do not bring back a minimised window, so it is restored
        // first.
        if (shown->isMinimized())
            shown->showNormal();
        shown->raise();
        shown->activateWindow();
    });
    m_actions->setTabManager(m_tabManager.get());
    m_actions->syncTabBarTheme(m_theme->theme());
    connect(m_tabManager.get(), &TabManager::focusedTabChanged, this, &ContentView::focusedTabChanged);
    // Back and Forward follow every change of the focused tab's history.
    connect(m_tabManager.get(), &TabManager::focusedHistoryChanged, m_commands, &WindowCommands::updateStates);
}

void ContentView::buildWorkspaces()
{
    Platform::LaunchTrace::mark("window.layout");
    const WorkspaceTreeWiring wiring(window(), m_tabManager.get(), m_workspaceState.get(), m_overlayState.get());
    // The restoration record supplies the space that was active in this window, and the list
    // decides which one is active from there. That is why the tab manager is told the list's
    // activeID() further down and not the recorded id.
    m_workspaces = std::make_unique<Zorvel::WorkspaceList>(*m_environment.store, m_restoration->activeSpaceID(),
                                                           wiring.configuration(), m_environment.treeServices);
    // The adapter lives as the list's child.
    m_workspaceState->setWorkspaces(new WorkspaceListAdapter(*m_workspaces));
    m_actions->setWorkspaces(m_workspaces.get());
    m_tabManager->selectSpace(m_workspaces->activeID());
    m_tabManager->controller(m_tabManager->activeSpaceID());
}

void ContentView::buildContent()
{
    auto *sidebar = new WorkspaceSidebar(*m_environment.store, *m_workspaces, m_workspaceState->settings(), m_sidebarColumn);
    m_sidebarColumn->layout()->addWidget(sidebar);
    // After a switch the editor it shows takes the keyboard, as after a tab switch.
    connect(sidebar, &WorkspaceSidebar::workspaceChosen, m_tabManager.get(), &TabManager::focusActiveTab);
    connect(m_escapeToText, &EscapeToText::requested, m_tabManager.get(), &TabManager::focusActiveTab);
    // A deleted workspace's tabs close as closing each of them would: their documents are
    // saved, or the user is asked about them, and Cancel keeps the workspace.
    sidebar->switcher()->setDeletionCheck([](const QUuid &space, std::function<void()> proceed) {
        // The question is answered through a callback. A refusal simply never calls proceed, which
        // leaves the workspace in place.
        WindowDocuments::promptSaveSpaceInEveryWindow(space, [proceed = std::move(proceed)](bool goOn) {
            if (goOn)
                proceed();
        });
    });

    m_tabContainer = new TabContainerView(*m_tabManager, *m_commands, *m_workspaceState, m_environment.themeManager,
                                          m_detailColumn);
    m_detailColumn->layout()->addWidget(m_tabContainer);
    // The keyboard helper is the connection's context object, so the connection ends with it and
    // the captured pointer is not used afterwards.
    connect(m_tabManager.get(), &TabManager::activeTabFocusRequested, m_keyboard, [keyboard = m_keyboard] {
        keyboard->moveToActiveTab();
    });

    m_windowOverlay = new WindowOverlay(window(), *m_overlayState,
                                        windowPalettes(*m_workspaces, m_environment.recentFiles, m_workspaceState->settings()),
                                        *m_keyboard);
    // The palette had the keyboard: the note chosen takes it, with its caret, and the keys
    // typed right after the choice.
    connect(m_windowOverlay, &WindowOverlay::fileChosen, m_tabManager.get(), &TabManager::showFile);
    const auto paintSidebar = [this] {
        // Only the background is the sidebar's own; every other colour follows the window.
        QPalette palette;
        const std::optional<QColor> colour = m_theme->theme().uiSidebarBgColor();
        // A theme without a sidebar colour, or with a fully transparent one (alpha 0), falls back
        // to the window's own background. A half transparent colour (alpha 128) is taken as it is.
        palette.setColor(QPalette::Window, colour && colour->alpha() > 0 ? *colour : window()->palette().color(QPalette::Window));
        m_sidebarColumn->setPalette(palette);
    };
    connect(m_theme, &ActiveTheme::changed, m_sidebarColumn, paintSidebar);
    // The signal reports later changes of theme, so the first painting has to be done by hand.
    paintSidebar();
    Platform::LaunchTrace::mark("window.content");
}

void ContentView::spaceChanged(const Zorvel::SpaceChange &change)
{
    // Additions and other changes need nothing from the tabs; just the removal of a space does.
    if (change.kind != Zorvel::SpaceChange::Kind::removed)
        return;
    m_tabManager->dropSpace(change.id);
    // If the removed space was the one shown, the tabs move to the list's active space. This
    // relies on the list having handled the same change first, as arranged by the order of
    // subscription in appear(). A space removed in the background leaves the selection alone.
    if (m_tabManager->activeSpaceID() == change.id)
        m_tabManager->selectSpace(m_workspaces->activeID());
}

// The reverse of appear(): the window leaves the router and the store's change notices at once,
// while the documents and the workspace list are cleaned up later. Both handles are cleared, since
// appear() registers again only when it finds them empty.
void ContentView::disappear()
{
    if (m_routerWindowID && m_environment.fileOpenRouter)
        m_environment.fileOpenRouter->unregisterWindow(*m_routerWindowID);
    m_routerWindowID.reset();
    if (m_unsubscribeSpaceChanges) {
        m_unsubscribeSpaceChanges();
        m_unsubscribeSpaceChanges = nullptr;
    }
    // One turn later, unless the window is shown again first.
    auto *pending = new QTimer(this);
    pending->setSingleShot(true);
    connect(pending, &QTimer::timeout, this, [this, pending] {
        pending->deleteLater();
        // Guards against a timer that is no longer the current one: if appear() or a second
        // disappear() has replaced m_pendingClose, this timeout cleans up nothing.
        if (m_pendingClose != pending)
            return;
        m_pendingClose = nullptr;
        m_workspaceState->cleanupAll();
        m_workspaces->teardownAll();
    });
    m_pendingClose = pending;
    // An interval of 0 fires once control is back in the event loop, which gives an immediate
    // re-show the chance to call appear() first.
    pending->start(0);
}

void ContentView::setWindowActive(bool active)
{
    if (active && m_routerWindowID && m_environment.fileOpenRouter)
        m_environment.fileOpenRouter->setActiveWindowID(m_routerWindowID);
    // Saves on the change from active to inactive, not on each call: true then false saves once,
    // and a second false does nothing.
    if (m_wasActive && !active)
        m_workspaceState->autoSaveAll();
    m_wasActive = active;
}

// --- Window values and actions ---------------------------------------------------------------

FocusedValues ContentView::focusedValues() const
{
    // A snapshot of raw pointers that are not owned by the values. They hold for the moment of the
    // call and should be fetched again after focus moves, which is what focusedTabChanged tells
    // the commands to do.
    FocusedValues values;
    values.documentManager = m_workspaceState->focusedDocumentManager().get();
    // The method is const but the open handler calls the non-const showOpenPanel(), hence the
    // cast. The handler may be kept and called later, so it checks that the view still exists.
    const QPointer<ContentView> self(const_cast<ContentView *>(this));
    values.openHandler = [self] { if (self) self->showOpenPanel(); };
    values.overlayState = m_overlayState.get();
    values.tabManager = m_tabManager.get();
    values.webViewContext = m_workspaceState->focusedWebViewContext();
    return values;
}

void ContentView::showOpenPanel()
{
    m_actions->showOpenPanel();
}

void ContentView::showQuickOpen()
{
    m_overlayState->setMode(OverlayMode::quickOpen());
}

void ContentView::showTrailingPanel(TrailingPanel panel)
{
    // The choice is recorded before opening, so listeners to columnsChanged() already find the new
    // panel kind. If the panel is open already, the call below changes only the tooltip and emits
    // nothing.
    m_trailingPanelRaw = rawValue(panel);
    setTrailingPanelOpen(true);
}

void ContentView::toggleSidebar()
{
    setSidebarVisible(!m_sidebarVisible);
}

void ContentView::revealInSidebar()
{
    m_actions->revealFocusedDocumentInSidebar();
}

void ContentView::toggleTrailingPanel()
{
    setTrailingPanelOpen(!m_trailingPanelOpen);
}

// Visibility and tooltip are set on each call, even when nothing changes, so the widget and the
// command agree with the requested state. Storing the setting and emitting columnsChanged() happen
// on a real change alone. The toggleSidebar command must exist, as its action is used without a
// test.
void ContentView::setSidebarVisible(bool visible)
{
    m_sidebarColumn->setVisible(visible);
    m_commands->action(QStringLiteral("view.toggleSidebar"))->setToolTip(visible ? tr("Hide Sidebar") : tr("Show Sidebar"));
    if (m_sidebarVisible == visible)
        return;
    m_sidebarVisible = visible;
    m_workspaceState->settings().setValue(AppSettings::keys().sidebarVisible, visible);
    emit columnsChanged();
}

void ContentView::setTrailingPanelOpen(bool open)
{
    // Set before the early return, so the constructor's call with false gives the command its
    // first tooltip even if no state changes.
    m_commands->action(WindowCommands::trailingPanelToggleId())->setToolTip(open ? tr("Hide Sidebar") : tr("Show Sidebar"));
    if (m_trailingPanelOpen == open)
        return;
    m_trailingPanelOpen = open;
    // The panel is built the first time it is opened and afterwards merely hidden and shown, so a
    // window that never opens it does not pay for it.
    if (open && !m_trailingPanel) {
        m_trailingPanel = new TrailingPanelView(TrailingPanel::outline, *m_theme, *m_workspaceState, m_columns);
        m_trailingPanel->setMinimumWidth(trailingWidths[0]);
        m_trailingPanel->setMaximumWidth(trailingWidths[2]);
        m_columns->addWidget(m_trailingPanel);
        m_escapeToText->watch(m_trailingPanel);
        // Index 2 is the new panel, added after the sidebar (0) and the detail column (1). Stretch
        // 0 makes it keep its width on resize, like the sidebar.
        m_columns->setStretchFactor(2, 0);
        drawColumnSeparators();
        QList<int> sizes = m_columns->sizes();
        if (sizes.size() == 3) {
            // The panel's initial width is taken from the detail column, not the sidebar: 220 and
            // 780 become 220, 500 and 280. max() keeps the detail size from going negative in a
            // narrow window; the splitter then fits the sizes to the room and the width limits.
            sizes[1] = std::max(0, sizes[1] - trailingWidths[1]);
            sizes[2] = trailingWidths[1];
            m_columns->setSizes(sizes);
        }
    }
    if (m_trailingPanel)
        m_trailingPanel->setVisible(open);
    // Emitted last, when the panel exists and has its visibility, so a listener sees the finished
    // layout.
    emit columnsChanged();
}

} // namespace Tessaryn
