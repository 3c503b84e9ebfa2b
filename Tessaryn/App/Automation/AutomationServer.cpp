#include "App/Automation/AutomationServer.h"

#include "App/Automation/AutomationQueries.h"
#include "App/Automation/TestSwitches.h"
#include "App/Automation/ToastLog.h"
#include "App/Window/FocusChain.h"
#include "App/Window/MainWindow.h"
#include "App/Window/WindowReveal.h"
#include "App/Window/TabContainerView.h"
#include "App/Window/ToastHost.h"
#include "App/Window/TrailingPanelView.h"
#include "UI/FilePicker/ResultListView.h"
#include "UI/Overlays/ToastRow.h"
#include "UI/Overlays/SearchPalettePanel.h"
#include "UI/Editor/Links/LinkAutocompleteView.h"
#include "UI/Editor/Links/LinkPopoverPanel.h"
#include "UI/StatusBar/StatusBar.h"
#include "UI/TabContent/NoticeBar.h"
#include "UI/TabContent/StartPage/StartPageView.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Features/Versions/VersionBrowserWindow.h"
#include "Features/Versions/VersionPaneEditor.h"
#include "Shell/KeyboardFocusMark.h"
#include "Core/Overlays/SelectableResultList.h"
#include "Core/Workspace/StartPageModel.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Markloom/Outline/OutlineListModel.h"
#include "Markloom/PageLife.h"
#include "Markloom/Outline/OutlinePlugin.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "Markloom/WebViewBridge.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomViews/Find/FindBarView.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/Outline/OutlineView.h"
#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "Panorel/Public/PanorelController.h"
#include "PanorelViews/Internal/Views/TabItemView.h"

#include "Platform/LocalSocketPath.h"
#include "PlatformViews/OutlineModel.h"
#include "ZorvelFiles/FileTree/FileRow.h"
#include "ZorvelKit/OutlineBox.h"
#include "ZorvelWorkspace/RecentFilesManager.h"
#include "ZorvelWorkspaceViews/Plugins/FilePinPlugin.h"
#include "ZorvelWorkspaceViews/WorkspaceIconButton.h"
#include "ZorvelWorkspaceViews/WorkspaceList.h"
#include "ZorvelWorkspaceViews/WorkspaceTree.h"
#include "ZorvelLayoutViews/WindowScreenFit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>

namespace Tessaryn {

namespace {

QList<MainWindow *> mainWindows()
{
    QList<MainWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<MainWindow *>(widget); window && window->isVisible())
            windows << window;
    return windows;
}

MainWindow *frontWindow()
{
    const QList<MainWindow *> windows = mainWindows();
    for (MainWindow *window : windows)
        if (window->isActiveWindow())
            return window;
    return windows.value(0);
}

// The active workspace's file tree: its model and the view that shows it.
Platform::OutlineModel *activeTreeModel(MainWindow *window)
{
    Zorvel::WorkspaceTree *tree = window ? window->content().workspaces().activeTree() : nullptr;
    Platform::OutlineModel *model = tree ? tree->treeContext().engine().outlineView() : nullptr;
    return model && model->view() && model->view()->isVisible() ? model : nullptr;
}

// A file row's name: the rows are painted, so the name comes from the row itself.
QString rowName(Platform::OutlineModel *model, const QModelIndex &index)
{
    auto *node = Zorvel::asNodeBox<Zorvel::FileRow>(model->boxAt(index));
    return node ? node->item.name : QString();
}

// The title a section header row shows (a workspace root's name, "Pinned").
QString sectionTitle(Platform::OutlineModel *model, const QModelIndex &index)
{
    const Zorvel::SectionBox *section = Zorvel::asSectionBox(model->boxAt(index));
    return section ? section->title.value_or(QString()) : QString();
}

// The rows the tree has loaded, depth first: what a user could scroll to.
void collectRows(Platform::OutlineModel *model, const QModelIndex &parent, QJsonArray &rows, int depth)
{
    if (depth > 4)
        return;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        rows << rowName(model, index);
        collectRows(model, index, rows, depth + 1);
    }
}

