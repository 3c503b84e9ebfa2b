#include "WorkspaceTests.h"

#include "WorkspaceFixture.h"

#include "Core/Models/TabAddress.h"
#include "Core/Workspace/FileOpenRouter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

QUrl file(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

// A note that is there, by its name, in a folder shared by the tests.
QUrl note(const QString &name)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(name + QStringLiteral(".md"));
    QFile written(path);
    if (!written.exists() && written.open(QIODevice::WriteOnly))
        written.write("# Note\n");
    return file(path);
}

// A window as the router sees it: its tab manager and how often it was brought forward.
struct Window {
    Window()
    {
        QObject::connect(fixture.manager.get(), &TabManager::revealRequested, [this] { ++reveals; });
    }
    QList<QUrl> openFiles() { return fixture.urls(*fixture.active().focusedPaneId()); }

    WorkspaceFixture fixture;
    int reveals = 0;
};

} // namespace

void FileOpenRouterTests::filesGoToTheActiveOrElseTheNewestLiveWindow()
{
    FileOpenRouter router;
    auto older = std::make_unique<Window>();
    Window newer;
    Window third;
    const QUuid olderID = router.registerWindow(older->fixture.manager.get());
    const QUuid newerID = router.registerWindow(newer.fixture.manager.get());
    router.setActiveWindowID(olderID);

    router.open({note("a"), note("b")});
    QCOMPARE(older->openFiles(), (QList<QUrl>{note("a"), note("b")}));
    QCOMPARE(older->reveals, 1);
    QCOMPARE(newer.reveals, 0);

    // The active window closes: the newest registration still alive takes over.
    router.unregisterWindow(olderID);
    QVERIFY(!router.activeWindowID());
    router.open({note("c")});
    QCOMPARE(newer.openFiles(), QList<QUrl>{note("c")});

    // A window gone without unregistering is skipped, never used.
    const QUuid thirdID = router.registerWindow(third.fixture.manager.get());
    const QUuid goneID = router.registerWindow(older->fixture.manager.get());
    older.reset();
    router.setActiveWindowID(goneID);
    QCOMPARE(router.target(), third.fixture.manager.get());
    router.unregisterWindow(thirdID);
    QCOMPARE(router.target(), newer.fixture.manager.get());
    router.unregisterWindow(newerID);
    QCOMPARE(router.target(), nullptr);
}

void FileOpenRouterTests::filesWaitForTheFirstWindow()
{
    FileOpenRouter router;
    router.open({file("/w/early.md")}); // nobody listens for a window yet: the file just waits
    int windowsAsked = 0;
    QObject::connect(&router, &FileOpenRouter::windowRequested, [&] { ++windowsAsked; });
    router.open({});
    router.open({note("a")});
    router.open({note("b")});
    QCOMPARE(windowsAsked, 0); // the queue was not empty when the listener came

    FileOpenRouter fresh;
    QObject::connect(&fresh, &FileOpenRouter::windowRequested, [&] { ++windowsAsked; });
    fresh.open({});
    QCOMPARE(windowsAsked, 0);
    fresh.open({note("a")});
    fresh.open({note("b")});
    QCOMPARE(windowsAsked, 1);

    Window window;
    fresh.registerWindow(window.fixture.manager.get());
    QCOMPARE(window.openFiles(), (QList<QUrl>{note("a"), note("b")}));
    QCOMPARE(window.reveals, 1);
    QVERIFY(fresh.pending().isEmpty());
    QVERIFY(!fresh.activeWindowID());

    QCOMPARE(router.pending(), (QList<QUrl>{file("/w/early.md"), note("a"), note("b")}));
}

void FileOpenRouterTests::onlyLocalFilesAreTaken_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("web address") << QUrl("https://example.com/a.md");
    QTest::newRow("internal address") << emptyTabURL();
    QTest::newRow("draft address") << QUrl("tessaryn://draft");
    QTest::newRow("mail address") << QUrl("mailto:someone@example.com");
    QTest::newRow("empty") << QUrl();
}

void FileOpenRouterTests::onlyLocalFilesAreTaken()
{
    QFETCH(QUrl, url);
    FileOpenRouter router;
    int windowsAsked = 0;
    QObject::connect(&router, &FileOpenRouter::windowRequested, [&] { ++windowsAsked; });
    router.open({url});
    QCOMPARE(windowsAsked, 0);
    QVERIFY(router.pending().isEmpty());

    router.open({url, note("a")});
    QCOMPARE(router.pending(), QList<QUrl>{note("a")});
}

