#include "App/Window/WorkspaceTreeWiring.h"

#include "Core/Editor/Title/TitleBinding.h"
#include "Core/Models/EditorFileType.h"
#include "Core/Overlays/OverlayState.h"
#include "Core/Sidebar/DocumentOpenPlugin.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/WorkspaceState.h"

#include "Platform/UserDefaults.h"

#include <QTimer>

namespace Tessaryn {

WorkspaceTreeWiring::WorkspaceTreeWiring(TabManager *tabManager, WorkspaceState *workspaceState, OverlayState *overlayState)
    : m_tabManager(tabManager)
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
    opener->onOpen = [manager](const QUrl &url) {
        if (manager)
            manager->openFileInFocusedTab(url);
    };
    opener->onOpenInNewTab = [wiring](const QUrl &url) { wiring.openInNewTab(url); };
    tree.treeContext().install(opener);

    tree.setOnAddRoots([state](const QList<QUrl> &urls) {
        if (!state || !state->workspaceStore() || !state->workspaces())
            return;
        for (const QUrl &url : urls)
            state->workspaceStore()->addRootToSpace(url, state->workspaces()->activeID());
    });
    tree.setOnOpenFiles([wiring](const QList<QUrl> &urls) { wiring.openFiles(urls); });
    tree.setOnFileCreated([manager](const QList<QUrl> &urls) {
        if (!manager || urls.isEmpty())
            return;
        manager->openFileInFocusedTab(urls.first());
        manager->focusActiveTab();
    });
    tree.setNewFileTemplate(&WorkspaceTreeWiring::newFileTemplate);
    tree.setEditorNamingEnabled([] { return TitleBindings::current() != TitleBinding::never; });
    tree.setHiddenExtensions([] { return EditorFileType::hiddenExtensions(); });
    tree.setOnFileCreatedForNaming([manager](const QUrl &url) {
        if (!manager)
            return;
        manager->openFileInFocusedTab(url);
        // The editor takes the keyboard once its tab is in place.
        QTimer::singleShot(0, manager, [manager] {
            if (manager)
                manager->focusActiveTab();
        });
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
    m_tabManager->openFileInFocusedTab(urls.first());
    for (qsizetype i = 1; i < urls.size(); ++i)
        openInNewTab(urls[i]);
    if (m_tabManager)
        m_tabManager->focusActiveTab();
}

std::optional<QByteArray> WorkspaceTreeWiring::newFileTemplate(const QString &baseName)
{
    Platform::UserDefaults &defaults = Platform::UserDefaults::standard();
    const bool prefill = defaults.object(QStringLiteral("prefillHeading")).isValid()
        ? defaults.boolValue(QStringLiteral("prefillHeading"))
        : true;
    if (!prefill)
        return std::nullopt;
    return QStringLiteral("# %1\n\n").arg(baseName).toUtf8();
}

} // namespace Tessaryn
