/*
 * Loads, caches, chooses and changes the icons of file rows and root sections. Rows and sections
 * that appear are collected into batches, read on a worker thread, and the results are handed to
 * the file tree or the icon cache back on the plugin's thread. The displayIcon overloads only use
 * what is already known, so drawing never waits for the disk. Changes go the other way: the stored
 * icon is written first, and the tree and the file manager follow only if that worked. All disk
 * work shares one pool, m_attributeWork.
 */
#include "ZorvelWorkspaceViews/Plugins/FileIconPlugin.h"

#include "ZorvelWorkspace/Plugins/Icon/FileIcon.h"
#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"

#include "Platform/AppIdentity.h"
#include "Platform/FileTypeIcons.h"
#include "Platform/Log.h"
#include "ZorvelFiles/PathUtils.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace Zorvel {

namespace {

const Platform::Logger &log()
{
    static const Platform::Logger logger(QString::fromLatin1(Platform::appIdentifier), QStringLiteral("icons"));
    return logger;
}

void logFailure(const char *what, const QString &path, const std::error_code &error)
{
    log().error(QStringLiteral("Could not %1 the icon of %2: %3")
                    .arg(QLatin1String(what), path, QString::fromStdString(error.message())));
}

// What one batch read found: stored icons, and the file manager's icon
// names for items without one when those were asked for.
template <typename Key>
struct BatchResult {
    QList<std::pair<Key, QString>> found;
    QList<std::pair<EntryID, QStringList>> fileManagerIcons;
};

} // namespace

FileIconPlugin::FileIconPlugin(FileTree *fileTree) : m_fileTree(fileTree)
{
    // With a single thread, reads and writes run one after another in the order they were started.
    // Two quick changes to the same item therefore reach the disk in the order they were made.
    m_attributeWork.setMaxThreadCount(1);
}

FileIconPlugin::~FileIconPlugin()
{
    // Blocks until the queued work is done, so an icon change already started is still written to
    // disk. The follow-up steps are bound to this object and do not run once it is destroyed.
    m_attributeWork.waitForDone();
}

void FileIconPlugin::install(TreeContext<FileRow> &context)
{
    // shared_from_this requires that the plugin is already owned by a shared_ptr when it is
    // installed.
    auto self = shared_from_this();
    context.addMenuContributor(self);
    // The handlers are kept by the context, so they hold the plugin weakly and do nothing once it
    // is gone.
    std::weak_ptr<FileIconPlugin> weakSelf = self;
    context.onItemAppeared(self, [weakSelf](const FileRow &row) {
        if (auto plugin = weakSelf.lock())
            plugin->scheduleIconLoad(row);
    });
    context.onSectionAppeared(self, [weakSelf](const QVariant &sectionID) {
        if (auto plugin = weakSelf.lock())
            plugin->scheduleRootIconLoad(sectionID);
    });
}

// --- Loading ------------------------------------------------------------------

void FileIconPlugin::scheduleIconLoad(const FileRow &row)
{
    m_pendingLoads.append(row);
    // The flag allows one queued call at a time: if 30 rows appear in one pass of the event loop,
    // the first queues the load and the other 29 only join the list.
    if (m_loadScheduled)
        return;
    m_loadScheduled = true;
    // Every row that appears before this runs joins the same batch.
    QMetaObject::invokeMethod(this, &FileIconPlugin::performIconLoad, Qt::QueuedConnection);
}

void FileIconPlugin::scheduleRootIconLoad(const QVariant &sectionID)
{
    // The root load treats the section id as a path, so only root sections whose id is a string
    // are taken.
    if (!m_fileTree || !m_fileTree->isRootSection(sectionID) || sectionID.typeId() != QMetaType::QString)
        return;
    m_pendingRootLoads.append(sectionID.toString());
    if (m_rootLoadScheduled)
        return;
    m_rootLoadScheduled = true;
    QMetaObject::invokeMethod(this, &FileIconPlugin::performRootIconLoad, Qt::QueuedConnection);
}

