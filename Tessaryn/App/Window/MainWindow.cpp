/*
 * Assembles a main window around its ContentView: toolbar, menu bar, title, close handling and
 * published focused values all draw on that content. An empty toolbar is made first, then the
 * content, then the toolbar's buttons, which need the content's commands. From then on
 * focusedTabChanged drives the window: it moves the title's connections to the newly focused
 * document, refreshes the toolbar and announces the new values. Show, hide and activation events
 * are passed on to the content, while Tab is routed through FocusChain.
 */
#include "App/Window/MainWindow.h"

#include "App/Window/AppToolbar.h"
#include "App/Window/FocusChain.h"
#include "App/Window/NavButtonPlacement.h"
#include "App/Window/WindowActions.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Theme/ThemeManager.h"
#include "Shell/MainMenu.h"
#include "Shell/TessarynApp.h"
#include "Shell/WindowCloseProxy.h"
#include "Shell/WindowDocuments.h"
#include "UI/Buttons/CommandToolButton.h"

#include "PlatformViews/KeyboardOwner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QToolBar>
#include <QToolButton>

namespace Tessaryn {

MainWindow::MainWindow(MainWindowEnvironment environment, QWidget *parent)
    : QMainWindow(parent)
    , m_focusedValues(environment.focusedValues)
{
    setObjectName(QStringLiteral("MainWindow"));
    // Fitted onto its screen when shown, whatever the screen's scale.
    resize(TessarynApp::defaultWindowWidth, TessarynApp::defaultWindowHeight);
    // The toolbar is there before the content, whose background sets its icon size.
    m_toolBar = makeToolBar();
    // Copied out before the environment is moved into the content; the toolbar still needs it
    // afterwards.
    const QPointer<ThemeManager> themeManager = environment.themeManager;
    m_content = new ContentView(std::move(environment), this);
    setCentralWidget(m_content);
    fillToolBar(themeManager);

    WorkspaceState &state = m_content->workspaceState();
    // With auto-save on the title never marks unsaved changes: the mark follows the setting.
    state.settings().observe(AppSettings::keys().autoSaveEnabled, this, [this] { updateTitle(); });
    connect(m_content, &ContentView::focusedTabChanged, this, &MainWindow::followFocusedDocument);
    connect(m_content, &ContentView::focusedTabChanged, m_appToolbar, &AppToolbar::refresh);
    connect(m_content, &ContentView::columnsChanged, m_appToolbar, &AppToolbar::refresh);
    // Called once directly, because a tab focused while the content was being built came before
    // the connection above.
    followFocusedDocument();
    // Closing the window asks about its unsaved documents first; quitting asks the same.
    WindowDocuments::attach(this, std::make_shared<WorkspaceStateDocuments>(&state));
    WindowCloseProxy::install(this);
    MainMenu::populate(menuBar(), m_content->commands(), m_focusedValues);
    if (m_focusedValues) {
        // The registry may ask at a time when the content is already deleted; the QPointer then
        // yields empty values instead of a dangling access.
        m_focusedValues->publish(this, [content = QPointer<ContentView>(m_content)] {
            return content ? content->focusedValues() : FocusedValues();
        });
        // Connected after followFocusedDocument, and Qt calls slots in the order they were
        // connected, so the title is already up to date when the change is announced.
        connect(m_content, &ContentView::focusedTabChanged, this, [this] {
            if (m_focusedValues)
                m_focusedValues->announce(this);
        });
    }
}

// Left to Qt, the content would be deleted as a child in the base class destructor, after
// MainWindow's own members are gone.
MainWindow::~MainWindow()
{
    // The content goes first, while the window it belongs to is whole.
    delete m_content;
    m_content = nullptr;
}

// --- Toolbar ---------------------------------------------------------------------------------------

QToolBar *MainWindow::makeToolBar()
{
    auto *toolBar = new QToolBar(tr("Toolbar"), this);
    toolBar->setObjectName(QStringLiteral("WindowToolbar"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    // Together with the context menu policy below, this leaves the user no way to hide the toolbar
    // from Qt's built-in toolbar menu. The policy also stops a right click from being passed on to
    // the main window, which would show that menu.
    toolBar->toggleViewAction()->setEnabled(false);
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, toolBar);
    return toolBar;
}

// Needs m_content and m_toolBar to exist. The buttons wrap the actions of the content's
// WindowCommands, so the toolbar and the menu bar share the same actions.
void MainWindow::fillToolBar(const QPointer<ThemeManager> &themeManager)
{
    WindowCommands &commands = m_content->commands();
    // The split view's own control for its sidebar column.
    m_sidebarToggle = new CommandToolButton(commands.action(QStringLiteral("view.toggleSidebar")), m_toolBar);
    m_sidebarToggle->setObjectName(QStringLiteral("SidebarToggle"));
    m_toolBar->addWidget(m_sidebarToggle);

    m_navigation = new NavigationButtons(commands.action(QStringLiteral("window.back")),
                                         commands.action(QStringLiteral("window.forward")), this);
    auto *spacer = new QWidget(m_toolBar);
    // Takes up the free width, which pushes the AppToolbar to the far end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    ContentView *content = m_content;
    AppToolbar::Inputs inputs;
    inputs.focusMode = commands.action(QStringLiteral("view.focusMode"));
    inputs.typewriterMode = commands.action(QStringLiteral("view.typewriterMode"));
    inputs.themeManager = themeManager;
    inputs.commands = &commands;
    // Evaluated on demand, so it follows the focused tab; the path is empty when no file is
    // focused.
    inputs.documentPath = [content] {
        const std::optional<QUrl> file = content->workspaceState().focusedFileURL();
        return file ? file->toLocalFile() : QString();
    };
    inputs.trailingPanelOpen = [content] { return content->isTrailingPanelOpen(); };
    m_appToolbar = new AppToolbar(std::move(inputs), m_toolBar);
    connect(m_appToolbar, &AppToolbar::trailingPanelChosen, content, &ContentView::setTrailingPanelRaw);

    m_toolBar->addWidget(m_navigation);
    m_toolBar->addWidget(spacer);
    m_toolBar->addWidget(m_appToolbar);
    // The buttons start out in the toolbar, so this first call either moves them to the sidebar or
    // leaves them where they are. Later calls come from the setting's observer.
    placeNavigationButtons();
    m_content->workspaceState().settings().observe(AppSettings::keys().navButtonPlacement, this,
                                                   [this] { placeNavigationButtons(); });
}

// Moves the one pair of back and forward buttons between the toolbar and the sidebar header. It
// works out where they stand now from the toolbar itself, so it can run again with the same
// setting.
void MainWindow::placeNavigationButtons()
{
    const NavButtonPlacement placement =
        NavButtonPlacements::stored(m_content->workspaceState().settings().value(AppSettings::keys().navButtonPlacement));
    QWidget *sidebarHeader = m_content->sidebarHeader();
    // In the sidebar the buttons go with its column (hidden with it); else before the title.
    QAction *toolbarSlot = nullptr;
    // toolbarSlot stays null when the buttons are not in the toolbar; the branches below use that
    // to tell whether a move is due.
    for (QAction *action : m_toolBar->actions()) {
        if (m_toolBar->widgetForAction(action) == m_navigation)
            toolbarSlot = action;
    }
    if (placement == NavButtonPlacement::inSidebar) {
        if (toolbarSlot)
            m_toolBar->removeAction(toolbarSlot);
        m_navigation->setParent(sidebarHeader);
        static_cast<QHBoxLayout *>(sidebarHeader->layout())->insertWidget(0, m_navigation);
        // Changing a widget's parent hides it, so it has to be shown again.
        m_navigation->show();
    } else if (!toolbarSlot) {
        sidebarHeader->layout()->removeWidget(m_navigation);
        const QList<QAction *> actions = m_toolBar->actions();
        // The slot is right after the sidebar toggle. With toggle, spacer and AppToolbar left,
        // actions[1] is the spacer, and inserting before it gives toggle, buttons, spacer,
        // AppToolbar. A null action would append at the end.
        m_toolBar->insertWidget(actions.size() > 1 ? actions[1] : nullptr, m_navigation);
        m_navigation->show();
    }
    sidebarHeader->setVisible(placement == NavButtonPlacement::inSidebar);
}

// --- Appearance ----------------------------------------------------------------------------------

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A restored window gets a show event too, so appear() can be called again with no disappear()
    // in between.
    m_content->appear();
}

void MainWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    // Minimising is no disappearance.
    if (!event->spontaneous())
        m_content->disappear();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Qt sends this event both to the window gaining activation and to the one losing it, so the
    // current state has to be asked for.
    if (event->type() == QEvent::ActivationChange)
        m_content->setWindowActive(isActiveWindow());
}

