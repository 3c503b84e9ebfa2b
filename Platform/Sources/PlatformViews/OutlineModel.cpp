/*
 * Presents a data source's boxes to Qt's item views, with each box's address as its index's
 * internal pointer. A level is read from the source when first needed and then kept: the top one
 * in m_root, the others in their parent box. Kept levels are not compared with the source again,
 * so its changes must be told through removeItems(), insertItems(), reloadItem() or reloadData().
 * Row numbers behind a change are repaired only when someone asks for them. Expansion, selection
 * and scroll position live in the view given to setView().
 */
#include "PlatformViews/OutlineModel.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QScrollBar>

namespace Platform {

namespace {

// The box an index of the model stands for. Qt asks for flags and parents
// row by row: kept inline there.
inline OutlineBox *boxOf(const QModelIndex &index, const QAbstractItemModel *model)
{
    // An invalid index, or one of another model, gives null, which the methods taking a parent
    // index read as the top level.
    return index.isValid() && index.model() == model ? static_cast<OutlineBox *>(index.internalPointer()) : nullptr;
}

// Consecutive offsets grouped into [first, last] runs, in the given order.
template <typename Offsets>
QList<std::pair<qsizetype, qsizetype>> runsOf(const Offsets &sorted)
{
    QList<std::pair<qsizetype, qsizetype>> runs;
    for (qsizetype offset : sorted) {
        // Offsets must come ascending and without repeats: 2, 3, 4, 7 gives [2, 4] and [7, 7],
        // while a repeated 3 would start a second run [3, 3].
        if (!runs.isEmpty() && runs.last().second + 1 == offset)
            runs.last().second = offset;
        else
            runs.append({offset, offset});
    }
    return runs;
}

} // namespace

OutlineModel::OutlineModel(QObject *parent) : QAbstractItemModel(parent) {}

OutlineModel::~OutlineModel()
{
    // Boxes outlive the model in their data source; they must not keep pointing into it.
    if (m_root) {
        for (const OutlineBoxRef &box : m_root->rows)
            detach(box.get(), nullptr);
    }
}

void OutlineModel::setDataSource(OutlineDataSource *source)
{
    m_source = source;
}

void OutlineModel::setRoleProvider(RoleProvider provider)
{
    m_roles = std::move(provider);
}

void OutlineModel::setRowsDraggable(bool draggable)
{
    m_rowsDraggable = draggable;
}

void OutlineModel::setView(QTreeView *view)
{
    m_view = view;
}

QTreeView *OutlineModel::view() const
{
    return m_view;
}

ShownLevel *OutlineModel::shownLevel(OutlineBox *parent) const
{
    // Null means the level was not read yet or was dropped; a level without rows means it was read
    // and is empty. Removing and inserting skip the first kind, which will show the source's new
    // state once it is read.
    return parent ? parent->m_shownChildren.get() : m_root.get();
}

ShownLevel *OutlineModel::loadedLevel(OutlineBox *parent) const
{
    if (ShownLevel *level = shownLevel(parent))
        return level;
    // Nothing new is read during a batch: a level read halfway could already contain rows that a
    // later insertItems() would add a second time.
    if (!m_source || m_batchDepth > 0 || (parent && (!parent->m_isShown || !m_source->isExpandable(parent))))
        return nullptr;
    auto level = std::make_unique<ShownLevel>();
    const qsizetype count = m_source->numberOfChildren(parent);
    level->rows.reserve(size_t(count));
    for (qsizetype row = 0; row < count; ++row) {
        OutlineBoxRef box = m_source->child(row, parent);
        Q_ASSERT(box);
        box->m_shownParent = parent;
        box->m_shownRow = row;
        box->m_isShown = true;
        level->rows.push_back(std::move(box));
    }
    // Each row was numbered in the loop, so no renumbering is due until a change lowers this
    // offset.
    level->numberedUpTo = count;
    ShownLevel *result = level.get();
    if (parent)
        parent->m_shownChildren = std::move(level);
    else
        m_root = std::move(level);
    return result;
}

qsizetype OutlineModel::shownRow(OutlineBox *box) const
{
    if (!box || !box->m_isShown)
        return -1;
    ShownLevel *level = shownLevel(box->m_shownParent);
    if (!level)
        return -1;
    // A box at or past numberedUpTo never stores a number below it, so a smaller stored number is
    // current. With ten numbered rows, removing rows 3 and 4 lowers the offset to 3; the box that
    // stored 7 now fails the test, rows 3 to 7 are renumbered, and it answers 5.
    if (box->m_shownRow < 0 || box->m_shownRow >= level->numberedUpTo) {
        // Rows from the first changed offset on moved; number them afresh.
        for (qsizetype row = level->numberedUpTo; row < qsizetype(level->rows.size()); ++row)
            level->rows[size_t(row)]->m_shownRow = row;
        level->numberedUpTo = qsizetype(level->rows.size());
    }
    return box->m_shownRow;
}

OutlineBox *OutlineModel::shownParent(OutlineBox *box) const
{
    return box && box->m_isShown ? box->m_shownParent : nullptr;
}

OutlineBox *OutlineModel::boxAt(const QModelIndex &index) const
{
    return boxOf(index, this);
}

QModelIndex OutlineModel::indexFor(OutlineBox *box) const
{
    const qsizetype row = shownRow(box);
    return row < 0 ? QModelIndex() : createIndex(int(row), 0, box);
}

QModelIndex OutlineModel::parentIndexFor(OutlineBox *parent) const
{
    // The top level's index is invalid by design, so callers also check that `parent` is set
    // before they take an invalid index for a box that is not shown.
    return parent ? indexFor(parent) : QModelIndex();
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || parent.column() > 0)
        return {};
    // This call may be the first to need the level, and then reads it from the source.
    ShownLevel *level = loadedLevel(boxOf(parent, this));
    if (!level || row >= qsizetype(level->rows.size()))
        return {};
    // The view lays out every open row in order, asking each one's flags
    // right after its index: fetch a box a little ahead so it is at hand.
    if (const size_t ahead = size_t(row) + 8; ahead < level->rows.size())
        __builtin_prefetch(level->rows[ahead].get());
    return createIndex(row, 0, level->rows[size_t(row)].get());
}

