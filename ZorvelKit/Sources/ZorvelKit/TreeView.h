/*
 * Turns a tree context and a style into a working Qt tree widget and keeps the two in step.
 * Clicks, expansion and selection travel as Qt signals from the view through the coordinator into
 * the engine; painting goes the other way, with the model asking the coordinator for role data
 * that comes from a row cache and a section header cache. Hover, button presses and tooltips on
 * section rows use the same header cache, which is trimmed together with the row cache when the
 * model reports hidden boxes. The view must have its model before the coordinator is connected,
 * and its delegate before a rename plugin is bound.
 */
#pragma once

#include "ZorvelKit/OutlineDelegate.h"
#include "ZorvelKit/OutlineModel.h"
#include "ZorvelKit/OutlineRoles.h"
#include "ZorvelKit/Plugins/RenamePlugin.h"
#include "ZorvelKit/RowHosting.h"
#include "ZorvelKit/SectionHosting.h"
#include "ZorvelKit/TreeContext.h"
#include "ZorvelKit/TreeStyle.h"
#include "ZorvelKit/ZorvelOutlineView.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPointer>

#include <functional>
#include <memory>

namespace Zorvel {

// Answers the outline view's questions from one tree context and forwards
// its user actions: selection and expansion to the engine, activation to the
// engine's activation callback, context menus to the context's menu builder.
// It lives as a child of the view it serves.
template <typename Item>
class TreeViewCoordinator : public QObject {
public:
    using ID = TreeItemID<Item>;

    // m_model stays null until connectView runs, so the methods that resolve an index through it
    // must not be called before that.
    TreeViewCoordinator(std::shared_ptr<TreeContext<Item>> context, TreeStyle style,
                        typename RowViewCache<Item>::Builder makeRowView, SectionHeaderCache::Builder makeSectionHeader,
                        ZorvelOutlineView *view)
        : QObject(view)
        , m_context(std::move(context))
        , m_style(std::move(style))
        , m_rowCache(std::move(makeRowView))
        , m_sectionCache(std::move(makeSectionHeader))
        , m_view(view)
    {
    }

    TreeContext<Item> &context() const { return *m_context; }
    const TreeStyle &style() const { return m_style; }
    RowViewCache<Item> &rowCache() { return m_rowCache; }
    SectionHeaderCache &sectionCache() { return m_sectionCache; }
    OutlineModel *model() const { return m_model; }

