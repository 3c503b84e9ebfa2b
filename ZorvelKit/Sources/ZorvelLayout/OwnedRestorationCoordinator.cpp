#include "ZorvelLayout/OwnedRestorationCoordinator.h"

#include "ZorvelLayout/RestorableWindow.h"
#include "ZorvelLayout/RestorationClock.h"
#include "ZorvelLayout/WindowFramePlacement.h"
#include "ZorvelLayout/WindowSessionStore.h"
#include "ZorvelPersistence/ZorvelDatabase.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <optional>

namespace Zorvel {

using namespace std::chrono_literals;

namespace {

// How long a window must stand still before its frame is written.
constexpr auto frameCaptureDelay = 300ms;
// The launch counts as settled this long after the last window of the launch was taken over.
constexpr auto launchSettleDelay = 800ms;
// The wait between the settled launch and the first window re-entering full screen.
constexpr auto fullscreenStartDelay = 700ms;
// The longest wait for a window to report that it entered full screen.
constexpr auto fullscreenStepWait = 3000ms;

// Delayed work that can be called off before it runs.
class Work {
public:
    void cancel() const { *m_cancelled = true; }
    bool isCancelled() const { return *m_cancelled; }

private:
    std::shared_ptr<bool> m_cancelled = std::make_shared<bool>(false);
};

} // namespace

struct OwnedRestorationCoordinator::Private {
    Private(OwnedRestorationCoordinator *q, std::shared_ptr<WindowSessionStore> store,
            std::shared_ptr<RestorationClock> clock, std::function<bool()> isTerminating)
        : q(q)
        , store(std::move(store))
        , clock(std::move(clock))
        , isTerminating(std::move(isTerminating))
    {
    }

    OwnedRestorationCoordinator *q;
    const std::shared_ptr<WindowSessionStore> store;
    const std::shared_ptr<RestorationClock> clock;
    std::function<bool()> isTerminating;

    QSet<QUuid> claimed;
    QHash<QUuid, QPointer<RestorableWindow>> windows;
    QHash<QUuid, QList<QMetaObject::Connection>> observers;
    QHash<QUuid, Work> frameCaptureWork;
    bool didOpenRemaining = false;
    std::optional<Work> launchSettleWork;
    bool launchSettled = false;
    QList<QUuid> pendingFullscreen;
    bool fullscreenPumping = false;
    std::optional<QMetaObject::Connection> fullscreenStepToken;
    std::optional<Work> fullscreenStepTimeout;

    // The window a new one is opened from: the active one, else the one active last
    // (a window of another kind may be in front); none in full screen.
    RestorableWindow *cascadeOrigin(const RestorableWindow *opened) const
    {
        QPointer<RestorableWindow> origin;
        for (const QPointer<RestorableWindow> &other : windows) {
            if (other && other != opened && other->isActive())
                origin = other;
        }
        if (const std::optional<QUuid> last = store->envelope().lastActiveID; !origin && last)
            origin = windows.value(*last);
        return origin && origin != opened && !origin->isFullScreen() ? origin.data() : nullptr;
    }

    // Runs `work` after `delay` unless the coordinator is gone or the work was cancelled.
    Work later(std::chrono::milliseconds delay, std::function<void()> work)
    {
        Work item;
        clock->after(delay, [item, coordinator = QPointer(q), work = std::move(work)] {
            if (coordinator && !item.isCancelled())
                work();
        });
        return item;
    }

    void tearDown(const QUuid &id)
    {
        for (const QMetaObject::Connection &connection : observers.take(id))
            QObject::disconnect(connection);
        if (const auto work = frameCaptureWork.constFind(id); work != frameCaptureWork.cend())
            work->cancel();
        frameCaptureWork.remove(id);
    }

    void scheduleFrameCapture(const QUuid &id, RestorableWindow *window)
    {
        if (const auto work = frameCaptureWork.constFind(id); work != frameCaptureWork.cend())
            work->cancel();
        frameCaptureWork.insert(id, later(frameCaptureDelay, [this, id, window = QPointer(window)] {
            if (window && !window->isFullScreen())
                store->setFrame(id, window->frame());
        }));
    }

    void scheduleLaunchSettle()
    {
        if (launchSettled) {
            pumpFullscreen();
            return;
        }
        if (launchSettleWork)
            launchSettleWork->cancel();
        launchSettleWork = later(launchSettleDelay, [this] {
            launchSettled = true;
            pumpFullscreen();
        });
    }

    void pumpFullscreen()
    {
        if (!launchSettled || fullscreenPumping || pendingFullscreen.isEmpty())
            return;
        fullscreenPumping = true;
        later(fullscreenStartDelay, [this] { nextFullscreen(); });
    }

    void nextFullscreen()
    {
        clearFullscreenStep();
        while (!pendingFullscreen.isEmpty()) {
            const QUuid id = pendingFullscreen.takeFirst();
            RestorableWindow *window = windows.value(id);
            if (!window || window->isFullScreen())
                continue;
            // Whichever comes first, the window's report or the time-out, ends the step;
            // the next step runs from the event loop, not inside the window's own notice.
            fullscreenStepToken = QObject::connect(window, &RestorableWindow::fullScreenEntered, q, [this] {
                clearFullscreenStep();
                later(0ms, [this] { nextFullscreen(); });
            });
            fullscreenStepTimeout = later(fullscreenStepWait, [this] { nextFullscreen(); });
            window->toggleFullScreen();
            return;
        }
        fullscreenPumping = false;
    }

