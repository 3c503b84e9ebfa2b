/*
 * Asks a builder for the widgets that go with a pane's selected tab and keeps them laid out over
 * that pane. Changes of tabs, selection, root node, configuration or palette run into refresh(),
 * which matches the cached views to the ids it gets back and then lays out; a resize of the
 * container only lays out again. A view stays alive as long as its id keeps coming back, so what
 * it holds survives a refresh.
 */
#include "PanorelViews/Internal/Views/TabAccessoryShell.h"

#include "Panorel/Internal/Models/PaneState.h"
#include "Panorel/Internal/Styling/TabBarColors.h"
#include "PanorelViews/Internal/Views/TabBarView.h"

#include <QMouseEvent>
#include <QPainter>

namespace Panorel {

namespace {

constexpr int accessorySpacing = 8;
constexpr int sideMargin = 8;

} // namespace

TabAccessoryShell *TabAccessoryShell::install(QWidget *container, QWidget *above,
                                              std::shared_ptr<const PanorelEnvironment> environment,
                                              std::shared_ptr<PaneState> pane, TabAccessoryPlacement placement)
{
    auto *shell = new TabAccessoryShell(container, std::move(environment), std::move(pane), placement);
    // Directly above the sibling: whatever was stacked over the sibling stays over the shell.
    const QObjectList siblings = container->children();
    // The container's children are in stacking order, topmost last, so the first widget after the
    // sibling is the one the shell must go under. The shell is itself in the list by now and is
    // passed over, as are children that are not widgets. When nothing follows, the shell goes to
    // the very top.
    QWidget *next = nullptr;
    for (qsizetype i = siblings.indexOf(above) + 1; i < siblings.size() && !next; ++i) {
        if (siblings.at(i) != shell && siblings.at(i)->isWidgetType())
            next = static_cast<QWidget *>(siblings.at(i));
    }
    if (next)
        shell->stackUnder(next);
    else
        shell->raise();
    shell->refresh();
    return shell;
}

TabAccessoryShell::TabAccessoryShell(QWidget *container, std::shared_ptr<const PanorelEnvironment> environment,
                                     std::shared_ptr<PaneState> pane, TabAccessoryPlacement placement)
    : QWidget(container),
      m_environment(std::move(environment)),
      m_pane(std::move(pane)),
      m_placement(placement)
{
    setCursor(Qt::ArrowCursor); // never the cursor of the content underneath
    // Hidden explicitly, so that showing the container does not bring up an empty cover;
    // relayout() shows it once there is an accessory.
    if (m_placement == TabAccessoryPlacement::Cover)
        hide();
    // The shell sets its own geometry from the container's size, so it has to hear of each resize
    // through this filter.
    container->installEventFilter(this);
    if (SplitViewController *model = m_environment->controller)
        connect(model, &SplitViewController::rootNodeChanged, this, &TabAccessoryShell::refresh);
    if (PanorelController *controller = m_environment->panorelController)
        connect(controller, &PanorelController::configurationChanged, this, &TabAccessoryShell::refresh);
    connectPane();
}

void TabAccessoryShell::connectPane()
{
    // The former record may live on elsewhere; its signals must no longer refresh this shell.
    for (const auto &connection : std::as_const(m_paneConnections))
        disconnect(connection);
    m_paneConnections = {
        connect(m_pane.get(), &PaneState::tabsChanged, this, &TabAccessoryShell::refresh),
        connect(m_pane.get(), &PaneState::selectedTabIdChanged, this, &TabAccessoryShell::refresh),
    };
}

void TabAccessoryShell::setPane(std::shared_ptr<PaneState> pane)
{
    if (pane == m_pane)
        return;
    m_pane = std::move(pane);
    connectPane();
    refresh();
}

void TabAccessoryShell::refresh()
{
    const SplitViewController *model = m_environment->controller;
    const PanorelController *controller = m_environment->panorelController;
    if (!model || !controller)
        return;
    const auto &appearance = controller->configuration().appearance;
    m_tabBarVisible = model->isTabBarVisible(*m_pane, appearance);
    const QColor background = TabBarColors::nsColorPaneBackground(appearance, palette());
    // A fully transparent background is stored as none, and paintEvent() then paints nothing
    // behind a cover.
    m_backdrop = background.alpha() > 0 ? std::optional<QColor>(background) : std::nullopt;

    QList<TabAccessory> accessories;
    const auto &builder = m_environment->tabAccessoryBuilder;
    if (const auto selected = m_pane->selectedTab(); selected && builder && builder->build)
        accessories = builder->build(*selected, m_placement);
    if (m_placement == TabAccessoryPlacement::Cover && accessories.size() > 1)
        accessories = accessories.mid(0, 1); // a cover shows only the first

    // The ids keep the builder's order, and a repeated id counts once: a, b, a gives a, b, and the
    // second a makes no view.
    QList<QString> ids;
    for (const TabAccessory &accessory : std::as_const(accessories)) {
        if (ids.contains(accessory.id))
            continue;
        ids.append(accessory.id);
        // The stored pointer is also null when a view was destroyed from outside, in which case a
        // new one is made for the same id.
        if (!m_views.value(accessory.id) && accessory.makeView) {
            if (QWidget *view = accessory.makeView()) {
                view->setParent(this);
                view->show();
                m_views.insert(accessory.id, view);
            }
        }
    }
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        // Hidden at once but deleted later, since a refresh can be set off from inside an event
        // handler of that very view.
        if (*it) {
            (*it)->hide();
            (*it)->deleteLater();
        }
        it = m_views.erase(it);
    }
    m_shownIds = ids;
    m_hasAccessory = !accessoryViews().isEmpty();
    relayout();
    update();
}

