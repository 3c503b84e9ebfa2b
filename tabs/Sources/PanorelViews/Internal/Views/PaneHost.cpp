/*
 * Assembles one pane from a container, a drop overlay and optional accessory shells, and keeps
 * their geometry and pane record in step. The container reports whether its tab strip is visible,
 * and that sets the overlay's top edge; resizing applies the same offset again. A new pane record
 * is passed to all of these parts together.
 */
#include "PanorelViews/Internal/Views/PaneHost.h"

#include "Panorel/Internal/Models/PaneState.h"
#include "PanorelViews/Internal/Views/PaneContainerView.h"
#include "PanorelViews/Internal/Views/PaneContentDropHost.h"
#include "PanorelViews/Internal/Views/TabAccessoryShell.h"

namespace Panorel {

PaneHost::PaneHost(std::shared_ptr<const PanorelEnvironment> environment, const SplitAreaSettings &settings,
                   std::shared_ptr<PaneState> pane, QWidget *parent)
    : PaneDragContainerView(parent),
      m_environment(std::move(environment))
{
    // Created before the container because the container's callback captures it. The pane's id is
    // also read here, before the pointer is moved into the container.
    m_dropHost = new PaneContentDropHost(this);
    m_dropHost->setPaneId(pane->id());
    m_dropHost->setController(m_environment->panorelController);

    QPointer<PaneContentDropHost> dropHost = m_dropHost;
    m_container = new PaneContainerView(
        m_environment, std::move(pane), settings.showSplitButtons, settings.contentViewLifecycle,
        [this, dropHost](bool tabBarVisible) {
            // A call that arrives after the drop host has been destroyed is dropped here.
            if (!dropHost)
                return;
            m_dropHostTop = tabBarVisible ? PaneContainerView::tabStripHeight : 0;
            layoutDropHost();
        },
        this);
    m_dropHost->watch(m_container->contentArea());
    // The container was added later and so lies on top; raising puts the drop host above it again,
    // where its highlight can be seen.
    m_dropHost->raise();
    refreshTabAccessories();

    if (SplitViewController *model = m_environment->controller)
        connect(model, &SplitViewController::isInteractiveChanged, this, &PaneHost::updateInteractivity);
    updateInteractivity();
}

const std::shared_ptr<PaneState> &PaneHost::pane() const
{
    return m_container->pane();
}

void PaneHost::refreshTabAccessories()
{
    // The top shell stands for both: while it exists, later calls only refresh. Without a builder
    // nothing is installed, and a later call can still do it.
    if (!m_topCenterShell && m_environment->tabAccessoryBuilder) {
        // Over the pane's contents, under the drop target; the cover under the top one.
        m_topCenterShell = TabAccessoryShell::install(this, m_container, m_environment, pane(),
                                                      TabAccessoryPlacement::TopCenter);
        m_coverShell = TabAccessoryShell::install(this, m_container, m_environment, pane(),
                                                  TabAccessoryPlacement::Cover);
        return;
    }
    for (TabAccessoryShell *shell : accessoryShells())
        shell->refresh();
}

QList<TabAccessoryShell *> PaneHost::accessoryShells() const
{
    QList<TabAccessoryShell *> shells;
    if (m_topCenterShell)
        shells.append(m_topCenterShell);
    if (m_coverShell)
        shells.append(m_coverShell);
    return shells;
}

void PaneHost::setPane(std::shared_ptr<PaneState> pane)
{
    for (TabAccessoryShell *shell : accessoryShells())
        shell->setPane(pane);
    m_dropHost->setPaneId(pane->id());
    // Moved last, since the shells and the drop host still read the pointer above.
    m_container->setPane(std::move(pane));
}

void PaneHost::updateInteractivity()
{
    const SplitViewController *model = m_environment->controller;
    // An area without a controller counts as interactive, so its panes stay visible.
    setHidden(model && !model->isInteractive());
}

void PaneHost::resizeEvent(QResizeEvent *)
{
    m_container->setGeometry(rect());
    layoutDropHost();
}

void PaneHost::layoutDropHost()
{
    // A pane shorter than its strip gets a height of zero: with a top of 30 and a height of 20,
    // the difference of -10 is raised to 0.
    m_dropHost->setGeometry(0, m_dropHostTop, width(), std::max(0, height() - m_dropHostTop));
}

} // namespace Panorel
