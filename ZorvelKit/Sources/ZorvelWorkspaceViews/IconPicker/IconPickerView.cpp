/*
 * Builds the icon picker panel and ties its widgets to a model that holds the state. Input goes
 * one way: tab clicks, typing, hovering and cell clicks are passed to the model. Changes come back
 * through the model's signals, and the refresh functions then read the model again and update the
 * tabs, grid or footer. Because those signals report changes only, the constructor also runs each
 * refresh once after connecting them.
 */
#include "ZorvelWorkspaceViews/IconPicker/IconPickerView.h"

#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"
#include "ZorvelWorkspaceViews/IconPicker/IconGridView.h"

#include "Platform/SymbolIcons.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace Zorvel {

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain, unshadowed frame line is drawn in the foreground colour, so this role is what sets
    // the divider's colour.
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QToolButton *segment(const QString &title, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    button->setCheckable(true);
    // Expanding lets the two segments stretch over the width of the tab row instead of keeping to
    // their text.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

// Both callbacks are moved into the model, which is created as a child of this widget and is
// destroyed with it. The widgets are stacked from top to bottom as header, search field, grid and
// footer, with a divider between neighbours.
IconPickerView::IconPickerView(std::function<void(const QString &)> onSelect, std::function<void()> onRemove,
                               QWidget *parent)
    : QWidget(parent)
    , m_model(new IconPickerModel(std::move(onSelect), std::move(onRemove), this))
{
    setFixedWidth(panelWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 10, 12, 6);
    header->setSpacing(8);
    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(0);
    m_emojiTab = segment(IconPickerModel::title(IconPickerModel::Tab::emoji), this);
    m_iconTab = segment(IconPickerModel::title(IconPickerModel::Tab::icon), this);
    auto *group = new QButtonGroup(this);
    // In an exclusive group, checking one button unchecks the other, and clicking the checked one
    // leaves it checked, so one tab stays marked at all times.
    group->setExclusive(true);
    group->addButton(m_emojiTab);
    group->addButton(m_iconTab);
    tabs->addWidget(m_emojiTab);
    tabs->addWidget(m_iconTab);
    // The stretch factor gives the tabs all the width that the remove button does not need.
    header->addLayout(tabs, 1);
    m_remove = new QToolButton(this);
    m_remove->setAutoRaise(true);
    m_remove->setIcon(Platform::SymbolIcons::pixmap(QStringLiteral("trash"), 16,
                                                    palette().color(QPalette::PlaceholderText), devicePixelRatioF()));
    m_remove->setToolTip(WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Remove Icon")));
    m_remove->setAccessibleName(WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Remove Icon")));
    header->addWidget(m_remove);
    column->addLayout(header);
    column->addWidget(divider(this));

    m_search = new QLineEdit(this);
    m_search->setFrame(false);
    m_search->setPlaceholderText(WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Search")));
    m_search->setClearButtonEnabled(false);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 6, 12, 6);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);
    column->addWidget(divider(this));

    m_grid = new IconGridView(this);
    m_grid->setFixedHeight(gridHeight);
    column->addWidget(m_grid);
    column->addWidget(divider(this));

    m_footer = new QLabel(this);
    QFont footerFont = font();
    footerFont.setPointSizeF(11);
    m_footer->setFont(footerFont);
    m_footer->setForegroundRole(QPalette::PlaceholderText);
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setContentsMargins(12, 4, 12, 4);
    column->addWidget(m_footer);

    // clicked is sent for user clicks but not for setChecked, so refreshTabs can mark a tab
    // without calling back into the model.
    connect(m_emojiTab, &QToolButton::clicked, this, [this] { m_model->setSelectedTab(IconPickerModel::Tab::emoji); });
    connect(m_iconTab, &QToolButton::clicked, this, [this] { m_model->setSelectedTab(IconPickerModel::Tab::icon); });
    connect(m_remove, &QToolButton::clicked, this, [this] { m_model->remove(); });
    connect(m_search, &QLineEdit::textChanged, m_model, &IconPickerModel::setSearchText);
    connect(m_grid, &IconGridView::cellClicked, m_model, &IconPickerModel::choose);
    connect(m_grid, &IconGridView::hoverEntered, m_model, &IconPickerModel::hoverEntered);
    connect(m_grid, &IconGridView::hoverLeft, m_model, &IconPickerModel::hoverLeft);
    // A tab change affects both the marked segment and the grid's contents, while the search and
    // frequent icon signals below need only the grid rebuilt.
    connect(m_model, &IconPickerModel::selectedTabChanged, this, [this] {
        refreshTabs();
        refreshGrid();
    });
    connect(m_model, &IconPickerModel::searchTextChanged, this, &IconPickerView::refreshGrid);
    connect(m_model, &IconPickerModel::frequentIconsChanged, this, &IconPickerView::refreshGrid);
    connect(m_model, &IconPickerModel::hoverTextChanged, this, &IconPickerView::refreshFooter);

    refreshTabs();
    refreshGrid();
    refreshFooter();
}

QToolButton *IconPickerView::tabButton(IconPickerModel::Tab tab) const
{
    return tab == IconPickerModel::Tab::emoji ? m_emojiTab : m_iconTab;
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. They are ignored here, so the frequent icons do not shift in a panel that was already
// open.
void IconPickerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Read each time the panel shows, and not again while it stays open.
    if (!event->spontaneous())
        m_model->loadFrequentIcons();
}

// The flag must describe the same tab that grid() was built for, since it decides whether the
// strings are drawn as emoji or looked up as symbol names. Each call also scrolls the grid to the
// top and drops the hover, so every search edit shows its results from the start.
void IconPickerView::refreshGrid()
{
    m_grid->setSections(m_model->grid(), m_model->selectedTab() == IconPickerModel::Tab::emoji);
}

void IconPickerView::refreshTabs()
{
    // Only the selected tab's button is touched; the exclusive group unchecks the other.
    tabButton(m_model->selectedTab())->setChecked(true);
}

void IconPickerView::refreshFooter()
{
    // The 24 is the footer's left and right margins of 12 each, so this must change along with the
    // margins set in the constructor. Text that is too wide loses its middle and keeps its
    // beginning and end.
    const int width = panelWidth - 24;
    m_footer->setText(m_footer->fontMetrics().elidedText(m_model->footerText(), Qt::ElideMiddle, width));
}

} // namespace Zorvel
