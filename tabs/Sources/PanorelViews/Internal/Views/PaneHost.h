#pragma once

#include "PanorelViews/Internal/Views/PanorelEnvironment.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace Panorel {

class PaneContainerView;
class PaneContentDropHost;
class PaneState;
class TabAccessoryShell;

// The widget that marks one pane's container in the widget tree; the pane's focus monitor
// finds its pane by walking up to it.
class PaneDragContainerView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// One pane of an area, placed by the flat layout: the pane container (tab strip and
// contents) and, above it, the content drop target, whose top edge follows the bottom of
// the tab strip. Built once per pane, so the pane's contents survive every re-layout of the
// split tree. Hidden while the area is not interactive.
class PaneHost final : public PaneDragContainerView
{
    Q_OBJECT

public:
    PaneHost(std::shared_ptr<const PanorelEnvironment> environment, const SplitAreaSettings &settings,
             std::shared_ptr<PaneState> pane, QWidget *parent = nullptr);

    const std::shared_ptr<PaneState> &pane() const;
    void setPane(std::shared_ptr<PaneState> pane);

    PaneContainerView *container() const { return m_container; }
    // Installs the accessory shells once the area has an accessory builder, and asks them
    // for their accessories again.
    void refreshTabAccessories();
    QList<TabAccessoryShell *> accessoryShells() const;
    PaneContentDropHost *dropHost() const { return m_dropHost; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateInteractivity();
    void layoutDropHost();

    std::shared_ptr<const PanorelEnvironment> m_environment;
    PaneContainerView *m_container = nullptr;
    PaneContentDropHost *m_dropHost = nullptr;
    QPointer<TabAccessoryShell> m_topCenterShell;
    QPointer<TabAccessoryShell> m_coverShell;
    int m_dropHostTop = 0;
};

} // namespace Panorel
