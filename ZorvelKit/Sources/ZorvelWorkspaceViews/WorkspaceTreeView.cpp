/*
 * Builds a workspace's sidebar as two stacked pages, the action rows over the outline and a
 * placeholder, and picks one again whenever the store's spaces change. The outline gets its row
 * labels and section headers from closures that ask the name and icon plugins. What the user
 * selects or activates comes back through an observer, which has row ids turned into file URLs
 * before the view's signals go out. The icon plugin holds the row or section a picker is wanted
 * for: a new target opens the single popover, and closing the popover clears the target again.
 */
#include "ZorvelWorkspaceViews/WorkspaceTreeView.h"

#include "ZorvelWorkspaceViews/Plugins/FileNamePlugin.h"
#include "ZorvelWorkspace/Plugins/FileSectionInfo.h"
#include "ZorvelWorkspaceViews/Plugins/FileIconPlugin.h"
#include "ZorvelWorkspaceViews/IconPicker/IconPickerView.h"
#include "ZorvelWorkspaceViews/NoFolderPlaceholder.h"
#include "ZorvelWorkspaceViews/Popover.h"
#include "ZorvelWorkspaceViews/WorktreeActions.h"
#include "ZorvelWorkspace/WorkspaceStore.h"
#include "ZorvelWorkspaceViews/WorkspaceTree.h"

#include "ZorvelFiles/PathUtils.h"
#include "ZorvelKit/TreeView.h"

#include <QStackedLayout>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace Zorvel {

namespace {

// Row labels: the system font at 13 points, inset 6 points across and 4 down.
constexpr qreal rowFontPointSize = 13;
constexpr int rowInsetX = 6;
constexpr int rowInsetY = 4;

RowContent paddedContent(const FileRowLabel &label)
{
    // Only the painting is replaced; whatever else the label's content carries stays as it is. The
    // closure captures the label by value, because it runs long after this reference has ended.
    RowContent content = label.content();
    content.paint = [label](QPainter *painter, const QStyleOptionViewItem &option) {
        // The given option is const, so the inset goes into a copy. A row of 200 by 24 leaves the
        // label 188 by 16, starting 6 to the right and 4 down.
        QStyleOptionViewItem inset = option;
        inset.rect = option.rect.adjusted(rowInsetX, rowInsetY, -rowInsetX, -rowInsetY);
        inset.font.setPointSizeF(rowFontPointSize);
        label.paint(painter, inset);
    };
    return content;
}

} // namespace

// Hands the tree kit's user events on to the view's signals while the view lives.
class WorkspaceTreeView::EventForwarder : public TreeEventObserver<FileRow> {
public:
    explicit EventForwarder(WorkspaceTreeView *view) : m_view(view) {}

    void treeDidChangeSelection(const QSet<FileRowID> &selection, bool isUserInitiated, bool isModifierClick) override
    {
        // Selections made by code are dropped, so the signal speaks for the user alone.
        if (m_view && isUserInitiated)
            emit m_view->userSelectionChanged(m_view->urls(selection), isModifierClick);
    }

    void treeDidActivate(const FileRow &row) override
    {
        if (!m_view || row.isDirectory)
            return;
        // A row whose entry no longer has a path in the file tree emits nothing.
        if (const std::optional<QUrl> url = m_view->url(row))
            emit m_view->fileActivated(*url);
    }

private:
    // The tree context shares ownership of this observer, which can therefore outlive the view.
    // The pointer turns null when the widget is destroyed, and both handlers test it first.
    QPointer<WorkspaceTreeView> m_view;
};