void FileIconPlugin::performIconLoad()
{
    if (!m_fileTree)
        return;
    // The list is emptied and the flag cleared together, so a row that appears from here on starts
    // a new batch.
    const QList<FileRow> batch = std::exchange(m_pendingLoads, {});
    m_loadScheduled = false;
    QList<std::pair<EntryID, QString>> items;
    for (const FileRow &row : batch) {
        // A row that already carries an icon needs no read from disk.
        if (row.icon)
            continue;
        if (const std::optional<QString> path = m_fileTree->path(row.id.entryID))
            items.append({row.id.entryID, *path});
    }
    if (items.isEmpty())
        return;
    // The style is read once and captured, so the worker and the follow-up agree even if the
    // setting changes while the batch runs.
    const bool withFileManagerIcons = iconStyle() == FileIconStyle::fileIcons;
    // The worker gets copies of ids and paths and never touches the tree. Passing this to then()
    // brings the follow-up back to the plugin's thread, where the tree may be changed.
    QtConcurrent::run(&m_attributeWork, [items, withFileManagerIcons] {
        BatchResult<EntryID> result;
        for (const auto &[entry, path] : items) {
            if (std::optional<QString> icon = FileIcon::read(path))
                result.found.append({entry, *icon});
            else if (withFileManagerIcons)
                result.fileManagerIcons.append({entry, Platform::FileTypeIcons::iconNamesForFile(path)});
        }
        return result;
    }).then(this, [this, tree = m_fileTree, withFileManagerIcons](const BatchResult<EntryID> &result) {
        // The captured QPointer turns null if the tree was destroyed while the batch was being
        // read.
        if (tree)
            tree->patchIcons(result.found);
        if (withFileManagerIcons)
            cacheFileManagerIcons(result.fileManagerIcons);
    });
}

// Works as performIconLoad does, but the stored icons go back to the tree by root path.
void FileIconPlugin::performRootIconLoad()
{
    if (!m_fileTree)
        return;
    const QStringList batch = std::exchange(m_pendingRootLoads, {});
    m_rootLoadScheduled = false;
    QList<std::pair<QString, EntryID>> roots;
    // The ids are fetched here, before the worker starts, because the tree is used only on the
    // plugin's thread.
    for (const QString &path : batch)
        roots.append({path, m_fileTree->id(path)});
    const bool withFileManagerIcons = iconStyle() == FileIconStyle::fileIcons;
    QtConcurrent::run(&m_attributeWork, [roots, withFileManagerIcons] {
        BatchResult<QString> result;
        for (const auto &[path, entry] : roots) {
            if (std::optional<QString> icon = FileIcon::read(path))
                result.found.append({path, *icon});
            else if (withFileManagerIcons)
                result.fileManagerIcons.append({entry, Platform::FileTypeIcons::iconNamesForFile(path)});
        }
        return result;
    }).then(this, [this, tree = m_fileTree, withFileManagerIcons](const BatchResult<QString> &result) {
        if (tree)
            tree->setRootIcons(result.found);
        if (withFileManagerIcons)
            cacheFileManagerIcons(result.fileManagerIcons);
    });
}

void FileIconPlugin::cacheFileManagerIcons(const QList<std::pair<EntryID, QStringList>> &icons)
{
    for (const auto &[entry, names] : icons) {
        m_fileManagerIcons.insert(entry, Platform::FileTypeIcons::iconFromNames(names));
        // Sent after the insert, so a receiver that asks displayIcon again at once gets the new
        // icon.
        emit fileManagerIconsChanged(entry);
    }
}

// --- Icons to draw ------------------------------------------------------------

std::optional<QString> FileIconPlugin::knownSymbol(const FileRow &row)
{
    if (row.isDirectory)
        return QStringLiteral("folder");
    // Lower-casing makes the match ignore case, so README.MD gets the same symbol as readme.md.
    const QString extension = PathUtils::pathExtension(row.name).toString().toLower();
    if (extension == u"md" || extension == u"markdown")
        return QStringLiteral("doc.text");
    if (extension == u"txt")
        return QStringLiteral("doc.plaintext");
    return std::nullopt;
}

QIcon FileIconPlugin::typeIcon(const FileRow &row)
{
    return row.isDirectory ? Platform::FileTypeIcons::folderIcon() : Platform::FileTypeIcons::iconForFileName(row.name);
}

