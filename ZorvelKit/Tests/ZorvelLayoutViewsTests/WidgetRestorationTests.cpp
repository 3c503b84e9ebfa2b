/*
 * Checks that widget windows and their tab layouts survive a restart, by opening one database file
 * in two simulated runs and comparing what each shows. Launch stands for one run and ties windows,
 * tab controllers and the session store together; its destruction ends the run. Picture turns a
 * window's tabs into a comparable value, so the state taken before quitting can be matched by
 * window id with the state after. The other tests cover a stored frame that lies off the screen,
 * and which closes remove a window's record.
 */
#include "Fixture.h"
#include "LayoutViewsTests.h"
#include "RestorationFakes.h"

#include "ZorvelLayoutViews/WidgetRestorableWindow.h"
#include "ZorvelLayoutViews/WidgetWindowRestoration.h"

#include "ZorvelLayout/EngineTabStore.h"
#include "ZorvelLayout/OwnedRestorationCoordinator.h"
#include "ZorvelLayout/WindowSessionStore.h"

#include "Panorel/Public/PanorelController.h"

#include <QCloseEvent>
#include <QTemporaryDir>
#include <QScreen>
#include <QTest>
#include <QWidget>

using namespace Zorvel;
using Panorel::PanorelController;
using Panorel::SplitOrientation;
using Panorel::TabID;

namespace {

// A window that may refuse to close, as a window whose save question was cancelled does.
class ClosableWidget final : public QWidget {
public:
    bool refuseClose = false;

protected:
    // An event left unaccepted makes QWidget::close() keep the widget visible, so the close has
    // been asked for but has not happened.
    void closeEvent(QCloseEvent *event) override { event->setAccepted(!refuseClose); }
};

// One run of the application over a database file. Windows are made the way the
// main window makes them: the restoration claims a record before the window is
// shown, and the tab engine of the record's workspace is restored from the store
// (or writes its first layout when nothing is stored).
struct Launch {
    explicit Launch(const QString &file) : fixture(file) {}

    struct Window {
        // Members are destroyed in reverse order, so the controller goes before the widget.
        std::unique_ptr<ClosableWidget> widget;
        WidgetWindowRestoration *restoration = nullptr;
        QUuid space;
        std::unique_ptr<PanorelController> controller;
    };

    // Must stay ahead of store: members are initialised in the order they are declared, and store
    // is built from fixture.db.
    Fixture fixture;
    std::shared_ptr<WindowSessionStore> store = std::make_shared<WindowSessionStore>(fixture.db);
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    bool quitting = false;
    // The lambda captures this and reads quitting at the time of the call, so a change made after
    // construction counts.
    std::shared_ptr<OwnedRestorationCoordinator> coordinator =
        std::make_shared<OwnedRestorationCoordinator>(store, [this] { return quitting; }, clock);
    // Held by pointer so that a Window reference returned by open() stays valid when a later
    // open() grows the vector.
    std::vector<std::unique_ptr<Window>> windows;

    // `space`: the workspace a new window shows; a restored one shows its stored one.
    Window &open(const QUuid &space = {})
    {
        auto window = std::make_unique<Window>();
        window->widget = std::make_unique<ClosableWidget>();
        window->widget->resize(640, 480);
        window->restoration = new WidgetWindowRestoration(window->widget.get(), coordinator);
        // A workspace stored with the claimed record wins over the argument. On a new database
        // open(a) shows a; in a second run open() passes nothing and gets the stored one.
        window->space = window->restoration->activeSpaceID().value_or(space);
        window->restoration->setActiveSpace(window->space);
        Panorel::PanorelConfiguration configuration = Panorel::PanorelConfiguration::defaultConfiguration();
        // Both are turned off so that the pictures compare the tabs a test added, not tabs the
        // controller makes for itself.
        configuration.initialTab = nullptr;
        configuration.placeholderTab = nullptr;
        window->controller = std::make_unique<PanorelController>(
            configuration, store->engineStore(window->restoration->windowID(), window->space));
        // Saving in the other branch gives a new window a stored layout before any tab is added,
        // which the close test relies on.
        if (const auto stored = store->layout(window->restoration->windowID(), window->space))
            window->controller->restoreTree(stored->tree(), stored->focusedPaneId());
        else
            window->controller->saveLayout();
        // The same fixed frame in each run makes the pane positions of two layout snapshots
        // comparable.
        window->controller->setContainerFrame(QRectF(0, 0, 1000, 700));
        window->widget->show();
        windows.push_back(std::move(window));
        return *windows.back();
    }

