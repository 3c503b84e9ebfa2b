#pragma once

#include "Panorel/Public/PaneDropView.h"
#include "Panorel/Public/Types/DropZone.h"
#include "Panorel/Public/Types/PaneID.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <optional>

class QDropEvent;
class QMimeData;
class QVariantAnimation;

namespace Panorel {

class PanorelController;

// The drop target over a pane's content: takes dragged tabs and dropped files, shows which
// part of the pane a drop would fill, and hands drops to the controller. Mouse input passes
// through it to the content. Drags are taken from the content widgets themselves (through
// an event filter on every widget of the content area, a web view's inner widget included),
// so a web view never sees a dropped file or tab and never navigates to it; other drags
// (text, say) still reach the content, and so do files the application claims over a content
// widget that places them itself (contentPlacesClaimedFileDrops).
class PaneContentDropHost final : public QWidget, public PaneDropView
{
    Q_OBJECT

public:
    explicit PaneContentDropHost(QWidget *parent = nullptr);

    // What a drag carries, as far as this target is concerned: a dragged tab is taken only
    // from a drag this process started (a record from elsewhere is refused, whatever process
    // it claims to come from); files are any URLs; anything else passes to the content.
    enum class DragKind { None, TabTransfer, Files, ForeignTab };
    static DragKind classify(const QMimeData *data, bool startedInThisProcess);

    void setController(PanorelController *controller) { m_controller = controller; }
    void setPaneId(const std::optional<PaneID> &paneId) { m_paneId = paneId; }
    std::optional<PaneID> paneId() const { return m_paneId; }

    // Takes drags from this widget and every widget below it, also ones added later.
    void watch(QWidget *surface);

    bool isHighlightVisible() const { return m_highlightVisible; }
    // Where the highlight is going (the zone's rectangle), in this widget's coordinates.
    QRectF highlightTarget() const { return m_highlightTarget; }

    // PaneDropView
    QPointF mapFromWindow(const QPointF &windowPoint) const override;
    QSizeF boundsSize() const override { return size(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static DragKind kindOf(const QDropEvent &event);

    // Files the application claims, dragged over a widget of the content that places them itself.
    bool leavesToContent(QObject *receiver, const QDropEvent &event, const QPointF &windowPoint);
    bool applicationClaims(const QDropEvent &event, const QPointF &windowPoint);
    void watchTree(QWidget *widget);
    void unwatchTree(QWidget *widget);
    QPointF windowPoint(QObject *receiver, const QPointF &position) const;
    DropZone zoneAt(const QPointF &windowPoint) const;
    void updateHighlight(const QDropEvent &event, DragKind kind, const QPointF &windowPoint);
    bool performDrop(const QDropEvent &event, DragKind kind, const QPointF &windowPoint);
    void setHighlight(std::optional<DropZone> zone);
    void animateHighlight(const QRectF &to);
    void hideHighlight();

    QPointer<PanorelController> m_controller;
    QPointer<QWidget> m_surface;
    std::optional<PaneID> m_paneId;
    bool m_highlightVisible = false;
    QRectF m_highlightRect;   // drawn
    QRectF m_highlightTarget; // the zone's rectangle
    QVariantAnimation *m_animation = nullptr;
    bool m_leavePending = false;
};

} // namespace Panorel