QModelIndex OutlineModel::parent(const QModelIndex &child) const
{
    // Qt asks this for every persistent index, up to the top, on every row
    // removal: the common case is a few loads.
    const OutlineBox *box = boxOf(child, this);
    OutlineBox *parent = box ? box->m_shownParent : nullptr;
    if (!parent)
        return {};
    const OutlineBox *grandparent = parent->m_shownParent;
    const ShownLevel *level = grandparent ? grandparent->m_shownChildren.get() : m_root.get();
    // The same test as in shownRow(), made here without a call; indexFor() is left for a parent
    // whose number is out of date and whose level has to be renumbered.
    if (level && parent->m_shownRow >= 0 && parent->m_shownRow < level->numberedUpTo)
        return createIndex(int(parent->m_shownRow), 0, parent);
    return indexFor(parent);
}

int OutlineModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    ShownLevel *level = loadedLevel(boxOf(parent, this));
    return level ? int(level->rows.size()) : 0;
}

int OutlineModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool OutlineModel::hasChildren(const QModelIndex &parent) const
{
    if (parent.column() > 0 || !m_source)
        return false;
    OutlineBox *box = boxOf(parent, this);
    if (!box)
        return rowCount(parent) > 0;
    // Shown rows count until the view is told they are gone.
    if (box->m_shownChildren && !box->m_shownChildren->rows.empty())
        return true;
    // Answered without reading the children, so a closed row costs no load. An expandable box
    // counts as having children even if the source then returns none.
    return m_source->isExpandable(box);
}

QVariant OutlineModel::data(const QModelIndex &index, int role) const
{
    OutlineBox *box = boxOf(index, this);
    return box && m_roles ? m_roles(box, role) : QVariant();
}

Qt::ItemFlags OutlineModel::flags(const QModelIndex &index) const
{
    OutlineBox *box = boxOf(index, this);
    if (!box)
        return Qt::NoItemFlags;
    // Section headers can be neither selected nor dragged.
    if (box->isSection())
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_rowsDraggable)
        flags |= Qt::ItemIsDragEnabled;
    // Qt's tree view takes this flag as final and does not ask hasChildren(), so isLeaf has to
    // agree with the source's isExpandable().
    if (box->isLeaf)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

Qt::DropActions OutlineModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

Qt::DropActions OutlineModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

void OutlineModel::detach(OutlineBox *box, QList<OutlineBox *> *hidden) const
{
    // A box is listed before the boxes below it.
    if (hidden)
        hidden->append(box);
    box->m_isShown = false;
    box->m_shownParent = nullptr;
    box->m_shownRow = -1;
    // Moving the level out leaves the box without one, so its children are read afresh if it is
    // shown again. The local pointer keeps the child boxes alive until the loop is done.
    if (std::unique_ptr<ShownLevel> children = std::move(box->m_shownChildren)) {
        for (const OutlineBoxRef &child : children->rows) {
            // A child already shown again elsewhere keeps its new place.
            if (child->m_shownParent == box)
                detach(child.get(), hidden);
        }
    }
}

