#pragma once

#include "Recorders.h"

#include "PanorelViews/Internal/Views/FlatSplitLayout.h"
#include "PanorelViews/Internal/Views/PaneContainerView.h"
#include "PanorelViews/Internal/Views/PaneHost.h"
#include "PanorelViews/Internal/Views/SplitViewContainer.h"
#include "PanorelViews/Public/PanorelContentFactory.h"
#include "PanorelViews/Public/PanorelView.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <memory>

namespace PanorelTesting {

// A stand-in for a tab's content (the editor's web view): counts what reaches it.
class ContentProbe : public QWidget
{
public:
    // Qt does not deliver drags to a widget that has not asked for them.
    ContentProbe() { setAcceptDrops(true); }
    int presses = 0;
    // Enters, moves and drops all add to this one count, so a single drag across the probe gives
    // more than one.
    int dragEvents = 0;

protected:
    // Does not call the base class, which would ignore the press and let it travel on to the
    // parent.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *) override { ++dragEvents; }
};

inline void ContentProbe::dragEnterEvent(QDragEnterEvent *event)
{
    ++dragEvents;
    event->acceptProposedAction();
}

inline void ContentProbe::dragMoveEvent(QDragMoveEvent *event)
{
    ++dragEvents;
    event->acceptProposedAction();
}

// Sends a drag event to a widget as Qt's drag machinery would; answers whether it was taken.
inline bool sendDrag(QWidget *to, QEvent::Type type, const QPoint &at, const QMimeData &data)
{
    // The type picks the event class, and a type that is neither a drop nor an enter is sent as a
    // move. Send an enter first, because Qt passes later moves and drops to the widget that took
    // it.
    if (type == QEvent::Drop) {
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(to, &drop);
        return drop.isAccepted();
    }
    if (type == QEvent::DragEnter) {
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(to, &enter);
        return enter.isAccepted();
    }
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(to, &move);
    return move.isAccepted();
}

// A shown area of 800 × 600 whose contents keep themselves in the area's cache, as the
// application's editor views do.
struct ViewArea : Area, PanorelContentFactory
{
    enum class Start { Shown, Hidden };
    enum class Contents { Cached, Uncached };

    // The view is made in the body, when the contents mode and the counter are already set,
    // because it is handed this object as its factory.
    explicit ViewArea(PanorelConfiguration configuration = quietConfiguration(), Start start = Start::Shown,
                      Contents contents = Contents::Cached)
        : Area(configuration), contents(contents)
    {
        view = std::make_unique<PanorelView>(&controller, this);
        view->resize(800, 600);
        if (start == Start::Shown)
            view->show();
    }

    static PanorelConfiguration quietConfiguration()
    {
        // Without animations, sizes and visibility reach their final values at once and can be
        // compared directly.
        PanorelConfiguration configuration = plainConfiguration();
        configuration.appearance.enableAnimations = false;
        return configuration;
    }

    FlatSplitLayout *layout() const { return view->container()->flatLayout(); }
    PaneHost *host(const PaneID &pane) const { return layout()->paneHost(pane); }
    // Tries the panes in the controller's order and skips any that has no host at the moment.
    // Gives nullptr when none of them holds a widget for the tab.
    QWidget *content(const TabID &tab) const
    {
        for (const PaneID &pane : controller.allPaneIds()) {
            if (PaneHost *paneHost = host(pane)) {
                if (QWidget *widget = paneHost->container()->contentWidget(tab.uuid()))
                    return widget;
            }
        }
        return nullptr;
    }
    // Searches the controller and not the widgets, so a tab is found even if its pane is not laid
    // out.
    std::optional<PaneID> paneOf(const TabID &tab) const
    {
        for (const PaneID &pane : controller.allPaneIds()) {
            for (const Tab &t : controller.tabs(pane)) {
                if (t.id == tab)
                    return pane;
            }
        }
        return std::nullopt;
    }

    // A probe per tab, named by its title.
    QWidget *makeTabContent(const Tab &tab, const PaneID &) override
    {
        const std::shared_ptr<PanorelLeafCacheHandle> cache = view->leafCache().lock();
        if (contents == Contents::Cached) {
            // A cached probe is returned as it is and not counted, so asking again for the same
            // tab gives the same widget with its counts intact.
            if (auto *cached = qobject_cast<QWidget *>(cache->leaf(tab.id.uuid())))
                return cached;
        }
        auto *probe = new ContentProbe;
        probe->setObjectName(tab.title);
        if (contents == Contents::Cached)
            cache->registerLeaf(probe, tab.id.uuid());
        ++built;
        return probe;
    }

    Contents contents;
    // Declared in the derived class, so it is destroyed before the Area base whose controller it
    // points to.
    std::unique_ptr<PanorelView> view;
    // Counts probes created, not requests, so a test can tell content that was reused from content
    // that was built again.
    int built = 0;
};

} // namespace PanorelTesting
