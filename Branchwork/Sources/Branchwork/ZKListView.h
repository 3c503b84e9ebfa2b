#pragma once

#include "Branchwork/ZKList.h"
#include "Branchwork/ZKTreeListImpl.h"

#include <QPalette>

#include <optional>

namespace Branchwork {

// The place of one tree list in a window: it makes the list's view from the
// first list value, keeps the list model, the live selection and the
// inline-edit state for its lifetime, and brings the view in step with each
// new list value the caller hands to update(). The place is a child of its
// view and ends with it.
template <ZKListItem Item>
class ZKListView : public QObject {
public:
    using ID = ZKListItemID<Item>;
    using Coordinator = ZKTreeListCoordinator<Item>;

    explicit ZKListView(const ZKList<Item> &list, QWidget *parent = nullptr,
                        ZKTreeListTiming timing = ZKTreeListTiming::standard())
        : m_inlineEditState(new ZKInlineEditState(this))
    {
        makeView(list, parent, std::move(timing));
        QObject::connect(m_envModel.notifier(), &ZKListModelNotifier::selectionPublished, this,
                         [this] { m_list->selection().write(m_envModel.selection()); });
        QObject::connect(m_inlineEditState, &ZKInlineEditState::editingItemIdChanged, this, [this] { writeBackEditedItem(); });
        update(list);
    }

    ~ZKListView() override
    {
        // The view may outlive its place: it stops asking, and the controller
        // stops reaching it.
        if (m_list && m_list->listController() && m_list->listController()->outlineView() == m_view)
            m_list->listController()->setOutlineView(nullptr);
        delete m_coordinator;
        delete m_model;
    }

    ZKOutlineView *view() const { return m_view; }
    OutlineModel *outlineModel() const { return m_model; }
    Coordinator &coordinator() const { return *m_coordinator; }
    ZKListModel<ID> &model() { return m_envModel; }
    ZKLiveSelection<ID> &liveSelection() { return m_liveSelection; }
    ZKInlineEditState &inlineEditState() { return *m_inlineEditState; }

    // Takes the caller's latest list value.
    void update(const ZKList<Item> &list)
    {
        m_list = list;
        m_coordinator->update({list, &m_envModel, &m_liveSelection, m_inlineEditState});
        const std::optional<ID> editing = list.inlineEditItemId() ? list.inlineEditItemId()->value() : std::nullopt;
        if (m_observedEditItem && *m_observedEditItem != editing)
            handOverEdit(editing);
        m_observedEditItem = editing;
    }

private:
    void makeView(const ZKList<Item> &list, QWidget *parent, ZKTreeListTiming timing)
    {
        const ZKListStyle &style = list.style();
        m_view = new ZKOutlineView(parent);
        setParent(m_view);
        m_model = new OutlineModel(this);
        m_model->setRowsDraggable(bool(list.dragWriter()));
        m_view->setModel(m_model);
        m_view->setSelectionMode(list.singleSelection() ? QAbstractItemView::SingleSelection
                                                        : QAbstractItemView::ExtendedSelection);
        const std::optional<int> rowHeight = style.rowHeight ? std::optional<int>(qRound(*style.rowHeight)) : std::nullopt;
        if (rowHeight)
            m_view->setRowHeight(*rowHeight);
        m_view->setItemRowHeight(rowHeight);
        m_view->setIndentation(list.isFlat() ? 0 : qRound(style.indentationPerLevel));
        m_view->setItemDelegate(new OutlineDelegate(m_view, rowHeight, style.alwaysEmphasized));
        m_view->setTableStyle(style.tableStyle);
        m_view->setFloatsGroupRows(style.floatsGroupRows);
        if (list.dragWriter()) {
            m_view->registerForDraggedTypes({QStringLiteral("text/uri-list")});
            m_view->setDraggingSourceOperationMask(DragOperation::move, true);
            m_view->setDraggingSourceOperationMask(DragOperation::none, false);
            m_view->setDraggingDestinationFeedbackStyle(list.dragFeedbackStyle());
        }
        m_view->setFrameShape(QFrame::NoFrame);
        m_view->viewport()->setAutoFillBackground(style.drawsBackground);
        QPalette palette = m_view->palette();
        palette.setColor(QPalette::Base, style.backgroundColor);
        m_view->setPalette(palette);

        m_coordinator = new Coordinator({list, &m_envModel, &m_liveSelection, m_inlineEditState}, std::move(timing),
                                        m_view, this);
        m_coordinator->attach(m_model);
        if (list.listController())
            list.listController()->setOutlineView(m_view);
    }

    // The caller named another item to edit: the state takes the text, the
    // range and the callbacks, and the item last.
    void handOverEdit(const std::optional<ID> &item)
    {
        const std::optional<AnyHashable> key = anyHashable(item);
        if (key == m_inlineEditState->editingItemId())
            return;
        const ZKList<Item> &list = *m_list;
        m_inlineEditState->setEditingText(list.inlineEditText());
        m_inlineEditState->setEditingSelectRange(list.inlineEditSelectRange());
        ZKInlineEditState::CommitCallback onCommit;
        if (const auto handler = list.inlineEditOnCommit()) {
            onCommit = [handler](const AnyHashable &id, const QString &text) {
                if (const std::optional<ID> typed = id.as<ID>())
                    handler(*typed, text);
            };
        }
        ZKInlineEditState::CommitCallback onSubmit;
        if (const auto handler = list.inlineEditOnSubmit()) {
            onSubmit = [handler](const AnyHashable &id, const QString &text) {
                if (const std::optional<ID> typed = id.as<ID>())
                    handler(*typed, text);
            };
        }
        ZKInlineEditState::CancelCallback onCancel;
        if (const auto handler = list.inlineEditOnCancel()) {
            onCancel = [handler](const AnyHashable &id) {
                if (const std::optional<ID> typed = id.as<ID>())
                    handler(*typed);
            };
        }
        m_inlineEditState->setEditingOnCommit(std::move(onCommit));
        m_inlineEditState->setEditingOnSubmit(std::move(onSubmit));
        m_inlineEditState->setEditingOnCancel(std::move(onCancel));
        m_inlineEditState->setEditingItemId(key);
    }

    // The edited item changed inside the list (an edit ended in its row): the
    // caller's binding follows.
    void writeBackEditedItem()
    {
        if (!m_list || !m_list->inlineEditItemId())
            return;
        const ZKBinding<std::optional<ID>> &binding = *m_list->inlineEditItemId();
        const std::optional<AnyHashable> &editing = m_inlineEditState->editingItemId();
        const std::optional<ID> item = editing ? editing->template as<ID>() : std::nullopt;
        if (item != binding.value())
            binding.write(item);
    }

    ZKListModel<ID> m_envModel;
    ZKLiveSelection<ID> m_liveSelection;
    ZKInlineEditState *m_inlineEditState;
    std::optional<ZKList<Item>> m_list;
    // The edited item the caller's binding held at the last update; nothing
    // before the first.
    std::optional<std::optional<ID>> m_observedEditItem;
    ZKOutlineView *m_view = nullptr;
    OutlineModel *m_model = nullptr;
    Coordinator *m_coordinator = nullptr;
};

} // namespace Branchwork