void OutlineModel::loadRows(OutlineBox *parent)
{
    loadedLevel(parent);
}

void OutlineModel::beginBatch()
{
    // Batches nest, and each needs its own endBatch(). Levels already read still answer and take
    // changes meanwhile.
    ++m_batchDepth;
}

void OutlineModel::endBatch()
{
    --m_batchDepth;
}

void OutlineModel::reloadData()
{
    beginResetModel();
    if (m_root) {
        for (const OutlineBoxRef &box : m_root->rows)
            detach(box.get(), nullptr);
    }
    // The old top level must be gone before endResetModel(), after which views ask for rows again
    // and so read the source anew.
    m_root.reset();
    endResetModel();
    // No boxes were gathered while detaching; the true stands in for the list that removeItems()
    // sends.
    emit boxesHidden({}, true);
}

void OutlineModel::removeItems(OutlineBox *parent, const QList<qsizetype> &offsets)
{
    ShownLevel *level = shownLevel(parent);
    if (!level || offsets.isEmpty())
        return;
    const QModelIndex parentIndex = parentIndexFor(parent);
    if (parent && !parentIndex.isValid())
        return;
    const auto runs = runsOf(offsets);
    // The offsets are positions before the removal, so the last run goes first. For 1, 2 and 5,
    // row 5 is removed before [1, 2]; the other way round it would already have moved to row 3.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const auto [first, last] = *run;
        Q_ASSERT(last < qsizetype(level->rows.size()));
        beginRemoveRows(parentIndex, int(first), int(last));
        QList<OutlineBox *> hidden;
        // Keep the boxes alive until the view has let go of them.
        std::vector<OutlineBoxRef> removed(level->rows.begin() + first, level->rows.begin() + last + 1);
        for (const OutlineBoxRef &box : removed) {
            // A box that insertItems() has meanwhile put under another parent keeps its new
            // record, and only its old row goes. Within one parent the two places look the same
            // here, so a move there must remove before it inserts.
            if (box->m_shownParent == parent)
                detach(box.get(), &hidden);
        }
        level->rows.erase(level->rows.begin() + first, level->rows.begin() + last + 1);
        level->numberedUpTo = std::min(level->numberedUpTo, first);
        endRemoveRows();
        // Sent after endRemoveRows(), so that listeners find the model consistent. `removed` still
        // holds the boxes of the removed rows at this point.
        emit boxesHidden(hidden, false);
    }
}

void OutlineModel::insertItems(OutlineBox *parent, const QList<qsizetype> &offsets)
{
    ShownLevel *level = shownLevel(parent);
    if (!level || offsets.isEmpty() || !m_source)
        return;
    const QModelIndex parentIndex = parentIndexFor(parent);
    if (parent && !parentIndex.isValid())
        return;
    // The offsets are positions after the insertion, and the source must already have the new rows
    // there. Going upwards makes each offset fit: into A, B with offsets 1 and 3, X gives A, X, B
    // and then Y gives A, X, B, Y. Starting with 3 would point past the end.
    for (const auto &[first, last] : runsOf(offsets)) {
        Q_ASSERT(first <= qsizetype(level->rows.size()));
        beginInsertRows(parentIndex, int(first), int(last));
        for (qsizetype row = first; row <= last; ++row) {
            OutlineBoxRef box = m_source->child(row, parent);
            Q_ASSERT(box);
            // The box may still be listed at its old place. Its old record and the levels below it
            // are cleared first; the old row stays until removeItems() takes it out.
            if (box->m_isShown)
                detach(box.get(), nullptr);
            box->m_shownParent = parent;
            box->m_shownRow = row;
            box->m_isShown = true;
            level->rows.insert(level->rows.begin() + row, std::move(box));
        }
        level->numberedUpTo = std::min(level->numberedUpTo, first);
        endInsertRows();
    }
}

void OutlineModel::reloadItem(OutlineBox *box)
{
    // Also covers a null box, whose index is invalid, before it is dereferenced below.
    const QModelIndex index = indexFor(box);
    if (!index.isValid())
        return;
    if (ShownLevel *level = box->m_shownChildren.get()) {
        if (!level->rows.empty()) {
            QList<qsizetype> all;
            for (qsizetype row = 0; row < qsizetype(level->rows.size()); ++row)
                all.append(row);
            // The view has to hear of the removed rows before the level is dropped.
            removeItems(box, all);
        }
        // removeItems() leaves an empty level behind, which would go on reporting no children;
        // without it the next question reads them from the source.
        box->m_shownChildren.reset();
    }
    emit dataChanged(index, index);
}