DisplayIcon FileIconPlugin::displayIcon(const FileRow &row) const
{
    // An icon stored for the item itself wins over every style.
    if (row.icon)
        return DisplayIcon::from(*row.icon);
    switch (iconStyle()) {
    case FileIconStyle::symbols:
        // In this style, a type without a symbol of its own gets the plain document symbol, never
        // an image.
        return DisplayIcon::sfSymbol(knownSymbol(row).value_or(QStringLiteral("doc")));
    case FileIconStyle::symbolsWithTypeFallback:
        if (std::optional<QString> symbol = knownSymbol(row))
            return DisplayIcon::sfSymbol(*symbol);
        return DisplayIcon::image(typeIcon(row));
    case FileIconStyle::fileIcons:
        // Until the batch read has filled the cache, the icon for the file's type stands in.
        // fileManagerIconsChanged then tells when a better one is there.
        if (const auto cached = m_fileManagerIcons.constFind(row.id.entryID); cached != m_fileManagerIcons.cend())
            return DisplayIcon::image(*cached);
        return DisplayIcon::image(typeIcon(row));
    }
    // Reached only if the style holds a value outside the cases above.
    return DisplayIcon::image(typeIcon(row));
}

std::optional<DisplayIcon> FileIconPlugin::displayIcon(const std::optional<FileSectionInfo> &info) const
{
    if (!info)
        return std::nullopt;
    if (info->icon)
        return DisplayIcon::from(*info->icon);
    // Unlike a row, a section without a stored icon shows none at all, except in the fileIcons
    // style.
    if (iconStyle() != FileIconStyle::fileIcons || !info->rootPath)
        return std::nullopt;
    if (m_fileTree) {
        if (const std::optional<EntryID> entry = m_fileTree->existingID(*info->rootPath)) {
            if (const auto cached = m_fileManagerIcons.constFind(*entry); cached != m_fileManagerIcons.cend())
                return DisplayIcon::image(*cached);
        }
    }
    return DisplayIcon::image(Platform::FileTypeIcons::folderIcon());
}

std::optional<QString> FileIconPlugin::rootIcon(const QString &rootPath) const
{
    if (!m_fileTree)
        return std::nullopt;
    // Roots are compared by their exact path text. No result can mean either an unknown root or a
    // root without an icon.
    for (const FileTree::Root &root : m_fileTree->roots()) {
        if (root.path() == rootPath)
            return root.icon;
    }
    return std::nullopt;
}

// --- Picker targets -------------------------------------------------------------

void FileIconPlugin::setPickerTarget(const std::optional<FileRowID> &target)
{
    // Setting the same target again emits nothing, so an open picker is not disturbed.
    if (m_pickerTarget == target)
        return;
    m_pickerTarget = target;
    emit pickerTargetChanged();
}

void FileIconPlugin::setSectionPickerTarget(const QVariant &target)
{
    if (m_sectionPickerTarget == target)
        return;
    m_sectionPickerTarget = target;
    emit sectionPickerTargetChanged();
}

// --- Setting and removing -----------------------------------------------------

void FileIconPlugin::setIcon(const QString &icon, EntryID entry)
{
    // The path is fixed now and used for the disk work, while the tree is later updated by entry
    // id.
    const std::optional<QString> path = m_fileTree ? m_fileTree->path(entry) : std::nullopt;
    if (!path)
        return;
    // Clearing the target does not wait for the write, so a failure shows up only in the log.
    setPickerTarget(std::nullopt);
    QtConcurrent::run(&m_attributeWork, [icon, path = *path] { return FileIcon::set(icon, path); })
        .then(this, [tree = m_fileTree, icon, entry, path = *path](const std::error_code &error) {
            // On failure the tree and the file manager are left alone, so the icon on screen still
            // matches what is stored.
            if (error) {
                logFailure("save", path, error);
                return;
            }
            if (tree)
                tree->setIcon(icon, entry);
            FileIcon::applyFileManagerIcon(icon, path);
        });
}