QList<QWidget *> TabAccessoryShell::accessoryViews() const
{
    // The order comes from the id list because the hash has none; ids whose view could not be made
    // are left out.
    QList<QWidget *> views;
    for (const QString &id : m_shownIds) {
        if (QWidget *view = m_views.value(id))
            views.append(view);
    }
    return views;
}

void TabAccessoryShell::relayout()
{
    const QWidget *container = parentWidget();
    if (!container)
        return;
    const int top = m_tabBarVisible ? TabBarView::barHeight : 0;
    const QList<QWidget *> views = accessoryViews();
    if (m_placement == TabAccessoryPlacement::Cover) {
        setGeometry(0, top, container->width(), std::max(0, container->height() - top));
        for (QWidget *view : views)
            view->setGeometry(rect());
        setVisible(m_hasAccessory);
        return;
    }
    // Centred at the top, as large as its content, at least 8 points from either side.
    const int widest = container->width() - 2 * sideMargin;
    // Views of 200 by 30 and 120 by 20 make a block 200 wide and 30 + 20 + 8 = 58 high. In a
    // container 150 wide the width is cut to 150 - 16 = 134: the first view is narrowed to 134,
    // the second keeps its 120 and sits 7 in from the left, at y = 38.
    int width = 0, height = 0;
    for (QWidget *view : views) {
        width = std::max(width, view->sizeHint().width());
        height += view->sizeHint().height();
    }
    height += accessorySpacing * std::max<qsizetype>(0, views.size() - 1);
    width = std::clamp(width, 0, std::max(0, widest));
    setGeometry((container->width() - width) / 2, top, width, height);
    int y = 0;
    for (QWidget *view : views) {
        const int viewWidth = std::min(width, view->sizeHint().width());
        view->setGeometry((width - viewWidth) / 2, y, viewWidth, view->sizeHint().height());
        y += view->sizeHint().height() + accessorySpacing;
    }
    setVisible(width > 0 && height > 0);
}

void TabAccessoryShell::paintEvent(QPaintEvent *)
{
    if (m_placement != TabAccessoryPlacement::Cover || !m_backdrop)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), *m_backdrop);
}

void TabAccessoryShell::changeEvent(QEvent *event)
{
    // A light or dark palette change paints the backdrop anew.
    if (event->type() == QEvent::PaletteChange)
        refresh();
    QWidget::changeEvent(event);
}

void TabAccessoryShell::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // nothing below an accessory reacts to a click on it
}

void TabAccessoryShell::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

bool TabAccessoryShell::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false leaves the event to the container, which still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        relayout();
    return false;
}

} // namespace Panorel