// The rows the active workspace's Pinned section shows, by name.
QJsonArray pinnedRows(MainWindow *window)
{
    QJsonArray rows;
    Zorvel::WorkspaceTree *tree = window->content().workspaces().activeTree();
    if (!tree || !tree->treeContext().renderedSnapshot())
        return rows;
    const auto &rendered = tree->treeContext().renderedSnapshot();
    for (const Zorvel::TreeSection<Zorvel::FileRow> &section : rendered->sections) {
        if (section.id != QVariant(Zorvel::FilePinPlugin::sectionID))
            continue;
        for (const Zorvel::FileRow &row : section.items)
            rows << row.name;
    }
    return rows;
}

// The rows the active workspace's tree selection holds (what its context menu acts on,
// shown or not), by name, sorted.
QJsonArray selectedRows(MainWindow *window)
{
    QStringList names;
    Zorvel::WorkspaceTree *tree = window->content().workspaces().activeTree();
    if (!tree)
        return {};
    for (const Zorvel::FileRowID &row : tree->treeContext().state().selection())
        if (const std::optional<QString> path = tree->fileTree().path(row.entryID))
            names << QFileInfo(*path).fileName();
    names.sort();
    return QJsonArray::fromStringList(names);
}

// The active workspace's recent files, as the start page lists them.
QJsonArray recentFiles(MainWindow *window)
{
    QJsonArray files;
    const TabManager &tabs = window->content().tabManager();
    if (Zorvel::RecentFilesManager *recents = tabs.recentFiles()) {
        for (const QUrl &url : recents->recents(tabs.activeSpaceID()))
            files << url.toLocalFile();
    }
    return files;
}

QModelIndex findRow(Platform::OutlineModel *model, const QModelIndex &parent, const QString &name, int depth)
{
    if (depth > 4)
        return {};
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (rowName(model, index) == name || sectionTitle(model, index) == name)
            return index;
        if (const QModelIndex found = findRow(model, index, name, depth + 1); found.isValid())
            return found;
    }
    return {};
}

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &at)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void doubleClick(QWidget *target, const QPoint &at)
{
    sendMouse(target, QEvent::MouseButtonPress, at);
    sendMouse(target, QEvent::MouseButtonRelease, at);
    sendMouse(target, QEvent::MouseButtonDblClick, at);
    sendMouse(target, QEvent::MouseButtonRelease, at);
}

void sendKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

QJsonObject failure(const QString &message) { return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), message}}; }

QString shownURL(const std::optional<QUrl> &url)
{
    return !url ? QString() : url->isLocalFile() ? url->toLocalFile() : url->toString();
}

// The active space's panes in the engine's order, each with its tabs: the file each shows,
// whether it is selected, and where Back would lead.
QJsonArray layoutOf(MainWindow *window)
{
    QJsonArray panes;
    const TabManager &tabs = window->content().tabManager();
    Panorel::PanorelController *controller = tabs.existingController(tabs.activeSpaceID());
    if (!controller)
        return panes;
    for (const Panorel::PaneID &pane : controller->allPaneIds()) {
        const std::optional<Panorel::Tab> selected = controller->selectedTab(pane);
        QJsonArray paneTabs;
        for (const Panorel::Tab &tab : controller->tabs(pane))
            paneTabs << QJsonObject{{QStringLiteral("file"), shownURL(tab.url)},
                                    {QStringLiteral("title"), tab.title},
                                    {QStringLiteral("selected"), selected && selected->id == tab.id},
                                    {QStringLiteral("back"), shownURL(controller->backEntry(tab.id))}};
        panes << QJsonObject{{QStringLiteral("tabs"), paneTabs}, {QStringLiteral("focused"), controller->focusedPaneId() == pane}};
    }
    return panes;
}

// The shown windows that are neither editor windows nor dialogs (settings, versions):
// each with its class and title, whether it is active and, for a version window,
// whether both its pages are ready.
QJsonArray otherWindows()
{
    QJsonArray windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !widget->isWindow() || qobject_cast<MainWindow *>(widget) || qobject_cast<QDialog *>(widget)
            || widget->windowType() != Qt::Window)
            continue;
        QJsonObject shown{{QStringLiteral("kind"), QString::fromLatin1(widget->metaObject()->className()).section(QStringLiteral("::"), -1)},
                          {QStringLiteral("title"), widget->windowTitle()},
                          {QStringLiteral("active"), widget->isActiveWindow()}};
        if (auto *versions = qobject_cast<VersionBrowserWindow *>(widget))
            shown[QStringLiteral("pagesReady")] = versions->currentPane()->pageReady() && versions->versionPane()->pageReady();
        windows << shown;
    }
    return windows;
}

