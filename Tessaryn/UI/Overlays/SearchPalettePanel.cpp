/*
 * Builds the common layout of a search palette and ties it to a result list. Typed text goes from
 * the field to the list's setQuery(); on resultsChanged the panel chooses between rows, message or
 * neither and scrolls to the selected row. Arrow keys move the selection in the list, and its
 * selectedIndexChanged comes back here as a scroll. Until showResults() sets a model, only the
 * search row shows.
 */
#include "UI/Overlays/SearchPalettePanel.h"

#include "Core/Overlays/SelectableResultList.h"
#include "UI/FilePicker/ResultListView.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "Platform/SemanticColors.h"
#include "PlatformViews/PaletteFollower.h"
#include "Platform/SymbolIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>

namespace Tessaryn {

namespace {

QFont pixelSizedFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

// A one-pixel separator line at 50 %.
class PaletteDivider : public QWidget {
public:
    explicit PaletteDivider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor colour = palette().color(QPalette::Mid);
        // Scales the colour's own alpha instead of replacing it, so a Mid of alpha 0.8 ends at
        // 0.4.
        colour.setAlphaF(colour.alphaF() * 0.5f);
        painter.fillRect(rect(), colour);
    }
};

} // namespace

SearchPalettePanel::SearchPalettePanel(const QString &symbol, const QString &placeholder,
                                       const QString &emptyMessage, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(14, 10, 14, 10);
    searchRow->setSpacing(8);
    auto *icon = new QLabel(this);
    icon->setPixmap(Platform::SymbolIcons::pixmap(symbol, 14, Platform::SemanticColors::secondaryLabel(palette()),
                                                  devicePixelRatioF()));
    searchRow->addWidget(icon);
    Markloom::AutoFocusTextField::Options options;
    options.placeholder = placeholder;
    options.font = pixelSizedFont(14);
    options.drawsBackground = false;
    options.alignment = Qt::AlignLeft;
    m_field = new Markloom::AutoFocusTextField(options, this);
    searchRow->addWidget(m_field, 1);
    column->addLayout(searchRow);

    m_divider = new PaletteDivider(this);
    column->addWidget(m_divider);

    // The frame holds the list together with its margins, so hiding the frame removes those too
    // and leaves no gap under the search row.
    m_listFrame = new QWidget(this);
    auto *listLayout = new QVBoxLayout(m_listFrame);
    listLayout->setContentsMargins(6, 4, 6, 4);
    m_list = new ResultListView(maximumListHeight, m_listFrame);
    // An opaque list in the panel's own colour: a change of rows repaints the list
    // alone, not the translucent layers of the window beneath it.
    m_list->viewport()->setAutoFillBackground(true);
    m_list->viewport()->setBackgroundRole(QPalette::Base);
    listLayout->addWidget(m_list);
    column->addWidget(m_listFrame);

    m_message = new QLabel(emptyMessage, this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(pixelSizedFont(12));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setContentsMargins(0, 12, 0, 12);
Platform::PaletteFollower::followRole(m_message, QPalette::WindowText, &Platform::SemanticColors::tertiaryLabel);
    column->addWidget(m_message);

    m_scroll = new QPropertyAnimation(m_list->verticalScrollBar(), "value", this);
    m_scroll->setDuration(50);
    m_scroll->setEasingCurve(QEasingCurve::Linear);

    // No model is set yet, so this hides the divider, the list and the message.
    refresh(false);
}

void SearchPalettePanel::showResults(SelectableResultList *results, QAbstractItemDelegate *delegate,
                                     std::function<void()> choose, std::function<void(int row)> chooseRow)
{
    m_list->setModel(results);
    m_list->setItemDelegate(delegate);

    m_field->onSubmit = std::move(choose);
    m_field->onEscape = [results] { results->dismiss(); };
    m_field->onArrowUp = [results] { results->moveUp(); };
    m_field->onArrowDown = [results] { results->moveDown(); };
    connect(m_field, &Markloom::AutoFocusTextField::boundTextChanged, results, &SelectableResultList::setQuery);

    // refresh() runs first because it may show the list and update its content height, on which
    // the distance to scroll depends.
    connect(results, &SelectableResultList::resultsChanged, this, [this, results] {
        refresh(results->showsNoMatches());
        scrollToRow(results->selectedIndex());
    });
    connect(results, &SelectableResultList::selectedIndexChanged, this, &SearchPalettePanel::scrollToRow);
    connect(m_list, &ResultListView::rowClicked, results, std::move(chooseRow));
    // The results may have been filled before the connections above were made, so the first state
    // is fetched directly.
    refresh(results->showsNoMatches());
}

// Rows win over the message: with rows, `showsMessage` changes nothing. Without rows, true gives
// the divider and the message, false gives neither.
void SearchPalettePanel::refresh(bool showsMessage)
{
    const bool hasRows = m_list->model() && m_list->model()->rowCount() > 0;
    m_divider->setVisible(hasRows || showsMessage);
    m_listFrame->setVisible(hasRows);
    m_message->setVisible(!hasRows && showsMessage);
    if (hasRows)
        m_list->updateContentHeight();
}

void SearchPalettePanel::scrollToRow(int row)
{
    // A row outside the model, such as -1, is ignored.
    if (!m_list->model() || row < 0 || row >= m_list->model()->rowCount())
        return;
    // Just far enough that the row shows, sliding linearly over 50 ms.
    const QRect rowRect = m_list->visualRect(m_list->model()->index(row, 0));
    const QRect visible = m_list->viewport()->rect();
    QScrollBar *bar = m_list->verticalScrollBar();
    // visualRect() is relative to the viewport at the current scroll value, so the overshoot is
    // added to that value, even in the middle of a slide. In a viewport spanning 0 to 399, a row
    // whose bottom is at 419 moves the target by 20, and a row whose top is at -30 moves it by
    // -30.
    int target = bar->value();
    if (rowRect.top() < visible.top())
        target += rowRect.top() - visible.top();
    else if (rowRect.bottom() > visible.bottom())
        target += rowRect.bottom() - visible.bottom();
    target = std::clamp(target, bar->minimum(), bar->maximum());
    // Stopped before the comparison, since a slide still running towards an earlier row would
    // otherwise carry on after the early return.
    m_scroll->stop();
    if (target == bar->value())
        return;
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(target);
    m_scroll->start();
}

} // namespace Tessaryn