void FileIconPlugin::removeIcon(EntryID entry)
{
    const std::optional<QString> path = m_fileTree ? m_fileTree->path(entry) : std::nullopt;
    if (!path)
        return;
    setPickerTarget(std::nullopt);
    // Same order as setIcon: the stored icon goes first, then the tree's copy, then the file
    // manager's icon.
    QtConcurrent::run(&m_attributeWork, [path = *path] { return FileIcon::remove(path); })
        .then(this, [tree = m_fileTree, entry, path = *path](const std::error_code &error) {
            if (error) {
                logFailure("remove", path, error);
                return;
            }
            if (tree)
                tree->removeIcon(entry);
            FileIcon::clearFileManagerIcon(path);
        });
}

// The path serves as the key throughout, so no entry is looked up and the write starts even if the
// tree is gone.
void FileIconPlugin::setRootIcon(const QString &icon, const QString &rootPath)
{
    setSectionPickerTarget({});
    QtConcurrent::run(&m_attributeWork, [icon, rootPath] { return FileIcon::set(icon, rootPath); })
        .then(this, [tree = m_fileTree, icon, rootPath](const std::error_code &error) {
            if (error) {
                logFailure("save", rootPath, error);
                return;
            }
            if (tree)
                tree->setRootIcon(icon, rootPath);
            FileIcon::applyFileManagerIcon(icon, rootPath);
        });
}

void FileIconPlugin::removeRootIcon(const QString &rootPath)
{
    setSectionPickerTarget({});
    QtConcurrent::run(&m_attributeWork, [rootPath] { return FileIcon::remove(rootPath); })
        .then(this, [tree = m_fileTree, rootPath](const std::error_code &error) {
            if (error) {
                logFailure("remove", rootPath, error);
                return;
            }
            // The tree has no separate call for removal here; passing no icon clears the root's
            // one.
            if (tree)
                tree->setRootIcon(std::nullopt, rootPath);
            FileIcon::clearFileManagerIcon(rootPath);
        });
}

// --- Menu -----------------------------------------------------------------------

QList<TreeMenuItem> FileIconPlugin::contributeMenuItems(const MenuTarget<FileRow> &target,
                                                        const QList<FileRow> &selection)
{
    std::weak_ptr<FileIconPlugin> weakSelf = weak_from_this();
    const QString group = QStringLiteral("3-icon");
    QList<TreeMenuItem> items;
    // The actions run after this function has returned, so they capture ids and paths by value and
    // not the row pointer.
    if (const FileRow *row = target.asItem()) {
        // A right click on one row of a multiple selection offers no icon items.
        const bool inSelection = std::any_of(selection.cbegin(), selection.cend(),
                                             [&](const FileRow &selected) { return selected.id == row->id; });
        // A click on a row outside the selection still gets the items, and they apply to that row
        // alone.
        if (selection.size() >= 2 && inSelection)
            return items;
        items.append({group, 0, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Change Icon\u2026")), true, [weakSelf, id = row->id] {
                          if (auto self = weakSelf.lock())
                              self->setPickerTarget(id);
                      }});
        // Removal is offered only when the row has a stored icon; one that comes from the style
        // does not count.
        if (row->icon) {
            items.append({group, 1, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Remove Icon")), true, [weakSelf, entry = row->id.entryID] {
                              if (auto self = weakSelf.lock())
                                  self->removeIcon(entry);
                          }});
        }
        return items;
    }
    if (const QVariant *section = target.asSection()) {
        // Sections that are not roots get no icon items.
        if (!m_fileTree || !m_fileTree->isRootSection(*section))
            return items;
        const QString path = section->typeId() == QMetaType::QString ? section->toString() : QString();
        items.append({group, 0, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Change Icon\u2026")), true, [weakSelf, id = *section] {
                          if (auto self = weakSelf.lock())
                              self->setSectionPickerTarget(id);
                      }});
        // Asks the tree for the current icon each time the menu is built, since the section id
        // carries only the path.
        if (rootIcon(path)) {
            items.append({group, 1, WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Remove Icon")), true, [weakSelf, path] {
                              if (auto self = weakSelf.lock())
                                  self->removeRootIcon(path);
                          }});
        }
    }
    // A target that is neither a row nor a section gets an empty list.
    return items;
}

} // namespace Zorvel
