// Builds a tab/split area of 16 panes, each showing a tab whose content is a real web view,
// then times the layout operations the user makes on it: splitting a pane, closing it again,
// zooming a pane in and out, and restoring the whole layout from its stored form. Each time
// covers the command and the widget work it causes up to the next idle event loop. New splits
// are not animated here (the entry animation runs after the command). At the end it prints
// how many web views were built and how many pages were loaded again: both must stay at
// their first count, since no operation may re-create or reload a tab's content.
#include "Panorel/Public/InMemoryTabStore.h"
#include "Panorel/Public/PanorelController.h"
#include "PanorelViews/Public/PanorelContentFactory.h"
#include "PanorelViews/Public/PanorelView.h"

#include "BenchEnvironment.h"
#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>

using namespace Panorel;

namespace {

constexpr int paneCount = 16;
constexpr int rounds = 30;
constexpr int timeoutMs = 60000;

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// The time of one operation, up to the event loop having handled what it posted.
template <typename Operation>
double timed(Operation operation)
{
    QElapsedTimer timer;
    timer.start();
    operation();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

// The in-memory store that also keeps the last whole tree saved, as the application's
// database store does.
class KeepingStore final : public TabStore
{
public:
    TabHistoryStore *history() override { return m_memory.history(); }
    void insert(const ExternalTab &tab, const QString &pane, qsizetype index) override { m_memory.insert(tab, pane, index); }
    void remove(const QList<TabID> &tabs) override { m_memory.remove(tabs); }
    void move(const TabID &tab, const QString &pane, qsizetype index) override { m_memory.move(tab, pane, index); }
    void update(const ExternalTab &tab) override { m_memory.update(tab); }
    void select(const std::optional<TabID> &tab, const QString &pane) override { m_memory.select(tab, pane); }
    void save(const ExternalTreeNode &tree, const std::optional<QString> &focusedPaneId) override
    {
        saved = tree;
        savedFocus = focusedPaneId;
    }
    void replace(const QString &, const ExternalTreeNode &, const std::optional<QString> &) override {}
    void focus(const std::optional<QString> &) override {}
    void setDivider(const QString &, double) override {}
    QSet<TabID> rewrite(const ResourceScope &scope, const QString &to) override { return m_memory.rewrite(scope, to); }
    QSet<TabID> purge(const ResourceScope &scope) override { return m_memory.purge(scope); }

    std::optional<ExternalTreeNode> saved;
    std::optional<QString> savedFocus;

private:
    InMemoryTabStore m_memory;
};

} // namespace

int main(int argc, char **argv)
{
    Bench::prepareWebEngineRun(false);
    QApplication app(argc, argv);

    PanorelConfiguration configuration = PanorelConfiguration::defaultConfiguration();
    configuration.initialTab = nullptr;
    configuration.placeholderTab = nullptr;
    configuration.appearance.enableAnimations = false;
    auto store = std::make_shared<KeepingStore>();
    auto controllerOwner = std::make_unique<PanorelController>(configuration, store);
    PanorelController &controller = *controllerOwner;

    // Each tab's page is a web view, built once and kept in the area's cache.
    struct WebPages : PanorelContentFactory {
        QWidget *makeTabContent(const Tab &tab, const PaneID &) override
        {
            const std::shared_ptr<PanorelLeafCacheHandle> cache = view->leafCache().lock();
            if (auto *cached = qobject_cast<QWidget *>(cache->leaf(tab.id.uuid())))
                return cached;
            auto *webView = new QWebEngineView;
            QObject::connect(webView, &QWebEngineView::loadStarted, [this] { ++pageLoads; });
            QObject::connect(webView, &QWebEngineView::loadFinished, [this] { ++pagesReady; });
            webView->setHtml(QStringLiteral("<html><body><h1>%1</h1><p>A tab's page.</p></body></html>").arg(tab.title));
            cache->registerLeaf(webView, tab.id.uuid());
            ++webViewsBuilt;
            return webView;
        }
        int webViewsBuilt = 0;
        int pageLoads = 0;
        int pagesReady = 0;
        PanorelView *view = nullptr;
    } pages;
    int &webViewsBuilt = pages.webViewsBuilt;
    int &pageLoads = pages.pageLoads;
    int &pagesReady = pages.pagesReady;
    auto viewOwner = std::make_unique<PanorelView>(&controller, &pages);
    PanorelView &view = *viewOwner;
    pages.view = &view;
    view.resize(1600, 1000);
    view.show();

    // 16 panes in a grid: every pane is split in turn, across then down, one tab each.
    PanorelController::TabParameters first;
    first.title = QStringLiteral("Tab 1");
    controller.createTab(first);
    for (int depth = 0; controller.allPaneIds().size() < paneCount; ++depth) {
        const SplitOrientation orientation = depth % 2 == 0 ? SplitOrientation::Horizontal : SplitOrientation::Vertical;
        for (const PaneID &pane : controller.allPaneIds()) {
            if (controller.allPaneIds().size() >= paneCount)
                break;
            Tab tab = PanorelConfiguration::defaultPlaceholderTab();
            tab.title = QStringLiteral("Tab %1").arg(controller.allPaneIds().size() + 1);
            controller.splitPane(pane, orientation, tab);
        }
    }
    if (!Bench::waitFor([&] { return pagesReady >= paneCount; }, timeoutMs)) {
        std::fprintf(stderr, "split: the pages did not load in time\n");
        return 1;
    }
    settle(300);
    const int loadsBefore = pageLoads;
    const int builtBefore = webViewsBuilt;
    Bench::printValue("panes", controller.allPaneIds().size(), "panes");
    Bench::printValue("web views", webViewsBuilt, "views");

    QList<double> splits, closes, zoomsIn, zoomsOut, restores;
    const QList<PaneID> panes = controller.allPaneIds();
    for (int round = 0; round < rounds; ++round) {
        const PaneID target = panes.at(round % panes.size());
        std::optional<PaneID> created;
        splits.append(timed([&] {
            created = controller.splitPane(target, round % 2 ? SplitOrientation::Vertical : SplitOrientation::Horizontal,
                                           std::optional<Tab>());
        }));
        closes.append(timed([&] { controller.closePane(*created); }));
        zoomsIn.append(timed([&] { controller.togglePaneZoom(target); }));
        zoomsOut.append(timed([&] { controller.togglePaneZoom(target); }));
    }

    // The whole layout in its stored form, as the application keeps it, restored in full.
    controller.saveLayout();
    for (int round = 0; round < rounds; ++round)
        restores.append(timed([&] { controller.restoreTree(*store->saved, store->savedFocus); }));
    settle(500);

    const auto report = [](const char *name, const QList<double> &times) {
        Bench::printValue(name, Bench::median(times), "ms");
        Bench::printValue((QByteArray(name) + " slowest").constData(), *std::max_element(times.cbegin(), times.cend()), "ms");
    };
    report("split", splits);
    report("close", closes);
    report("zoom in", zoomsIn);
    report("zoom out", zoomsOut);
    report("full restore", restores);
    Bench::printValue("web views built during the operations", webViewsBuilt - builtBefore, "views");
    Bench::printValue("page reloads", pageLoads - loadsBefore, "loads");

    // The web views go before the engine's profile does.
    viewOwner.reset();
    controllerOwner.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