QJsonObject windowState(MainWindow *window)
{
    QJsonObject state{{QStringLiteral("ok"), true}, {QStringLiteral("windows"), int(mainWindows().size())}};
    QJsonArray windowFiles; // each window's focused file, in the order the windows were made
    bool windowsRevealed = true; // no window is still kept off the screen for its editors
    for (MainWindow *each : mainWindows()) {
        const std::optional<QUrl> file = each->content().workspaceState().focusedFileURL();
        windowFiles << (file ? file->toLocalFile() : QString());
        windowsRevealed = windowsRevealed && !WindowReveal::isHeldBack(each);
    }
    state[QStringLiteral("windowFiles")] = windowFiles;
    state[QStringLiteral("windowsRevealed")] = windowsRevealed;
    state[QStringLiteral("otherWindows")] = otherWindows();
    if (!window)
        return state;
    QJsonArray rows;
    if (Platform::OutlineModel *model = activeTreeModel(window))
        collectRows(model, {}, rows, 0);
    state[QStringLiteral("treeRows")] = rows;
    state[QStringLiteral("pinnedRows")] = pinnedRows(window);
    state[QStringLiteral("treeSelection")] = selectedRows(window);
    state[QStringLiteral("recentFiles")] = recentFiles(window);
    bool startPage = false;
    QString startPageQuery; // what was typed into a shown start page's search field
    QString startPageSelection; // the file of its highlighted row
    for (StartPageView *page : window->findChildren<StartPageView *>()) {
        if (!page->isVisible())
            continue;
        startPage = true;
        startPageQuery += page->searchField()->text();
        const QList<ScoredFile> &results = page->model().results();
        const int selected = page->model().selectedIndex();
        if (selected >= 0 && selected < results.size())
            startPageSelection = results[selected].url.toLocalFile();
    }
    state[QStringLiteral("startPageVisible")] = startPage;
    state[QStringLiteral("startPageQuery")] = startPageQuery;
    state[QStringLiteral("startPageSelection")] = startPageSelection;
    // The shown outline: its headings and the active one.
    if (TrailingPanelView *panel = window->content().trailingPanel(); panel && panel->isVisible()) {
        QJsonArray headings;
        QString active;
        const QAbstractItemModel *outline = panel->outlineView()->model();
        for (int row = 0; row < outline->rowCount(); ++row) {
            const QModelIndex index = outline->index(row, 0);
            headings << index.data(Qt::DisplayRole).toString();
            if (index.data(Markloom::OutlineListModel::ActiveRole).toBool())
                active = index.data(Qt::DisplayRole).toString();
        }
        state[QStringLiteral("outlineHeadings")] = headings;
        state[QStringLiteral("outlineActive")] = active;
    }
    state[QStringLiteral("title")] = window->windowTitle().remove(QStringLiteral("[*]"));
    state[QStringLiteral("modified")] = window->isWindowModified();
    // Whether the focused document has edits not yet written, whether or not autosave is on.
    const std::shared_ptr<DocumentManager> document = window->content().workspaceState().focusedDocumentManager();
    state[QStringLiteral("unsavedChanges")] = document && document->hasUnsavedChanges();
    const std::optional<QUrl> focused = window->content().workspaceState().focusedFileURL();
    state[QStringLiteral("focusedFile")] = focused ? focused->toLocalFile() : QString();
    // The block holding the focused editor's caret, as its page last reported it. The page
    // reports an edit before the selection that came with it, so once this shows a new
    // block, any edit that came with the move has reached the window.
    if (Markloom::WebViewContext *context = window->content().workspaceState().focusedWebViewContext())
        if (const auto selection = context->plugin<Markloom::SelectionPlugin>())
            state[QStringLiteral("editorBlockType")] = selection->currentBlockType();
    // The status bar under the focused editor: what it shows, item by item, and where it
    // is on the screen; the link completion list and the link popover, where they are
    // on the screen while they show (each empty otherwise).
    Markloom::WebViewContext *focusedContext = window->content().workspaceState().focusedWebViewContext();
    QJsonArray statusItems;
    QJsonObject statusRect;
    for (const StatusBar *bar : window->findChildren<StatusBar *>()) {
        if (!bar->isVisible() || !focusedContext || bar->context() != focusedContext)
            continue;
        for (int i = 0; i < bar->items().size(); ++i)
            statusItems << bar->itemText(i);
        statusRect = AutomationQueries::screenRect(bar, bar->rect());
    }
    state[QStringLiteral("statusBar")] = statusItems;
    state[QStringLiteral("statusBarRect")] = statusRect;
    QJsonObject completionRect;
    for (const LinkAutocompleteView *list : window->findChildren<LinkAutocompleteView *>())
        if (list->isVisible() && list->parentWidget())
            completionRect = AutomationQueries::screenRect(list->parentWidget(), list->parentWidget()->rect());
    state[QStringLiteral("linkCompletionRect")] = completionRect;
    QJsonObject popoverRect;
    for (const LinkPopoverPanel *popover : window->findChildren<LinkPopoverPanel *>())
        if (popover->isVisible())
            popoverRect = AutomationQueries::screenRect(popover, popover->rect());
    state[QStringLiteral("linkPopoverRect")] = popoverRect;
    // The toasts shown now, each as its message and detail and where its card is on the
    // screen, and whether the cards are still moving.
    const ToastHost *toastHost = window->findChild<ToastHost *>();
    const QList<ToastRow *> cards = toastHost ? toastHost->rows() : QList<ToastRow *>();
    QJsonArray toasts;
    for (const ToastCenter::Entry &toast : window->content().workspaceState().toasts().entries()) {
        QJsonObject shown{{QStringLiteral("message"), toast.message}, {QStringLiteral("detail"), toast.detail.value_or(QString())}};
        for (const ToastRow *card : cards)
            if (card->id() == toast.id)
                shown[QStringLiteral("rect")] = AutomationQueries::screenRect(toastHost, card->cardGeometry());
        toasts << shown;
    }
    state[QStringLiteral("toasts")] = toasts;
    state[QStringLiteral("toastsMoving")] = toastHost && toastHost->isAnimating();
    // The notice the window shows above its content when nothing of the session is kept:
    // its title and detail, while it is visible.
    const auto *sessionNotice = window->findChild<NoticeBar *>(QLatin1String(ContentView::sessionNotKeptNotice));
    state[QStringLiteral("windowNotice")] = sessionNotice && sessionNotice->isVisible() && !sessionNotice->visibleRegion().isEmpty()
        ? sessionNotice->title() + QLatin1Char('\n') + sessionNotice->detail()
        : QString();
    QWidget *focus = QApplication::focusWidget();
    state[QStringLiteral("focusWidget")] = focus ? QString::fromLatin1(focus->metaObject()->className()) : QString();
    // Whether the widget with the keyboard focus is one a user can see.
    state[QStringLiteral("focusShown")] = FocusChain::isInSight(focus);
    // What names it for a user: its tooltip, else its accessible name.
    state[QStringLiteral("focusName")] = !focus ? QString() : !focus->toolTip().isEmpty() ? focus->toolTip() : focus->accessibleName();
    // Where it lies on the screen: tells apart two controls of the same class.
    state[QStringLiteral("focusRect")] = focus ? AutomationQueries::screenRect(focus, focus->rect()) : QJsonObject();
    // The keyboard's ring as it is seen on the screen: the part of it in sight.
    QJsonObject focusMark;
    if (QWidget *top = focus ? focus->window() : nullptr)
        for (QWidget *ring : top->findChildren<QWidget *>(QLatin1String(KeyboardFocusMark::ringName)))
            if (ring->isVisible())
                focusMark = AutomationQueries::screenRect(ring, ring->visibleRegion().boundingRect());
    state[QStringLiteral("focusMark")] = focusMark;
    bool dialog = false;
    for (QWidget *widget : QApplication::topLevelWidgets())
        dialog = dialog || (qobject_cast<QDialog *>(widget) && widget->isVisible());
    state[QStringLiteral("dialogVisible")] = dialog;
    QWidget *modal = QApplication::activeModalWidget();
    state[QStringLiteral("dialog")] = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
    state[QStringLiteral("dialogActive")] = modal && modal->isActiveWindow();
    // The tooltip on the screen, by its text; empty when none shows.
    state[QStringLiteral("toolTip")] = QToolTip::isVisible() ? QToolTip::text() : QString();
    // The shown palette and the text of its selected row: the row Return acts on. Its rows follow the
    // query a moment after each key, so a test waits for this before it presses Return.
    bool palette = false;
    QString paletteSelection;
    for (SearchPalettePanel *panel : window->findChildren<SearchPalettePanel *>()) {
        if (!panel->isVisible())
            continue;
        palette = true;
        const auto *rows = qobject_cast<const SelectableResultList *>(panel->list()->model());
        if (rows && rows->selectedIndex() >= 0 && rows->selectedIndex() < rows->rowCount())
            paletteSelection = rows->index(rows->selectedIndex()).data(Qt::DisplayRole).toString();
    }
    state[QStringLiteral("panes")] = int(AutomationQueries::shownPanes(window).size());
    state[QStringLiteral("layout")] = layoutOf(window);
    state[QStringLiteral("paletteVisible")] = palette;
    state[QStringLiteral("paletteSelection")] = paletteSelection;
    state[QStringLiteral("active")] = window->isActiveWindow();
    // The X window that real input from the window system is aimed at.
    state[QStringLiteral("windowId")] = QString::number(window->winId());
    // Where the window stands, its decorations included, and the area of its screen.
    const auto rectangle = [](const QRect &r) {
        return QJsonObject{{QStringLiteral("x"), r.x()}, {QStringLiteral("y"), r.y()},
                           {QStringLiteral("width"), r.width()}, {QStringLiteral("height"), r.height()}};
    };
    const QRect frame = Zorvel::WindowScreenFit::frameOf(window);
    state[QStringLiteral("frame")] = rectangle(frame);
    state[QStringLiteral("maximized")] = window->isMaximized();
    state[QStringLiteral("revealed")] = window->windowHandle() && window->windowHandle()->isVisible();
    state[QStringLiteral("decorated")] = frame != window->geometry();
    if (const QScreen *screen = window->screen())
        state[QStringLiteral("screenArea")] = rectangle(screen->availableGeometry());
    return state;
}