void OutlineModel::refreshItem(OutlineBox *box)
{
    // Only the row itself is announced as changed; its children stay as they were read.
    const QModelIndex index = indexFor(box);
    if (index.isValid())
        emit dataChanged(index, index);
}

bool OutlineModel::isExpanded(OutlineBox *box) const
{
    const QModelIndex index = indexFor(box);
    return m_view && index.isValid() && m_view->isExpanded(index);
}

void OutlineModel::expand(OutlineBox *box)
{
    const QModelIndex index = indexFor(box);
    if (!m_view || !index.isValid())
        return;
    m_view->expand(index);
    // An expanded row's children are read at once, as the view would to draw them.
    loadedLevel(box);
}

void OutlineModel::collapse(OutlineBox *box)
{
    const QModelIndex index = indexFor(box);
    if (m_view && index.isValid())
        m_view->collapse(index);
}

QList<OutlineBox *> OutlineModel::expandAll()
{
    QList<OutlineBox *> expanded;
    if (!m_view)
        return expanded;
    m_view->expandAll();
    // Qt expands without announcing each row: list what is expanded now.
    std::function<void(OutlineBox *)> walk = [&](OutlineBox *parent) {
        ShownLevel *level = loadedLevel(parent);
        if (!level)
            return;
        for (const OutlineBoxRef &box : level->rows) {
            // Closed rows are not entered, so their children are not read here. Rows that were
            // open before the call are listed too, each parent ahead of its children.
            if (m_source->isExpandable(box.get()) && m_view->isExpanded(indexFor(box.get()))) {
                expanded.append(box.get());
                walk(box.get());
            }
        }
    };
    walk(nullptr);
    return expanded;
}

bool OutlineModel::isVisible(OutlineBox *box) const
{
    if (!m_view || !box || !box->m_isShown)
        return false;
    // Visible means that no ancestor is collapsed, not that the row lies inside the viewport; a
    // shown top-level box passes without a check.
    for (OutlineBox *parent = box->m_shownParent; parent; parent = parent->m_shownParent) {
        if (!m_view->isExpanded(indexFor(parent)))
            return false;
    }
    return true;
}

QList<OutlineBox *> OutlineModel::selectedBoxes() const
{
    QList<OutlineBox *> boxes;
    if (!m_view || !m_view->selectionModel())
        return boxes;
    for (const QModelIndex &index : m_view->selectionModel()->selectedIndexes()) {
        OutlineBox *box = boxOf(index, this);
        // The selection model can keep rows selected under a collapsed parent; these are left out.
        if (box && index.column() == 0 && isVisible(box))
            boxes.append(box);
    }
    return boxes;
}

void OutlineModel::select(const QList<OutlineBox *> &boxes)
{
    if (!m_view || !m_view->selectionModel())
        return;
    QItemSelection selection;
    for (OutlineBox *box : boxes) {
        const QModelIndex index = indexFor(box);
        if (index.isValid())
            selection.select(index, index);
    }
    // Boxes that are not shown were skipped, so a list made only of such boxes clears the
    // selection just as an empty list does. The current row stays where it was.
    if (selection.isEmpty()) {
        m_view->selectionModel()->clearSelection();
        return;
    }
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The arrow keys move from the current row: it follows the selection made
    // here, without scrolling (revealing a row scrolls on its own).
    const bool autoScroll = m_view->hasAutoScroll();
    m_view->setAutoScroll(false);
    // The first listed box that is shown becomes current; NoUpdate keeps the selection just made.
    m_view->selectionModel()->setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
    m_view->setAutoScroll(autoScroll);
}

void OutlineModel::scrollTo(OutlineBox *box)
{
    const QModelIndex index = indexFor(box);
    if (m_view && index.isValid())
        m_view->scrollTo(index, QAbstractItemView::EnsureVisible);
}

QPoint OutlineModel::scrollOrigin() const
{
    if (!m_view)
        return {};
    // These are the scroll bars' own units, pixels or items depending on the view's scroll mode,
    // so an origin suits only a view in the same mode.
    return {m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value()};
}

void OutlineModel::setScrollOrigin(QPoint origin)
{
    if (!m_view)
        return;
    // Scroll bars clamp what they are given: with a vertical range still at 0 to 0, an origin of
    // (0, 400) would end up at 0.
    if (origin != QPoint(0, 0))
        m_view->doItemsLayout(); // the scroll ranges must fit the rows before the origin can
    m_view->horizontalScrollBar()->setValue(origin.x());
    m_view->verticalScrollBar()->setValue(origin.y());
}

bool OutlineModel::isSelectionModifierHeld() const
{
    // Qt's record from the events it has handled, not a fresh query of the keyboard.
    return QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
}

} // namespace Platform