    // Needs the model to be set on the view already: setModel gives the view a new selection
    // model, and a connection made earlier would listen to the old one. The engine is bound last,
    // so that changes it makes while binding find the role provider and the signal handlers in
    // place.
    void connectView(OutlineModel *model)
    {
        m_model = model;
        ZorvelOutlineView *view = m_view;
        OutlineEngine<Item> &engine = m_context->engine();
        model->setRoleProvider([this](OutlineBox *box, int role) { return data(box, role); });
        QObject::connect(view, &QTreeView::expanded, this, [this](const QModelIndex &index) {
            m_context->engine().userDidExpand(m_model->boxAt(index));
        });
        QObject::connect(view, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
            m_context->engine().userDidCollapse(m_model->boxAt(index));
        });
        QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                         [this] { m_context->engine().userDidChangeSelection(); });
        QObject::connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { onClick(index); });
        QObject::connect(view, &QAbstractItemView::doubleClicked, this,
                         [this](const QModelIndex &index) { onDoubleClick(index); });
        QObject::connect(model, &OutlineModel::boxesHidden, this, [this](const QList<OutlineBox *> &boxes, bool reset) {
            release(boxes, reset);
        });
        engine.bind(model);
    }

    // A single click toggles a folder row and is told for any other row, unless Shift or
    // Ctrl make it a selection click.
    void onClick(const QModelIndex &index)
    {
        // A section row gives no node box, so a click on it ends here.
        auto *node = asNodeBox<Item>(m_model->boxAt(index));
        if (!node)
            return;
        if (QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
            return;
        // Only a leaf reaches the callback, which may be unset; a folder row is toggled and not
        // reported.
        if (!node->isLeaf)
            m_view->setExpanded(index, !m_view->isExpanded(index));
        else if (m_context->engine().onClick)
            m_context->engine().onClick(node->item);
    }

    // A double click toggles a folder row and activates any item row.
    void onDoubleClick(const QModelIndex &index)
    {
        auto *node = asNodeBox<Item>(m_model->boxAt(index));
        if (!node)
            return;
        // Shift and Ctrl are not looked at here, unlike in onClick, and a folder row is toggled
        // first and then activated as well.
        if (!node->isLeaf)
            m_view->setExpanded(index, !m_view->isExpanded(index));
        if (m_context->engine().onActivate)
            m_context->engine().onActivate(node->item);
    }

    // The menu of a right click. As in file managers, a right click on a row outside the
    // selection selects that row alone first (without opening it), so that the menu acts
    // on what the user sees selected.
    std::unique_ptr<QMenu> menu(const QModelIndex &index)
    {
        // An invalid index, or an engine without an outline view, leaves the target empty;
        // buildMenu is still asked, so a click on empty space can have a menu.
        MenuTarget<Item> target = MenuTarget<Item>::empty();
        OutlineBox *box = index.isValid() && m_context->engine().outlineView() ? m_model->boxAt(index) : nullptr;
        if (auto *node = asNodeBox<Item>(box)) {
            target = MenuTarget<Item>::item(node->item);
            const ID id = treeItemID(node->item);
            // With A, B and C selected, a right click on B keeps all three, while one on D goes
            // through select and leaves D alone. The target names just the clicked item in both
            // cases.
            if (!m_context->state().selection().contains(id))
                m_context->select({id});
        } else if (auto *section = asSectionBox(box))
            target = MenuTarget<Item>::section(section->sectionID);
        return m_context->buildMenu(target);
    }

    // The row has to be refreshed after the flag changes, because a painter handed out by data()
    // carries the hover state it was made with. A section without a cached header is left alone.
    void setSectionHovered(const QModelIndex &index, bool hovered)
    {
        auto *section = asSectionBox(m_model->boxAt(index));
        if (!section)
            return;
        if (SectionHeaderCache::Cell *cell = m_sectionCache.cell(section->sectionID)) {
            cell->model->setHovered(hovered);
            m_model->refreshItem(section);
        }
    }

    // Returns whether the header took the press; false for an item row or a section without a
    // cached header. visualRect gives the row's rectangle in viewport coordinates.
    bool pressSectionButton(const QModelIndex &index, const QPoint &point)
    {
        auto *section = asSectionBox(m_model->boxAt(index));
        SectionHeaderCache::Cell *cell = section ? m_sectionCache.cell(section->sectionID) : nullptr;
        return cell && cell->view && cell->view->pressButton(m_view->visualRect(index), point);
    }

    // Finds the header as pressSectionButton does; a null string means there is no tooltip.
    QString sectionToolTip(const QModelIndex &index, const QPoint &point)
    {
        auto *section = asSectionBox(m_model->boxAt(index));
        SectionHeaderCache::Cell *cell = section ? m_sectionCache.cell(section->sectionID) : nullptr;
        return cell && cell->view ? cell->view->toolTip(m_view->visualRect(index), point) : QString();
    }

    // The cache is updated before the model is told, so that the view reads the new content when
    // it asks again. An id without a node in the engine updates the cache alone.
    void refreshRowContent(const ID &id, const Item &item)
    {
        m_rowCache.refreshContent(id, item);
        if (NodeBox<Item> *box = m_context->engine().node(id))
            m_model->refreshItem(box);
    }

private:
    QVariant data(OutlineBox *box, int role)
    {
        // Answered for both kinds of row before either cache is consulted.
        if (role == OutlineRole::isSection)
            return box->isSection();
        if (auto *node = asNodeBox<Item>(box)) {
            // Content that brings its own painter suppresses title, tooltip and icon, so the
            // standard drawing does not appear beside the custom one. Content without a painter
            // gives the title for both display and tooltip.
            const RowContent &content = m_rowCache.view(node->item);
            switch (role) {
            case Qt::DisplayRole:
            case Qt::ToolTipRole:
                return content.paint ? QVariant() : QVariant(content.title);
            case Qt::DecorationRole:
                return content.icon.isNull() || content.paint ? QVariant() : QVariant(content.icon);
            case OutlineRole::painter:
                return content.paint ? QVariant::fromValue(content.paint) : QVariant();
            default:
                return {};
            }
        }
        auto *section = asSectionBox(box);
        if (!section)
            return {};
        SectionHeaderCache::Cell &cell = m_sectionCache.view(*section);
        switch (role) {
        case OutlineRole::isHovered:
            return cell.model->isHovered();
        case OutlineRole::painter: {
            // The painter may be kept longer than the cached header, so it holds the header weakly
            // and draws nothing once that is gone. The hover flag is copied as it is now.
            std::weak_ptr<SectionHeaderView> header = cell.view;
            const bool hovered = cell.model->isHovered();
            return QVariant::fromValue(RowPainter([header, hovered](QPainter *painter, const QStyleOptionViewItem &option) {
                if (auto view = header.lock())
                    view->paint(painter, option, hovered);
            }));
        }
        default:
            return {};
        }
    }

    // Drops cached content for rows that are no longer shown. On a reset both caches are emptied
    // and the box list is not read; otherwise hiding two items and one section makes two row
    // releases and one header release.
    void release(const QList<OutlineBox *> &boxes, bool reset)
    {
        if (reset) {
            m_rowCache.releaseAll();
            m_sectionCache.releaseAll();
            return;
        }
        for (OutlineBox *box : boxes) {
            if (auto *node = asNodeBox<Item>(box))
                m_rowCache.release(treeItemID(node->item));
            else if (auto *section = asSectionBox(box))
                m_sectionCache.release(section->sectionID);
        }
    }

    // Shared ownership keeps the context alive as long as the coordinator.
    std::shared_ptr<TreeContext<Item>> m_context;
    TreeStyle m_style;
    RowViewCache<Item> m_rowCache;
    SectionHeaderCache m_sectionCache;
    // The view is the parent and deletes this object, so a plain pointer is enough.
    ZorvelOutlineView *m_view;
    OutlineModel *m_model = nullptr;
};