    void clearFullscreenStep()
    {
        if (fullscreenStepToken)
            QObject::disconnect(*fullscreenStepToken);
        fullscreenStepToken.reset();
        if (fullscreenStepTimeout)
            fullscreenStepTimeout->cancel();
        fullscreenStepTimeout.reset();
    }
};

OwnedRestorationCoordinator::OwnedRestorationCoordinator(std::shared_ptr<WindowSessionStore> store,
                                                         std::function<bool()> isTerminating,
                                                         std::shared_ptr<RestorationClock> clock, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, std::move(store), std::move(clock), std::move(isTerminating)))
{
}

OwnedRestorationCoordinator::~OwnedRestorationCoordinator() = default;

std::shared_ptr<OwnedRestorationCoordinator> OwnedRestorationCoordinator::shared()
{
    static const std::shared_ptr<OwnedRestorationCoordinator> coordinator = [] {
        auto quitting = std::make_shared<bool>(false);
        if (auto *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [quitting] { *quitting = true; });
        return std::make_shared<OwnedRestorationCoordinator>(
            std::make_shared<WindowSessionStore>(ZorvelDatabase::writer()), [quitting] { return *quitting; },
            RestorationClock::timers());
    }();
    return coordinator;
}

const std::shared_ptr<WindowSessionStore> &OwnedRestorationCoordinator::store() const
{
    return d->store;
}

const std::function<bool()> &OwnedRestorationCoordinator::isTerminating() const
{
    return d->isTerminating;
}

void OwnedRestorationCoordinator::setIsTerminating(std::function<bool()> isTerminating)
{
    d->isTerminating = std::move(isTerminating);
}

WindowSession OwnedRestorationCoordinator::claim()
{
    const WindowSessionEnvelope envelope = d->store->envelope();
    const WindowSession *picked = nullptr;
    for (const WindowSession &session : envelope.windows) {
        if (d->claimed.contains(session.id))
            continue;
        if (!picked)
            picked = &session; // the fallback: the last active record, when it is the only one left
        if (session.id != envelope.lastActiveID) {
            picked = &session;
            break;
        }
    }
    if (picked) {
        d->claimed.insert(picked->id);
        return *picked;
    }
    const WindowSession fresh{QUuid::createUuid(), std::nullopt, false, std::nullopt};
    d->claimed.insert(fresh.id);
    d->store->upsert(fresh);
    return fresh;
}

void OwnedRestorationCoordinator::openRemainingWindows(const std::function<void()> &open)
{
    if (d->didOpenRemaining)
        return;
    d->didOpenRemaining = true;
    for (const WindowSession &session : d->store->envelope().windows) {
        if (!d->claimed.contains(session.id))
            open();
    }
}

void OwnedRestorationCoordinator::adopt(RestorableWindow *window, const QUuid &windowID)
{
    if (!window || d->windows.value(windowID) == window)
        return; // the window reports itself again at every update
    d->tearDown(windowID);
    d->windows.insert(windowID, window);

    const std::optional<WindowSession> record = d->store->window(windowID);
    if (record && record->frame && !window->isFullScreen()) {
        // A frame saved on a screen that is gone, or larger than its screen is now, would
        // open the window out of reach.
        window->setFrame(WindowFramePlacement::onScreen(*record->frame, window->screens()));
    } else if (RestorableWindow *from = d->cascadeOrigin(window); from && !window->isFullScreen()) {
        // A new window opened from another one goes a step below and to the right of it,
        // not exactly over it. One as large as its screen keeps the frame it is given when
        // shown: a frame that fills the screen would show it maximized, with decorations
        // that then no longer fit the screen's area at every scale.
        const QRectF frame = WindowFramePlacement::cascaded(from->frame(), window->frame().size(), window->screens());
        if (!WindowFramePlacement::coversScreen(frame, window->screens()))
            window->setFrame(frame);
    }

    // Installed after the frame is applied, so applying it writes nothing.
    const QPointer<RestorableWindow> watched(window);
    WindowSessionStore *store = d->store.get();
    const auto captureFrame = [this, windowID, watched] {
        if (watched)
            d->scheduleFrameCapture(windowID, watched);
    };
    d->observers.insert(windowID, {
        connect(window, &RestorableWindow::moved, this, captureFrame),
        connect(window, &RestorableWindow::resized, this, captureFrame),
        connect(window, &RestorableWindow::activated, this,
                [this, store, windowID] {
                    if (d->launchSettled)
                        store->setLastActive(windowID);
                }),
        connect(window, &RestorableWindow::fullScreenEntered, this,
                [store, windowID] { store->setFullscreen(windowID, true); }),
        connect(window, &RestorableWindow::fullScreenExited, this,
                [store, windowID, watched] {
                    store->setFullscreen(windowID, false);
                    if (watched && !watched->isFullScreen())
                        store->setFrame(windowID, watched->frame());
                }),
    });

    if (d->launchSettled && window->isActive())
        d->store->setLastActive(windowID);
    if ((!record || !record->frame) && !window->isFullScreen())
        d->store->setFrame(windowID, window->frame());
    if (record && record->isFullscreen && !window->isFullScreen())
        d->pendingFullscreen.append(windowID);
    d->scheduleLaunchSettle();
}

bool OwnedRestorationCoordinator::windowClosed(const QUuid &id)
{
    d->tearDown(id);
    d->windows.remove(id);
    if (d->isTerminating())
        return false;
    d->claimed.remove(id);
    const bool othersOpen = std::any_of(d->windows.cbegin(), d->windows.cend(),
                                        [](const QPointer<RestorableWindow> &window) { return !window.isNull(); });
    if (!othersOpen)
        return false;
    d->store->remove(id);
    return true;
}

} // namespace Zorvel
