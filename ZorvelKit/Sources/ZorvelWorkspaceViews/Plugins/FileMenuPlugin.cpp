/*
 * Builds one menu per kind of target and ties each command to a function that runs later, when the
 * user picks it. contributeMenuItems chooses between four builders, and the creation commands of
 * three of them go through createAction with a different way to find the folder. Between building
 * and picking, rows can move and plugins can go away, so row commands capture entry ids and weak
 * references and ask for the path when they run. Renaming takes the longer way through
 * beginRename, which opens the field and hands over the function that later applies the text.
 */
#include "ZorvelWorkspaceViews/Plugins/FileMenuPlugin.h"

#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"

#include "Platform/FileManager.h"
#include "ZorvelFiles/PathUtils.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Zorvel {

namespace {

void putOnClipboard(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace

FileMenuPlugin::FileMenuPlugin(FileTree *fileTree, std::weak_ptr<FileCreatePlugin> createPlugin,
                               std::weak_ptr<FileCopyPlugin> copyPlugin, std::weak_ptr<RenamePlugin<FileRow>> rename,
                               std::weak_ptr<FileNamePlugin> namePlugin)
    : m_fileTree(fileTree)
    , m_createPlugin(std::move(createPlugin))
    , m_copyPlugin(std::move(copyPlugin))
    , m_rename(std::move(rename))
    , m_namePlugin(std::move(namePlugin))
{
}

QList<TreeMenuItem> FileMenuPlugin::contributeMenuItems(const MenuTarget<FileRow> &target,
                                                        const QList<FileRow> &selection)
{
    if (const FileRow *row = target.asItem()) {
        // The menu for several items appears only if the clicked row is one of them. With A, B and
        // C selected, a click on B gives the selection menu, while a click on D gives D's own menu
        // and leaves the selection out of it. A selection of B alone also gives the single row
        // menu.
        const bool inSelection = std::any_of(selection.cbegin(), selection.cend(),
                                             [&](const FileRow &selected) { return selected.id == row->id; });
        return selection.size() > 1 && inSelection ? selectionItems(selection) : singleRowItems(*row);
    }
    if (const QVariant *section = target.asSection()) {
        // A section that is not a root gets an empty list here, so it does not fall through to the
        // commands of the empty area.
        if (!m_fileTree || !m_fileTree->isRootSection(*section))
            return {};
        // The type is checked because QVariant would also convert other ids to text, for example
        // the number 5 to "5", which is no path.
        return rootSectionItems(section->metaType() == QMetaType::fromType<QString>() ? section->toString() : QString());
    }
    return emptyAreaItems();
}

// Wraps a creation command so that the folder is worked out on choosing, not on building the menu.
// The callback returning nullopt means there is no folder to create in, and nothing happens.
std::function<void()> FileMenuPlugin::createAction(std::function<std::optional<QString>(FileMenuPlugin &)> folder,
                                                   bool directory)
{
    // The plugin has to be owned by a shared_ptr, or shared_from_this throws. Capturing the weak
    // pointer keeps an open menu from prolonging the plugin's life.
    std::weak_ptr<FileMenuPlugin> weakSelf = shared_from_this();
    return [weakSelf, folder = std::move(folder), directory] {
        // Holding the shared pointer for the whole call keeps the reference passed to the folder
        // callback valid.
        auto self = weakSelf.lock();
        auto create = self ? self->m_createPlugin.lock() : nullptr;
        if (!create)
            return;
        if (const std::optional<QString> path = folder(*self))
            create->createUntitled(*path, directory);
    };
}

QList<TreeMenuItem> FileMenuPlugin::singleRowItems(const FileRow &row)
{
    std::weak_ptr<FileMenuPlugin> weakSelf = shared_from_this();
    const EntryID entry = row.id.entryID;
    // The row's path as it is when the item is chosen.
    const auto rowPath = [entry](FileMenuPlugin &self) -> std::optional<QString> {
        return self.m_fileTree ? self.m_fileTree->path(entry) : std::nullopt;
    };
    // Adapts an action that needs a path to the plain function a menu item takes: it runs only if
    // the plugin still exists and the tree still has a path for the entry.
    const auto withPath = [weakSelf, rowPath](std::function<void(FileMenuPlugin &, const QString &)> action) {
        return [weakSelf, rowPath, action = std::move(action)] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            if (const std::optional<QString> path = rowPath(*self))
                action(*self, *path);
        };
    };

    QList<TreeMenuItem> items;
    // The row's own path becomes the parent of the new item, so only directories offer these two.
    if (row.isDirectory) {
        items.append({QStringLiteral("1-create"), 0, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "New File")), true, createAction(rowPath, false)});
        items.append({QStringLiteral("1-create"), 1, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "New Folder")), true, createAction(rowPath, true)});
    }
    // Captures the whole row, not just its id, because beginRename also needs the name and whether
    // it is a directory.
    items.append({QStringLiteral("2-edit"), 1, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Rename\u2026")), true, [weakSelf, row] {
        if (auto self = weakSelf.lock())
            self->beginRename(row);
    }});
    if (!row.isDirectory) {
        items.append({QStringLiteral("2-edit"), 2, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Duplicate")), true, [weakSelf, row] {
            auto self = weakSelf.lock();
            if (auto copy = self ? self->m_copyPlugin.lock() : nullptr)
                copy->duplicate(row);
        }});
    }
    items.append({QStringLiteral("2-edit"), 9, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Delete")), true, [weakSelf, entry] {
        auto self = weakSelf.lock();
        if (self && self->m_fileTree)
            self->m_fileTree->deleteItems({entry}, true);
    }});
    items.append({QStringLiteral("4-finder"), 0, WorkspaceTexts::revealTitle(), true,
                  withPath([](FileMenuPlugin &, const QString &path) {
                      Platform::FileManager::revealItems({QUrl::fromLocalFile(path)});
                  })});
    items.append({QStringLiteral("4-finder"), 1, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Copy Path")), true,
                  withPath([](FileMenuPlugin &, const QString &path) { putOnClipboard(path); })});
    return items;
}

