/*
 * Connects a file tree to a tree context, pushing snapshots into it and building sections on
 * request. install() registers the plugin and sets the emit callback; uninstall() clears that
 * callback and lets go of the context.
 */
#include "ZorvelWorkspaceViews/Plugins/FileTreePlugin.h"

#include "ZorvelFiles/PathUtils.h"

namespace Zorvel {

FileTreePlugin::FileTreePlugin(FileTree *fileTree) : m_fileTree(fileTree) {}

void FileTreePlugin::install(FileTreeContext &context)
{
    m_context = context.weak();
    context.addSectionProvider(shared_from_this());
    if (!m_fileTree)
        return;
    // The weak context keeps the file tree's callback from extending the context's life.
    m_fileTree->setOnEmit([weakContext = context.weak()](const FileTree::Snapshot &snapshot, ApplyMode mode) {
        if (auto context = weakContext.lock())
            context->apply(snapshot, mode);
    });
    // The callback brings only later snapshots, so the present one is applied here.
    context.apply(m_fileTree->snapshot(), ApplyMode::animated);
}

void FileTreePlugin::uninstall()
{
    if (m_fileTree)
        m_fileTree->setOnEmit(nullptr);
    m_context.reset();
}

QList<TreeSection<FileRow>> FileTreePlugin::sections()
{
    QList<TreeSection<FileRow>> result;
    if (!m_fileTree)
        return result;
    for (const FileTree::Root &root : m_fileTree->roots()) {
        TreeSection<FileRow> section;
        section.id = QVariant(root.path());
        section.title = PathUtils::lastPathComponent(root.path()).toString();
        section.userInfo = QVariant::fromValue(FileSectionInfo{root.icon, root.path()});
        section.group = SectionGroup(rootGroup);
        section.items = root.rows;
        result.append(std::move(section));
    }
    return result;
}

} // namespace Zorvel
