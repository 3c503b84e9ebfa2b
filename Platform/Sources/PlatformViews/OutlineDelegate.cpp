#include "PlatformViews/OutlineDelegate.h"

#include "PlatformViews/OutlineRoles.h"
#include "PlatformViews/OutlineView.h"

#include "Platform/FocusRing.h"

#include <QApplication>
#include <QPainter>

namespace Platform {

namespace {
constexpr qreal focusRingCornerRadius = 4;
} // namespace

OutlineDelegate::OutlineDelegate(OutlineView *view, std::optional<int> itemRowHeight, bool alwaysEmphasized)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_itemRowHeight(itemRowHeight)
    , m_alwaysEmphasized(alwaysEmphasized)
{
}

void OutlineDelegate::setEditorFactory(EditorFactory factory)
{
    m_editorFactory = std::move(factory);
}

void OutlineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    paintRow(painter, option, index);
    // The row the keyboard is on while the tree has it: the focus ring around the row, in
    // the selection's text colour on a selected row, where the ring's colour would not show
    // (the style's own mark, a faint dotted frame, was hard to tell from a selection).
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QColor ring = selected ? option.palette.color(QPalette::HighlightedText) : FocusRing::colour(option.palette);
        FocusRing::paint(*painter, QRectF(option.rect), focusRingCornerRadius, ring);
    }
}

void OutlineDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    opt.state.setFlag(QStyle::State_HasFocus, false);
    const bool isSection = index.data(OutlineRole::isSection).toBool();
    if (m_alwaysEmphasized && !isSection)
        opt.state |= QStyle::State_Active;
    const QVariant painterValue = index.data(OutlineRole::painter);
    if (painterValue.isValid()) {
        const RowPainter rowPainter = painterValue.value<RowPainter>();
        if (rowPainter) {
            initStyleOption(&opt, index);
            opt.state.setFlag(QStyle::State_HasFocus, false);
            if (m_alwaysEmphasized && !isSection)
                opt.state |= QStyle::State_Active;
            // The selection and hover background, then the row's own content.
            QStyleOptionViewItem background = opt;
            background.text.clear();
            background.icon = QIcon();
            const QWidget *widget = opt.widget;
            QStyle *style = widget ? widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
            rowPainter(painter, opt);
            return;
        }
    }
    QStyledItemDelegate::paint(painter, opt, index);
}

QSize OutlineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.data(OutlineRole::isSection).toBool()) {
        if (m_view)
            size.setHeight(m_view->rowHeight());
    } else if (m_itemRowHeight) {
        size.setHeight(*m_itemRowHeight);
    }
    return size;
}

QWidget *OutlineDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return m_editorFactory ? m_editorFactory(parent, index) : nullptr;
}

void OutlineDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    editor->setGeometry(option.rect.marginsRemoved(m_editorMargins));
}

bool OutlineDelegate::eventFilter(QObject *, QEvent *)
{
    // The kit's editors decide themselves what Return, Escape and focus loss mean.
    return false;
}

} // namespace Platform
