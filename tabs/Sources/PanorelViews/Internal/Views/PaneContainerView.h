#pragma once

#include "PanorelViews/Internal/Views/PanorelEnvironment.h"
#include "PanorelViews/Internal/Views/TabBarView.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <memory>

namespace Panorel {

class PaneFocusMonitor;
class PaneState;


// One pane: its tab strip on top (when shown) and below it the content area with the
// contents of the pane's tabs, or the empty-pane view. It decides which contents exist,
// which one shows, and which one is told it is the live content; it focuses its pane on a
// click anywhere in it. A content widget stays the same object for as long as its tab stays
// in this pane.
class PaneContainerView final : public QWidget
{
    Q_OBJECT

public:
    // The height at which the tab strip is drawn, whatever the appearance's bar height.
    static constexpr int tabStripHeight = TabBarView::barHeight;

    PaneContainerView(std::shared_ptr<const PanorelEnvironment> environment, std::shared_ptr<PaneState> pane,
                      bool showSplitButtons, ContentViewLifecycle contentViewLifecycle,
                      std::function<void(bool)> onTabBarVisibleChange, QWidget *parent = nullptr);
    ~PaneContainerView() override;

    const std::shared_ptr<PaneState> &pane() const { return m_pane; }
    // A restored tree brings a new record for the same pane: follow it, keeping the contents.
    void setPane(std::shared_ptr<PaneState> pane);

    QWidget *contentArea() const { return m_contentArea; }
    // The tab strip while it is shown; none while it is hidden.
    TabBarView *tabBar() const { return m_tabBar; }
    // The content widget built for a tab of this pane; none when it has none now.
    QWidget *contentWidget(const QUuid &tabId) const;
    QWidget *emptyPaneView() const { return m_emptyPaneView; }
    bool isTabBarVisible() const { return m_tabBarVisible.value_or(false); }
    bool showSplitButtons() const { return m_showSplitButtons; }

    // Brings strip, contents and colours in line with the model.
    void refresh();
    // Shows or hides the tab strip as the tree now asks (it hides with a single pane).
    void refreshTabBar();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isFocused() const;
    const PanorelConfiguration *configuration() const;
    void connectPane();
    void refreshContents();
    void refreshBackground();
    void layoutChildren();
    void layoutContents();
    QWidget *buildContent(const TabItem &tab);
    void releaseContent(const QUuid &tabId, QWidget *widget);
    void releaseEmptyPaneView();
    bool isCached(const QUuid &tabId, const QWidget *widget) const;
    static void setContentActive(QWidget *content, bool active);

    std::shared_ptr<const PanorelEnvironment> m_environment;
    std::shared_ptr<PaneState> m_pane;
    bool m_showSplitButtons = true;
    ContentViewLifecycle m_contentViewLifecycle;
    std::function<void(bool)> m_onTabBarVisibleChange;

    QPointer<TabBarView> m_tabBar;
    QWidget *m_contentArea = nullptr;
    PaneFocusMonitor *m_focusMonitor = nullptr;
    QPointer<QWidget> m_emptyPaneView;
    QHash<QUuid, QPointer<QWidget>> m_contents;
    QSet<QUuid> m_shownContents; // built contents that are shown (the others are hidden)
    QSet<QUuid> m_mountedTabIds; // tabs whose content was built once (lazy mounting)
    std::optional<bool> m_tabBarVisible;
    QList<QMetaObject::Connection> m_paneConnections;
    bool m_refreshing = false;
};

} // namespace Panorel
