#pragma once

#include "PanorelViews/Internal/Views/PanorelEnvironment.h"

#include <QSize>
#include <QWidget>
#include <memory>

namespace Panorel {

class FlatSplitLayout;

// The root of the widgets of one split area: measures the space it is given and lays the
// flat layout out at exactly that size, publishes the area's frame to the split model and
// reports each measurement, and rebuilds the flat layout after every change of the tree's
// shape (splits, pane closes, zoom changes, restored trees) while it is shown.
class SplitViewContainer final : public QWidget
{
    Q_OBJECT

public:
    SplitViewContainer(std::shared_ptr<const PanorelEnvironment> environment, SplitAreaSettings settings,
                       QWidget *parent = nullptr);
    ~SplitViewContainer() override;

    void setSettings(SplitAreaSettings settings);
    FlatSplitLayout *flatLayout() const { return m_flatLayout; }
    // Counts the structure changes seen while shown.
    int structureEpoch() const { return m_structureEpoch; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateContainerFrame();
    void structureChanged();

    std::shared_ptr<const PanorelEnvironment> m_environment;
    SplitAreaSettings m_settings;
    FlatSplitLayout *m_flatLayout = nullptr;
    int m_structureEpoch = 0;
    bool m_isShown = false;
    QMetaObject::Connection m_structureConnection;
};

} // namespace Panorel
