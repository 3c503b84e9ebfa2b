#include "PanorelViews/Internal/Views/SplitViewContainer.h"

#include "PanorelViews/Internal/Views/FlatSplitLayout.h"

#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <limits>

namespace Panorel {

SplitViewContainer::SplitViewContainer(std::shared_ptr<const PanorelEnvironment> environment,
                                       SplitAreaSettings settings, QWidget *parent)
    : QWidget(parent),
      m_environment(std::move(environment)),
      m_settings(std::move(settings))
{
    // The area can hold keyboard focus; nothing draws a focus ring for it.
    setFocusPolicy(Qt::ClickFocus);
    m_flatLayout = new FlatSplitLayout(m_environment, m_settings, this);
}

SplitViewContainer::~SplitViewContainer() = default;

void SplitViewContainer::setSettings(SplitAreaSettings settings)
{
    m_settings = settings;
    m_flatLayout->setSettings(std::move(settings));
}

void SplitViewContainer::showEvent(QShowEvent *event)
{
    // A window coming back from being minimised shows nothing new.
    if (event->spontaneous())
        return;
    m_isShown = true;
    updateContainerFrame();
    if (SplitViewController *model = m_environment->controller) {
        disconnect(m_structureConnection);
        m_structureConnection = connect(model, &SplitViewController::structureChanged, this, &SplitViewContainer::structureChanged);
    }
    // Changes made while hidden were not followed: build from the tree as it is now.
    m_flatLayout->rebuild();
}

void SplitViewContainer::hideEvent(QHideEvent *event)
{
    if (event->spontaneous())
        return;
    m_isShown = false;
    // A hidden area no longer follows the tree; it rebuilds from it when shown.
    disconnect(m_structureConnection);
}

void SplitViewContainer::resizeEvent(QResizeEvent *event)
{
    m_flatLayout->setGeometry(rect());
    // The first measurement is reported when the area is shown; a move alone reports nothing.
    if (m_isShown && event->size() != event->oldSize())
        updateContainerFrame();
}

void SplitViewContainer::updateContainerFrame()
{
    if (SplitViewController *model = m_environment->controller)
        model->setContainerFrame(QRectF(mapTo(window(), QPoint(0, 0)), size()));
    if (m_settings.onGeometryChange)
        m_settings.onGeometryChange(GeometryChange::resized());
}

void SplitViewContainer::structureChanged()
{
    m_structureEpoch = m_structureEpoch == std::numeric_limits<int>::max() ? std::numeric_limits<int>::min()
                                                                              : m_structureEpoch + 1;
    m_flatLayout->rebuild();
}

} // namespace Panorel
