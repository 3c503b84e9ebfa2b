/*
 * Creates untitled files and folders on disk through the file tree and then has them named, either
 * in the inline rename field or by the editor. createUntitled picks the route; on the inline one,
 * the field's three callbacks finish the job later: commit renames and fills in the template,
 * submit does the same and announces the file, cancel removes the entry if nothing has touched it.
 * The callbacks know the entry by its id and ask the tree for its path each time, since a rename
 * changes the path.
 */
#include "ZorvelWorkspaceViews/Plugins/FileCreatePlugin.h"

#include "ZorvelFiles/PathUtils.h"

#include <QFile>
#include <QMap>

#include <sys/stat.h>
#include <unistd.h>

namespace Zorvel {

namespace {

// Writes the bytes into a file only while it is empty; the file is never
// truncated, so anything that reached it meanwhile stays.
void fillIfEmpty(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // ExistingOnly keeps a file that has vanished from being created again, and opening for
    // reading as well as writing avoids the truncation that WriteOnly alone would cause.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || file.size() != 0)
        return;
    file.write(contents);
}

} // namespace

FileCreatePlugin::FileCreatePlugin(FileTree *fileTree, std::weak_ptr<FileTreePlugin> tree,
                                   std::weak_ptr<RenamePlugin<FileRow>> rename,
                                   std::weak_ptr<FileNamePlugin> namePlugin)
    : m_fileTree(fileTree)
    , m_tree(std::move(tree))
    , m_rename(std::move(rename))
    , m_namePlugin(std::move(namePlugin))
{
}

std::optional<QString> FileCreatePlugin::firstRootPath() const
{
    if (!m_fileTree || m_fileTree->roots().isEmpty())
        return std::nullopt;
    return m_fileTree->roots().first().path();
}

std::optional<QString> FileCreatePlugin::targetDirectory() const
{
    auto context = m_context.lock();
    if (!context || context->state().selection().isEmpty() || !m_fileTree)
        return firstRootPath();
    // A set, because the same item can be selected in rows under different roots and should vote
    // only once.
    QSet<QString> paths;
    for (const FileRowID &row : context->state().selection()) {
        if (const std::optional<QString> path = m_fileTree->path(row.entryID))
            paths.insert(*path);
    }
    // Grouping by parent means each folder's children are fetched once, however many of them are
    // selected.
    QMap<QString, QStringList> groups;
    for (const QString &path : std::as_const(paths))
        groups[PathUtils::parentPath(path)].append(path);
    // With rows from more than 100 different folders selected, the vote is skipped and no children
    // are fetched.
    if (groups.size() > 100)
        return firstRootPath();
    QHash<QString, int> votes;
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        const std::optional<QList<FileRow>> children = m_fileTree->children(group.key());
        if (!children)
            continue;
        for (const QString &path : group.value()) {
            const QStringView name = PathUtils::lastPathComponent(path);
            const auto row = std::find_if(children->cbegin(), children->cend(),
                                          [&](const FileRow &child) { return child.name == name; });
            // With the files /a/x and /a/y and the folder /a/sub selected, /a gets two votes and
            // /a/sub one, so the result is /a. An item its parent no longer lists casts no vote.
            if (row != children->cend())
                ++votes[row->isDirectory ? path : group.key()];
        }
    }
    if (votes.isEmpty())
        return firstRootPath();
    std::optional<QString> best;
    int bestVotes = 0;
    // QHash iterates in no fixed order, so without a rule for ties the same selection could give
    // different folders.
    for (auto vote = votes.cbegin(); vote != votes.cend(); ++vote) {
        // Ties go to the smaller path, compared by code point after composition.
        if (!best || vote.value() > bestVotes
            || (vote.value() == bestVotes
                && vote.key().normalized(QString::NormalizationForm_C).toStdU32String()
                    < best->normalized(QString::NormalizationForm_C).toStdU32String())) {
            best = vote.key();
            bestVotes = vote.value();
        }
    }
    return best;
}

