/*
 * Builds the start page and keeps its widgets in step with a StartPageModel. Typing, keys, clicks
 * and hovering go to the model, and the model's signals bring the field, the focus ring and the
 * result area up to date. The column has to exist before bindModel() and the first refreshes,
 * which use its widgets. Separately, followRecents() watches the recent files and has the model
 * score again when they change.
 */
#include "UI/TabContent/StartPage/StartPageView.h"

#include "Core/TabContent/StartPage/StartPageContent.h"
#include "Core/TabContent/StartPage/StartPageRows.h"
#include "Core/Workspace/StartPageModel.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/TabMenuCommand.h"
#include "Core/Workspace/WorkspaceState.h"
#include "UI/FilePicker/FileResultDelegate.h"
#include "UI/FilePicker/ResultListView.h"
#include "UI/TabContent/ContentActivityWatcher.h"
#include "UI/TabContent/StartPage/ActionRow.h"
#include "UI/TabContent/StartPage/SearchFieldChrome.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "PanorelViews/Public/PanorelContent.h"
#include "Platform/SemanticColors.h"
#include "ZorvelWorkspace/RecentFilesManager.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Tessaryn {

namespace {

// The thin line between the results and the action rows.
class Divider : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {0, 1}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(0.4);
        painter.fillRect(rect(), palette().color(QPalette::Mid));
    }
};

} // namespace

StartPageView::StartPageView(WorkspaceState *workspaceState, QAction *newDraft, QWidget *parent)
    : QWidget(parent)
    , m_workspaceState(workspaceState)
    , m_newDraft(newDraft)
    , m_model(new StartPageModel(workspaceState, this))
    , m_rows(new StartPageRows(m_model, this))
    , m_activity(new ContentActivityWatcher(this))
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page takes the viewport's size, which gives the stretches below room to centre the
    // column.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);

    // The column sits in the middle of the page while it is shorter than the page.
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *rows = new QHBoxLayout;
    rows->addStretch(1);
    // With 100 parts against 1 on each side, the column gets nearly all the width until it reaches
    // columnWidth; what is left then goes to both sides equally.
    rows->addWidget(makeColumn(), 100);
    rows->addStretch(1);
    auto *pageLayout = m_pageLayout = new QVBoxLayout(page);
    // The width is not known yet, so this sets the default of 40; resizeEvent() adjusts it.
    pageLayout->setContentsMargins(pagePadding(0), 24, pagePadding(0), 24);
    pageLayout->addStretch(1);
    pageLayout->addLayout(rows);
    pageLayout->addStretch(1);
    scroll->setWidget(page);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    bindModel();
    // Focus given to the page as a whole lands in the search field.
    setFocusProxy(searchField());
    // The field takes the keyboard whenever the shown page becomes its pane's live content,
    // also when that is the first the page learns (an empty pane is shown before it is
    // told, a pane whose last tab just closed among them).
    connect(Panorel::ContentActivity::of(this), &Panorel::ContentActivity::activeChanged, this, [this](bool active) {
        // A page that becomes active while hidden is left to showEvent(), which checks the
        // activity again.
        if (active && isVisible())
            m_model->setFieldFocused(true);
    });
    if (newDraft)
        connect(newDraft, &QAction::changed, this, &StartPageView::refreshShortcuts);
    if (workspaceState)
        connect(workspaceState, &WorkspaceState::tabManagerChanged, this, &StartPageView::followRecents);
    // The model's signals report only later changes, so the first state is fetched by hand.
    refreshShortcuts();
    refreshResultArea();
    followRecents();
}

// QObject would cut these connections only in its own destructor, when this class's members are
// already gone. Cutting them here keeps a late signal from running followRecents() on them.
StartPageView::~StartPageView()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_recentsConnections))
        disconnect(connection);
}

Markloom::AutoFocusTextField *StartPageView::searchField() const
{
    return m_search->field();
}