// The screen rectangle of what a test wants to point at: a tree row or section header, a
// tab, the editor, a pane, a workspace chip or an item of the open menu, by its text (a
// pane and a chip by its index, left to right), or the search field of the shown start page.
QJsonObject locate(MainWindow *window, const QJsonObject &request)
{
    const QString what = request.value(QStringLiteral("what")).toString();
    const QString text = request.value(QStringLiteral("text")).toString();
    if (what == QLatin1String("menuItem")) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *menu = qobject_cast<QMenu *>(widget);
            if (!menu || !menu->isVisible())
                continue;
            for (QAction *action : menu->actions())
                if (action->isVisible() && action->text().remove(QLatin1Char('&')) == text)
                    return AutomationQueries::screenRect(menu, menu->actionGeometry(action));
        }
        return failure(QStringLiteral("no menu item %1").arg(text));
    }
    if (!window)
        return failure(QStringLiteral("no main window"));
    if (what == QLatin1String("treeRow")) {
        Platform::OutlineModel *model = activeTreeModel(window);
        const QModelIndex index = model ? findRow(model, {}, text, 0) : QModelIndex();
        if (!index.isValid())
            return failure(QStringLiteral("no tree row %1").arg(text));
        model->view()->scrollTo(index);
        return AutomationQueries::screenRect(model->view()->viewport(), model->view()->visualRect(index));
    }
    if (what == QLatin1String("editor")) {
        QWebEngineView *view = AutomationQueries::shownEditor(window);
        return view ? AutomationQueries::screenRect(view, view->rect()) : failure(QStringLiteral("no editor"));
    }
    if (what == QLatin1String("tab")) {
        // The part of the tab in sight (a narrow strip scrolls), and whether that is all of it.
        for (auto *tab : window->findChildren<Panorel::TabItemView *>()) {
            if (!tab->isVisible() || tab->inputs().tab.title != text)
                continue;
            const QRect shown = tab->visibleRegion().boundingRect();
            QJsonObject answer = AutomationQueries::screenRect(tab, shown);
            answer.insert(QStringLiteral("whole"), shown == tab->rect());
            return answer;
        }
        return failure(QStringLiteral("no tab %1").arg(text));
    }
    if (what == QLatin1String("findBar")) {
        for (auto *bar : window->findChildren<Markloom::FindBarView *>()) {
            if (bar->isVisible())
                return AutomationQueries::screenRect(bar, bar->rect());
        }
        return failure(QStringLiteral("no find bar"));
    }
    if (what == QLatin1String("pane")) {
        const QList<QWidget *> panes = AutomationQueries::shownPanes(window);
        const int index = request.value(QStringLiteral("index")).toInt();
        return index >= 0 && index < panes.size() ? AutomationQueries::screenRect(panes[index], panes[index]->rect())
                                                  : failure(QStringLiteral("no pane %1").arg(index));
    }
    if (what == QLatin1String("button"))
        return AutomationQueries::locateButton(text);
    if (what == QLatin1String("workspaceChip")) { // by its place among the chips shown, left to right
        QList<Zorvel::WorkspaceIconButton *> chips;
        for (auto *chip : window->findChildren<Zorvel::WorkspaceIconButton *>())
            if (chip->isVisible())
                chips << chip;
        std::sort(chips.begin(), chips.end(), [](const QWidget *a, const QWidget *b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        const int index = request.value(QStringLiteral("index")).toInt();
        return index >= 0 && index < chips.size() ? AutomationQueries::screenRect(chips[index], chips[index]->rect())
                                                  : failure(QStringLiteral("no workspace chip %1").arg(index));
    }
    if (what == QLatin1String("startPageSearch")) {
        for (StartPageView *page : window->findChildren<StartPageView *>())
            if (page->isVisible())
                return AutomationQueries::screenRect(page->searchField(), page->searchField()->rect());
        return failure(QStringLiteral("no start page"));
    }
    return failure(QStringLiteral("cannot locate %1").arg(what));
}

} // namespace

