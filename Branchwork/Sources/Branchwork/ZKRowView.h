#pragma once

#include "Branchwork/AnyHashable.h"
#include "Branchwork/ZKListModel.h"

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStyleOptionViewItem>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QPainter;
class QWidget;

namespace Branchwork {

// What a row's content learns from its list when it is drawn.
struct ZKRowState {
    // The row's item is in the live selection.
    bool isSelected = false;
    // The inline-edit state edits the row's item.
    bool isEditing = false;
};

// The content of one item row, as the caller's row builder makes it: a title
// and an icon drawn the standard way, or a painter of its own. Rows are
// painted, not made of widgets; the only widget a row gets is its inline
// editor, made while the list's inline-edit state names the row's item.
struct ZKRowView {
    QString title;
    QIcon icon;
    // Paints the content into the option's rectangle; the list has painted
    // the selection and hover background first.
    std::function<void(QPainter *painter, const QStyleOptionViewItem &option, const ZKRowState &state)> paint;
    // The editor shown over the row while the state edits its item. The
    // editor reads the start text and range from the state and reports the
    // outcome through its callbacks; the list only shows and removes it.
    std::function<QWidget *(QWidget *parent, ZKInlineEditState &state)> makeInlineEditor;
    // Fills the row's context menu; none: the row has no menu.
    std::function<void(QMenu &menu)> contextMenu;
};

// Gives a row a context menu built by `menuItems`.
inline ZKRowView zkListContextMenu(ZKRowView view, std::function<void(QMenu &menu)> menuItems)
{
    view.contextMenu = std::move(menuItems);
    return view;
}

// A section's header row as the caller draws it. A header that also adopts
// ZKSectionHoverable is told when the pointer enters and leaves its row.
class ZKSectionView {
public:
    virtual ~ZKSectionView() = default;
    virtual void paint(QPainter *painter, const QStyleOptionViewItem &option) const = 0;
    // A press at `point` inside the header's `rect` that a button of the
    // header takes: the header acts on it and answers true, and the press
    // does not toggle the section.
    virtual bool pressButton(const QRect &rect, const QPoint &point)
    {
        Q_UNUSED(rect);
        Q_UNUSED(point);
        return false;
    }
    // Fills the header's context menu; false: the header has no menu.
    virtual bool contextMenu(QMenu &menu)
    {
        Q_UNUSED(menu);
        return false;
    }
};

// The list's own header: the title in the small semibold secondary-label
// font, at the leading edge, centred vertically.
class ZKSectionLabel : public ZKSectionView {
public:
    explicit ZKSectionLabel(QString title) : m_title(std::move(title)) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const override;
    const QString &title() const { return m_title; }

private:
    QString m_title;
};

class ZKListItemModelNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void itemPublished();
    void itemIdPublished();
};

// The item one hosted row shows; every write is announced, so its writers
// compare first.
template <typename Item, typename ID>
class ZKListItemModel {
public:
    explicit ZKListItemModel(ID itemId) : m_itemId(std::move(itemId)) {}
    ZKListItemModel(const ZKListItemModel &) = delete;
    ZKListItemModel &operator=(const ZKListItemModel &) = delete;

    const std::optional<Item> &item() const { return m_item; }
    void setItem(std::optional<Item> item)
    {
        m_item = std::move(item);
        emit m_notifier.itemPublished();
    }
    const ID &itemId() const { return m_itemId; }
    void setItemId(ID id)
    {
        m_itemId = std::move(id);
        emit m_notifier.itemIdPublished();
    }
    ZKListItemModelNotifier *notifier() { return &m_notifier; }

private:
    ZKListItemModelNotifier m_notifier;
    std::optional<Item> m_item;
    ID m_itemId;
};

// One hosted item row: its item model and the content built from the
// model's item, built again at every publish of the item. No item: empty
// content.
template <typename Item, typename ID>
class CachedViewHolder {
public:
    using RowBuilder = std::function<ZKRowView(const Item &)>;

    CachedViewHolder(ID itemId, RowBuilder makeRowView) : m_model(std::move(itemId)), m_makeRowView(std::move(makeRowView))
    {
        QObject::connect(m_model.notifier(), &ZKListItemModelNotifier::itemPublished, m_model.notifier(), [this] {
            ++m_builds;
            m_view = m_model.item() && m_makeRowView ? m_makeRowView(*m_model.item()) : ZKRowView();
        });
    }
    CachedViewHolder(const CachedViewHolder &) = delete;
    CachedViewHolder &operator=(const CachedViewHolder &) = delete;

    const ZKRowView &view() const { return m_view; }
    ZKListItemModel<Item, ID> &model() { return m_model; }
    // How many times the content was built.
    int builds() const { return m_builds; }

private:
    ZKListItemModel<Item, ID> m_model;
    RowBuilder m_makeRowView;
    ZKRowView m_view;
    int m_builds = 0;
};

} // namespace Branchwork