// Replaces Qt's own choice of the next Tab stop. Returning false tells Qt that no widget was
// found, and the focus stays put.
bool MainWindow::focusNextPrevChild(bool next)
{
    QWidget *target = FocusChain::nextInSight(this, next);
    if (!target)
        return false;
    Platform::KeyboardOwner::request(target, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// --- Title ---------------------------------------------------------------------------------------

void MainWindow::followFocusedDocument()
{
    // The old connections go first, so a document that lost focus no longer touches the title and
    // one that keeps it is not connected twice. Disconnecting an entry that was never set does
    // nothing.
    for (QMetaObject::Connection &connection : m_documentConnections)
        disconnect(connection);
    if (const std::shared_ptr<DocumentManager> document = m_content->workspaceState().focusedDocumentManager()) {
        m_documentConnections[0] = connect(document.get(), &DocumentManager::isModifiedChanged, this, &MainWindow::updateTitle);
        m_documentConnections[1] = connect(document.get(), &DocumentManager::documentURLChanged, this, &MainWindow::updateTitle);
        m_documentConnections[2] = connect(document.get(), &DocumentManager::draftTitleChanged, this, &MainWindow::updateTitle);
        m_documentConnections[3] = connect(document.get(), &DocumentManager::unsavedNoticeChanged, this, &MainWindow::updateTitle);
    }
    // Runs without a focused document as well, so the title does not keep the previous one's name.
    updateTitle();
}

void MainWindow::updateTitle()
{
    const WorkspaceState &state = m_content->workspaceState();
    // "[*]" is where the title shows unsaved changes.
    setWindowTitle(state.windowTitle() + QStringLiteral("[*]"));
    setWindowModified(state.isModified());
    const std::optional<QUrl> file = state.focusedFileURL();
    // An empty path clears the file association when the focused tab shows no file.
    setWindowFilePath(file ? file->toLocalFile() : QString());
}

} // namespace Tessaryn