void AutomationServer::startIfRequested(QObject *parent)
{
    const QString path = qEnvironmentVariable("TESSARYN_AUTOMATION_SOCKET");
    if (path.isEmpty())
        return;
    // A test may shorten how long an editor page may leave what it was handed unanswered
    // before the note says it does not respond, instead of waiting minutes for it.
    if (const int silenceMs = qEnvironmentVariableIntValue("TESSARYN_PAGE_SILENCE_MS"); silenceMs > 0)
        Markloom::PageLife::setSilenceBound(silenceMs);
    TestSwitches::installFromEnvironment();
    auto *server = new AutomationServer(parent);
    if (!server->listen(path))
        delete server;
}

AutomationServer::AutomationServer(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
    , m_toastLog(new ToastLog(this))
{
    // Only the user running the application may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &AutomationServer::accept);
}

bool AutomationServer::listen(const QString &path)
{
    // Only an absolute path is taken, so the socket never lands in a shared folder by name.
    if (!QFileInfo(path).isAbsolute()) {
        qWarning("Automation socket %s refused: the path is not absolute", qPrintable(path));
        return false;
    }
    // A socket left by an earlier run that ended abruptly goes; a file of the user's stays.
    QString refusal;
    if (!Platform::LocalSocketPath::clearForListening(path, &refusal)) {
        qWarning("Automation socket %s refused: %s", qPrintable(path), qPrintable(refusal));
        return false;
    }
    if (!m_server->listen(path)) {
        qWarning("Automation socket %s could not be opened: %s", qPrintable(path), qPrintable(m_server->errorString()));
        return false;
    }
    return true;
}

void AutomationServer::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
    }
}

