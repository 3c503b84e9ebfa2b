/*
 * Ties a workspace tree to its window by installing three plugins and handing the tree its
 * callbacks. configuration() returns a function that runs configure() on the tree it is given;
 * from then on the user's requests come back as signals or callbacks and go on to the tab manager,
 * the overlay state, the workspace store or a dialog. The wiring is a small value of weak pointers
 * that is copied into the callbacks, so the object they were made from need not outlive them.
 */
#include "App/Window/WorkspaceTreeWiring.h"


#include "Core/Editor/Title/TitleBinding.h"
#include "Core/Models/EditorFileType.h"
#include "Core/Overlays/OverlayState.h"
#include "Core/Settings/AppSettings.h"
#include "UI/Sidebar/DocumentOpenPlugin.h"
#include "UI/Sidebar/MediaSettingsMenuPlugin.h"
#include "UI/Sidebar/MoveToPlugin.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "UI/Editor/Media/MediaSettingsSheet.h"

#include "ZorvelWorkspace/Plugins/FileRefusalMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace Tessaryn {

WorkspaceTreeWiring::WorkspaceTreeWiring(QWidget *window, TabManager *tabManager, WorkspaceState *workspaceState,
                                         OverlayState *overlayState)
    : m_window(window)
    , m_tabManager(tabManager)
    , m_workspaceState(workspaceState)
    , m_overlayState(overlayState)
{
}

Zorvel::WorkspaceList::ConfigureTree WorkspaceTreeWiring::configuration() const
{
    return [wiring = *this](Zorvel::WorkspaceTree &tree) { wiring.configure(tree); };
}

void WorkspaceTreeWiring::configure(Zorvel::WorkspaceTree &tree) const
{
    const QPointer<TabManager> manager = m_tabManager;
    const QPointer<WorkspaceState> state = m_workspaceState;
    const WorkspaceTreeWiring wiring = *this;

    auto opener = std::make_shared<DocumentOpenPlugin>(&tree.fileTree());
    if (manager)
        QObject::connect(opener.get(), &DocumentOpenPlugin::openRequested, manager, &TabManager::openFileInFocusedTab);
    // With the tree as context, this connection and the similar ones below end with the tree; the
    // copied wiring checks its own pointers when it is called.
    QObject::connect(opener.get(), &DocumentOpenPlugin::openInNewTabRequested, &tree,
                     [wiring](const QUrl &url) { wiring.openInNewTab(url); });
    // A click on a file's row shows the file and gives its text the keyboard, also when it
    // was shown already (its selection opened nothing then).
    if (manager)
        QObject::connect(opener.get(), &DocumentOpenPlugin::fileClicked, manager, &TabManager::showFile);
    tree.treeContext().install(opener);

    auto moveTo = std::make_shared<MoveToPlugin>(&tree.fileTree());
    const QPointer<OverlayState> overlay = m_overlayState;
    // The URLs go into the mode as a set, so duplicates merge and the order of the list is lost.
    QObject::connect(moveTo.get(), &MoveToPlugin::moveRequested, &tree, [overlay](const QList<QUrl> &urls) {
        if (overlay)
            overlay->setMode(OverlayMode::moveTo(QSet<QUrl>(urls.cbegin(), urls.cend())));
    });
    tree.treeContext().install(moveTo);

    auto mediaSettings = std::make_shared<MediaSettingsMenuPlugin>(&tree.fileTree());
    QObject::connect(mediaSettings.get(), &MediaSettingsMenuPlugin::mediaSettingsRequested, &tree,
                     [wiring](const QUrl &root) { wiring.showMediaSettings(root); });
    tree.treeContext().install(mediaSettings);

    // Each root goes to the workspace active at the time of the call, read from the state then,
    // not to one fixed when the tree was configured.
    tree.setOnAddRoots([state](const QList<QUrl> &urls) {
        if (!state || !state->workspaceStore() || !state->workspaces())
            return;
        for (const QUrl &url : urls)
            state->workspaceStore()->addRootToSpace(url, state->workspaces()->activeID());
    });
    tree.setOnOpenFiles([wiring](const QList<QUrl> &urls) { wiring.openFiles(urls); });
    // Of several new files only the first is shown; the check for an empty list must stay, as
    // first() needs an element.
    tree.setOnFileCreated([manager](const QList<QUrl> &urls) {
        if (manager && !urls.isEmpty())
            manager->showFile(urls.first());
    });
    // This and the next two are functions, not values, so each call reads the settings of that
    // moment. Without a state they answer with no template, no naming in the editor and no hidden
    // extensions.
    tree.setNewFileTemplate([state](const QString &baseName) {
        return state ? newFileTemplate(state->settings(), baseName) : std::nullopt;
    });
    tree.setEditorNamingEnabled([state] { return state && TitleBindings::current(state->settings()) != TitleBinding::never; });
    tree.setHiddenExtensions([state] { return state ? EditorFileType::hiddenExtensions(state->settings()) : QSet<QString>(); });
    // A changed setting changes what the function above returns, but not by itself what the tree
    // has already asked for; the signal tells the tree of the change.
    if (state)
        state->settings().observe(AppSettings::keys().hideMarkdownExtensions, &tree,
                                 [&tree] { emit tree.hiddenExtensionsChanged(); });
    QObject::connect(&tree.fileTree(), &Zorvel::FileTree::refused, &tree,
                     [wiring](const Zorvel::FileRefusal &refusal) { wiring.tellRefusal(refusal); });
    tree.setOnFileCreatedForNaming([manager](const QUrl &url) {
        if (manager)
            manager->showFile(url);
    });
}