WorkspaceTreeView::WorkspaceTreeView(WorkspaceTree &tree, WorkspaceStore &store, QWidget *parent)
    : QWidget(parent), m_tree(&tree), m_store(store)
{
    FileTreeContext &context = tree.treeContext();
    const std::shared_ptr<FileNamePlugin> names = context.plugin<FileNamePlugin>();
    // May be null when the context has no icon plugin; every later use tests for that.
    m_icons = context.plugin<FileIconPlugin>();

    m_pages = new QStackedLayout(this);
    m_placeholder = new NoFolderPlaceholder(store, tree, this);
    m_pages->addWidget(m_placeholder);

    m_treePage = new QWidget(this);
    auto *column = new QVBoxLayout(m_treePage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_actions = new WorktreeActions(tree, m_treePage);
    column->addWidget(m_actions);

    // The menu closure must not keep the context alive by itself. It locks the context when a menu
    // is asked for, and gives no menu once the context is gone.
    std::weak_ptr<FileTreeContext> weakContext = context.weak();
    const std::shared_ptr<FileIconPlugin> icons = m_icons;
    // The closures hold the plugins as shared pointers, which keeps the raw pointers passed to
    // rowLabel() and sectionHeader() valid for as long as the outline can call them.
    TreeView<FileRow> treeView(
        context.shared_from_this(), TreeStyle::sidebar(), {},
        [names, icons](const FileRow &row) { return paddedContent(rowLabel(row, names.get(), icons.get())); },
        [weakContext, icons](const SectionHeaderContext &section) -> std::shared_ptr<SectionHeaderView> {
            // Copied out because the menu is built later, when the section reference of this call
            // may have ended.
            const QVariant id = section.id;
            return sectionHeader(section, icons.get(), [weakContext, id]() -> std::unique_ptr<QMenu> {
                auto context = weakContext.lock();
                return context ? context->buildMenu(MenuTarget<FileRow>::section(id)) : nullptr;
            });
        });
    m_outline = treeView.makeView(m_treePage);
    // The rename field sits inside its row, 4 from either side and 2 from top and bottom.
    if (auto *delegate = qobject_cast<OutlineDelegate *>(m_outline->itemDelegate()))
        delegate->setEditorMargins(QMargins(renameFieldInset.width(), renameFieldInset.height(),
                                            renameFieldInset.width(), renameFieldInset.height()));
    // The stretch of 1 gives the outline all the height that the action rows leave over.
    column->addWidget(m_outline, 1);
    m_pages->addWidget(m_treePage);

    context.addEventObserver(std::make_shared<EventForwarder>(this));

    connect(&store, &WorkspaceStore::spacesChanged, this, &WorkspaceTreeView::scheduleRefresh);
    if (m_icons) {
        connect(m_icons.get(), &FileIconPlugin::pickerTargetChanged, this, &WorkspaceTreeView::followRowPicker);
        connect(m_icons.get(), &FileIconPlugin::sectionPickerTargetChanged, this,
                &WorkspaceTreeView::followSectionPicker);
    }
    // The store signals only later changes, so the first page is chosen here, directly and not
    // through the timer. Both pages must already be in the stack.
    refreshShownPage();
}

WorkspaceTreeView::~WorkspaceTreeView()
{
    // A picker left open must not write back into a tree view that is gone.
    if (m_popover) {
        // The connection is cut first, so that close() can no longer run the handler given to
        // openPicker() while the view is being destroyed.
        m_popover->disconnect(this);
        m_popover->close();
    }
}

bool WorkspaceTreeView::showsTree(const QList<Space> &spaces, const WorkspaceTree &tree)
{
    // Both lists of roots count, since they change at different moments: with a root in the
    // store's space but none yet in the file tree, the answer is still false. An id missing from
    // the list ends the test before the iterator is dereferenced.
    const auto space = std::find_if(spaces.begin(), spaces.end(), [&tree](const Space &s) { return s.id == tree.id(); });
    return space != spaces.end() && !space->roots.isEmpty() && !tree.fileTree().roots().isEmpty();
}

FileRowLabel WorkspaceTreeView::rowLabel(const FileRow &row, const FileNamePlugin *names, const FileIconPlugin *icons)
{
    const QString name = names ? PathUtils::displayName(row.name, row.isDirectory, names->hiddenExtensions()) : row.name;
    DisplayIcon icon = icons ? icons->displayIcon(row) : DisplayIcon::sfSymbol(QStringLiteral("doc"));
    return FileRowLabel(row, name, std::move(icon));
}

std::shared_ptr<FileSectionHeader> WorkspaceTreeView::sectionHeader(const SectionHeaderContext &section,
                                                                    const FileIconPlugin *icons,
                                                                    FileSectionHeader::MenuBuilder rootMenu)
{
    std::optional<FileSectionInfo> info;
    // The type is compared exactly, because value() on a variant of another type would give a
    // default-made info instead of none.
    if (section.userInfo.metaType() == QMetaType::fromType<FileSectionInfo>())
        info = section.userInfo.value<FileSectionInfo>();
    std::optional<DisplayIcon> icon = icons ? icons->displayIcon(info) : std::nullopt;
    // A section counts as a root folder by having a root path, not by its title or id. Others get
    // an empty menu builder.
    const bool isRoot = info && info->rootPath;
    return std::make_shared<FileSectionHeader>(std::move(icon), section.title.value_or(QString()),
                                               isRoot ? std::move(rootMenu) : FileSectionHeader::MenuBuilder());
}

Popover *WorkspaceTreeView::iconPopover() const { return m_popover.data(); }

bool WorkspaceTreeView::isShowingTree() const { return m_pages->currentWidget() == m_treePage; }

void WorkspaceTreeView::scheduleRefresh()
{
    // The store announces its new workspaces before the window's list has given
    // the tree its new roots: look once the change has run its course.
    if (m_refreshScheduled)
        return;
    // Folds a burst into one refresh: three announcements before the event loop turns again start
    // a single timer.
    m_refreshScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a change announced during it can schedule another.
        m_refreshScheduled = false;
        refreshShownPage();
    });
}