QList<TreeMenuItem> FileMenuPlugin::selectionItems(const QList<FileRow> &selection)
{
    std::weak_ptr<FileMenuPlugin> weakSelf = shared_from_this();
    // Ids are copied in the order of the selection, which is also the order of the copied lines.
    QList<EntryID> entries;
    for (const FileRow &row : selection)
        entries.append(row.id.entryID);
    const int count = int(selection.size());
    return {
        TreeMenuItem{QStringLiteral("4-finder"), 0, WorkspaceTexts::counted(QT_TRANSLATE_N_NOOP("ZorvelWorkspace", "Copy %n Paths"), count), true,
                     [fileTree = m_fileTree, entries] {
                         // Runs even when the plugin is gone: it needs only the tree.
                         QStringList paths;
                         for (const EntryID &entry : entries) {
                             // Entries without a path are skipped, so with three entries of which
                             // one is gone, two lines are copied although the title counted three.
                             if (const std::optional<QString> path = fileTree ? fileTree->path(entry) : std::nullopt)
                                 paths.append(*path);
                         }
                         putOnClipboard(paths.join(u'\n'));
                     }},
        TreeMenuItem{QStringLiteral("2-edit"), 9, WorkspaceTexts::counted(QT_TRANSLATE_N_NOOP("ZorvelWorkspace", "Delete %n Items"), count), true,
                     [weakSelf, entries] {
                         auto self = weakSelf.lock();
                         if (self && self->m_fileTree)
                             self->m_fileTree->deleteItems(entries, true);
                     }},
    };
}

QList<TreeMenuItem> FileMenuPlugin::rootSectionItems(const QString &rootPath)
{
    // A root is identified by its path, so the string itself is captured and no lookup through the
    // tree is needed.
    const auto rootFolder = [rootPath](FileMenuPlugin &) -> std::optional<QString> { return rootPath; };
    return {
        TreeMenuItem{QStringLiteral("1-create"), 0, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "New File")), true, createAction(rootFolder, false)},
        TreeMenuItem{QStringLiteral("1-create"), 1, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "New Folder")), true, createAction(rootFolder, true)},
        TreeMenuItem{QStringLiteral("2-finder"), 0, WorkspaceTexts::revealTitle(), true,
                     [rootPath] { Platform::FileManager::revealItems({QUrl::fromLocalFile(rootPath)}); }},
        TreeMenuItem{QStringLiteral("2-finder"), 1, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Copy Path")), true,
                     [rootPath] { putOnClipboard(rootPath); }},
    };
}

QList<TreeMenuItem> FileMenuPlugin::emptyAreaItems()
{
    // Empty space names no folder, so the create plugin is asked for its target directory at the
    // moment of choosing.
    const auto target = [](FileMenuPlugin &self) -> std::optional<QString> {
        auto create = self.m_createPlugin.lock();
        return create ? create->targetDirectory() : std::nullopt;
    };
    return {
        TreeMenuItem{QStringLiteral("1-create"), 0, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "New File")), true, createAction(target, false)},
        TreeMenuItem{QStringLiteral("1-create"), 1, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "New Folder")), true, createAction(target, true)},
    };
}

// Does nothing once the rename plugin is gone. Without the name plugin the field still opens, with
// no extension treated as hidden.
void FileMenuPlugin::beginRename(const FileRow &row)
{
    auto rename = m_rename.lock();
    if (!rename)
        return;
    auto namePlugin = m_namePlugin.lock();
    // This one set is used for the text shown and, captured below, for reading the text back, so a
    // change of the setting while the field is open cannot make the two disagree.
    const QSet<QString> hidden = namePlugin ? namePlugin->hiddenExtensions() : QSet<QString>();
    const QString initial = PathUtils::displayName(row.name, row.isDirectory, hidden);
    // The range is computed on the full name, so it is passed only if the field shows exactly
    // that. If "notes.txt" is shown as "notes", positions in the full name would not fit the text,
    // and no range is given.
    const std::optional<TextRange> range = initial == row.name ? stemRange(row.name, row.isDirectory) : std::nullopt;
    std::weak_ptr<FileMenuPlugin> weakSelf = shared_from_this();
    const auto commit = [weakSelf, row, hidden](const FileRowID &, const QString &text) {
        auto self = weakSelf.lock();
        if (!self || !self->m_fileTree)
            return;
        // An empty result means there is no name to apply, and the tree is left alone.
        if (const std::optional<QString> name = PathUtils::committedName(text, row.name, row.isDirectory, hidden))
            self->m_fileTree->rename(row.id.entryID, *name);
    };
    // Both handlers that receive text get the same commit function; the last one has nothing to
    // undo, since the tree is untouched until commit.
    rename->beginRename(row.id, initial, range, commit, commit, [](const FileRowID &) {});
}

} // namespace Zorvel