void FileOpenRouterTests::externalFileSelectsReusesOrOpensATab()
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    QDir(root).mkpath("sub");
    for (const char *name : {"note.md", "other.md", "x.md", "y.md"})
        QFile(root + "/" + name).open(QIODevice::WriteOnly);
    Window window;
    WorkspaceFixture &f = window.fixture;
    const QUrl note = file(root + "/note.md");
    const auto first = f.addTab(note);
    const auto second = f.addTab(file(root + "/other.md"));
    QCOMPARE(f.active().focusedTab()->id, second);

    // The same file written differently is found and selected, not opened again.
    f.manager->openExternalFile(file(root + "/sub/../note.md"));
    QCOMPARE(f.active().focusedTab()->id, first);
    QCOMPARE(f.active().allTabs().size(), 2);

    // An unpinned empty tab is navigated in place; a pinned one is left alone.
    const auto empty = f.addTab(emptyTabURL());
    f.manager->openExternalFile(file(root + "/x.md"));
    QCOMPARE(f.active().url(empty), file(root + "/x.md"));
    const auto pinnedEmpty = f.addTab(emptyTabURL(), true);
    f.manager->openExternalFile(file(root + "/y.md"));
    QCOMPARE(f.active().url(pinnedEmpty), emptyTabURL());
    QCOMPARE(f.active().focusedTab()->url, file(root + "/y.md"));
    QCOMPARE(f.active().allTabs().size(), 5);

    // A file open only in another workspace of the window opens anew in the active one.
    f.manager->selectSpace(f.spaceB);
    f.workspaces.active = f.spaceB;
    f.manager->openExternalFile(note);
    QCOMPARE(f.active().allTabs().size(), 1);
    QCOMPARE(f.active().focusedTab()->url, note);
}

void FileOpenRouterTests::filesArrivingTogetherMountOnlyTheLast_data()
{
    // The pane's tabs by name ("*" marks the one shown, "empty" the start page), the files
    // given, and the pane's tabs afterwards.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("a pane without tabs") << QStringList{} << QStringList{"1", "2", "3", "4"} << QStringList{"1", "2", "3", "4*"};
    QTest::newRow("after the tab shown") << QStringList{"a*", "b"} << QStringList{"1", "2", "3"}
                                         << QStringList{"a", "1", "2", "3*", "b"};
    QTest::newRow("in place of the start page") << QStringList{"a", "empty*"} << QStringList{"1", "2", "3"}
                                                << QStringList{"a", "1", "2", "3*"};
    QTest::newRow("the last one open already") << QStringList{"a*", "3", "b"} << QStringList{"1", "2", "3"}
                                               << QStringList{"a", "1", "2", "3*", "b"};
    QTest::newRow("repeated, and open already") << QStringList{"a*"} << QStringList{"a", "1", "1", "2"}
                                                << QStringList{"a", "1", "2*"};
    // A file that is not there ("?") gets no tab, wherever it stands among them.
    QTest::newRow("one not there") << QStringList{"a*"} << QStringList{"1", "gone?", "3"} << QStringList{"a", "1", "3*"};
    QTest::newRow("the last not there") << QStringList{"a*"} << QStringList{"1", "2", "gone?"} << QStringList{"a", "1", "2*"};
}

void FileOpenRouterTests::filesArrivingTogetherMountOnlyTheLast()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, given);
    QFETCH(QStringList, after);
    const auto address = [](QString name) {
        name.remove(QLatin1Char('*'));
        if (name.endsWith(QLatin1Char('?')))
            return file(QStringLiteral("/nowhere/") + name.chopped(1) + QStringLiteral(".md"));
        return name == QLatin1String("empty") ? emptyTabURL() : note(name);
    };
    Window window;
    WorkspaceFixture &f = window.fixture;
    std::optional<Panorel::TabID> shown;
    for (const QString &name : before) {
        const Panorel::TabID id = f.addTab(address(name));
        if (name.endsWith(QLatin1Char('*')))
            shown = id;
    }
    if (shown)
        f.active().selectTab(*shown);
    QList<QUrl> mounted;
    QObject::connect(&f.active(), &Panorel::PanorelController::tabAboutToMount,
                     [&](const Panorel::Tab &tab, const Panorel::PaneID &) { mounted << tab.url.value_or(QUrl()); });
    FileOpenRouter router;
    router.registerWindow(f.manager.get());
    QList<QUrl> files;
    for (const QString &name : given)
        files << address(name);
    router.open(files);

    QList<QUrl> expected;
    for (const QString &name : after)
        expected << address(name);
    QCOMPARE(window.openFiles(), expected);
    const QString front = after.filter(QStringLiteral("*")).value(0);
    QCOMPARE(f.active().focusedTab()->url, address(front));
    // Only the one in front was mounted (a tab shown before was mounted then); the others
    // wait to be shown.
    QList<QUrl> mounts;
    if (!before.contains(QString(front).remove(QLatin1Char('*'))))
        mounts << address(front);
    QCOMPARE(mounted, mounts);
    QCOMPARE(window.reveals, 1);
    // The files not there are named at once, in one toast.
    const QStringList missing = given.filter(QStringLiteral("?"));
    const QList<ToastCenter::Entry> &toasts = f.state->toasts().entries();
    QCOMPARE(toasts.size(), missing.isEmpty() ? 0 : 1);
    if (!missing.isEmpty())
        QCOMPARE(toasts.first().message, QStringLiteral("“gone.md” could not be found"));
    // One of them is mounted when it is first shown.
    f.active().selectTab(f.active().tabs(*f.active().focusedPaneId()).at(after.indexOf(QStringLiteral("1"))).id);
    QCOMPARE(mounted, mounts << address(QStringLiteral("1")));
}