void WorkspaceTreeWiring::openInNewTab(const QUrl &url) const
{
    if (m_tabManager)
        m_tabManager->openInNewTab(url);
}

void WorkspaceTreeWiring::openFiles(const QList<QUrl> &urls) const
{
    if (urls.isEmpty() || !m_tabManager)
        return;
    // A lone file is first and last at once, so it takes both the focused tab and the keyboard.
    if (urls.size() == 1) {
        m_tabManager->showFile(urls.first());
        return;
    }
    // The first in the focused tab, the others each in a tab of its own; the last one
    // shown takes the keyboard.
    m_tabManager->openFileInFocusedTab(urls.first());
    // Leaves out the last file, which is shown after the loop. For a, b and c only b is opened
    // here; for two files the loop does not run, since 1 + 1 < 2 is false.
    for (qsizetype i = 1; i + 1 < urls.size(); ++i)
        m_tabManager->openInNewTab(urls[i]);
    m_tabManager->showFileInNewTab(urls.last());
}

void WorkspaceTreeWiring::showMediaSettings(const QUrl &root) const
{
    QWidget *window = QApplication::activeWindow();
    if (!window) // no active window: the one these trees belong to
        window = m_window;
    // The focused tab of the active workspace, without making that workspace's controller.
    std::optional<QUrl> focusedFile;
    // Each step may come up empty: no tab manager, no controller made yet for the active
    // workspace, or no focused tab. The sheet is then still opened, with the root but no focused
    // file.
    if (m_tabManager) {
        if (Panorel::PanorelController *controller = m_tabManager->existingController(m_tabManager->activeSpaceID())) {
            if (const std::optional<Panorel::Tab> tab = controller->focusedTab())
                focusedFile = tab->url;
        }
    }
    MediaSettingsSheet::openFromMenu(window, root, focusedFile, m_workspaceState ? &m_workspaceState->toasts() : nullptr);
}

void WorkspaceTreeWiring::tellRefusal(const Zorvel::FileRefusal &refusal) const
{
    if (!m_window)
        return;
    const Zorvel::FileRefusalMessage message = Zorvel::FileRefusalMessage::of(refusal);
    auto *alert = new QMessageBox(QMessageBox::Warning, message.text, message.text, QMessageBox::Ok, m_window);
    alert->setInformativeText(message.informativeText);
    // open() returns at once, so the alert lives on after this call: the window owns it, and it
    // deletes itself when closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

// No value means that there is no template, as when the setting is off. With it on, the base name
// "Notes" gives the line "# Notes" and an empty line after it, encoded as UTF-8.
std::optional<QByteArray> WorkspaceTreeWiring::newFileTemplate(const AppSettings &settings, const QString &baseName)
{
    if (!settings.value(AppSettings::keys().prefillHeading))
        return std::nullopt;
    return QStringLiteral("# %1\n\n").arg(baseName).toUtf8();
}

} // namespace Tessaryn
