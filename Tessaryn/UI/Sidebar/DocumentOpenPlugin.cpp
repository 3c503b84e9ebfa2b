/*
 * Resolves picked tree rows to local file URLs and emits a signal for each kind of pick. install()
 * registers the plugin for tree events and menu items; after that the tree calls in, and url()
 * turns row ids into paths through the file tree.
 */
#include "UI/Sidebar/DocumentOpenPlugin.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Tessaryn {

using Zorvel::FileRow;
using Zorvel::FileRowID;

DocumentOpenPlugin::DocumentOpenPlugin(Zorvel::FileTree *fileTree) : m_fileTree(fileTree) {}

void DocumentOpenPlugin::install(Zorvel::TreeContext<FileRow> &context)
{
    // shared_from_this() needs the plugin to be held by a shared_ptr already.
    context.addEventObserver(shared_from_this());
    context.addMenuContributor(shared_from_this());
}

// Gives nothing once the file tree is destroyed, which clears the QPointer, or when the tree has
// no path for the id.
std::optional<QUrl> DocumentOpenPlugin::url(const FileRowID &id) const
{
    if (!m_fileTree)
        return std::nullopt;
    const std::optional<QString> path = m_fileTree->path(id.entryID);
    if (!path)
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

void DocumentOpenPlugin::treeDidChangeSelection(const QSet<FileRowID> &selection, bool isUserInitiated,
                                                bool isModifierClick)
{
    QSet<QUrl> urls;
    // Rows that do not resolve are left out, so the count below is of distinct URLs, not of
    // selected rows.
    for (const FileRowID &id : selection) {
        if (const auto resolved = url(id))
            urls.insert(*resolved);
    }
    // Programmatic selections (reveal, restore), extended and multiple selections open nothing.
    if (!isUserInitiated || isModifierClick || urls.size() != 1)
        return;
    const QUrl file = *urls.cbegin();
    const QFileInfo info(file.toLocalFile());
    // Unlike a double click, a plain click on a folder or a vanished file requests nothing.
    if (info.exists() && !info.isDir())
        emit openRequested(file);
}

void DocumentOpenPlugin::treeDidActivate(const FileRow &row)
{
    // The tree toggles a double-clicked folder itself. A file is opened without an
    // existence check: a vanished file gets its tab, which reports the failure.
    if (row.isDirectory)
        return;
    if (const auto file = url(row.id))
        emit openRequested(*file);
}

void DocumentOpenPlugin::treeDidClick(const FileRow &row)
{
    if (row.isDirectory)
        return;
    if (const auto file = url(row.id))
        emit fileClicked(*file);
}

QList<Zorvel::TreeMenuItem> DocumentOpenPlugin::contributeMenuItems(const Zorvel::MenuTarget<FileRow> &target,
                                                                    const QList<FileRow> &selection)
{
    // Null when the target is not a row.
    const FileRow *row = target.asItem();
    if (!row || row->isDirectory)
        return {};
    // Offered for a single file: not for a row that is part of a multiple selection.
    if (selection.size() > 1
        && std::any_of(selection.cbegin(), selection.cend(), [&](const FileRow &selected) { return selected.id == row->id; }))
        return {};
    const std::optional<QUrl> file = url(row->id);
    if (!file)
        return {};
    // The menu action may outlive the plugin, so it holds a weak pointer and does nothing once the
    // plugin is gone. The URL is copied in, so the action does not look the row up again.
    const std::weak_ptr<DocumentOpenPlugin> weak = weak_from_this();
    return {Zorvel::TreeMenuItem{QStringLiteral("0-open"), 0,
                                 QCoreApplication::translate("DocumentOpenPlugin", "Open in New Tab"), true,
                                 [weak, file = *file] {
                                     const auto self = weak.lock();
                                     if (self)
                                         emit self->openInNewTabRequested(file);
                                 }}};
}

} // namespace Tessaryn