    // Gives null when no window of this run has the id, so callers check the result first.
    Window *window(const QUuid &id) const
    {
        for (const auto &window : windows) {
            if (window->restoration->windowID() == id)
                return window.get();
        }
        return nullptr;
    }

    // Quitting closes every window and keeps every record.
    void quit()
    {
        // Set before the first close, because the coordinator asks for it: with the flag still
        // false, a window closed beside another one would be forgotten.
        quitting = true;
        for (const auto &window : windows)
            window->widget->close();
        QCoreApplication::processEvents();
    }
};

TabID addTab(PanorelController &controller, const QString &path, std::optional<Panorel::PaneID> pane = std::nullopt)
{
    PanorelController::TabParameters parameters;
    // The title is what follows the last slash: "/w/a/notes.md" gives "notes.md".
    parameters.title = path.section(u'/', -1);
    parameters.url = file(path);
    parameters.inPane = pane;
    return *controller.createTab(parameters);
}

// Everything the user sees of a window's tabs: where every pane lies, its tabs and
// selection, the focused pane, each tab's address and title, and each tab's history
// with its position.
struct Picture {
    Panorel::LayoutSnapshot layout;
    QStringList tabs;

    friend bool operator==(const Picture &, const Picture &) = default;
};

Picture picture(const PanorelController &controller)
{
    Picture result{controller.layoutSnapshot(), {}};
    // The time of the snapshot differs between runs and would make equal layouts compare as
    // different.
    result.layout.timestamp = 0;
    for (const Panorel::Tab &tab : controller.allTabs()) {
        Panorel::TabHistoryStore &history = *controller.tabStore()->history();
        QStringList entries;
        for (const QUrl &entry : history.entries(tab.id))
            entries << entry.toLocalFile();
        // The cursor is part of the text because going back leaves the entries as they are and
        // changes only the position among them.
        result.tabs << QStringLiteral("%1 %2 (%3) history %4 at %5")
                           .arg(tab.id.uuid().toString(), tab.title, tab.url.value_or(QUrl()).toLocalFile(),
                                entries.join(u','))
                           .arg(history.cursor(tab.id));
    }
    return result;
}

} // namespace

void WidgetRestorationTests::widgetWindowComesBackOnScreen()
{
    Fixture fixture;
    const auto store = std::make_shared<WindowSessionStore>(fixture.db);
    // The record has to be stored before claim() is called below, so that there is one to hand
    // out.
    store->upsert({uuid(1), QRectF(5000, 5000, 400, 300), false, std::nullopt});
    OwnedRestorationCoordinator coordinator(store, [] { return false; }, RestorationClock::timers());
    QWidget widget;
    widget.resize(200, 100);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    coordinator.adopt(new WidgetRestorableWindow(&widget), coordinator.claim().id);
    // Stored frames count the window decorations: the outer frame becomes 400 by 300, not the
    // widget's inner size.
    QCOMPARE(widget.frameGeometry().size(), QSize(400, 300));
    QVERIFY(widget.screen()->availableGeometry().intersects(widget.frameGeometry()));

    widget.move(20, 30);
    // A missing record and a record without a frame both give an empty optional, so the comparison
    // just fails and is tried again.
    const auto storedFrame = [&] {
        const std::optional<WindowSession> session = store->window(uuid(1));
        return session ? session->frame : std::nullopt;
    };
    // This coordinator runs on real timers, so the moved frame is stored some time later and has
    // to be waited for.
    QTRY_COMPARE(storedFrame(), std::optional(QRectF(widget.frameGeometry())));
}

