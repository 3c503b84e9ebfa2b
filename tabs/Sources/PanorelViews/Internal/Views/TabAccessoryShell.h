#pragma once

#include "PanorelViews/Internal/Views/PanorelEnvironment.h"
#include "PanorelViews/Public/TabAccessory.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace Panorel {

class PaneState;

// Lays the application's accessories for a pane's selected tab over the pane: below the
// tab strip (following it as it shows and hides), either centred at the top or covering the
// whole content area on the pane's own background. A visible shell takes every click inside
// its rectangle, so nothing under an accessory reacts; a cover shell without an accessory
// is hidden and a top one without any has no size.
class TabAccessoryShell final : public QWidget
{
    Q_OBJECT

public:
    // Puts a shell for the placement into the container, directly above the sibling.
    static TabAccessoryShell *install(QWidget *container, QWidget *above, std::shared_ptr<const PanorelEnvironment> environment,
                                      std::shared_ptr<PaneState> pane, TabAccessoryPlacement placement);

    TabAccessoryPlacement placement() const { return m_placement; }
    // A restored tree brings a new record for the same pane.
    void setPane(std::shared_ptr<PaneState> pane);
    // Asks the builder again (a pane, its tabs, the configuration or the builder changed).
    void refresh();

    // The views shown now, in order; the colour painted behind a cover (none: clear).
    QList<QWidget *> accessoryViews() const;
    std::optional<QColor> backdrop() const { return m_backdrop; }
    bool isTabBarVisible() const { return m_tabBarVisible; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TabAccessoryShell(QWidget *container, std::shared_ptr<const PanorelEnvironment> environment,
                      std::shared_ptr<PaneState> pane, TabAccessoryPlacement placement);
    void connectPane();
    void relayout();

    std::shared_ptr<const PanorelEnvironment> m_environment;
    std::shared_ptr<PaneState> m_pane;
    TabAccessoryPlacement m_placement;
    QList<QString> m_shownIds;
    QHash<QString, QPointer<QWidget>> m_views;
    std::optional<QColor> m_backdrop;
    bool m_tabBarVisible = false;
    bool m_hasAccessory = false;
    QList<QMetaObject::Connection> m_paneConnections;
};

} // namespace Panorel
