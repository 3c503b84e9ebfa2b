#pragma once

#include "Panorel/Public/Types/DropZone.h"
#include "Panorel/Public/Types/PaneID.h"
#include "Panorel/Public/Types/SplitOrientation.h"
#include "Panorel/Public/Types/Tab.h"

#include <QList>
#include <QUrl>
#include <functional>
#include <limits>

namespace Panorel {

class PanorelController;

// The owner's answers to a controller's questions about the tabs and panes of its area:
// whether a change may happen, and the settle of a tab that may not unmount yet. What did
// happen the controller announces through its signals. Every question has a default
// (true; the settle answers false). A controller does not own its
// delegate: a delegate that is destroyed detaches itself from every controller that holds
// it, so those controllers see none from then on. GUI thread only.
class PanorelDelegate
{
public:
    // The index reported for a file drop on a pane's content: no particular position.
    static constexpr qint64 noDropIndex = std::numeric_limits<qint64>::max();

    PanorelDelegate() = default;
    // A copy is a delegate of its own, held by no controller yet.
    PanorelDelegate(const PanorelDelegate &) {}
    PanorelDelegate &operator=(const PanorelDelegate &) { return *this; }
    virtual ~PanorelDelegate();

    virtual bool splitTabBarShouldCreateTab(PanorelController *, const Tab &, const PaneID &) { return true; }
    virtual bool splitTabBarShouldUnmountTab(PanorelController *, const PaneID &, const Tab &) { return true; }
    // Asynchronous: call completion once, on the GUI thread, with whether the tab settled.
    virtual void splitTabBarSettleTab(PanorelController *, const Tab &, std::function<void(bool)> completion)
    {
        completion(false);
    }
    virtual bool splitTabBarShouldSplitPane(PanorelController *, const PaneID &, SplitOrientation) { return true; }
    virtual bool splitTabBarShouldClosePane(PanorelController *, const PaneID &) { return true; }

private:
    friend class PanorelController;
    // The controllers that hold this delegate; each removes itself when it lets go.
    QList<PanorelController *> m_holders;
};

} // namespace Panorel
