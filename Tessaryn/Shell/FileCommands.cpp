/*
 * Routes each File command to the object the focused window supplies for it: the open hook, the
 * overlay state, the active space's tab controller or the document manager. Both save commands ask
 * canSave() themselves, so calling one while its menu item is disabled does nothing.
 */
#include "Shell/FileCommands.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Overlays/OverlayState.h"
#include "Core/Workspace/TabManager.h"

namespace Tessaryn {

void FileCommands::open(const FocusedValues &values)
{
    if (values.openHandler)
        values.openHandler();
}

void FileCommands::quickOpen(const FocusedValues &values)
{
    if (OverlayState *overlay = values.overlayState)
        overlay->setMode(OverlayMode::quickOpen());
}

void FileCommands::closeTab(const FocusedValues &values)
{
    TabManager *tabManager = values.tabManager;
    if (!tabManager)
        return;
    Panorel::PanorelController &controller = tabManager->controller(tabManager->activeSpaceID());
    if (const std::optional<Panorel::Tab> tab = controller.focusedTab())
        controller.closeTab(tab->id);
}

void FileCommands::save(const FocusedValues &values)
{
    if (canSave(values))
        values.documentManager->saveOrShowPanel();
}

void FileCommands::saveAs(const FocusedValues &values)
{
    if (canSave(values))
        values.documentManager->showSavePanel();
}

bool FileCommands::canCloseTab(const FocusedValues &values)
{
    TabManager *tabManager = values.tabManager;
    if (!tabManager)
        return false;
    // This lookup can come back null, which counts as nothing to close, just like a controller
    // without a focused tab. Asking for the enabled state thus needs no controller to exist.
    const Panorel::PanorelController *controller = tabManager->existingController(tabManager->activeSpaceID());
    return controller && controller->focusedTabID().has_value();
}

bool FileCommands::canSave(const FocusedValues &values)
{
    const DocumentManager *document = values.documentManager;
    return document && document->hasDocument() && !document->isReadOnly();
}

} // namespace Tessaryn
