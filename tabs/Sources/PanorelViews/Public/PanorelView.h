#pragma once

#include "Panorel/Public/PanorelConfiguration.h"
#include "Panorel/Public/PanorelLeafCacheHandle.h"
#include "Panorel/Public/Types/PaneID.h"
#include "Panorel/Public/Types/Tab.h"
#include "PanorelViews/Public/TabAccessory.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace Panorel {

class PanorelContentFactory;
class PanorelController;
class SplitViewContainer;
struct PanorelEnvironment;
struct SplitAreaSettings;

// The root widget of one tab/split area. It draws nothing itself: it hands the controller's
// split tree to the split view container, which lays out the panes, dividers, drop targets
// and the contents the application's content factory builds. Content widgets read whether they are the live
// content with panorelContentIsActive() and may keep themselves in the area's leafCache(),
// so that a content (a web view) is built once per tab.
class PanorelView final : public QWidget
{
    Q_OBJECT

public:
    // The whole context menu of a tab; none: the tab's own default menu.
    using ContextMenuBuilder = std::function<QList<AddMenuEntry>(const Tab &, const PaneID &)>;
    // The application's entries of a pane's add menu; none: no entries of its own.
    using AddMenuBuilder = std::function<QList<AddMenuEntry>(const PaneID &)>;

    // `contents` builds the tabs' contents and the empty panes' views (none: the base
    // factory's); it must outlive the view.
    PanorelView(PanorelController *controller, PanorelContentFactory *contents,
                ContextMenuBuilder contextMenu = nullptr, AddMenuBuilder addMenuItems = nullptr,
                QWidget *parent = nullptr);
    ~PanorelView() override;

    PanorelController *controller() const { return m_controller; }
    // The area's cache of per-tab content widgets; empty once the controller is gone. The
    // controller owns it: contents hold it weakly, as they may outlive their area's controller
    // (a workspace dropped from its window).
    std::weak_ptr<PanorelLeafCacheHandle> leafCache() const;

    SplitViewContainer *container() const { return m_container; }

    // Lays the application's accessories over every pane of the area, for each pane's
    // selected tab (none: no accessories). Panes ask again whenever their selection, their
    // tabs or the configuration change; refreshTabAccessories() makes them ask at once.
    void setTabAccessories(TabAccessoryFunction accessories);
    void refreshTabAccessories();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyConfiguration();
    SplitAreaSettings settings() const;

    QPointer<PanorelController> m_controller;
    std::shared_ptr<PanorelEnvironment> m_environment;
    SplitViewContainer *m_container = nullptr;
};

// What a pane shows when the application gives no empty-pane view: a document symbol above
// "No Open Tabs", centred.
class DefaultEmptyPaneView final : public QWidget
{
    Q_OBJECT

public:
    explicit DefaultEmptyPaneView(QWidget *parent = nullptr);
};

} // namespace Panorel
