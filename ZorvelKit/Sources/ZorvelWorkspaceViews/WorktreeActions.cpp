/*
 * Fills a group of action rows with two entries whose clicks ask the workspace tree for an
 * untitled file or folder.
 */
#include "ZorvelWorkspaceViews/WorktreeActions.h"

#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"
#include "ZorvelWorkspaceViews/WorkspaceTree.h"

#include "Platform/SymbolIcons.h"

#include <QPointer>

namespace Zorvel {

WorktreeActions::WorktreeActions(WorkspaceTree &tree, QWidget *parent) : ActionRows(parent)
{
    // The rows may be clicked while the tree is being replaced: hold it weakly.
    QPointer<WorkspaceTree> weakTree(&tree);
    // Makes the click handlers: the outer call fixes `directory`, the inner closure runs on each
    // click and tests the pointer then, so a click after the tree's deletion does nothing.
    const auto create = [weakTree](bool directory) {
        return [weakTree, directory] {
            if (weakTree)
                weakTree->createUntitled(directory);
        };
    };
    m_newFile = new ActionRow(Platform::SymbolIcons::icon(QStringLiteral("square.and.pencil")),
                              WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "New File")), create(false));
    m_newFolder = new ActionRow(Platform::SymbolIcons::icon(QStringLiteral("folder.badge.plus")),
                                WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "New Folder")), create(true));
    addRow(m_newFile);
    addRow(m_newFolder);
}

} // namespace Zorvel