void WorkspaceTreeView::refreshShownPage()
{
    // The order matters: a tree that is gone or torn down is never asked for its id or roots, and
    // the placeholder shows.
    const bool tree = m_tree && !m_tree->isTornDown() && showsTree(m_store.spaces(), *m_tree);
    m_pages->setCurrentWidget(tree ? m_treePage : static_cast<QWidget *>(m_placeholder));
}

std::optional<QUrl> WorkspaceTreeView::url(const FileRow &row) const
{
    const std::optional<QString> path = m_tree ? m_tree->fileTree().path(row.id.entryID) : std::nullopt;
    return path ? std::optional<QUrl>(QUrl::fromLocalFile(*path)) : std::nullopt;
}

// Rows without a path are left out, so the list can be shorter than the selection.
QList<QUrl> WorkspaceTreeView::urls(const QSet<FileRowID> &rows) const
{
    QList<QUrl> found;
    if (!m_tree)
        return found;
    for (const FileRowID &row : rows) {
        if (const std::optional<QString> path = m_tree->fileTree().path(row.entryID))
            found.append(QUrl::fromLocalFile(*path));
    }
    // A QSet has no fixed order; sorting gives the same list for the same selection every time.
    std::sort(found.begin(), found.end());
    return found;
}

// --- Icon pickers ------------------------------------------------------------

void WorkspaceTreeView::followRowPicker()
{
    const std::optional<FileRowID> target = m_icons ? m_icons->pickerTarget() : std::nullopt;
    if (!target) {
        // Rows and sections share one popover. An emptied row target closes it only when no
        // section target is set, or the picker of a section that has just taken over would be
        // shut.
        if (m_icons && !m_icons->sectionPickerTarget().isValid())
            closePicker();
        return;
    }
    if (!m_tree)
        return;
    OutlineEngine<FileRow> &engine = m_tree->treeContext().engine();
    NodeBox<FileRow> *node = engine.node(*target);
    // A row that the engine does not hold gives an invalid index, and openPicker() then anchors to
    // the whole outline.
    const QModelIndex index = node ? m_outline->outlineModel()->indexFor(node) : QModelIndex();
    const EntryID entry = target->entryID;
    std::weak_ptr<FileIconPlugin> icons = m_icons;
    openPicker(
        index,
        [icons, entry](const QString &icon) {
            if (auto plugin = icons.lock())
                plugin->setIcon(icon, entry);
        },
        [icons, entry] {
            if (auto plugin = icons.lock())
                plugin->removeIcon(entry);
        },
        [icons, target] {
            auto plugin = icons.lock();
            // Clears the target only if it is still this picker's own. When the target goes from
            // row A to row B, opening B's picker closes A's, whose handler finds B here and leaves
            // it alone.
            if (plugin && plugin->pickerTarget() == target)
                plugin->setPickerTarget(std::nullopt);
        });
}

