/*
 * Builds a working sidebar over a temporary folder and gives the tests short ways to act on it and
 * read it back. The constructor creates the plugins, connects their callbacks to plain lists and
 * installs them in one context. Menu choices and drops then run through that context, and their
 * results show up in its state, on disk and in those lists. Several callbacks keep a pointer to
 * the fixture, so it must stay at the same address while they are in use.
 */
#include "SidebarFixture.h"

#include <cerrno>

#include "Platform/UserDefaults.h"

#include <QFile>
#include <QMenu>

using namespace Zorvel;

Sidebar::Sidebar(const QStringList &layout, const QStringList &roots, bool withIcons) : files(layout, roots)
{
    // The standard defaults are shared between fixtures, so a sort order left by an earlier test
    // is cleared before the sort plugin is created.
    Platform::UserDefaults::standard().remove(FileSortPlugin::defaultsKey);
    // The two callbacks translate between entry IDs and paths through the tree, so the pins follow
    // its current state.
    auto store = std::make_shared<PinStore>(
        workspaces.spaces().front().id, db, &bookmarks,
        [this](const EntryID &entry) { return tree.path(entry); },
        [this](const QString &path) { return tree.id(path); });

    rename = std::make_shared<RenamePlugin<FileRow>>();
    sort = std::make_shared<FileSortPlugin>();
    pins = std::make_shared<FilePinPlugin>(store, &tree, tree.sentinelID(FilePinPlugin::sectionKey),
                                           [this](const QString &path) { return tree.mostSpecificRootID(path); });
    names = std::make_shared<FileNamePlugin>();
    source = std::make_shared<FileTreePlugin>(&tree);
    // Takes the source, rename and name plugins, so those have to be created first. The menu and
    // move objects below depend on earlier ones in the same way.
    create = std::make_shared<FileCreatePlugin>(&tree, source, rename, names);
    copy = std::make_shared<FileCopyPlugin>(&tree, source);
    menu = std::make_shared<FileMenuPlugin>(&tree, create, copy, rename, names);
    move = std::make_shared<FileMoveDropHandler>(&tree, copy, source);
    move->context = context;
    // Holds the pin plugin weakly, so that the callback does not keep it alive; once it is gone
    // the callback does nothing.
    move->onRowsMoved = [weakPins = std::weak_ptr(pins)](const QList<FileRowID> &dragged, const QList<FileRowID> &moved) {
        if (auto pins = weakPins.lock())
            pins->unpinRowsDraggedOut(dragged, moved);
    };
    emptyArea = std::make_shared<EmptyAreaDropHandler>(&tree);
    removal = std::make_shared<RootRemovalPlugin>(&tree, [this](const QString &root) { removedRoots.append(root); });

    // The order of installation differs from the order of creation above: the source is created
    // before the create and copy plugins but installed after them.
    context->install(rename);
    context->install(sort);
    context->install(pins);
    if (withIcons) {
        icons = std::make_shared<FileIconPlugin>(&tree);
        context->install(icons);
    }
    context->install(names);
    context->install(create);
    context->install(copy);
    context->install(menu);
    context->install(std::make_shared<DragDropPlugin<FileRow>>(std::make_shared<FileDragSource>(&tree),
                                                               QList<std::shared_ptr<DropHandler<FileRow>>>{move}));
    context->addDropHandler(emptyArea, 50);
    context->install(source);
    context->install(removal);

    source->onFileCreated = [this](const QList<QUrl> &urls) { created.append(urls); };
    source->onFileCreatedForNaming = [this](const QUrl &url) { createdForNaming.append(url); };
    QObject::connect(&tree, &FileTree::refused, [this](const FileRefusal &refusal) {
        refusals.append(refusal);
        // Every refusal is recorded, but only a rename that met an existing name adds to the taken
        // names. Typing "b" next to b.md adds "b.md" here.
        if (refusal.operation == FileRefusal::Operation::rename && refusal.error == EEXIST)
            takenNames.append(refusal.newName);
    });
    emptyArea->onAddRoots = [this](const QList<QUrl> &urls) { addedRoots.append(urls); };
    emptyArea->onOpenFiles = [this](const QList<QUrl> &urls) { openedFiles.append(urls); };
}

FileRow Sidebar::row(const QString &relative, int root)
{
    const std::optional<FileRow> found = FileTreeTestSupport::rowAt(tree, path(relative), root);
    // Stops a debug build with the path in the message when a test names a row that is not there.
    Q_ASSERT_X(found, "Sidebar::row", qPrintable(relative));
    return *found;
}