// Creates the widgets that the rest of the class reaches through members. The result list, the
// create row and the message share one area of fixed height, and refreshResultArea() decides which
// of them are visible.
QWidget *StartPageView::makeColumn()
{
    auto *column = new QWidget;
    column->setMaximumWidth(columnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    m_search = new SearchFieldChrome(tr("Search files…"), column);
    layout->addWidget(m_search);

    auto *resultArea = new QWidget(column);
    resultArea->setFixedHeight(resultAreaHeight);
    auto *resultLayout = new QVBoxLayout(resultArea);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->setSpacing(0);
    m_results = new ResultListView(resultAreaHeight, resultArea);
    m_results->setModel(m_rows);
    m_resultDelegate = new FileResultDelegate(FileResultSize::regular, true, m_results);
    m_results->setItemDelegate(m_resultDelegate);
    // Without tracking, the view would emit entered() only while a mouse button is down, and
    // hovering would not select a row.
    m_results->setMouseTracking(true);
    resultLayout->addWidget(m_results);
    // The title stays empty until refreshResultArea() makes it from the query.
    m_createRow = new ActionRow(QString(), QStringLiteral("plus.circle"), QString(), resultArea);
    resultLayout->addWidget(m_createRow);
    m_emptyMessage = new QLabel(resultArea);
    m_emptyMessage->setTextFormat(Qt::PlainText);
    m_emptyMessage->setWordWrap(true);
    m_emptyMessage->setContentsMargins(9, 8, 9, 8);
    QFont messageFont = m_emptyMessage->font();
    messageFont.setPixelSize(12);
    m_emptyMessage->setFont(messageFont);
    resultLayout->addWidget(m_emptyMessage);
    // Takes up the unused height, so that short content stays at the top of the area.
    resultLayout->addStretch(1);
    layout->addWidget(resultArea);

    layout->addWidget(new Divider(column));

    auto *actions = new QVBoxLayout;
    actions->setSpacing(0);
    // With a command at hand, refreshShortcuts() replaces this title with the command's own text.
    m_newDraftRow = new ActionRow(tr("New Draft"), QStringLiteral("square.and.pencil"), QString(), column);
    m_openRow = new ActionRow(tr("Open File or Folder…"), QStringLiteral("folder"), QString(), column);
    actions->addWidget(m_newDraftRow);
    actions->addWidget(m_openRow);
    layout->addLayout(actions);
    // Has to come after the delegate, the list and the message are created, since it colours all
    // three.
    followPalette();
    return column;
}

void StartPageView::followPalette()
{
    // The selected row: the primary text colour at 6 %, light on a dark theme.
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.06f);
    m_resultDelegate->setSelectionFill(fill);
    m_results->viewport()->update();
    QPalette messagePalette = m_emptyMessage->palette();
    messagePalette.setColor(QPalette::WindowText, Platform::SemanticColors::tertiaryLabel(palette()));
    m_emptyMessage->setPalette(messagePalette);
}

void StartPageView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change that arrives before the delegate exists is skipped; makeColumn() applies
    // the colours itself at its end.
    if (event->type() == QEvent::PaletteChange && m_resultDelegate)
        followPalette();
}

// Ties query and focus in both directions: the field reports to the model, and the model's change
// signals write back to the field. Code that sets the query or the focus on the model therefore
// moves the field too.
void StartPageView::bindModel()
{
    Markloom::AutoFocusTextField *field = m_search->field();
    field->onSubmit = [this] { StartPageContent::handleKey(*m_model, StartPageKey::submit); };
    field->onEscape = [this] { StartPageContent::handleKey(*m_model, StartPageKey::escape); };
    field->onArrowUp = [this] { StartPageContent::handleKey(*m_model, StartPageKey::up); };
    field->onArrowDown = [this] { StartPageContent::handleKey(*m_model, StartPageKey::down); };
    // Tab and Shift+Tab are left to move the keyboard on through the window.
    field->setFocused(m_model->fieldFocused());

    connect(field, &Markloom::AutoFocusTextField::boundTextChanged, m_model, &StartPageModel::setQuery);
    connect(field, &Markloom::AutoFocusTextField::focusedChanged, m_model, &StartPageModel::setFieldFocused);
    // The order matters: the field and the model's follow-up to the new query come first, so that
    // refreshResultArea() reads the settled state.
    connect(m_model, &StartPageModel::queryChanged, this, [this] {
        m_search->field()->setBoundText(m_model->query());
        StartPageContent::followQuery(*m_model);
        refreshResultArea();
    });
    // The frame cannot see the field's focus, so it is told separately to show or drop its ring.
    connect(m_model, &StartPageModel::fieldFocusedChanged, this, [this] {
        m_search->field()->setFocused(m_model->fieldFocused());
        m_search->setFocused(m_model->fieldFocused());
    });
    connect(m_model, &StartPageModel::resultsChanged, this, &StartPageView::refreshResultArea);
    connect(m_model, &StartPageModel::hasRootsChanged, this, &StartPageView::refreshResultArea);

    // Hovering moves the same selection as the arrow keys, so there is one highlighted row and not
    // two.
    connect(m_results, &QAbstractItemView::entered, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_model->setSelectedIndex(index.row());
    });
    connect(m_results, &ResultListView::rowClicked, m_model, &StartPageModel::openResult);
    // The query is read at the moment of the click, not taken from the row's title.
    connect(m_createRow, &ActionRow::clicked, this, [this] { m_model->createNamed(m_model->query()); });
    connect(m_openRow, &ActionRow::clicked, m_model, &StartPageModel::openPanel);
}

