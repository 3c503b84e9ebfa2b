#include "App/Window/WindowStartPage.h"

#include "Core/Workspace/StartPageModel.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Shell/WindowCommands.h"
#include "UI/TabContent/StartPage/ActionRow.h"

#include <QAction>

namespace Tessaryn {

namespace {

// Where a file chosen on the page opens, asked of the window's tab manager when it is chosen.
auto opener(WorkspaceState &workspaceState, const std::optional<Panorel::PaneID> &inNewTabOf)
{
    return [state = QPointer<WorkspaceState>(&workspaceState), inNewTabOf](const QUrl &url) {
        TabManager *tabs = state ? state->tabManager() : nullptr;
        if (!tabs)
            return;
        // The page had the keyboard: the note takes it, and the keys typed right after.
        if (inNewTabOf)
            tabs->showFileInNewTab(url, *inNewTabOf);
        else
            tabs->showFile(url);
    };
}

} // namespace

WindowStartPage::WindowStartPage(WorkspaceState &workspaceState, const WindowCommands *commands,
                                 const std::optional<Panorel::PaneID> &inNewTabOf, QWidget *parent)
    : StartPageView(&workspaceState, commands ? commands->action(TabMenuCommand::newDraft) : nullptr, parent)
{
    connect(&model(), &StartPageModel::openRequested, this, opener(workspaceState, inNewTabOf));
    connect(newDraftRow(), &ActionRow::clicked, this, [commands = QPointer<const WindowCommands>(commands)] {
        if (commands)
            commands->perform(TabMenuCommand::newDraft, TabCommandTarget::focusedTab());
    });
}

} // namespace Tessaryn