void WorkspaceTreeView::followSectionPicker()
{
    const QVariant target = m_icons ? m_icons->sectionPickerTarget() : QVariant();
    if (!target.isValid()) {
        // The counterpart of the test in followRowPicker(): an open row picker survives the
        // clearing of a section target.
        if (m_icons && !m_icons->pickerTarget())
            closePicker();
        return;
    }
    if (!m_tree)
        return;
    FileTreeContext &context = m_tree->treeContext();
    SectionBox *box = context.engine().sectionBox(target);
    const QModelIndex index = box ? m_outline->outlineModel()->indexFor(box) : QModelIndex();
    std::optional<QString> rootPath;
    // The root path is read from the snapshot last rendered. A section that is missing there, or
    // has other user info, leaves it empty.
    if (const auto &rendered = context.renderedSnapshot()) {
        for (const auto &section : rendered->sections) {
            if (section.id == target && section.userInfo.metaType() == QMetaType::fromType<FileSectionInfo>())
                rootPath = section.userInfo.value<FileSectionInfo>().rootPath;
        }
    }
    std::weak_ptr<FileIconPlugin> icons = m_icons;
    // Shared by both calls below, with the same guard against clearing the target of a newer
    // picker.
    const auto onClosed = [icons, target] {
        auto plugin = icons.lock();
        if (plugin && plugin->sectionPickerTarget() == target)
            plugin->setSectionPickerTarget({});
    };
    if (!rootPath) {
        // A section that is not a root folder has nothing to pick for: an empty popover.
        openPicker(index, {}, {}, onClosed);
        return;
    }
    // A root's icon is kept by its path, whereas a row's is kept by its entry id.
    const QString path = *rootPath;
    openPicker(
        index,
        [icons, path](const QString &icon) {
            if (auto plugin = icons.lock())
                plugin->setRootIcon(icon, path);
        },
        [icons, path] {
            if (auto plugin = icons.lock())
                plugin->removeRootIcon(path);
        },
        onClosed);
}

void WorkspaceTreeView::openPicker(const QModelIndex &index, std::function<void(const QString &)> onSelect,
                                   std::function<void()> onRemove, std::function<void()> onClosed)
{
    // Closes the previous picker while m_popover still points to it, so at most one is tracked.
    closePicker();
    QWidget *anchorWidget = m_outline->viewport();
    // Without a valid index the popover is anchored to the whole viewport.
    const QRect anchor = index.isValid() ? m_outline->visualRect(index) : anchorWidget->rect();
    // An empty onSelect means a blank widget, and onRemove is then not used.
    QWidget *content = onSelect ? static_cast<QWidget *>(new IconPickerView(std::move(onSelect), std::move(onRemove)))
                                : new QWidget;
    auto *popover = new Popover(content, anchorWidget, anchor);
    // The view is the receiver, so the handler is dropped with it and the destructor can cut it by
    // disconnect(this).
    connect(popover, &Popover::closed, this, std::move(onClosed));
    m_popover = popover;
    popover->present();
}

void WorkspaceTreeView::closePicker()
{
    if (m_popover)
        m_popover->close();
    // The pointer would turn null by itself only on deletion; resetting it makes iconPopover()
    // report none at once.
    m_popover = nullptr;
}

} // namespace Zorvel
