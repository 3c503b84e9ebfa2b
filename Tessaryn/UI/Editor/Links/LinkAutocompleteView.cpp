/*
 * Shows the completion model's rows in a list, or a message when there are none, and reports the
 * height this needs. A reset of the rows leads to refresh, which swaps list and message and emits
 * the new height; presentAt connects that signal to the floating panel. Clicks go back to the
 * model, whose selection change in turn scrolls the list. The caller holds the panel through a
 * small handle that owns it.
 */
#include "UI/Editor/Links/LinkAutocompleteView.h"

#include "Core/Editor/LinkAutocomplete/LinkAutocompleteRows.h"
#include "Markloom/WebViewBridge.h"
#include "MarkloomViews/InlineAutocompletePanel.h"
#include "Platform/SemanticColors.h"
#include "PlatformViews/PaletteFollower.h"
#include "UI/FilePicker/FileResultDelegate.h"
#include "UI/FilePicker/ResultListView.h"
#include "UI/Overlays/OverlayChrome.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace Tessaryn {

namespace {

// File rows as every result list draws them; the external-link row with the same row
// painter: the link symbol, the typed text and "External link" below it.
class LinkRowDelegate : public FileResultDelegate {
public:
    explicit LinkRowDelegate(QObject *parent) : FileResultDelegate(FileResultSize::compact, false, parent) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!isURL(index))
            return FileResultDelegate::paint(painter, option, index);
        // The selection is read from the model's role, not from the option's state, so the
        // highlight follows the completion model rather than the list widget's own selection.
        ResultRowPainter::paint(painter, option.rect, content(index), FileResultRow::metrics(FileResultSize::compact),
                                index.data(FileResultRoles::isSelected).toBool(),
                                ResultRowPainter::accentSelectionFill(option.palette), option.palette);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!isURL(index))
            return FileResultDelegate::sizeHint(option, index);
        // Uses the same content and metrics as paint, so the reserved height matches what is
        // drawn.
        return ResultRowPainter::sizeHint(content(index), FileResultRow::metrics(FileResultSize::compact));
    }

private:
    // The presence of the role decides, not its text: an empty string is still a valid variant and
    // marks a link row.
    static bool isURL(const QModelIndex &index) { return index.data(LinkAutocompleteRows::urlTextRole).isValid(); }
    static ResultRowContent content(const QModelIndex &index)
    {
        ResultRowContent row;
        row.iconSymbol = QStringLiteral("link");
        row.name = index.data(LinkAutocompleteRows::urlTextRole).toString();
        row.secondLine = QCoreApplication::translate("LinkAutocompleteView", "External link");
        return row;
    }
};

// The handle given to the caller. Destroying it destroys the panel; close() closes the panel but
// keeps the object.
class PanelList : public LinkAutocompleteList {
public:
    explicit PanelList(std::unique_ptr<Markloom::InlineAutocompletePanel> panel) : m_panel(std::move(panel)) {}
    void close() override { m_panel->close(); }

private:
    std::unique_ptr<Markloom::InlineAutocompletePanel> m_panel;
};

} // namespace

LinkAutocompleteView::LinkAutocompleteView(LinkAutocompleteModel &model, QWidget *parent)
    : QWidget(parent), m_model(&model), m_rows(new LinkAutocompleteRows(model, this))
{
    setFixedWidth(listWidth);
    setAccessibleName(tr("Link autocomplete"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(0);
    // The 8 pixels are the layout's top and bottom margins of 4 each: a list at its limit of 292
    // plus the margins makes 300, the panel's maximum height.
    m_list = new ResultListView(maximumListHeight - 8, this);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new LinkRowDelegate(m_list));
    layout->addWidget(m_list);
    m_empty = new QLabel(tr("No matching files"), this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 8, 0, 8);
    QFont small = m_empty->font();
    small.setPixelSize(12);
    m_empty->setFont(small);
Platform::PaletteFollower::followRole(m_empty, QPalette::WindowText, &Platform::SemanticColors::secondaryLabel);
    layout->addWidget(m_empty);
    // Takes up any spare height, so the rows or the message stay at the top.
    layout->addStretch();

    connect(m_list, &ResultListView::rowClicked, this, [this](int row) {
        // The model is not owned and may be gone before the view, hence the guarded pointer.
        if (m_model)
            m_model->choose(row);
    });
    connect(m_rows, &QAbstractItemModel::modelReset, this, &LinkAutocompleteView::refresh);
    connect(&model, &LinkAutocompleteModel::selectedIndexChanged, this, &LinkAutocompleteView::scrollToSelection);
    // Comes last because it uses both the list and the message. The height it emits has no
    // listener yet; presentAt makes up for that.
    refresh();
}

LinkAutocompleteView::~LinkAutocompleteView() = default;

// Adds the margins to whichever body is showing: a list 60 pixels high gives 68. The message's own
// 8-pixel margins are already part of its size hint.
int LinkAutocompleteView::contentHeight() const
{
    const QMargins margins = layout()->contentsMargins();
    const int body = m_rows->rowCount() == 0 ? m_empty->sizeHint().height() : m_list->contentHeight();
    return body + margins.top() + margins.bottom();
}

void LinkAutocompleteView::refresh()
{
    const bool empty = m_rows->rowCount() == 0;
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
    // Has to run before contentHeight() is read below, so that the emitted height belongs to the
    // new rows.
    m_list->updateContentHeight();
    emit contentHeightChanged(contentHeight());
}

void LinkAutocompleteView::scrollToSelection()
{
    // A missing model counts as no selection. The upper bound matters because the model's index
    // may not fit the rows currently held, and it also makes the narrowing to int below harmless.
    const qint64 index = m_model ? m_model->selectedIndex() : -1;
    if (index >= 0 && index < m_rows->rowCount())
        m_list->scrollTo(m_rows->index(int(index)), QAbstractItemView::EnsureVisible);
}

void LinkAutocompleteView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    OverlayChrome::paint(&painter, QRectF(rect()), palette());
}

std::unique_ptr<LinkAutocompleteList> LinkAutocompleteView::present(Markloom::WebViewBridge &bridge,
                                                                 LinkAutocompleteModel &model,
                                                                 const QRectF &rect)
{
    return presentAt(bridge.webView(), model, rect);
}

std::unique_ptr<LinkAutocompleteList> LinkAutocompleteView::presentAt(QWidget *anchor, LinkAutocompleteModel &model,
                                                                   const QRectF &rect)
{
    if (!anchor)
        return nullptr;
    auto *view = new LinkAutocompleteView(model);
    // The panel follows the rows as the query narrows them: a panel kept at its
    // tallest showed an empty area below the few rows left.
    auto panel = std::make_unique<Markloom::InlineAutocompletePanel>(
        view, QSizeF(listWidth, maximumListHeight), Markloom::InlineAutocompletePanel::ResizePolicy::Fit, false);
    QPointer<Markloom::InlineAutocompletePanel> weak(panel.get());
    connect(view, &LinkAutocompleteView::contentHeightChanged, panel.get(), [weak](qreal height) {
        if (weak)
            weak->contentHeightChanged(height);
    });
    panel->show(rect, anchor);
    // The view emitted its first height in its constructor, before the connection existed, so the
    // starting height is passed on by hand.
    panel->contentHeightChanged(view->contentHeight());
    return std::make_unique<PanelList>(std::move(panel));
}

} // namespace Tessaryn