void WidgetRestorationTests::twoWindowsComeBackAfterQuit()
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("app.sqlite"));
    // Keyed by window id, since the second run need not open the windows in the same order.
    std::map<QUuid, Picture> saved;
    std::map<QUuid, QUuid> spaces;
    std::map<QUuid, QRect> frames;
    {
        Launch first(database);
        const QUuid a = first.fixture.addSpace(), b = first.fixture.addSpace();

        // Window one on A: two tabs beside a split pane, one tab went on to a second
        // file and came back (a forward entry remains).
        PanorelController &one = *first.open(a).controller;
        const TabID notes = addTab(one, "/w/a/notes.md");
        addTab(one, "/w/a/plan.md");
        // The split is made without a tab; addTab then fills the pane whose id came back.
        const auto right = one.splitPane(one.focusedPaneId(), SplitOrientation::Horizontal, std::optional<Panorel::Tab>());
        QVERIFY(right);
        addTab(one, "/w/a/todo.md", *right);
        QVERIFY(one.navigate(notes, file("/w/a/next.md")));
        QVERIFY(one.goBack(notes));

        // Window two on B: three panes, a longer history.
        PanorelController &two = *first.open(b).controller;
        const TabID log = addTab(two, "/w/b/log.md");
        for (const char *path : {"/w/b/day1.md", "/w/b/day2.md", "/w/b/day3.md"})
            QVERIFY(two.navigate(log, file(QString::fromLatin1(path))));
        const auto below = two.splitPane(two.focusedPaneId(), SplitOrientation::Vertical, std::optional<Panorel::Tab>());
        addTab(two, "/w/b/ideas.md", *below);
        // Splitting the lower pane again nests a horizontal split inside the vertical one, so a
        // restored tree must keep its depth as well as its panes.
        const auto beside = two.splitPane(below, SplitOrientation::Horizontal, std::optional<Panorel::Tab>());
        addTab(two, "/w/b/refs.md", *beside);

        first.windows[1]->widget->move(300, 200);
        first.clock->advanceTo(1000);   // the moved frame is written after its pause
        for (const auto &window : first.windows) {
            const QUuid id = window->restoration->windowID();
            saved[id] = picture(*window->controller);
            spaces[id] = window->space;
            frames[id] = window->widget->frameGeometry();
        }
        first.quit();
    }
    QCOMPARE(saved.size(), size_t(2));

    Launch second(database);
    // The first window claims one record and the callback opens a window for the remaining one. A
    // count of two shows that the callback ran exactly once.
    second.open().restoration->openSiblingWindows([&] { second.open(); });
    QCOMPARE(second.windows.size(), size_t(2));
    for (const auto &[id, before] : saved) {
        Launch::Window *restored = second.window(id);
        QVERIFY2(restored, qPrintable(id.toString()));
        QCOMPARE(restored->space, spaces[id]);
        const Picture after = picture(*restored->controller);
        QCOMPARE(after.tabs, before.tabs);
        QCOMPARE(after.layout, before.layout);
        // Each widget starts at 640 by 480 with no position given, so the frame moved to 300,200
        // has to come from the store.
        QCOMPARE(restored->widget->frameGeometry(), frames[id]);
    }
}

void WidgetRestorationTests::widgetCloseIsReportedOnceAccepted_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("otherOpen");
    QTest::addColumn<bool>("kept");
    // Another window is open in this row, so it is the refusal that keeps the record and not the
    // rule for the last window.
    QTest::newRow("refused close keeps the window") << true << true << true;
    QTest::newRow("closed beside another window: forgotten") << false << true << false;
    QTest::newRow("last window closed: kept") << false << false << true;
}

void WidgetRestorationTests::widgetCloseIsReportedOnceAccepted()
{
    QFETCH(bool, refused);
    QFETCH(bool, otherOpen);
    QFETCH(bool, kept);
    QTemporaryDir folder;
    Launch launch(folder.filePath(QStringLiteral("app.sqlite")));
    const QUuid space = launch.fixture.addSpace();
    Launch::Window &closing = launch.open(space);
    if (otherOpen)
        launch.open(space);
    const QUuid id = closing.restoration->windowID();
    // The layout must exist before the close; otherwise finding none afterwards would prove
    // nothing.
    QVERIFY(launch.store->layout(id, space));

    closing.widget->refuseClose = refused;
    closing.widget->close();
    QCoreApplication::processEvents();
    QCOMPARE(closing.widget->isVisible(), refused);
    QCOMPARE(launch.store->window(id).has_value(), kept);
    QCOMPARE(launch.store->layout(id, space).has_value(), kept);

    // A window deleted on close reports the close too.
    if (refused) {
        closing.widget->refuseClose = false;
        closing.widget->setAttribute(Qt::WA_DeleteOnClose);
        // With WA_DeleteOnClose Qt deletes the widget itself, so the unique_ptr gives it up first;
        // keeping it would delete the widget twice.
        closing.widget.release()->close();
        // Deferred deletes are not handled by a plain processEvents() outside a running event
        // loop, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The refused row has another window open, so the accepted close must now remove the
        // record.
        QCOMPARE(launch.store->window(id).has_value(), !otherOpen);
    }
}
