/*
 * Keeps one PaneHost for each placed pane and one DividerHandle for each divider, and moves them
 * to the rectangles worked out from the controller's split tree. A new root node leads to
 * rebuild(), which renews the split connections, starts entry animations and then calls
 * relayout(); divider moves, animation ticks, zoom changes, new settings and resizes go to
 * relayout() directly. There the placement is compared with the two hashes: what is new is
 * created, what stays is moved and what went is dropped. Until the first rebuild() sets
 * m_hasBuilt, resizes and changes of tree, zoom or settings create no widgets.
 */
#include "PanorelViews/Internal/Views/FlatSplitLayout.h"

#include "Panorel/Internal/Models/PaneState.h"
#include "Panorel/Internal/Styling/TabBarColors.h"
#include "Panorel/Internal/Views/FlatSplitPlacement.h"
#include "PanorelViews/Internal/Views/DividerHandle.h"
#include "PanorelViews/Internal/Views/PaneContainerView.h"
#include "PanorelViews/Internal/Views/PaneHost.h"
#include "PanorelViews/Internal/Views/PixelSnapping.h"

#include <QEasingCurve>
#include <QVariantAnimation>

namespace Panorel {

FlatSplitLayout::FlatSplitLayout(std::shared_ptr<const PanorelEnvironment> environment, SplitAreaSettings settings,
                                 QWidget *parent)
    : QWidget(parent),
      m_environment(std::move(environment)),
      m_settings(std::move(settings))
{
    // Nothing is built before the area is first shown (the container asks then), so no tab
    // content exists for an area that was never on screen.
    if (SplitViewController *model = m_environment->controller) {
        connect(model, &SplitViewController::rootNodeChanged, this, [this] {
            if (m_hasBuilt)
                rebuild();
        });
        // Zooming leaves the set of splits as it is, so new places are enough and the connections
        // and animations are left alone.
        connect(model, &SplitViewController::zoomedPaneIdChanged, this, [this] {
            if (m_hasBuilt)
                relayout();
        });
    }
}

void FlatSplitLayout::setSettings(SplitAreaSettings settings)
{
    // Each relayout configures the dividers afresh, so existing ones take the new minimum sizes
    // and callback as well; a PaneHost receives the settings only when it is constructed.
    m_settings = std::move(settings);
    if (m_hasBuilt)
        relayout();
}

PaneHost *FlatSplitLayout::paneHost(const PaneID &paneId) const
{
    return m_paneHosts.value(paneId);
}

DividerHandle *FlatSplitLayout::dividerHandle(const QUuid &splitId) const
{
    return m_dividers.value(splitId);
}

qsizetype FlatSplitLayout::paneHostCount() const
{
    return m_paneHosts.size();
}

qsizetype FlatSplitLayout::dividerCount() const
{
    return m_dividers.size();
}

void FlatSplitLayout::rebuild()
{
    m_hasBuilt = true;
    watchSplits();
    // Must come before relayout(), which asks m_entryAnimations for the ratio to present; the
    // other way round, a new split could be placed once without its entry ratio.
    syncEntryAnimations();
    relayout();
    // A change of shape can show or hide the strips (they hide with a single pane).
    for (const auto &host : std::as_const(m_paneHosts)) {
        if (host)
            host->container()->refreshTabBar();
    }
}

void FlatSplitLayout::watchSplits()
{
    // A split that survives the change of shape would otherwise be connected a second time and
    // cause two relayouts for each move of its divider.
    for (const auto &connection : std::as_const(m_splitConnections))
        disconnect(connection);
    m_splitConnections.clear();
    const SplitViewController *model = m_environment->controller;
    if (!model)
        return;
    for (const auto &split : SplitViewController::collectSplits(model->rootNode())) {
        m_splitConnections.append(
            connect(split.get(), &SplitState::dividerPositionChanged, this, &FlatSplitLayout::relayout));
    }
}

void FlatSplitLayout::syncEntryAnimations()
{
    const SplitViewController *model = m_environment->controller;
    if (!model)
        return;
    const auto starts =
        m_entryAnimations.sync(SplitViewController::collectSplits(model->rootNode()), m_settings.enableAnimations);
    for (const SplitEntryAnimations::Start &start : starts) {
        // An animation stopped before its end does not emit finished, so the old one cannot end
        // the entry that its successor is about to run.
        if (QVariantAnimation *previous = m_runningAnimations.take(start.splitId))
            previous->stop();
        auto *animation = new QVariantAnimation(this);
        animation->setStartValue(start.from);
        animation->setEndValue(SplitEntryAnimations::targetRatio);
        // The setting is in seconds and Qt wants milliseconds: 0.25 becomes 250.
        animation->setDuration(int(m_settings.animationDuration * 1000));
        animation->setEasingCurve(QEasingCurve::OutCubic);
        const QUuid id = start.splitId;
        connect(animation, &QVariantAnimation::valueChanged, this, [this, id](const QVariant &value) {
            // A tick is ignored once no presented ratio is held for this split, so a late one
            // cannot bring the entry back.
            if (m_entryAnimations.presentedRatio(id)) {
                m_entryAnimations.setPresentedRatio(id, value.toReal());
                relayout();
            }
        });
        connect(animation, &QVariantAnimation::finished, this, [this, id] {
            // With the entry finished, the relayout below no longer places the split by the
            // animation's last value.
            m_entryAnimations.finish(id);
            m_runningAnimations.remove(id);
            relayout();
        });
        // Stored before start(), so that a finish that comes during start() still finds its entry
        // to remove. DeleteWhenStopped frees the animation, and the QPointer in the hash then
        // turns null.
        m_runningAnimations.insert(id, animation);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void FlatSplitLayout::relayout()
{
    SplitViewController *model = m_environment->controller;
    // Creating, resizing or configuring the children below can lead back here. A nested call is
    // dropped, since it would change the hashes while the outer call walks them.
    if (!model || m_relayingOut)
        return;
    m_relayingOut = true;
    const FlatSplitPlacement placement = FlatSplitPlacement::place(
        *model, size(), [this](const QUuid &id) { return m_entryAnimations.presentedRatio(id); });

    // Collects the panes of this placement; a host whose id is not in it is removed after the
    // loop.
    QSet<PaneID> present;
    for (const FlatSplitPlacement::Pane &placed : placement.panes) {
        const PaneID id = placed.pane->id();
        present.insert(id);
        PaneHost *host = m_paneHosts.value(id);
        // Null both for a pane not seen before and for a host that was deleted elsewhere, as the
        // hash holds QPointers; either way a new host takes the entry.
        if (!host) {
            host = new PaneHost(m_environment, m_settings, placed.pane, this);
            m_paneHosts.insert(id, host);
            host->show();
        } else if (host->pane() != placed.pane) {
            // The same id can come back with another PaneState object, and the host then switches
            // to it instead of being built anew.
            host->setPane(placed.pane);
        }
        // A pane that is not shown but has an empty size gets the full rectangle too, as it has no
        // size worth keeping.
        if (placed.isShown || host->size().isEmpty()) {
            host->setGeometry(snappedRect(placed.rect));
        } else {
            // A pane outside the zoomed one keeps its size (its contents are not laid out anew
            // for nothing) and moves out of sight.
            host->move(snappedRect(placed.rect).topLeft());
        }
        // It stays alive there, out of the mouse's reach.
        host->setAttribute(Qt::WA_TransparentForMouseEvents, !placed.isShown);
    }
    for (auto it = m_paneHosts.begin(); it != m_paneHosts.end();) {
        if (present.contains(it.key()) && *it) {
            ++it;
            continue;
        }
        if (PaneHost *gone = *it) {
            // Hidden at once but deleted from the event loop, because the change that removed the
            // pane may have started in one of its own event handlers.
            gone->hide();
            gone->deleteLater();
        }
        it = m_paneHosts.erase(it);
    }

    QSet<QUuid> drawn;
    const QColor lineColor = TabBarColors::nsColorSeparator(m_settings.appearance, palette());
    for (const DividerDescriptor &descriptor : placement.dividers) {
        // A divider whose split is no longer in the tree is not marked as drawn, so the loop below
        // removes its handle.
        const auto split = SplitViewController::findSplitRecursively(model->rootNode(), descriptor.splitId);
        if (!split)
            continue;
        drawn.insert(descriptor.splitId);
        DividerHandle *handle = m_dividers.value(descriptor.splitId);
        if (!handle) {
            handle = new DividerHandle(model, this);
            m_dividers.insert(descriptor.splitId, handle);
        }
        DividerHandle::Configuration configuration;
        configuration.splitState = split;
        configuration.orientation = descriptor.orientation;
        configuration.seamRect = descriptor.rect;
        configuration.availablePixels = descriptor.availableAxisLength;
        configuration.thickness = FlatSplitPlacement::dividerThickness;
        configuration.lineColor = lineColor;
        configuration.requestedMinimum = descriptor.orientation == SplitOrientation::Horizontal
            ? m_settings.appearance.minimumPaneWidth
            : m_settings.appearance.minimumPaneHeight;
        configuration.onGeometryChange = m_settings.onGeometryChange;
        handle->configure(configuration);
        handle->raise(); // dividers lie above the panes
    }
    for (auto it = m_dividers.begin(); it != m_dividers.end();) {
        if (drawn.contains(it.key()) && *it) {
            ++it;
            continue;
        }
        // The handle may be in the middle of its own mouse event, so it is deleted later here as
        // well.
        if (DividerHandle *gone = *it) {
            gone->hide();
            gone->deleteLater();
        }
        it = m_dividers.erase(it);
    }
    m_relayingOut = false;
}

void FlatSplitLayout::resizeEvent(QResizeEvent *)
{
    if (m_hasBuilt)
        relayout();
}

} // namespace Panorel
