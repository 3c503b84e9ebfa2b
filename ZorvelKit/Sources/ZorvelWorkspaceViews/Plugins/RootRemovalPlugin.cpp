/*
 * Offers a menu item that removes a root folder, on sections the file tree knows as roots, and
 * uses the section's id as the path.
 */
#include "ZorvelWorkspaceViews/Plugins/RootRemovalPlugin.h"

#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"

namespace Zorvel {

QList<TreeMenuItem> RootRemovalPlugin::contributeMenuItems(const MenuTarget<FileRow> &target, const QList<FileRow> &)
{
    const QVariant *section = target.asSection();
    if (!section || !m_fileTree || !m_fileTree->isRootSection(*section)
        || section->metaType() != QMetaType::fromType<QString>())
        return {};
    // The callback and path are copied into the action, so running it needs neither the plugin nor
    // the section.
    return {TreeMenuItem{QStringLiteral("4-root"), 0, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Remove from Sidebar")), true,
                         [remove = m_remove, path = section->toString()] {
                             if (remove)
                                 remove(path);
                         }}};
}

} // namespace Zorvel