// Chooses between three states. With rows, only the list shows. Without rows and with an empty
// query, only the message shows. Without rows but with a query such as "notes.md", the create row
// appears above the message, enabled only if the model has roots.
void StartPageView::refreshResultArea()
{
    const bool hasRows = m_rows->rowCount() > 0;
    const QString &query = m_model->query();
    m_results->setVisible(hasRows);
    // The list is as tall as its rows, so none is cut off behind a scroll bar.
    m_results->updateContentHeight();
    m_createRow->setVisible(!hasRows && !query.isEmpty());
    m_createRow->setText(StartPageContent::createTitle(query));
    m_createRow->setEnabled(m_model->hasRoots());
    m_emptyMessage->setVisible(!hasRows);
    m_emptyMessage->setText(StartPageContent::emptyMessage(query, m_model->hasRoots()));
}

void StartPageView::refreshShortcuts()
{
    // The pointer becomes null when the command is destroyed; the row then keeps its last title
    // and label.
    if (m_newDraft) {
        m_newDraftRow->setText(m_newDraft->text());
        m_newDraftRow->setShortcutLabel(StartPageContent::shortcutLabel(m_newDraft->shortcut()));
    }
    m_openRow->setShortcutLabel(StartPageContent::shortcutLabel({QStringLiteral("o"), Platform::ShortcutModifier::Command}));
}

// Drops its connections and makes them anew on each call, because another active workspace brings
// another list to watch. The signals connected here lead back to this method, so the set renews
// itself. Where a manager or list is still missing, the links made up to that point remain and
// trigger the next attempt.
void StartPageView::followRecents()
{
    // Watch what the recent files come from: the tab manager, its recent-file lists and
    // the active workspace's list.
    for (const QMetaObject::Connection &connection : std::as_const(m_recentsConnections))
        disconnect(connection);
    m_recentsConnections.clear();
    TabManager *manager = m_workspaceState ? m_workspaceState->tabManager() : nullptr;
    if (manager) {
        m_recentsConnections << connect(manager, &TabManager::activeSpaceIDChanged, this, &StartPageView::followRecents);
        if (Zorvel::RecentFilesManager *recents = manager->recentFiles()) {
            m_recentsConnections << connect(recents, &Zorvel::RecentFilesManager::listsChanged, this,
                                            &StartPageView::followRecents);
            if (m_workspaceState->workspaces())
                if (Zorvel::SpaceRecents *list = recents->list(m_workspaceState->workspaces()->activeID()))
                    m_recentsConnections << connect(list, &Zorvel::SpaceRecents::entriesChanged, this,
                                                    &StartPageView::followRecents);
        }
    }
    const QList<QUrl> recents = m_model->spaceRecents();
    // Several signals can report one change, and some leave this workspace's files as they were;
    // an equal list costs no new search.
    if (recents == m_recents)
        return;
    m_recents = recents;
    m_model->rescore();
}

void StartPageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Reloads each time the page is shown, so that a page that was hidden for a while does not
    // come back with old results.
    m_model->reload();
    refreshShortcuts();
    if (m_activity->isActive())
        m_model->setFieldFocused(true);
}

// Takes a tenth of the width, held between 12 and 40: 300 gives 30, 100 gives 12, and 400 or more
// gives 40. A width of 0 stands for "not known yet" and also gives 40.
int StartPageView::pagePadding(int pageWidth)
{
    // 40 beside the column, less in a narrow pane (three splits side by side), where
    // it would leave the column too little room for its rows.
    return pageWidth <= 0 ? 40 : std::clamp(pageWidth / 10, 12, 40);
}

void StartPageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int padding = pagePadding(width());
    const QMargins margins = m_pageLayout->contentsMargins();
    // Left and right are set together, so comparing one is enough. Leaving equal margins alone
    // spares the layout needless work during a resize.
    if (margins.left() != padding)
        m_pageLayout->setContentsMargins(padding, margins.top(), padding, margins.bottom());
}

void StartPageView::mousePressEvent(QMouseEvent *event)
{
    // A click anywhere on the page that is not a row or the field.
    m_model->setFieldFocused(true);
    QWidget::mousePressEvent(event);
}

} // namespace Tessaryn