void Sidebar::select(const QList<FileRowID> &rows)
{
    // Becomes a set, so the order of the rows is lost and duplicates collapse.
    context->state().setSelection(QSet<FileRowID>(rows.cbegin(), rows.cend()));
}

QStringList Sidebar::menuTitles(const MenuTarget<FileRow> &target)
{
    context->materializeAll();
    QStringList titles;
    if (const std::unique_ptr<QMenu> built = context->buildMenu(target)) {
        for (const QAction *action : built->actions())
            titles.append(action->isSeparator() ? QStringLiteral("--") : action->text());
    }
    return titles;
}

// Triggers the first action whose text matches exactly, looking at the top level of the menu and
// not into submenus. False means that there was no menu or no such title, so callers check the
// result.
bool Sidebar::choose(const MenuTarget<FileRow> &target, const QString &title)
{
    context->materializeAll();
    // Owns the menu until the function returns, so the action still exists while its handlers run.
    const std::unique_ptr<QMenu> built = context->buildMenu(target);
    for (QAction *action : built ? built->actions() : QList<QAction *>()) {
        if (action->text() == title) {
            action->trigger();
            return true;
        }
    }
    return false;
}

QStringList Sidebar::rendered() const
{
    QStringList lines;
    const TreeSnapshot<FileRow> &snapshot = *context->renderedSnapshot();
    // A lambda cannot name itself, so it is passed in as its own last argument to recurse.
    const auto walk = [&](const QList<FileRow> &rows, int depth, const auto &self) -> void {
        for (const FileRow &row : rows) {
            lines.append(QString(depth * 2, u' ') + row.name + (row.isDirectory ? QStringLiteral("/") : QString()));
            if (const std::optional<QList<FileRow>> children = snapshot.resolvedChildren(row))
                self(*children, depth + 1, self);
        }
    };
    for (const TreeSection<FileRow> &section : snapshot.sections) {
        lines.append(QStringLiteral("[%1]").arg(section.title.value_or(QString())));
        // Items start at depth 1, so b.md in the folder notes of a section has depth 2 and is
        // indented by four spaces.
        walk(snapshot.resolvedItems(section), 1, walk);
    }
    return lines;
}

QStringList Sidebar::sectionItems(const QVariant &sectionID) const
{
    const TreeSnapshot<FileRow> &snapshot = *context->renderedSnapshot();
    for (const TreeSection<FileRow> &section : snapshot.sections) {
        if (section.id == sectionID)
            return FileTreeTestSupport::names(snapshot.resolvedItems(section));
    }
    // An unknown section gives the same empty list as a section without items.
    return {};
}

TreeDropInfo<FileRow> Sidebar::localDrop(const QList<FileRowID> &rows, DropTarget<FileRow> target,
                                         DragOperations allowed, std::optional<int> childIndex)
{
    return TreeDropInfo<FileRow>{DragPayload<FileRow>::local(rows), std::move(target), childIndex, allowed};
}

std::unique_ptr<QMimeData> Sidebar::outsideData(const QList<QUrl> &urls, bool fromHere)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    // Without this format the data holds URLs only and counts as coming from another application.
    if (fromHere) {
        // As a tree of this process writes a two-row drag.
        data->setData(FileDragSource::processMimeType,
                      QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                          + QByteArray::number(QCoreApplication::applicationPid()));
    }
    return data;
}

// The first handler that does not pass decides, so later ones are not asked after an accept or a
// deny.
DropVerdict Sidebar::validate(const TreeDropInfo<FileRow> &info)
{
    for (const auto &handler : context->dropHandlers()) {
        const DropVerdict verdict = handler->validateDrop(info);
        if (verdict.kind != DropVerdict::Kind::pass)
            return verdict;
    }
    return DropVerdict::pass();
}

// The handler that accepts also performs the drop. False can mean a deny, a pass from all
// handlers, or an accepted drop that changed nothing, such as one where all names clash.
bool Sidebar::drop(const TreeDropInfo<FileRow> &info)
{
    for (const auto &handler : context->dropHandlers()) {
        const DropVerdict verdict = handler->validateDrop(info);
        if (verdict.kind == DropVerdict::Kind::accept)
            return handler->performDrop(info);
        if (verdict.kind == DropVerdict::Kind::deny)
            return false;
    }
    return false;
}

QString Sidebar::contents(const QString &relative) const
{
    QFile file(path(relative));
    // A folder cannot be opened as a file either, so it also reads as "<missing>"; an empty file
    // gives an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}
