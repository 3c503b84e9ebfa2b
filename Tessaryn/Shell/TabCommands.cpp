#include "Shell/TabCommands.h"

#include "Shell/TessarynCommands.h"

#include "Core/Models/DraftAddress.h"
#include "Core/Models/TabAddress.h"
#include "Core/Workspace/TabManager.h"

#include "Panorel/Public/PanorelController.h"

namespace Tessaryn {

TabCommands::TabCommands(ValuesProvider values, const TabCommandTarget &target, QObject *parent)
    : QObject(parent)
    , m_values(std::move(values))
    , m_target(target)
{
}

void TabCommands::newDraft()
{
    TabManager *tabManager = m_values().tabManager;
    if (!tabManager)
        return;
    if (m_target.inFocusedTab)
        tabManager->openDraftInFocusedTab();
    else
        newTab(draftTabURL());
    // The user writes into the draft at once: when it is the active tab (not one made in
    // another pane), it takes the keyboard, and what is typed before its editor can.
    if (tabManager->activeFocusedTabURL() == draftTabURL())
        tabManager->focusActiveTab();
}

void TabCommands::newEmptyTab()
{
    newTab(emptyTabURL());
}

void TabCommands::splitRight()
{
    if (Panorel::PanorelController *controller = TessarynCommands::controller(m_values()))
        controller->splitPane(m_target.pane, Panorel::SplitOrientation::Horizontal, std::optional<Panorel::Tab>(), false);
}

void TabCommands::splitDown()
{
    if (Panorel::PanorelController *controller = TessarynCommands::controller(m_values()))
        controller->splitPane(m_target.pane, Panorel::SplitOrientation::Vertical, std::optional<Panorel::Tab>(), false);
}

void TabCommands::newTab(const QUrl &address)
{
    if (TabManager *tabManager = m_values().tabManager)
        tabManager->openInNewTab(address, m_target.pane);
}

} // namespace Tessaryn