void AutomationServer::readLines(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
        const QPointer<QLocalSocket> target(socket);
        // The answer repeats the request's number ("seq"): answers from the editor page come
        // later, and the test may have stopped waiting for one by then.
        const QJsonValue number = request.value(QStringLiteral("seq"));
        const auto reply = [target, number](QJsonObject answer) {
            if (!target)
                return;
            if (!number.isUndefined())
                answer[QStringLiteral("seq")] = number;
            target->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
            target->flush();
        };
        if (!runLater(request, reply) && !AutomationQueries::runLater(frontWindow(), request, reply))
            reply(run(request));
    }
}

bool AutomationServer::runLater(const QJsonObject &request, const std::function<void(const QJsonObject &)> &reply)
{
    const QString command = request.value(QStringLiteral("cmd")).toString();
    if (command == QLatin1String("afterInput")) {
        // Answers once the shown editor's page has taken every key and click its view handed
        // it (keys kept back for the note are not handed yet).
        auto *view = qobject_cast<Markloom::MarkloomWebView *>(AutomationQueries::shownEditor(frontWindow()));
        Markloom::WebViewBridge *bridge = view && view->webViewContext() ? view->webViewContext()->bridge() : nullptr;
        if (!bridge) {
            reply(failure(QStringLiteral("no editor")));
            return true;
        }
        bridge->callAsyncAfterInput(QStringLiteral("getPlace"), {}, [reply](const QVariant &) {
            reply({{QStringLiteral("ok"), true}});
        });
        return true;
    }
    if (command != QLatin1String("editorText") && command != QLatin1String("editorFocus"))
        return false;
    // The focused editor's visible text, read from its page: null until the page is ready.
    // "editorFocus" leaves the text out: reading the text of a note of megabytes as shown
    // takes the page seconds.
    QWebEngineView *view = AutomationQueries::shownEditor(frontWindow());
    if (!view) {
        reply(failure(QStringLiteral("no editor")));
        return true;
    }
    const QString text = command == QLatin1String("editorText") ? QStringLiteral("e?e.innerText:null") : QStringLiteral("null");
    // The page asked answers with nothing as it goes (a tab closed), from inside the view's
    // destruction: its address is read now, never then.
    const QString url = view->url().toString();
    // With it, whether the page has the keyboard focus in its editable text (keys typed
    // through the window system reach the text only then), and whether it is still
    // reading the rest of a long note.
    view->page()->runJavaScript(QStringLiteral("(function(){const e=document.querySelector('[contenteditable=true]');"
                                               "return {text:%1,focused:!!e&&document.hasFocus()"
                                               "&&e.contains(document.activeElement),"
                                               "loading:!!window.Markloom?.controller?.doc?.loading};})()").arg(text),
                                [reply, url](const QVariant &result) {
                                    const QVariantMap page = result.toMap();
                                    reply({{QStringLiteral("ok"), true},
                                           {QStringLiteral("text"), QJsonValue::fromVariant(page.value(QStringLiteral("text")))},
                                           {QStringLiteral("focused"), page.value(QStringLiteral("focused")).toBool()},
                                           {QStringLiteral("loading"), page.value(QStringLiteral("loading")).toBool()},
                                           {QStringLiteral("url"), url}});
                                });
    return true;
}

