#include "ShownWindows.h"

#include "ZorvelLayout/EngineTabStore.h"
#include "ZorvelLayout/OwnedRestorationCoordinator.h"
#include "ZorvelLayout/RestorationClock.h"
#include "ZorvelLayoutViews/WidgetWindowRestoration.h"
#include "ZorvelLayout/WindowSessionStore.h"

#include "Panorel/Public/PanorelController.h"
#include "PanorelViews/Public/PanorelContentFactory.h"
#include "PanorelViews/Public/PanorelView.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Zorvel;
using Panorel::PanorelController;
using Panorel::PanorelView;

namespace {

constexpr int runs = 15;
constexpr int timeoutMs = 10000;

// One editor window: its restoration, its tab engine restored from the store, and
// the tab area as the window's content. Each tab's page is built only when the area
// shows the tab; a label stands in for the editor page, so the count measures what
// the area asks for, not how long a web page takes.
// The area's pages: a label per tab, kept in the area's cache as the editor keeps its page.
struct LabelPages : Panorel::PanorelContentFactory {
    LabelPages(int &pagesBuilt) : pagesBuilt(pagesBuilt) {}
    QWidget *makeTabContent(const Panorel::Tab &tab, const Panorel::PaneID &) override
    {
        const std::shared_ptr<Panorel::PanorelLeafCacheHandle> cache = view->leafCache().lock();
        if (auto *cached = qobject_cast<QWidget *>(cache->leaf(tab.id.uuid())))
            return cached;
        auto *page = new QLabel(tab.title);
        cache->registerLeaf(page, tab.id.uuid());
        ++pagesBuilt;
        return page;
    }
    int &pagesBuilt;
    PanorelView *view = nullptr;
};

struct ShownWindow {
    std::unique_ptr<PanorelController> controller; // outlives the window's widgets
    std::unique_ptr<LabelPages> pages;             // and so does the pages' factory
    std::unique_ptr<QWidget> window;
    WidgetWindowRestoration *restoration = nullptr;
    PanorelView *view = nullptr;
};

std::unique_ptr<ShownWindow> openWindow(const std::shared_ptr<OwnedRestorationCoordinator> &coordinator,
                                        int &pagesBuilt)
{
    auto shown = std::make_unique<ShownWindow>();
    shown->window = std::make_unique<QWidget>();
    shown->window->resize(1400, 900);
    shown->restoration = new WidgetWindowRestoration(shown->window.get(), coordinator);
    const QUuid space = shown->restoration->activeSpaceID().value_or(QUuid());

    Panorel::PanorelConfiguration configuration = Panorel::PanorelConfiguration::defaultConfiguration();
    configuration.initialTab = nullptr;
    configuration.placeholderTab = nullptr;
    configuration.appearance.enableAnimations = false;
    const QUuid windowID = shown->restoration->windowID();
    shown->controller = std::make_unique<PanorelController>(configuration,
                                                            coordinator->store()->engineStore(windowID, space));
    if (const auto stored = coordinator->store()->layout(windowID, space))
        shown->controller->restoreTree(stored->tree(), stored->focusedPaneId());

    ShownWindow *owner = shown.get();
    owner->pages = std::make_unique<LabelPages>(pagesBuilt);
    owner->view = new PanorelView(owner->controller.get(), owner->pages.get());
    owner->pages->view = owner->view;
    auto *layout = new QVBoxLayout(shown->window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(owner->view);
    shown->window->show();
    return shown;
}

} // namespace

bool benchShownWindows(const std::shared_ptr<DatabaseWriter> &database, int expectedWindows, int expectedTabs)
{
    QList<double> times;
    int pagesBuilt = 0;
    qsizetype tabs = 0;
    for (int run = 0; run < runs; ++run) {
        pagesBuilt = 0;
        std::vector<std::unique_ptr<ShownWindow>> windows;
        QElapsedTimer timer;
        timer.start();
        // Each run is a new launch: a new store and coordinator over the same file.
        auto coordinator = std::make_shared<OwnedRestorationCoordinator>(
            std::make_shared<WindowSessionStore>(database), [] { return true; }, RestorationClock::timers());
        const auto open = [&] { windows.push_back(openWindow(coordinator, pagesBuilt)); };
        open();
        windows.front()->restoration->openSiblingWindows(open);
        const bool exposed = Bench::waitFor([&] {
            for (const auto &shown : windows) {
                if (!shown->window->windowHandle() || !shown->window->windowHandle()->isExposed())
                    return false;
            }
            return true;
        }, timeoutMs);
        QCoreApplication::processEvents();
        times << double(timer.nsecsElapsed()) / 1e6;
        if (!exposed || int(windows.size()) != expectedWindows) {
            std::fprintf(stderr, "layout: %d windows shown of %d\n", int(windows.size()), expectedWindows);
            return false;
        }
        tabs = 0;
        for (const auto &shown : windows)
            tabs += shown->controller->allTabIds().size();
        // The windows close as at quit: their records stay for the next run.
        for (auto &shown : windows)
            shown->window.reset();
    }
    if (tabs != qsizetype(expectedWindows) * expectedTabs) {
        std::fprintf(stderr, "layout: %lld tabs restored\n", qlonglong(tabs));
        return false;
    }
    Bench::printValue("restore_2_windows_16_panes_200_tabs_shown", Bench::median(times), "ms");
    Bench::printValue("restore_2_windows_16_panes_200_tabs_shown slowest", *std::max_element(times.cbegin(), times.cend()), "ms");
    std::printf("tabs restored: %lld tabs\n", qlonglong(tabs));
    std::printf("tab pages built: %d pages\n", pagesBuilt);
    std::fflush(stdout);
    return true;
}