// Puts one tree context on screen: makes the kit's outline view, configured
// once from a style, with a coordinator answering it from the context. Later
// changes reach the view only through the context's engine.
template <typename Item>
class TreeView {
public:
    using RowBuilder = typename RowViewCache<Item>::Builder;
    using Configuration = std::function<void(ZorvelOutlineView &)>;

    // An empty configuration or section builder is replaced by a default here, so later code calls
    // them without a test. The row builder has no such fallback.
    TreeView(std::shared_ptr<TreeContext<Item>> context, TreeStyle style, Configuration configuration,
             RowBuilder rowView, SectionHeaderCache::Builder sectionHeaderView = {})
        : m_context(std::move(context))
        , m_style(std::move(style))
        , m_configuration(configuration ? std::move(configuration) : [](ZorvelOutlineView &) {})
        , m_rowView(std::move(rowView))
        , m_sectionHeaderView(sectionHeaderView ? std::move(sectionHeaderView) : [](const SectionHeaderContext &header) {
            return std::make_shared<DefaultSectionHeader>(header);
        })
    {
    }

    // Makes the outline view; the caller owns it (through `parent` or itself).
    ZorvelOutlineView *makeView(QWidget *parent = nullptr) const
    {
        // Model and coordinator take the view as parent and are deleted with it.
        auto *view = new ZorvelOutlineView(parent);
        auto *coordinator = new TreeViewCoordinator<Item>(m_context, m_style, m_rowView, m_sectionHeaderView, view);
        auto *model = new OutlineModel(view);
        model->setView(view);
        // Decided once, from whether the context has a drop coordinator now; the dropCoordinator
        // callback below looks it up on each call.
        model->setRowsDraggable(m_context->dropCoordinator != nullptr);
        view->setModel(model);
        // Extended selection gives Shift and Ctrl clicks their usual meaning, which is why onClick
        // ignores such clicks.
        view->setSelectionMode(m_style.allowsMultipleSelection ? QAbstractItemView::ExtendedSelection
                                                               : QAbstractItemView::SingleSelection);
        view->setFocusPolicy(Qt::StrongFocus);
        view->setItemRowHeight(m_style.rowHeight);
        // An empty optional must not be dereferenced; with a height of 24, setItemRowHeight,
        // setRowHeight and the delegate all receive 24.
        if (m_style.rowHeight)
            view->setRowHeight(*m_style.rowHeight);
        view->setIndentation(m_style.indentationPerLevel);
        view->setItemDelegate(new OutlineDelegate(view, m_style.rowHeight, m_style.alwaysEmphasized));
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, m_style.backgroundColor);
        view->setPalette(palette);
        // The viewport is filled with the palette's Base colour, so backgroundColor takes effect
        // through this fill.
        view->viewport()->setAutoFillBackground(m_style.drawsBackground);
        view->setFrameShape(QFrame::NoFrame);

        // The callbacks below hold weak pointers because a copy of one could outlive what it
        // refers to. It then answers false, null or an empty string, or does nothing.
        QPointer<ZorvelOutlineView> weakView(view);
        view->isSectionRow = [weakView](const QModelIndex &index) {
            return weakView && asSectionBox(weakView->boxAt(index)) != nullptr;
        };
        // This pointer only tells whether the coordinator still lives; the calls go through the
        // typed pointer captured beside it.
        QPointer<QObject> weakCoordinator(coordinator);
        view->menuProvider = [weakCoordinator, coordinator](const QModelIndex &index) -> std::unique_ptr<QMenu> {
            return weakCoordinator ? coordinator->menu(index) : nullptr;
        };
        view->setSectionHovered = [weakCoordinator, coordinator](const QModelIndex &index, bool hovered) {
            if (weakCoordinator)
                coordinator->setSectionHovered(index, hovered);
        };
        view->pressSectionButton = [weakCoordinator, coordinator](const QModelIndex &index, const QPoint &point) {
            return weakCoordinator && coordinator->pressSectionButton(index, point);
        };
        view->sectionToolTip = [weakCoordinator, coordinator](const QModelIndex &index, const QPoint &point) {
            return weakCoordinator ? coordinator->sectionToolTip(index, point) : QString();
        };
        // Weak, so the callback does not keep the context alive. The raw pointer it returns does
        // not prolong the drop coordinator's life either.
        std::weak_ptr<TreeContext<Item>> weakContext = m_context;
        view->dropCoordinator = [weakContext]() -> DropCoordinating * {
            auto context = weakContext.lock();
            return context ? context->dropCoordinator.get() : nullptr;
        };