QJsonObject AutomationServer::run(const QJsonObject &request)
{
    const QString command = request.value(QStringLiteral("cmd")).toString();
    // The window in front, or the one asked for by its X window ("windowId", as the state gives it).
    MainWindow *window = frontWindow();
    if (request.contains(QStringLiteral("windowId"))) {
        window = nullptr;
        for (MainWindow *each : mainWindows())
            if (QString::number(each->winId()) == request.value(QStringLiteral("windowId")).toString())
                window = each;
    }
    if (command == QLatin1String("state")) {
        QJsonObject state = windowState(window);
        if (window)
            state[QStringLiteral("toastsShown")] = m_toastLog->shownIn(window);
        TestSwitches::describe(state);
        return state;
    }
    if (command == QLatin1String("locate"))
        return locate(window, request);
    if (const QJsonObject answer = TestSwitches::run(request); !answer.isEmpty())
        return answer;
    if (command == QLatin1String("screenshot")) {
        // The whole screen, so web views and dialogs are seen as the user sees them.
        QScreen *screen = QGuiApplication::primaryScreen();
        const bool saved = screen && screen->grabWindow(0).save(request.value(QStringLiteral("path")).toString(), "PNG");
        return saved ? QJsonObject{{QStringLiteral("ok"), true}} : failure(QStringLiteral("screenshot not saved"));
    }
    if (!window)
        return failure(QStringLiteral("no main window"));
    if (command == QLatin1String("openPanel")) {
        // The panel runs its own event loop: the answer goes out before it opens.
        QTimer::singleShot(0, window, [window] { window->content().showOpenPanel(); });
        return {{QStringLiteral("ok"), true}};
    }
    if (command == QLatin1String("activate")) {
        // Without a window manager nothing gives a window the focus: after a dialog closes
        // the main window, and the question or panel on top while one is open.
        QWidget *target = window;
        if (request.contains(QStringLiteral("window"))) { // by its place in the order the windows were made
            target = mainWindows().value(request.value(QStringLiteral("window")).toInt());
            if (!target)
                return failure(QStringLiteral("no such window"));
        } else if (request.contains(QStringLiteral("kind"))) { // another window, by its class ("SettingsWindow")
            target = nullptr;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && QString::fromLatin1(widget->metaObject()->className()).section(QStringLiteral("::"), -1)
                                               == request.value(QStringLiteral("kind")).toString())
                    target = widget;
            if (!target)
                return failure(QStringLiteral("no such window"));
        } else if (request.value(QStringLiteral("dialog")).toBool()) {
            target = QApplication::activeModalWidget();
            if (!target)
                return failure(QStringLiteral("no dialog"));
        }
        target->raise();
        target->activateWindow();
        return {{QStringLiteral("ok"), true}};
    }
    if (command == QLatin1String("menu")) {
        // A menu command of the window, by its id, as if chosen from the menu bar.
        const QString id = request.value(QStringLiteral("id")).toString();
        for (QAction *action : window->findChildren<QAction *>(id)) {
            if (!action->isEnabled())
                return failure(QStringLiteral("%1 is disabled").arg(id));
            QTimer::singleShot(0, action, &QAction::trigger);
            return {{QStringLiteral("ok"), true}};
        }
        return failure(QStringLiteral("no menu command %1").arg(id));
    }
    if (command == QLatin1String("chooseInDialog")) {
        const QFileInfo chosen(request.value(QStringLiteral("path")).toString());
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            // A folder is chosen as a user does: shown in the panel with nothing selected.
            if (chosen.isDir()) {
                dialog->setDirectory(chosen.absoluteFilePath());
            } else {
                dialog->setDirectory(chosen.absolutePath());
                dialog->selectFile(chosen.fileName());
            }
            QMetaObject::invokeMethod(static_cast<QDialog *>(dialog), &QDialog::accept, Qt::QueuedConnection); // the panel's own accept
            return {{QStringLiteral("ok"), true}};
        }
        return failure(QStringLiteral("no file dialog"));
    }
    if (command == QLatin1String("activateTreeRow")) {
        const QString text = request.value(QStringLiteral("text")).toString();
        if (Platform::OutlineModel *model = activeTreeModel(window)) {
            const QModelIndex index = findRow(model, {}, text, 0);
            QTreeView *tree = model->view();
            if (index.isValid()) {
                tree->scrollTo(index);
                doubleClick(tree->viewport(), tree->visualRect(index).center());
                return {{QStringLiteral("ok"), true}};
            }
        }
        return failure(QStringLiteral("no tree row %1").arg(text));
    }
    if (command == QLatin1String("keys")) {
        // Text is typed into the focused widget; a named key (End, Return…) with modifiers.
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return failure(QStringLiteral("nothing has the keyboard focus"));
        const QString key = request.value(QStringLiteral("key")).toString();
        if (!key.isEmpty()) {
            Qt::KeyboardModifiers modifiers;
            if (request.value(QStringLiteral("ctrl")).toBool())
                modifiers |= Qt::ControlModifier;
            static const QHash<QString, int> keys{{QStringLiteral("End"), Qt::Key_End},
                                                  {QStringLiteral("Home"), Qt::Key_Home},
                                                  {QStringLiteral("Return"), Qt::Key_Return},
                                                  {QStringLiteral("Escape"), Qt::Key_Escape}};
            if (!keys.contains(key))
                return failure(QStringLiteral("unknown key %1").arg(key));
            sendKey(focus, keys.value(key), modifiers, key == QLatin1String("Return") ? QStringLiteral("\r") : QString());
        }
        for (const QChar character : request.value(QStringLiteral("text")).toString())
            sendKey(focus, character.toUpper().unicode(), Qt::NoModifier, QString(character)); // Qt's key codes are upper-case ASCII
        return {{QStringLiteral("ok"), true}};
    }
    if (const QJsonObject answer = AutomationQueries::run(window, request); !answer.isEmpty())
        return answer;
    return failure(QStringLiteral("unknown command %1").arg(command));
}

} // namespace Tessaryn