void FileCreatePlugin::createUntitled(const QString &folderPath, bool directory)
{
    // Only files can be named by the editor; a folder goes on to the rename field whatever this
    // setting says.
    if (!directory && editorNamingEnabled && editorNamingEnabled()) {
        createForEditorNaming(folderPath);
        return;
    }
    // Checked before anything is created, so that no untitled entry is left on disk without a
    // field to name it.
    auto rename = m_rename.lock();
    if (!rename || !m_fileTree)
        return;
    const std::optional<FileTree::CreatedEntry> created = m_fileTree->createUntitled(folderPath, directory);
    if (!created)
        return;
    const auto namePlugin = m_namePlugin.lock();
    const QSet<QString> hidden = namePlugin ? namePlugin->hiddenExtensions() : QSet<QString>();
    const QString shown = PathUtils::displayName(created->name, directory, hidden);
    if (auto context = m_context.lock()) {
        context->reveal(created->rowID);
        context->select({created->rowID});
    }
    // The stem range is computed from the full name, so it fits only when the field shows that
    // name unchanged. With a hidden extension the texts differ and no range is passed.
    const std::optional<TextRange> range = shown == created->name ? stemRange(created->name, directory) : std::nullopt;

    // The callbacks run when editing ends, possibly after this plugin is gone, so they hold it
    // weakly and check it each time.
    std::weak_ptr<FileCreatePlugin> weakSelf = shared_from_this();
    const FileTree::CreatedEntry entry = *created;
    const auto commit = [weakSelf, entry, directory, hidden](const FileRowID &, const QString &text) {
        auto self = weakSelf.lock();
        if (!self || !self->m_fileTree)
            return;
        // When the text yields no name, the entry keeps its untitled one, and a file still gets
        // its template.
        if (const std::optional<QString> name = PathUtils::committedName(text, entry.name, directory, hidden))
            self->m_fileTree->rename(entry.id, *name);
        if (!directory)
            self->applyTemplate(entry.id);
    };
    const auto submit = [weakSelf, entry, directory, commit](const FileRowID &id, const QString &text) {
        // The commit has to come first: the path looked up below is then the renamed one, and the
        // template is already written when the file is announced.
        commit(id, text);
        auto self = weakSelf.lock();
        if (!self || directory || !self->m_fileTree)
            return;
        const std::optional<QString> path = self->m_fileTree->path(entry.id);
        auto tree = self->m_tree.lock();
        if (path && tree && tree->onFileCreated)
            tree->onFileCreated({QUrl::fromLocalFile(*path)});
    };
    const auto cancel = [weakSelf, entry, directory](const FileRowID &) {
        if (auto self = weakSelf.lock())
            self->removeIfStillEmpty(entry.id, directory);
    };
    rename->beginRename(created->rowID, shown, range, commit, submit, cancel);
}

void FileCreatePlugin::removeIfStillEmpty(EntryID id, bool directory)
{
    if (!m_fileTree)
        return;
    const std::optional<QString> path = m_fileTree->path(id);
    if (!path)
        return;
    // Only what is still untouched goes: rmdir fails on a folder that holds
    // anything, and a file that received bytes is kept.
    const QByteArray encoded = QFile::encodeName(*path);
    bool removed = false;
    if (directory) {
        removed = ::rmdir(encoded.constData()) == 0;
    } else {
        // lstat does not follow symbolic links, so a link put in the file's place fails the
        // regular-file test and is kept.
        struct stat info;
        removed = ::lstat(encoded.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0
            && ::unlink(encoded.constData()) == 0;
    }
    // The tree forgets an item that is gone from disk.
    if (removed)
        m_fileTree->deleteItems({id}, false);
}

void FileCreatePlugin::createForEditorNaming(const QString &folderPath)
{
    if (!m_fileTree)
        return;
    const std::optional<FileTree::CreatedEntry> created = m_fileTree->createUntitled(folderPath, false);
    if (!created)
        return;
    // The heading is written before the callback runs, so whoever opens the file there finds it in
    // place.
    fillIfEmpty(created->path, editorNamingContents);
    if (auto context = m_context.lock()) {
        context->reveal(created->rowID);
        context->select({created->rowID});
    }
    auto tree = m_tree.lock();
    if (tree && tree->onFileCreatedForNaming)
        tree->onFileCreatedForNaming(QUrl::fromLocalFile(created->path));
}

void FileCreatePlugin::applyTemplate(EntryID id)
{
    if (!newFileTemplate || !m_fileTree)
        return;
    const std::optional<QString> path = m_fileTree->path(id);
    if (!path)
        return;
    // The path is read after the rename, so the template gets the chosen name: Notes.md gives
    // Notes.
    const QString base = PathUtils::deletingPathExtension(PathUtils::lastPathComponent(*path)).toString();
    const std::optional<QByteArray> contents = newFileTemplate(base);
    if (!contents || contents->isEmpty())
        return;
    fillIfEmpty(*path, *contents);
}

} // namespace Zorvel