        coordinator->connectView(model);
        // Assigning replaces the engine's previous callback, so row refreshes go to the view made
        // last from this context.
        m_context->engine().refreshRowContent = [weakCoordinator, coordinator](const ID &id, const Item &item) {
            if (weakCoordinator)
                coordinator->refreshRowContent(id, item);
        };
        if (auto rename = m_context->template plugin<RenamePlugin<Item>>())
            bindRename(rename, view, coordinator);
        m_context->bindDragDropIfNeeded(*view);
        // Runs last, so the configuration can override the settings above. A delegate it installs
        // instead would lack the rename editor factory.
        m_configuration(*view);
        return view;
    }

private:
    using ID = TreeItemID<Item>;

    // The edited row shows the rename field as its editor while the rename lasts.
    static void bindRename(const std::shared_ptr<RenamePlugin<Item>> &plugin, ZorvelOutlineView *view, QObject *coordinator)
    {
        std::weak_ptr<RenamePlugin<Item>> weakPlugin = plugin;
        // The cast relies on makeView having installed an OutlineDelegate already.
        auto *delegate = static_cast<OutlineDelegate *>(view->itemDelegate());
        delegate->setEditorFactory([weakPlugin](QWidget *parent, const QModelIndex &) -> QWidget * {
            auto plugin = weakPlugin.lock();
            if (!plugin || !plugin->editingID())
                return nullptr;
            // Copied, because the plugin may have moved on to another item by the time a handler
            // runs.
            const ID editID = *plugin->editingID();
            // A field left over from an earlier rename, or one already ended, does nothing.
            const auto current = [weakPlugin, editID]() -> std::shared_ptr<RenamePlugin<Item>> {
                // If the field for A loses focus after the rename has moved to B, the ids differ
                // and B is not committed by mistake. An ended rename has no id and never matches.
                auto plugin = weakPlugin.lock();
                return plugin && plugin->editingID() == editID ? plugin : nullptr;
            };
            RenameField::Handlers handlers;
            handlers.textChanged = [current](const QString &text) {
                if (auto plugin = current())
                    plugin->setDraft(text);
            };
            handlers.returnPressed = [current] {
                if (auto plugin = current())
                    plugin->submit();
            };
            handlers.escapePressed = [current] {
                if (auto plugin = current())
                    plugin->cancel();
            };
            // A click on the edited row itself ends the rename as Return does; other losses of
            // focus go through commit.
            handlers.focusLost = [current](bool clickOnOwnRow) {
                if (auto plugin = current())
                    clickOnOwnRow ? plugin->submit() : plugin->commit();
            };
            return new RenameField(plugin->draft(), plugin->selectRange(), std::move(handlers), parent);
        });
        // Remembers the row whose editor is open between two notifications. It is persistent
        // because rows may shift during a rename, and shared because the lambda cannot change its
        // own copies.
        auto editing = std::make_shared<QPersistentModelIndex>();
        QPointer<ZorvelOutlineView> weakView(view);
        QObject::connect(plugin->notifier(), &RenameNotifier::editingChanged, coordinator, [weakPlugin, weakView, editing] {
            auto plugin = weakPlugin.lock();
            if (!plugin || !weakView)
                return;
            // The old editor is closed before a new one opens, so a rename moving from one row to
            // another never leaves two open. If the old row was removed, its index is invalid and
            // there is nothing to close.
            if (editing->isValid())
                weakView->closePersistentEditor(*editing);
            *editing = QPersistentModelIndex();
            if (!plugin->editingID())
                return;
            const QModelIndex index = weakView->outlineModel()->indexFor(plugin->engineNode(*plugin->editingID()));
            if (index.isValid()) {
                *editing = index;
                // Opening asks the delegate for an editor at once, which reaches the factory
                // above, so editingID must already be set when editingChanged is emitted.
                weakView->openPersistentEditor(index);
            }
        });
    }

    // The context is shared and the style and builders are copied into each coordinator, so
    // makeView can stay const.
    std::shared_ptr<TreeContext<Item>> m_context;
    TreeStyle m_style;
    Configuration m_configuration;
    RowBuilder m_rowView;
    SectionHeaderCache::Builder m_sectionHeaderView;
};

} // namespace Zorvel
