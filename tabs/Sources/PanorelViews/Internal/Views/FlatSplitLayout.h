#pragma once

#include "Panorel/Internal/Views/SplitEntryAnimations.h"
#include "Panorel/Public/Types/PaneID.h"
#include "PanorelViews/Internal/Views/PanorelEnvironment.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

class QVariantAnimation;

namespace Panorel {

class DividerHandle;
class PaneHost;

// Draws one split area flat: every pane of the tree is one sibling widget of this one parent,
// placed at the rectangle the tree gives it, and every divider is a sibling handle above the
// panes. A pane's widget therefore sits at the same place in the widget tree whatever the
// shape of the split tree: splitting, closing a neighbour, zooming or restoring the same
// layout never re-creates or re-parents the widgets of the panes that stay. New splits open
// from one edge to the middle.
class FlatSplitLayout final : public QWidget
{
    Q_OBJECT

public:
    FlatSplitLayout(std::shared_ptr<const PanorelEnvironment> environment, SplitAreaSettings settings,
                    QWidget *parent = nullptr);

    // Settings for dividers and panes made from now on; existing panes keep theirs.
    void setSettings(SplitAreaSettings settings);
    // Looks at the tree again after a change of its shape: panes and dividers that came or
    // went, entry animations of new splits, and where everything goes.
    void rebuild();

    PaneHost *paneHost(const PaneID &paneId) const;
    DividerHandle *dividerHandle(const QUuid &splitId) const;
    qsizetype paneHostCount() const;
    qsizetype dividerCount() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncEntryAnimations();
    void relayout();
    void watchSplits();

    std::shared_ptr<const PanorelEnvironment> m_environment;
    SplitAreaSettings m_settings;
    QHash<PaneID, QPointer<PaneHost>> m_paneHosts;
    QHash<QUuid, QPointer<DividerHandle>> m_dividers;
    SplitEntryAnimations m_entryAnimations;
    QHash<QUuid, QPointer<QVariantAnimation>> m_runningAnimations;
    QList<QMetaObject::Connection> m_splitConnections;
    bool m_relayingOut = false;
    bool m_hasBuilt = false;
};

} // namespace Panorel
