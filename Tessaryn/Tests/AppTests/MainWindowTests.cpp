/*
 * Drives whole main windows the way a user does, by menu entries, key presses, clicks, drops and
 * tree selections, and checks the tabs, panes, columns, titles and files that result. Each test
 * builds a WindowFixture and works on its window's content. Order matters: a setting written
 * before the window is shown tests how it starts, one written afterwards tests that an open window
 * follows. What arrives through the event loop is waited for with qWaitFor or the QTRY macros; a
 * plain check right after an action means that the result has to be there at once.
 */
#include "AppTests.h"
#include "WindowFixture.h"

#include "App/Window/AppToolbar.h"
#include "App/Window/TabContainerView.h"
#include "App/Window/TabContentRendererView.h"
#include "App/Window/TrailingPanelView.h"
#include "App/Window/WindowActions.h"
#include "App/Window/WindowOverlay.h"
#include "App/Window/WindowReveal.h"
#include "App/Window/WorkspaceSidebar.h"
#include "Core/Editor/Document/DocumentPlugin.h"
#include "Core/Models/EditorFileType.h"
#include "Core/Models/TabAddress.h"
#include "Core/Overlays/OverlayState.h"
#include "Core/TabContent/StartPage/StartPageContent.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/TabMenuCommand.h"
#include "Shell/MainMenu.h"
#include "Shell/WindowCommands.h"
#include "UI/TabContent/EditorPaneView.h"
#include "UI/TabContent/FilePaneView.h"
#include "UI/TabContent/StartPage/ActionRow.h"
#include "UI/TabContent/StartPage/StartPageView.h"

#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/Prewarm/MarkloomWebViewPrewarmer.h"
#include "PanorelViews/Public/PanorelView.h"
#include "PlatformViews/KeyboardOwner.h"
#include "PlatformViews/OutlineRoles.h"
#include "ZorvelFiles/FileIndex/FileEvents.h"
#include "ZorvelKit/ZorvelOutlineView.h"
#include "ZorvelLayout/OwnedRestorationCoordinator.h"
#include "ZorvelLayout/WindowSessionStore.h"
#include "ZorvelWorkspaceViews/Switcher/WorkspaceSwitcher.h"
#include "ZorvelWorkspaceViews/WorkspaceList.h"

#include "TestSupport/Contrast.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPaintEngine>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

using namespace Tessaryn;
using namespace Tessaryn::Testing;
using Panorel::AddMenuEntry;

namespace {

// Runs the entry of a menu with this title.
bool choose(const QList<AddMenuEntry> &entries, const QString &title)
{
    // An entry that is disabled, has no action or is of another kind does not count as found. So a
    // test that verifies the result also checks that the user could have chosen the entry.
    for (const AddMenuEntry &entry : entries) {
        if (entry.kind == AddMenuEntry::Kind::Entry && entry.title == title && entry.isEnabled && entry.action) {
            entry.action();
            return true;
        }
    }
    return false;
}

// The menu is built anew on each call. A Tab is a copy, so after a change such as pinning the
// caller has to read the tab from the controller again before passing it here.
QList<AddMenuEntry> tabMenu(WindowFixture &f, const Panorel::Tab &tab, const Panorel::PaneID &pane)
{
    return SpaceMenus(f.window->content().tabManager(), f.window->content().commands()).tabContextMenu(f.active(), tab, pane);
}

// The titles the window's tab strips show, as screen readers read them.
QStringList tabTitles(const QWidget &window)
{
    // The search covers hidden widgets too and each tab strip in the window, so the result is
    // about the whole window and not one pane.
    QStringList titles;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        if (accessible && accessible->role() == QAccessible::PageTab)
            titles << accessible->text(QAccessible::Name);
    }
    // Sorted, so that a comparison does not depend on the order in which the widgets were created:
    // tabs found as b.txt, a.md compare equal to the list a.md, b.txt.
    titles.sort();
    return titles;
}

// Records the texts painted through it.
class TextRecorder : public QPaintDevice {
public:
    // Filled by the engine through a reference, in the order of painting.
    QStringList texts;
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // QPainter and the font code ask the device for its size and resolution. The 400 by 40
        // area is the one treeName() paints its row in, and equal logical and physical resolutions
        // with a pixel ratio of 1 leave the layout unscaled.
        switch (metric) {
        case PdmWidth:
            return 400;
        case PdmHeight:
            return 40;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt asks for the ratio a second time as a fixed-point integer. For a ratio of 1 that
            // is just the scale factor itself.
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    // begin() and end() have to return true, or QPainter would not become active on the device.
    // Pixmaps and state changes are dropped; text items alone leave a trace.
    class Engine : public QPaintEngine {
    public:
        explicit Engine(QStringList &texts) : m_texts(texts) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override { m_texts << item.text(); }
        Type type() const override { return User; }

    private:
        QStringList &m_texts;
    };
    // Mutable because paintEngine() is const in the base class and yet has to hand out a pointer
    // through which the painter changes the engine.
    mutable Engine m_engine{texts};
};

// The name the sidebar tree paints for a file's row.
QString treeName(WindowFixture &f, const QUrl &url)
{
    Zorvel::WorkspaceTree *tree = f.window->content().workspaces().activeTree();
    auto *view = f.window->content().sidebarColumn()->findChild<Zorvel::ZorvelOutlineView *>();
    // The tree may not have listed the file yet. Then there is no row, the node is null, the index
    // is invalid and no painter comes out of it, so the result is an empty string and a caller can
    // simply ask again until the name appears.
    const std::optional<Zorvel::FileRowID> row = tree->rowID(url);
    auto *node = row ? tree->treeContext().engine().node(*row) : nullptr;
    const QModelIndex index = node ? view->outlineModel()->indexFor(node) : QModelIndex();
    const auto paint = index.data(Platform::OutlineRole::painter).value<Platform::RowPainter>();
    if (!paint)
        return {};
    // Declared before the painter, so that the painter is destroyed first and ends its work while
    // the device still exists.
    TextRecorder recorder;
    QPainter painter(&recorder);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 400, 40);
    paint(&painter, option);
    // A name painted in one piece comes out unchanged, as "a.md". Further texts painted in the row
    // would be appended after a space and make the comparison fail.
    return recorder.texts.join(u' ');
}

} // namespace

// The fixture builds the window without showing it, which splits this test in two: what has to be
// ready after construction, and what has to wait for show(), namely the router's target.
void MainWindowTests::windowIsWholeOnceBuiltAndTakesFilesOnceShown()
{
    WindowFixture f;
    // Built, not shown: a claimed record, the tab manager on the first workspace with its
    // tab area, the workspace list; the router does not send files here yet.
    QVERIFY(f.coordinator->store()->window(f.window->content().windowID()));
    // A window without a choice of its own starts on the first workspace in the store, so the tab
    // manager and the workspace list both have to name this one.
    const QUuid first = f.store->spaces().first().id;
    QCOMPARE(f.window->content().tabManager().activeSpaceID(), first);
    QVERIFY(f.window->content().tabManager().existingController(first));
    QCOMPARE(f.window->content().workspaces().activeID(), first);
    QVERIFY(f.window->content().tabContainer());
    QVERIFY(!f.router.target());
    f.show();
    // One entry: showing the window has not loaded any workspace besides the active one.
    QCOMPARE(f.window->content().tabManager().residentSpaceIDs(), QList<QUuid>{first});
    // The router sends files here.
    QCOMPARE(f.router.target(), &f.window->content().tabManager());
    // Qt replaces this placeholder with the modified mark. A title without it could not show
    // unsaved changes when the window is marked as modified.
    QVERIFY(f.window->windowTitle().endsWith(QStringLiteral("[*]")));
    // Spare editor web views only when the switch is on.
    QVERIFY(!f.window->content().editorWarmer()->isEnsureScheduled());
    // A second window, as the first was shown with the switch at its default. The switch is set
    // before show(), so this one starts with it on.
    WindowFixture warm;
    warm.documents.defaults.set(QStringLiteral("labs.webviewPrewarm"), true);
    warm.show();
    QVERIFY(warm.window->content().editorWarmer()->isEnsureScheduled());
}

void MainWindowTests::selectingAFileInTheTreeOpensItInATab()
{
    WindowFixture f;
    f.documents.write(QStringLiteral("notes.md"), "# Notes\n");
    f.show();
    // The sidebar is opened first, as the selection below is made in the tree it contains.
    f.window->content().setSidebarVisible(true);
    QVERIFY(f.selectInTree(f.file(QStringLiteral("notes.md"))));
    // Selecting the row does not have to open the tab within the same call, so the file is waited
    // for; once the tab lists it, it has to be the focused file as well.
    QVERIFY(QTest::qWaitFor([&] { return f.allURLs().contains(f.file(QStringLiteral("notes.md"))); }));
    QCOMPARE(f.window->content().workspaceState().focusedFileURL(), std::optional<QUrl>(f.file(QStringLiteral("notes.md"))));
    // The title follows later than the tab. Only its beginning is compared, so the check holds
    // with or without the file extension.
    QVERIFY(QTest::qWaitFor([&] { return f.window->windowTitle().startsWith(QStringLiteral("notes")); }));
}

// The sidebar tree's row the keyboard is on carries a ring, in the selection's text colour
// on the selected row, that the same row shows no more once the keyboard is elsewhere: a
// selection alone no longer looks like the keyboard's place.
void MainWindowTests::treeRowWithTheKeyboardIsRinged()
{
    WindowFixture f;
    f.documents.write(QStringLiteral("notes.md"), "# Notes\n");
    f.show();
    f.window->content().setSidebarVisible(true);
    const QUrl notes = f.file(QStringLiteral("notes.md"));
    auto *tree = f.window->content().sidebarColumn()->findChild<Zorvel::ZorvelOutlineView *>();
    QVERIFY(tree);
    // The ring's pixels on the note's row, selected and current: the row's edge, just
    // inside it, half way along. Selected anew each time, as the tree's scan may reload
    // its rows meanwhile.
    const auto edgeColour = [&] {
        // An invalid colour means that the row could not be selected this time. The checks below
        // test for it, and QTRY then measures again.
        if (!f.selectInTree(notes))
            return QColor();
        const QModelIndex row = tree->selectionModel()->selectedIndexes().value(0);
        // NoUpdate moves the current row, the one the ring belongs to, and leaves the selection as
        // it is.
        tree->selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
        const QImage shot = tree->viewport()->grab().toImage();
        const QRect rect = tree->visualRect(row);
        // The row's rectangle is in logical pixels and the grabbed image in device pixels. At a
        // ratio of 2 the point (100, 21) is read from the image at (200, 42).
        return shot.pixelColor(QPoint(rect.center().x(), rect.top() + 1) * shot.devicePixelRatio());
    };
    const QColor selected = tree->palette().color(QPalette::Highlight);
    const QColor marked = tree->palette().color(QPalette::HighlightedText);

    // Focus is given as if the user had come by the Tab key, since the ring is about the
    // keyboard's place.
    tree->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(tree->hasFocus());
    QColor withKeyboard;
    // The pixel has to stand out from the selection's fill and be close to its text colour. Limits
    // instead of equality leave room for an edge pixel that is blended. The colour is assigned
    // inside the check, so the last one measured serves both the failure message and the
    // comparison further down.
    QTRY_VERIFY2((withKeyboard = edgeColour()).isValid() && TestSupport::contrastRatio(withKeyboard, selected) > 2.0
                     && TestSupport::contrastRatio(withKeyboard, marked) < 2.0,
                 qPrintable(withKeyboard.name()));

    tree->clearFocus();
    QTRY_VERIFY(!tree->hasFocus());
    QColor without;
    // The same pixel of the same selected row is measured again, now without the keyboard, and has
    // to differ clearly from the ring's colour.
    QTRY_VERIFY2((without = edgeColour()).isValid() && TestSupport::contrastRatio(without, withKeyboard) > 2.0,
                 qPrintable(without.name()));
}

void MainWindowTests::splitRightThenOpenASecondFile()
{
    WindowFixture f;
    f.documents.write(QStringLiteral("a.md"), "a");
    f.documents.write(QStringLiteral("b.md"), "b");
    f.show();
    f.window->content().tabManager().openFileInFocusedTab(f.file(QStringLiteral("a.md")));
    // Reading through the optional needs a focused pane, which the file just opened in the focused
    // tab implies.
    const Panorel::PaneID first = *f.active().focusedPaneId();
    QVERIFY(choose(SpaceMenus(f.window->content().tabManager(), f.window->content().commands()).addMenu(first), QStringLiteral("Split Right")));
    QCOMPARE(f.active().allPaneIds().size(), 2);
    // The split moves the focus to the pane it creates. That is why the next file, opened in the
    // focused tab, has to land there and not in the first pane.
    const Panorel::PaneID second = *f.active().focusedPaneId();
    QVERIFY(second != first);
    f.window->content().tabManager().openFileInFocusedTab(f.file(QStringLiteral("b.md")));
    QVERIFY(f.urls(first).contains(f.file(QStringLiteral("a.md"))));
    QVERIFY(f.urls(second).contains(f.file(QStringLiteral("b.md"))));
    // Rules out that the split copied the first pane's tab into the new one.
    QVERIFY(!f.urls(second).contains(f.file(QStringLiteral("a.md"))));
}

void MainWindowTests::closingAModifiedTabAsksFirst()
{
    WindowFixture f;
    // With auto-save on, the text could be saved without a question, and the test would wait for a
    // prompt that does not come.
    f.documents.defaults.set(QStringLiteral("autoSaveEnabled"), false);
    const QString path = f.documents.write(QStringLiteral("draft.md"), "old");
    f.show();
    f.window->content().tabManager().openFileInFocusedTab(f.file(QStringLiteral("draft.md")));
    const Panorel::Tab tab = *f.active().focusedTab();
    const Panorel::PaneID pane = *f.active().focusedPaneId();
    DocumentManager &document = f.document(tab.id);
    // Typing goes through the document, so it has to be loaded first. After the typing, the
    // window's modified mark tells that the change has arrived.
    QVERIFY(QTest::qWaitFor([&] { return document.hasDocument(); }));
    f.page(tab.id).type(document, QStringLiteral("new words"));
    QVERIFY(QTest::qWaitFor([&] { return f.window->isWindowModified(); }));

    // The prompter is scripted: it gives the answers listed here and records each question in
    // `asked`, so no dialog has to be operated.
    f.documents.prompter.saveAnswers = {DocumentPrompter::SaveAnswer::cancel};
    QVERIFY(choose(tabMenu(f, tab, pane), QStringLiteral("Close Tab")));
    QVERIFY(QTest::qWaitFor([&] { return f.documents.prompter.asked.size() == 1; }));
    // The question is recorded before its answer has taken effect. The short wait gives a tab that
    // closes in spite of Cancel the time to do so, which the next check would then notice.
    QTest::qWait(50);
    QVERIFY(f.active().contains(tab.id));

    // The same command again, now answered with Save. The tab's closing and the file's new text
    // are waited for one after the other, so the test does not depend on which comes first.
    f.documents.prompter.saveAnswers = {DocumentPrompter::SaveAnswer::save};
    QVERIFY(choose(tabMenu(f, tab, pane), QStringLiteral("Close Tab")));
    QVERIFY(QTest::qWaitFor([&] { return !f.active().contains(tab.id); }));
    QVERIFY(QTest::qWaitFor([&] { return DocumentFixture::read(path) == "new words"; }));
}

void MainWindowTests::closingTheWindowAsksAboutUnsavedDocuments()
{
    WindowFixture f;
    // As with closing a tab, auto-save is off so that the change leads to a question.
    f.documents.defaults.set(QStringLiteral("autoSaveEnabled"), false);
    const QString path = f.documents.write(QStringLiteral("draft.md"), "old");
    f.show();
    f.window->content().tabManager().openFileInFocusedTab(f.file(QStringLiteral("draft.md")));
    const Panorel::Tab tab = *f.active().focusedTab();
    DocumentManager &document = f.document(tab.id);
    QVERIFY(QTest::qWaitFor([&] { return document.hasDocument(); }));
    f.page(tab.id).type(document, QStringLiteral("new words"));

    f.documents.prompter.saveAnswers = {DocumentPrompter::SaveAnswer::cancel};
    // close() can return before the question is answered. What shows a refused close is that the
    // window is still visible some time after the question was asked.
    f.window->close();
    QVERIFY(QTest::qWaitFor([&] { return f.documents.prompter.asked.size() == 1; }));
    QTest::qWait(50);
    QVERIFY(f.window->isVisible());

    f.documents.prompter.saveAnswers = {DocumentPrompter::SaveAnswer::save};
    f.window->close();
    QVERIFY(QTest::qWaitFor([&] { return !f.window->isVisible(); }));
    // Read without waiting: when the window has gone from the screen, the save has to be finished
    // already, or closing could lose the text.
    QCOMPARE(DocumentFixture::read(path), QByteArray("new words"));
    // One question for each of the two attempts: the refused one and the saved one.
    QCOMPARE(f.documents.prompter.asked.size(), 2);

    // With nothing left to save, closing closes at once.
    f.window->show();
    QVERIFY(QTest::qWaitFor([&] { return f.window->isVisible(); }));
    f.window->close();
    QVERIFY(QTest::qWaitFor([&] { return !f.window->isVisible(); }));
    // Still 2, so the third close went through without a question, the document having been saved
    // by the second.
    QCOMPARE(f.documents.prompter.asked.size(), 2);
}

void MainWindowTests::switchingWorkspacesKeepsEachOnesTabs()
{
    WindowFixture f;
    f.documents.write(QStringLiteral("one.md"), "1");
    QTemporaryDir other;
    QFile two(other.filePath(QStringLiteral("two.md")));
    QVERIFY(two.open(QIODevice::WriteOnly));
    two.close();
    const QUuid second = QUuid::createUuid();
    // The second workspace is added before the window is shown and has a folder of its own, so
    // that a file from one workspace cannot be mistaken for a file of the other.
    f.store->addSpace(second, QStringLiteral("Other"), QStringLiteral("star"), {QUrl::fromLocalFile(other.path())});
    f.show();
    const QUuid first = f.window->content().tabManager().activeSpaceID();
    f.window->content().tabManager().openFileInFocusedTab(f.file(QStringLiteral("one.md")));

    f.window->content().workspaces().select(second);
    QCOMPARE(f.window->content().tabManager().activeSpaceID(), second);
    // Each workspace has its own view in the container. Switching has to change which one is
    // current, not only the tab manager's active ID.
    QCOMPARE(f.window->content().tabContainer()->currentWidget(), f.window->content().tabContainer()->spaceView(second));
    // The list of open files is that of the active workspace. one.md is missing here and present
    // again after the way back, which shows that its tab was kept and not closed.
    QVERIFY(!f.allURLs().contains(f.file(QStringLiteral("one.md"))));
    // Gives the second workspace a tab of its own, so that the return to the first can be checked
    // in both directions: one.md is back and two.md is not shown.
    f.window->content().tabManager().openFileInFocusedTab(QUrl::fromLocalFile(other.filePath(QStringLiteral("two.md"))));
    // The switch is recorded for this window's record.
    QCOMPARE(f.coordinator->store()->window(f.window->content().windowID())->activeSpaceID, std::optional<QUuid>(second));

    f.window->content().workspaces().select(first);
    QCOMPARE(f.window->content().tabManager().activeSpaceID(), first);
    QVERIFY(f.allURLs().contains(f.file(QStringLiteral("one.md"))));
    QVERIFY(!f.allURLs().contains(QUrl::fromLocalFile(other.filePath(QStringLiteral("two.md")))));
    // Both spaces stay resident, each with its own view; only the active one shows.
    QVERIFY(f.window->content().tabContainer()->spaceView(second));
    QVERIFY(!f.window->content().tabContainer()->spaceView(second)->isVisible());
}

void MainWindowTests::droppingATreeFileOnAPaneEdgeSplits()
{
    WindowFixture f;
    f.documents.write(QStringLiteral("left.md"), "l");
    f.documents.write(QStringLiteral("right.md"), "r");
    f.show();
    f.window->content().tabManager().openFileInFocusedTab(f.file(QStringLiteral("left.md")));
    QCOMPARE(f.active().allPaneIds().size(), 1);
    Panorel::PanorelView *view = f.window->content().tabContainer()->activeSpaceView()->panorelView();
    // What lies at the area's right edge, below the tab strip: the tab's content.
    QWidget *content = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        // 12 pixels from the right edge and half way down is meant to be near enough to the edge
        // to ask for a split rather than an ordinary drop. childAt() gives null while nothing is
        // laid out there, hence the wait.
        content = view->childAt(view->width() - 12, view->height() / 2);
        return content != nullptr;
    }));
    QMimeData data;
    data.setUrls({f.file(QStringLiteral("right.md"))});
    // A drag event carries its position in the receiving widget's own coordinates, so the point is
    // mapped from the whole tab area into the content it lies on.
    const QPoint edge = content->mapFrom(view, QPoint(view->width() - 12, view->height() / 2));
    QDragEnterEvent enter(edge, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // No real drag runs; the events are sent by hand. The enter event has to come first, as Qt
    // passes the move and the drop on to the widget that accepted it.
    QApplication::sendEvent(content, &enter);
    QDragMoveEvent move(edge, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(content, &move);
    QDropEvent drop(edge, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(content, &drop);
    QVERIFY(QTest::qWaitFor([&] { return f.active().allPaneIds().size() == 2; }));
    QVERIFY(f.allURLs().contains(f.file(QStringLiteral("right.md"))));
    // The dropped file opens in the new pane, and that pane takes the focus.
    QCOMPARE(f.active().focusedTab()->url, std::optional<QUrl>(f.file(QStringLiteral("right.md"))));
}

void MainWindowTests::tabContentFollowsItsAddress()
{
    WindowFixture f;
    f.documents.write(QStringLiteral("text.md"), "t");
    f.documents.write(QStringLiteral("picture.png"), "not really a picture");
    f.show();
    // The renderer of the focused tab.
    const auto renderer = [&]() -> TabContentRendererView * {
        // There can be several renderers in the container, one per tab, so the one wanted is found
        // by the focused tab's ID. Null while that tab has no renderer yet.
        for (auto *view : f.window->content().tabContainer()->findChildren<TabContentRendererView *>()) {
            if (f.active().focusedTabID() == view->tab())
                return view;
        }
        return nullptr;
    };
    // An empty tab shows the start page, in a renderer that stays the tab's.
    QVERIFY(choose(SpaceMenus(f.window->content().tabManager(), f.window->content().commands()).addMenu(*f.active().focusedPaneId()),
                   QStringLiteral("New Tab")));
    QVERIFY(QTest::qWaitFor([&] { return renderer() != nullptr; }));
    // Kept over the address changes below. Comparing it with a fresh lookup shows that the content
    // is replaced inside the tab's renderer and the renderer is not rebuilt.
    TabContentRendererView *content = renderer();
    QCOMPARE(content->shown()->kind, TabContentKind::startPage);

    f.window->content().tabManager().openFileInFocusedTab(f.file(QStringLiteral("text.md")));
    QVERIFY(QTest::qWaitFor([&] { return content->shown()->kind == TabContentKind::editor; }));
    QCOMPARE(renderer(), content);
    // The kind alone could change without the widget; the cast checks that the pane really is an
    // editor.
    QVERIFY(qobject_cast<EditorPaneView *>(content->pane()));

    f.window->content().tabManager().openFileInFocusedTab(f.file(QStringLiteral("picture.png")));
    // The file's bytes are plain text, and yet the kind is image: the address decides which viewer
    // is shown, not the content.
    QVERIFY(QTest::qWaitFor([&] { return content->shown()->kind == TabContentKind::image; }));
    auto *viewer = qobject_cast<FilePaneView *>(content->pane());
    QVERIFY(viewer);
    QCOMPARE(viewer->url(), f.file(QStringLiteral("picture.png")));
}

void MainWindowTests::contentReplacedInPlaceKeepsTheKeyboard_data()
{
    // The second row covers a window that has lost activation. Its remembered focus has to move to
    // the new pane although no widget in it has the keyboard at that moment.
    QTest::addColumn<bool>("behindAnotherWindow");
    QTest::newRow("in the active window") << false;
    QTest::newRow("in a window behind another") << true;
}

// The tab holding the keyboard shows a file of another kind in place (Back, a link, a
// rename by another program while the user works elsewhere): the keyboard is in the pane
// shown now, also when the window comes back to the front.
void MainWindowTests::contentReplacedInPlaceKeepsTheKeyboard()
{
    QFETCH(bool, behindAnotherWindow);
    WindowFixture f;
    f.documents.write(QStringLiteral("text.md"), "t");
    f.documents.write(QStringLiteral("picture.png"), "not really a picture");
    f.show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    TabManager &tabs = f.window->content().tabManager();
    tabs.openFileInFocusedTab(f.file(QStringLiteral("picture.png")));
    TabContentRendererView *content = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        for (auto *view : f.window->content().tabContainer()->findChildren<TabContentRendererView *>()) {
            // A renderer can exist before it shows anything, so its content is checked for
            // presence before the kind is read.
            if (f.active().focusedTabID() == view->tab() && view->shown() && view->shown()->kind == TabContentKind::image)
                content = view;
        }
        return content != nullptr;
    }));
    // The request names the renderer, not its pane. The check that follows requires that the
    // keyboard is handed on to the pane inside or one of its children.
    Platform::KeyboardOwner::request(content, Qt::OtherFocusReason);
    const auto keyboardIsInThePane = [&] {
        // The window's own focus widget is used, not the application's: a window keeps it while it
        // is inactive, which is the case in the second row.
        QWidget *focus = f.window->focusWidget();
        return content->pane() && focus && (focus == content->pane() || content->pane()->isAncestorOf(focus));
    };
    QVERIFY(keyboardIsInThePane());
    // Created in both rows but shown in the second alone. It lives until the end of the test, so
    // it stays in front while the content is replaced.
    QWidget other;
    if (behindAnotherWindow) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }

    tabs.openFileInFocusedTab(f.file(QStringLiteral("text.md")));
    // The cast fails as long as the image viewer is still the pane, so this waits until the editor
    // has taken its place.
    QVERIFY(QTest::qWaitFor([&] { return qobject_cast<EditorPaneView *>(content->pane()) != nullptr; }));
    // Checked without a wait: as soon as the editor is the pane, the focus has to be in it, with
    // no moment in which it belongs to the viewer that went.
    QVERIFY(keyboardIsInThePane());
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    // The application's focus catches up a little after activation. It has to settle on what the
    // window remembered before the pane is checked a last time.
    QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == f.window->focusWidget(); }));
    QVERIFY(keyboardIsInThePane());
}

void MainWindowTests::hiddenTabContentFollowsItsRenamedFile_data()
{
    QTest::addColumn<QString>("renamedTo");
    QTest::addColumn<int>("kind");
    // One row keeps the extension and so the viewer, the other turns the image's address into a
    // Markdown one and so needs an editor. The kind is passed as an int and compared as one.
    QTest::newRow("same kind: the viewer takes the new file") << "moved.png" << int(TabContentKind::image);
    QTest::newRow("another kind: the editor replaces the viewer") << "picture.md" << int(TabContentKind::editor);
}

// Another program renames the file of a tab that is not shown: its content follows the
// tab's new address at once, not only once some tab is focused again.
void MainWindowTests::hiddenTabContentFollowsItsRenamedFile()
{
    QFETCH(QString, renamedTo);
    QFETCH(int, kind);
    WindowFixture f;
    const QString picture = f.documents.write(QStringLiteral("picture.png"), "not really a picture");
    f.documents.write(QStringLiteral("text.md"), "t");
    f.show();
    TabManager &tabs = f.window->content().tabManager();
    tabs.openFileInFocusedTab(f.file(QStringLiteral("picture.png")));
    const Panorel::TabID pictureTab = *f.active().focusedTabID();
    TabContentRendererView *content = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        for (auto *view : f.window->content().tabContainer()->findChildren<TabContentRendererView *>()) {
            // The pointer is found while the tab is still shown and kept for later, when the tab
            // is hidden behind another.
            if (view->tab() == pictureTab && view->shown())
                content = view;
        }
        return content != nullptr;
    }));
    QCOMPARE(content->shown()->kind, TabContentKind::image);
    // The new tab takes the focus, which hides the picture's tab. The rename has to reach it in
    // that state.
    tabs.openInNewTab(f.file(QStringLiteral("text.md")));
    QVERIFY(QTest::qWaitFor([&] { return f.active().focusedTabID() != pictureTab; }));

    const QString renamed = QFileInfo(picture).dir().filePath(renamedTo);
    // The file is renamed on disk first, then the move is reported by hand. The test so does not
    // depend on how fast a file watcher notices the change, and the new address names a file that
    // exists.
    QVERIFY(QFile::rename(picture, renamed));
    tabs.applyFileMove(Zorvel::FileMoveEvent::moved(picture, renamed));
    QCOMPARE(f.active().url(pictureTab), std::optional<QUrl>(f.file(renamedTo)));
    QVERIFY(f.active().focusedTabID() != pictureTab);
    // No wait before these checks: the hidden tab's content has to follow within the call that
    // applies the move.
    QCOMPARE(int(content->shown()->kind), kind);
    QCOMPARE(content->shown()->url, f.file(renamedTo));
    // For moved.png the existing viewer has to show the new file already. For picture.md the kind
    // has changed at once, but the editor's pane may be put in place later, so it is waited for.
    if (auto *viewer = qobject_cast<FilePaneView *>(content->pane()))
        QCOMPARE(viewer->url(), f.file(renamedTo));
    else
        QVERIFY(QTest::qWaitFor([&] { return qobject_cast<EditorPaneView *>(content->pane()) != nullptr; }));
}

void MainWindowTests::tabMenusActOnTheirPane()
{
    WindowFixture f;
    f.show();
    Panorel::PanorelController &engine = f.active();
    const Panorel::PaneID pane = *engine.focusedPaneId();
    // Written after show(), so it also tests that an open window takes over a changed key. In this
    // notation @ stands for Command and ~ for Option, which the test expects back as Ctrl+Alt+E.
    f.documents.settings.setValue(AppSettings::keys().userKeyEquivalents, {{"Split Down", "@~e"}});
    SpaceMenus menus(f.window->content().tabManager(), f.window->content().commands());
    // The add menu shows the shortcuts of the menu bar's commands, the user's included.
    const QList<AddMenuEntry> addMenu = menus.addMenu(pane);
    // Each command is looked up twice, in the menu bar by its action's object name and in the add
    // menu by its title. Both have to carry the same shortcut, whatever that is.
    for (const TabMenuCommand command :
         {TabMenuCommand::newTab, TabMenuCommand::newDraft, TabMenuCommand::splitRight, TabMenuCommand::splitDown}) {
        const QAction *shown = MainMenu::action(f.window->menuBar(), f.window->content().commands().action(command)->objectName());
        QVERIFY(shown);
        const auto entry = std::find_if(addMenu.cbegin(), addMenu.cend(), [&](const AddMenuEntry &entry) {
            return entry.title == TabMenuCommands::title(command);
        });
        QVERIFY(entry != addMenu.cend());
        QCOMPARE(entry->shortcut, std::optional<QKeySequence>(shown->shortcut()));
    }
    // The last entry is Split Down, the command given a key of the user's above. This pins the
    // parsed result itself, as the loop would also pass if both menus were wrong in the same way.
    QCOMPARE(addMenu.last().shortcut, std::optional<QKeySequence>(QKeySequence(QStringLiteral("Ctrl+Alt+E"))));
    QVERIFY(choose(menus.addMenu(pane), QStringLiteral("New Draft")));
    QCOMPARE(engine.focusedTab()->title, QStringLiteral("Untitled"));
    QVERIFY(choose(menus.addMenu(pane), QStringLiteral("New Tab")));
    // Together with the draft this gives at least three tabs, so the first has neighbours to close
    // and the last has none on its right.
    QVERIFY(choose(menus.addMenu(pane), QStringLiteral("New Tab")));
    const QList<Panorel::Tab> tabs = engine.tabs(pane);
    QVERIFY(tabs.size() >= 3);

    // False also stands for an entry the menu does not have, and the menu is built anew at each
    // call, so the answer reflects the present tabs.
    const auto enabled = [&](const Panorel::Tab &tab, const QString &title) {
        for (const AddMenuEntry &entry : tabMenu(f, tab, pane)) {
            if (entry.title == title)
                return entry.isEnabled;
        }
        return false;
    };
    QVERIFY(enabled(tabs.first(), QStringLiteral("Close Other Tabs")));
    QVERIFY(enabled(tabs.first(), QStringLiteral("Close Tabs to the Right")));
    QVERIFY(!enabled(tabs.last(), QStringLiteral("Close Tabs to the Right")));

    // Pinning toggles only the flag.
    QVERIFY(choose(tabMenu(f, tabs.first(), pane), QStringLiteral("Pin Tab")));
    // Read again from the controller, because the tabs in the list above are copies from before
    // the pinning and keep the old flag.
    const Panorel::Tab pinned = *engine.tab(tabs.first().id);
    QVERIFY(pinned.isPinned);
    QCOMPARE(pinned.title, tabs.first().title);
    QVERIFY(choose(tabMenu(f, pinned, pane), QStringLiteral("Unpin Tab")));
    QVERIFY(!engine.tab(tabs.first().id)->isPinned);

    // Asked on the first tab, so everything after it goes and one tab is left.
    QVERIFY(choose(tabMenu(f, tabs.first(), pane), QStringLiteral("Close Tabs to the Right")));
    QVERIFY(QTest::qWaitFor([&] { return engine.tabs(pane).size() == 1; }));
    // With a single tab there is nothing else to close and nothing to its right, so both commands
    // have to be disabled.
    QVERIFY(!enabled(engine.tabs(pane).first(), QStringLiteral("Close Other Tabs")));
    QVERIFY(!enabled(engine.tabs(pane).first(), QStringLiteral("Close Tabs to the Right")));
}

namespace {

// A key press as the window system delivers it to the window, shortcuts first.
void press(QWidget *window, const QKeySequence &keys)
{
    // Presses the first key combination of the sequence and no more, so a shortcut made of several
    // combinations would not be completed.
    QTest::keyClick(window, keys[0].key(), keys[0].keyboardModifiers());
}

} // namespace

void MainWindowTests::userShortcutRunsTheTabCommand_data()
{
    QTest::addColumn<QVariantMap>("equivalents"); // "NSUserKeyEquivalents"
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QKeySequence>("replacedDefault"); // no longer runs the command
    QTest::addColumn<bool>("splits");                  // else: opens a draft

    // The defaults come from the shortcut table and are not written out here, so the rows stay
    // right when a default key changes.
    const QKeySequence splitRight = TabMenuCommands::defaultShortcut(TabMenuCommand::splitRight).keySequence();
    const QKeySequence newDraft = TabMenuCommands::defaultShortcut(TabMenuCommand::newDraft).keySequence();
    const QKeySequence free(QStringLiteral("Ctrl+Alt+E")); // "@~e"; no menu binds it
    // A user's entry replaces the default and is not added to it. The old key is therefore listed
    // as one that has to do nothing afterwards.
    QTest::newRow("Split Right, user entry") << QVariantMap{{"Split Right", "@~e"}} << free << splitRight << true;
    // An empty replaced key means that nothing was replaced, and the second half of the test is
    // skipped.
    QTest::newRow("Split Right, no entry") << QVariantMap() << splitRight << QKeySequence() << true;
    // Two characters follow the modifier here, which does not make a key. The entry has to be
    // ignored and the default key has to go on working.
    QTest::newRow("Split Right, unparseable entry") << QVariantMap{{"Split Right", "@ee"}} << splitRight << QKeySequence()
                                                    << true;
    QTest::newRow("New Draft, user entry") << QVariantMap{{"New Draft", "@~e"}} << free << newDraft << false;
}

// The user's key equivalent for a tab command works from the keyboard with no menu
// open, in place of the default, as the add menus show it.
void MainWindowTests::userShortcutRunsTheTabCommand()
{
    QFETCH(QVariantMap, equivalents);
    QFETCH(QKeySequence, keys);
    QFETCH(QKeySequence, replacedDefault);
    QFETCH(bool, splits);
    WindowFixture f;
    // Set before show(), so the window starts with the user's keys.
    f.documents.settings.setValue(AppSettings::keys().userKeyEquivalents, equivalents);
    f.show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    const auto drafts = [&] { return f.allURLs().count(draftTabURL()); };
    const qsizetype panes = f.active().allPaneIds().size();
    const qsizetype draftsBefore = drafts();
    // Each row changes one count and has to leave the other alone. Starting from one pane, Split
    // Right expects 2 panes and as many drafts as before; New Draft expects one pane and one draft
    // more.
    const qsizetype expectedPanes = splits ? panes + 1 : panes;
    const qsizetype expectedDrafts = splits ? draftsBefore : draftsBefore + 1;

    press(f.window.get(), keys);
    // Checked right after the key press, without a wait: the shortcut has to run its command
    // within the event.
    QCOMPARE(f.active().allPaneIds().size(), expectedPanes);
    QCOMPARE(drafts(), expectedDrafts);
    if (!replacedDefault.isEmpty()) {
        // The replaced key is pressed after the user's. The counts have to stay at the values just
        // reached, so a default that still worked would show up as one pane or draft too many.
        press(f.window.get(), replacedDefault);
        QCOMPARE(f.active().allPaneIds().size(), expectedPanes);
        QCOMPARE(drafts(), expectedDrafts);
    }
}

void MainWindowTests::splitShowsTheNewPanesStartPage_data()
{
    QTest::addColumn<QString>("surface");
    QTest::newRow("Split Right by its key: the focused pane") << "key";
    QTest::newRow("Split Down from an unfocused pane's add menu: that pane") << "add menu";
}

// From a split command to the new pane on screen: the split pane is the command's target,
// and the new pane shows its one empty tab's start page, whose New Draft row is the
// window's command.
void MainWindowTests::splitShowsTheNewPanesStartPage()
{
    QFETCH(QString, surface);
    WindowFixture f;
    f.show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    Panorel::PanorelController &engine = f.active();
    const Panorel::PaneID first = *engine.focusedPaneId();
    // The action is taken from the window's commands, so the key pressed below is the one the
    // window has bound now, not one written into the test.
    QAction *splitRight = f.window->content().commands().action(TabMenuCommand::splitRight);
    if (surface == QLatin1String("key")) {
        press(f.window.get(), splitRight->shortcut());
    } else {
        splitRight->trigger(); // the second pane, beside the first, takes the focus
        QCOMPARE(engine.allPaneIds().size(), 2);
        // The menu belongs to the first pane while the second has the focus. The split has to
        // follow the menu's pane, not the focused one.
        QVERIFY(choose(SpaceMenus(f.window->content().tabManager(), f.window->content().commands()).addMenu(first),
                       QStringLiteral("Split Down")));
    }
    // Whichever way the split was asked for, the pane it creates takes the focus, and that is how
    // the test finds it.
    const Panorel::PaneID created = *engine.focusedPaneId();
    // In the add menu row the order becomes first, created, second: the created pane has index 1
    // and the pane from the earlier split moves on to 2.
    const QList<Panorel::PaneID> panes = engine.allPaneIds();
    // The panes in their order on screen: the new one right after the pane it split.
    QCOMPARE(panes.indexOf(created), panes.indexOf(first) + 1);
    // Exactly one tab, and an empty one: the new pane does not take over anything from the pane it
    // was split from.
    QCOMPARE(f.urls(created), QList<QUrl>{emptyTabURL()});
    const Panorel::TabID tab = engine.tabs(created).first().id;

    StartPageView *page = nullptr;
    // The renderer may be there before its pane, and the cast gives null for a pane of another
    // type. The wait ends once the start page exists and is visible.
    QVERIFY(QTest::qWaitFor([&] {
        for (auto *view : f.window->content().tabContainer()->findChildren<TabContentRendererView *>()) {
            if (view->tab() == tab)
                page = qobject_cast<StartPageView *>(view->pane());
        }
        return page && page->isVisible();
    }));
    QCOMPARE(page->newDraftRow()->text(), QStringLiteral("New Draft"));
    // The expected label is made from the action's present shortcut, so it would also be right
    // with a key chosen by the user.
    QCOMPARE(page->newDraftRow()->shortcutLabel(),
             StartPageContent::shortcutLabel(f.window->content().commands().action(TabMenuCommand::newDraft)->shortcut()));
}

void MainWindowTests::treeMenusReachTheWindow()
{
    WindowFixture f;
    f.documents.write(QStringLiteral("a.md"), "a");
    f.show();
    Zorvel::WorkspaceTree *tree = f.window->content().workspaces().activeTree();
    // Rows get their IDs as the tree's scan lists the files. Until then there is no ID to build
    // the menu's target from.
    QVERIFY(QTest::qWaitFor([&] { return tree->rowID(f.file(QStringLiteral("a.md"))).has_value(); }));
    const Zorvel::FileRow row{*tree->rowID(f.file(QStringLiteral("a.md"))), QStringLiteral("a.md"), false, {}, {}, {}};
    // Made directly from the tree's context instead of by a right click, so no menu has to be
    // opened on screen. The actions triggered below belong to this menu, which is kept until the
    // end of the test.
    const auto menu = tree->treeContext().buildMenu(Zorvel::MenuTarget<Zorvel::FileRow>::item(row));
    // Null for a title the menu does not have. Both titles are therefore verified before their
    // actions are triggered.
    const auto action = [&](const QString &title) -> QAction * {
        for (QAction *item : menu->actions()) {
            if (item->text() == title)
                return item;
        }
        return nullptr;
    };
    QVERIFY(action(QStringLiteral("Open in New Tab")));
    QVERIFY(action(QStringLiteral("Move To…")));

    // "Move To…" puts the move-to palette over the window for the row's file.
    action(QStringLiteral("Move To…"))->trigger();
    // The mode is set within the trigger, but the overlay's container is built later and waited
    // for. Its removal, once the mode is cleared, has to be immediate again.
    QVERIFY(f.window->content().overlayState().mode());
    QCOMPARE(f.window->content().overlayState().mode()->kind, OverlayMode::Kind::moveTo);
    QCOMPARE(f.window->content().overlayState().mode()->items, QSet<QUrl>{f.file(QStringLiteral("a.md"))});
    QVERIFY(QTest::qWaitFor([&] { return f.window->content().windowOverlay()->container() != nullptr; }));
    f.window->content().overlayState().setMode(std::nullopt);
    QVERIFY(!f.window->content().windowOverlay()->container());

    // "Open in New Tab" opens beside what the focused pane shows.
    f.window->content().tabManager().openFileInFocusedTab(f.file(QStringLiteral("a.md")));
    const qsizetype before = f.active().allTabs().size();
    // One tab more than before: the file is opened in a tab of its own and does not replace what
    // the focused tab shows.
    action(QStringLiteral("Open in New Tab"))->trigger();
    QCOMPARE(f.active().allTabs().size(), before + 1);
}

void MainWindowTests::dropConflictAlertClearsTheConflict()
{
    WindowFixture f;
    f.show();
    auto *sidebar = f.window->findChild<WorkspaceSidebar *>();
    QVERIFY(sidebar);
    QVERIFY(!sidebar->conflictAlert());
    Zorvel::WorkspaceTree *tree = f.window->content().workspaces().activeTree();
    // The conflict is put on the tree directly, without a drop. The sidebar has to follow the
    // tree's state, so the alert is there as soon as the call returns.
    tree->setDropConflict(Zorvel::DropConflict{{QStringLiteral("a.md")}, QStringLiteral("notes")});
    QVERIFY(sidebar->conflictAlert());
    QCOMPARE(sidebar->conflictAlert()->windowTitle(), QStringLiteral("File Already Exists"));
    // The text is compared with the conflict's own message, which leaves the wording to the type
    // that makes it.
    QCOMPARE(sidebar->conflictAlert()->text(), tree->dropConflict()->message());
    // "OK" clears the tree's conflict.
    sidebar->conflictAlert()->buttons().first()->click();
    // The click closes the alert first; the tree's conflict may be cleared a little later, through
    // the event loop.
    QVERIFY(QTest::qWaitFor([&] { return !tree->dropConflict().has_value(); }));

    // A conflict that goes by itself takes the alert with it.
    tree->setDropConflict(Zorvel::DropConflict{{QStringLiteral("b.md"), QStringLiteral("c.md")}, QStringLiteral("notes")});
    // A second conflict after the first was answered: the sidebar has to be ready to show a new
    // alert.
    QVERIFY(QTest::qWaitFor([&] { return sidebar->conflictAlert() && sidebar->conflictAlert()->isVisible(); }));
    tree->setDropConflict(std::nullopt);
    // The alert may be gone altogether or still exist and be hidden. Either way the user no longer
    // sees it.
    QVERIFY(QTest::qWaitFor([&] { return !sidebar->conflictAlert() || !sidebar->conflictAlert()->isVisible(); }));
}

void MainWindowTests::revealShowsTheSidebarAndSelectsTheFile()
{
    WindowFixture f;
    f.documents.write(QStringLiteral("deep.md"), "d");
    // The sidebar starts hidden, so that it can be seen that revealing opens it.
    f.documents.settings.setValue(AppSettings::keys().sidebarVisible, false);
    f.show();
    // Nothing focused: the sidebar shows, nothing is selected.
    f.window->content().revealInSidebar();
    QVERIFY(f.window->content().isSidebarVisible());
    QVERIFY(f.window->content().workspaceState().sidebarSelection().isEmpty());

    // Hidden again, as otherwise the second call would find the sidebar already open and prove
    // nothing about showing it.
    f.window->content().setSidebarVisible(false);
    f.window->content().tabManager().openFileInFocusedTab(f.file(QStringLiteral("deep.md")));
    f.window->content().revealInSidebar();
    QVERIFY(f.window->content().isSidebarVisible());
    // The window's state has the selection at once. The tree can follow only when it has a row for
    // the file, which may take until its scan is done, so that part is waited for.
    QCOMPARE(f.window->content().workspaceState().sidebarSelection(), QSet<QUrl>{f.file(QStringLiteral("deep.md"))});
    Zorvel::WorkspaceTree *tree = f.window->content().workspaces().activeTree();
    QVERIFY(QTest::qWaitFor([&] {
        const auto row = tree->rowID(f.file(QStringLiteral("deep.md")));
        return row && tree->treeContext().state().selection().contains(*row);
    }));
}

void MainWindowTests::sidebarAndTrailingPanelToggle()
{
    WindowFixture f;
    f.documents.settings.setValue(AppSettings::keys().sidebarVisible, false);
    f.show();
    QVERIFY(!f.window->content().sidebarColumn()->isVisible());
    f.window->content().toggleSidebar();
    QVERIFY(f.window->content().sidebarColumn()->isVisible());
    // Toggling writes the choice back to the settings, where it had been set to false before.
    QVERIFY(f.documents.settings.value(AppSettings::keys().sidebarVisible));

    QToolButton *toggle = f.window->appToolbar()->panelToggle();
    QCOMPARE(toggle->toolTip(), QStringLiteral("Show Sidebar"));
    // isVisibleTo() tells whether the selector would be seen in the window by its own state. It is
    // offered while the trailing panel is open and is hidden otherwise.
    QVERIFY(!f.window->appToolbar()->panelSelector()->isVisibleTo(f.window.get()));
    toggle->click();
    QVERIFY(f.window->content().isTrailingPanelOpen());
    QVERIFY(f.window->content().trailingPanel()->isVisible());
    QCOMPARE(toggle->toolTip(), QStringLiteral("Hide Sidebar"));
    QVERIFY(f.window->appToolbar()->panelSelector()->isVisibleTo(f.window.get()));
    toggle->click();
    QVERIFY(!f.window->content().trailingPanel()->isVisible());
    // Asking for a certain panel has to open the closed column as well, and not just choose what
    // it would show.
    f.window->content().showTrailingPanel(TrailingPanel::outline);
    QVERIFY(f.window->content().trailingPanel()->isVisible());
}

void MainWindowTests::iconButtonsHaveAccessibleNames()
{
    WindowFixture f;
    f.show();
    // Read through the accessibility interface, so this is the name a screen reader gets and not
    // the widget's own property, which may be empty where Qt derives a name.
    const auto name = [](QWidget *widget) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    const auto check = [&] {
        for (QToolButton *button : f.window->findChildren<QToolButton *>()) {
            // Buttons that show text already name themselves, and those out of sight are not read
            // out. Only visible buttons with nothing but an icon are looked at.
            if (!button->isVisibleTo(f.window.get()) || button->toolButtonStyle() != Qt::ToolButtonIconOnly)
                continue;
            // A screen reader says what the tooltip shows, or at least what the button is.
            const QString expected = button->toolTip().isEmpty() ? name(button) : button->toolTip();
            // For a button without a tooltip the expected text is its own name, so the comparison
            // below holds by itself and this line is the one that demands a name. The message
            // gives the object name and the parent's class to find the button by.
            QVERIFY2(!expected.isEmpty(), qPrintable(button->objectName() + QLatin1Char('/') + button->parentWidget()->metaObject()->className()));
            QCOMPARE(name(button), expected);
        }
    };
    check();
    // The trailing panel's button changes its tooltip; its name follows.
    f.window->appToolbar()->panelToggle()->click();
    // All buttons are checked a second time because the open panel changes a tooltip and shows
    // more controls. A name set once at construction would fail here.
    check();
    QCOMPARE(name(f.window->appToolbar()->panelToggle()), QStringLiteral("Hide Sidebar"));
    QCOMPARE(name(f.window->appToolbar()->exportButton()), QStringLiteral("Export"));
}

void MainWindowTests::newDraftActsWhereItsSurfaceIs_data()
{
    QTest::addColumn<QString>("surface");
    QTest::newRow("menu bar: a new tab in the focused pane") << "menu bar";
    QTest::newRow("add menu: a new tab in its own pane") << "add menu";
    QTest::newRow("start page: in place of the page's tab") << "start page";
}

// New Draft is one command whose surfaces act in different places: the menu bar (and
// its key) beside the focused tab, a pane's add menu in that pane, the start page in
// place of the empty tab it shows.
void MainWindowTests::newDraftActsWhereItsSurfaceIs()
{
    QFETCH(QString, surface);
    WindowFixture f;
    f.show();
    Panorel::PanorelController &engine = f.active();
    // The commands are asked through the same menus object for several panes; the pane is given
    // with each call to addMenu().
    const SpaceMenus menus(f.window->content().tabManager(), f.window->content().commands());
    // A new window shows one empty tab, with its start page.
    const Panorel::PaneID first = *engine.focusedPaneId();
    // An empty tab, focused, with its start page.
    QVERIFY(choose(menus.addMenu(first), QStringLiteral("New Tab")));
    // Remembered to tell later whether a draft took this tab over or came in a tab of its own.
    const Panorel::TabID emptyTab = *engine.focusedTabID();
    const QList<QUrl> before = f.urls(first);
    QCOMPARE(before.last(), emptyTabURL());

    if (surface == QLatin1String("menu bar")) {
        f.window->content().commands().action(TabMenuCommand::newDraft)->trigger();
        // The former tabs are unchanged and the draft is added after them, so the empty tab is
        // still there.
        QCOMPARE(f.urls(first), before + QList<QUrl>{draftTabURL()});
    } else if (surface == QLatin1String("add menu")) {
        // Splitting gives the focus to the second pane. The first pane's menu is then used while
        // it is not focused, which is what this row is about.
        f.window->content().commands().action(TabMenuCommand::splitRight)->trigger();
        const Panorel::PaneID second = *engine.focusedPaneId();
        QVERIFY(second != first);
        const QList<QUrl> inSecond = f.urls(second);
        QVERIFY(choose(menus.addMenu(first), QStringLiteral("New Draft")));
        QCOMPARE(f.urls(first), before + QList<QUrl>{draftTabURL()});
        // A command that followed the focus would have put the draft here.
        QCOMPARE(f.urls(second), inSecond);
    } else {
        StartPageView *page = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (auto *view : f.window->content().tabContainer()->findChildren<TabContentRendererView *>()) {
                if (view->tab() == emptyTab)
                    page = qobject_cast<StartPageView *>(view->pane());
            }
            return page && page->isVisible();
        }));
        QCOMPARE(page->newDraftRow()->text(), QStringLiteral("New Draft"));
        QTest::mouseClick(page->newDraftRow(), Qt::LeftButton);
        // The empty tab was the last one, so its address is taken off the list and the draft's put
        // in its place. From two empty tabs, the result is one empty tab and the draft.
        QCOMPARE(f.urls(first), before.first(before.size() - 1) + QList<QUrl>{draftTabURL()});
        // The tab's ID is the same as before: the draft replaced the tab's content, not the tab.
        QCOMPARE(engine.tabs(first).last().id, emptyTab);
        return;
    }
    QCOMPARE(engine.tabs(first).last().title, QStringLiteral("Untitled"));
}

void MainWindowTests::toolbarTogglesRunTheWindowsCommands_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("sidebar");
    QTest::newRow("sidebar") << QStringLiteral("view.toggleSidebar") << true;
    QTest::newRow("trailing panel") << QStringLiteral("view.toggleTrailingPanel") << false;
}

// The toolbar's two column toggles are the window's commands: a press triggers the
// command once and the column follows, and the command alone (a key, the menu) does the same.
void MainWindowTests::toolbarTogglesRunTheWindowsCommands()
{
    QFETCH(QString, id);
    QFETCH(bool, sidebar);
    WindowFixture f;
    f.documents.settings.setValue(AppSettings::keys().sidebarVisible, false);
    f.show();
    ContentView &content = f.window->content();
    QAction *command = content.commands().action(id);
    QVERIFY(command);
    // The sidebar's toggle is looked up by its object name in the window, the trailing panel's is
    // given by the toolbar.
    auto *button = sidebar ? f.window->findChild<QToolButton *>(QStringLiteral("SidebarToggle"))
                           : f.window->appToolbar()->panelToggle();
    QVERIFY(button);
    // With the command as its default action, the button takes its tooltip, icon and state from it
    // and triggers it when pressed. The checks of tooltips below rest on this.
    QCOMPARE(button->defaultAction(), command);
    const auto isOpen = [&] { return sidebar ? content.sidebarColumn()->isVisible() : content.isTrailingPanelOpen(); };
    QVERIFY(!isOpen());
    QCOMPARE(button->toolTip(), QStringLiteral("Show Sidebar"));

    QSignalSpy triggered(command, &QAction::triggered);
    QTest::mouseClick(button, Qt::LeftButton);
    // Exactly once. A press that ran the command twice would open the column and close it again at
    // once.
    QCOMPARE(triggered.size(), 1);
    QVERIFY(isOpen());
    QCOMPARE(button->toolTip(), QStringLiteral("Hide Sidebar"));
    // Run without the button, as a key or the menu would do. The column and the button's tooltip
    // have to follow just the same.
    command->trigger();
    QVERIFY(!isOpen());
    QCOMPARE(button->toolTip(), QStringLiteral("Show Sidebar"));
    QCOMPARE(button->accessibleName(), QStringLiteral("Show Sidebar"));
}

void MainWindowTests::toolbarExportMenuRunsTheWindowsCommands_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    // The number is the entry's place in the open menu, so these rows also fix the order of the
    // commands.
    QTest::newRow("html") << 0 << QStringLiteral("export.html") << QStringLiteral("Export HTML");
    QTest::newRow("pdf") << 1 << QStringLiteral("export.pdf") << QStringLiteral("Export PDF");
    QTest::newRow("rich text") << 2 << QStringLiteral("export.richText") << QStringLiteral("Copy as Rich Text");
}

// The export menu's entries are the window's commands: choosing one in the open menu
// runs that window's command, and with no editor focused it does nothing.
void MainWindowTests::toolbarExportMenuRunsTheWindowsCommands()
{
    QFETCH(int, row);
    QFETCH(QString, id);
    QFETCH(QString, title);
    WindowFixture f;
    f.show();
    QToolButton *button = f.window->appToolbar()->exportButton();
    QMenu *menu = button->menu();
    QVERIFY(menu);
    const QList<QAction *> entries = menu->actions();
    QCOMPARE(entries.size(), 3);
    QAction *command = f.window->content().commands().action(id);
    QVERIFY(command);
    // The same action object, not a copy with the same title. That is why the spy on the command
    // notices the choice made in the menu.
    QCOMPARE(entries.at(row), command);
    QCOMPARE(command->text(), title);
    // Enabled although no editor is focused: running it then has to be harmless, and that is what
    // choosing it below shows.
    QVERIFY(command->isEnabled());

    QSignalSpy triggered(command, &QAction::triggered);
    // The click opens the menu and waits in it; the menu is answered from inside.
    bool shown = false;
    // Has to be scheduled before the click, because the click does not return while the menu is
    // open. The timer fires inside the menu's own event loop and chooses the entry with the Return
    // key.
    QTimer::singleShot(0, menu, [&] {
        shown = menu->isVisible();
        menu->setActiveAction(entries.at(row));
        QTest::keyClick(menu, Qt::Key_Return);
        // If the choice did not close the menu, it is closed here, as the click below would
        // otherwise not return and the test would hang.
        if (menu->isVisible())
            menu->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(shown);
    // Waited for, because the action may be triggered only after the menu has closed.
    QTRY_COMPARE(triggered.size(), 1);
    QVERIFY(!menu->isVisible());
}

// The options menu's Reveal in Sidebar is the window's command: choosing it in the open
// menu runs the command once, and the sidebar shows with the focused file selected.
void MainWindowTests::toolbarRevealRunsTheWindowsCommand()
{
    WindowFixture f;
    f.documents.write(QStringLiteral("deep.md"), "d");
    // The sidebar starts hidden, so that the command has something to show.
    f.documents.settings.setValue(AppSettings::keys().sidebarVisible, false);
    f.show();
    ContentView &content = f.window->content();
    content.tabManager().openFileInFocusedTab(f.file(QStringLiteral("deep.md")));
    QAction *command = content.commands().action(QStringLiteral("view.revealInSidebar"));
    QVERIFY(command);
    QToolButton *button = f.window->appToolbar()->optionsButton();
    QMenu *menu = button->menu();
    QVERIFY(menu);

    QSignalSpy triggered(command, &QAction::triggered);
    QAction *chosen = nullptr;
    // The click opens the menu and waits in it; the menu is answered from inside.
    QTimer::singleShot(0, menu, [&] {
        // The entries are searched when the menu is open, as it may be filled only then. The
        // pointer stays null if the entry is missing, and the comparison after the click fails.
        for (QAction *entry : menu->actions()) {
            if (entry->text() == u"Reveal in Sidebar")
                chosen = entry;
        }
        if (chosen) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        }
        if (menu->isVisible())
            menu->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // The entry has to be the window's own action. Another one with the same text would leave the
    // spy on the command without a signal.
    QCOMPARE(chosen, command);
    QTRY_COMPARE(triggered.size(), 1);
    QVERIFY(content.isSidebarVisible());
    QCOMPARE(content.workspaceState().sidebarSelection(), QSet<QUrl>{f.file(QStringLiteral("deep.md"))});
}

void MainWindowTests::openPanelAddsFoldersAndOpensFiles()
{
    WindowFixture f;
    f.documents.write(QStringLiteral("picked.md"), "p");
    QTemporaryDir folder;
    f.show();
    f.documents.settings.setValue(AppSettings::keys().sidebarVisible, false);
    // Hidden also in the window itself, so that adding a folder has to open the sidebar for the
    // later check to pass.
    f.window->content().setSidebarVisible(false);
    QUrl answer = QUrl::fromLocalFile(folder.path());
    // Stands in for the file dialog. It holds `answer` by reference, so the test can change the
    // next choice without setting the function again. Called without filters it acts as if the
    // user had cancelled, so the checks also require that the panel passes some.
    f.window->content().actions().chooseFileOrFolder = [&](QWidget *, const QStringList &filters, const QString &) -> std::optional<QUrl> {
        if (filters.isEmpty())
            return std::nullopt;
        return answer;
    };
    f.window->content().showOpenPanel();
    // The same folder is chosen twice on purpose. The workspace has to list it once, which the
    // count below checks.
    f.window->content().showOpenPanel();
    const auto roots = f.store->spaces().first().roots;
    QCOMPARE(std::count_if(roots.cbegin(), roots.cend(), [&](const Zorvel::RootRef &root) {
                 // Canonical paths are compared, as a temporary folder may be reached through a
                 // symbolic link and so have two spellings.
                 return QDir(root.url.toLocalFile()).canonicalPath() == QDir(folder.path()).canonicalPath();
             }),
             1);
    QVERIFY(f.window->content().isSidebarVisible());

    answer = f.file(QStringLiteral("picked.md"));
    // This time the panel is asked for through the window's state, as the start page or a command
    // might do, and the choice is a file, which has to open in the focused tab.
    f.window->content().workspaceState().requestOpenPanel();
    QCOMPARE(f.active().focusedTab()->url, std::optional<QUrl>(answer));
}

void MainWindowTests::removingTheActiveWorkspaceMovesTheWindow()
{
    WindowFixture f;
    const QUuid second = QUuid::createUuid();
    f.store->addSpace(second, QStringLiteral("Other"), QStringLiteral("star"), {});
    f.show();
    f.window->content().workspaces().select(second);
    QCOMPARE(f.window->content().tabManager().activeSpaceID(), second);
    // Removed in the store, not through the window, so the window has to notice by itself that its
    // active workspace is gone.
    f.store->removeSpace(second);
    // The window moves to another workspace and lets the removed one go within the call. The view
    // may be deleted later, so it alone is waited for.
    QVERIFY(f.window->content().tabManager().activeSpaceID() != second);
    QVERIFY(!f.window->content().tabManager().residentSpaceIDs().contains(second));
    QVERIFY(QTest::qWaitFor([&] { return !f.window->content().tabContainer()->spaceView(second); }));
}

// A longest wait no test run reaches: a window shown with it goes on the screen only
// for what it waits for, however slow the machine.
constexpr int neverReached = 24 * 60 * 60 * 1000;
// A longest wait a test run does reach, for windows that are to appear after it.
constexpr int soonReached = 200;

void MainWindowTests::windowAppearsWithItsFirstDocument_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("pagePaints");
    // An empty file name means that none is opened, and the window shows its start page.
    QTest::newRow("start page: at once") << QString() << true;
    QTest::newRow("document: once painted") << QStringLiteral("notes.md") << true;
    QTest::newRow("page never paints: after the longest wait") << QStringLiteral("notes.md") << false;
}

void MainWindowTests::windowAppearsWithItsFirstDocument()
{
    QFETCH(QString, file);
    QFETCH(bool, pagePaints);
    WindowFixture f;
    if (!file.isEmpty())
        f.documents.write(file, "# Notes\n");
    // Where the page paints, the limit is a day, 86,400,000 milliseconds, so the window cannot owe
    // its appearance to the limit. Where it never paints, the limit is 200 milliseconds and is the
    // thing tested.
    const int longestWait = pagePaints ? neverReached : soonReached;
    QElapsedTimer clock;
    clock.start();
    qint64 mappedAfter = -1;
    WindowReveal::show(f.window.get(), longestWait);
    // Connected after the call to show, because a widget has a window handle only once its native
    // window has been created. Only the first appearance is recorded; -1 stands for none so far.
    connect(f.window->windowHandle(), &QWindow::visibleChanged, this, [&](bool visible) {
        if (visible && mappedAfter < 0)
            mappedAfter = clock.elapsed();
    });
    // Shown to Qt at once (the launch opens its files now), not on the screen yet.
    QVERIFY(f.window->isVisible());
    QVERIFY(WindowReveal::isHeldBack(f.window.get()));
    // The widget counts as visible while its native window is not. This gap is what holding back
    // means here.
    QVERIFY(!f.window->windowHandle()->isVisible());
    if (!file.isEmpty()) {
        f.window->content().tabManager().openFileInFocusedTab(f.file(file));
        const Panorel::TabID tab = f.active().focusedTab()->id;
        QVERIFY(QTest::qWaitFor([&] { return f.document(f.active().focusedTab()->id).hasDocument(); }));
        if (pagePaints) {
            // Loaded is not painted: the window waits for the page.
            QTest::qWait(100);
            QVERIFY(WindowReveal::isHeldBack(f.window.get()));
            // Sent by hand in place of the page, which paints nothing in this test. It is the
            // signal the held window waits for.
            emit f.window->content().workspaceState().webViewContext(tab)->plugin<DocumentPlugin>()->documentSent();
        }
    }
    // On the screen by what it waited for: the longest wait of a window that has its
    // content is never reached here, and one whose page never paints waits it out.
    QTRY_VERIFY_WITH_TIMEOUT(!WindowReveal::isHeldBack(f.window.get()), 60000);
    // 200 * 9 / 10 gives 180 milliseconds as the least time allowed. The clock was started before
    // the window was shown, so the measured time cannot come out too short for that reason.
    if (!pagePaints)
        QVERIFY2(mappedAfter >= soonReached * 9 / 10, qPrintable(QString::number(mappedAfter))); // a coarse timer may fire a little early
    QVERIFY(!f.window->testAttribute(Qt::WA_DontShowOnScreen));
    QVERIFY(f.window->windowHandle()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
}

void MainWindowTests::windowsGoOnTheScreenInTheOrderTheyWereShown_data()
{
    QTest::addColumn<bool>("firstAppearsAlone");
    QTest::addColumn<QStringList>("expected");
    // The order of events tells the two cases apart: "first" stands after "later shown" when the
    // later window brings it along, and before it when it appeared by itself.
    QTest::newRow("the later one takes the first along")
        << false << QStringList{QStringLiteral("later shown"), QStringLiteral("first"), QStringLiteral("later")};
    QTest::newRow("the first appeared after its longest wait")
        << true << QStringList{QStringLiteral("first"), QStringLiteral("later shown"), QStringLiteral("later")};
}

void MainWindowTests::windowsGoOnTheScreenInTheOrderTheyWereShown()
{
    QFETCH(bool, firstAppearsAlone);
    QFETCH(QStringList, expected);
    // The first window waits for its document's page, which never paints here: until the
    // later one takes it along, or until its own longest wait is over.
    WindowFixture f;
    f.documents.write(QStringLiteral("notes.md"), "# Notes\n");
    // With a limit of a day the first window cannot appear by its own wait, so in that row only
    // the later window can bring it onto the screen.
    WindowReveal::show(f.window.get(), firstAppearsAlone ? soonReached : neverReached);
    QStringList events;
    connect(f.window->windowHandle(), &QWindow::visibleChanged, this, [&events](bool visible) {
        if (visible)
            events << QStringLiteral("first");
    });
    f.window->content().tabManager().openFileInFocusedTab(f.file(QStringLiteral("notes.md")));
    QVERIFY(QTest::qWaitFor([&] { return f.document(f.active().focusedTab()->id).hasDocument(); }));
    if (firstAppearsAlone)
        QTRY_VERIFY_WITH_TIMEOUT(!WindowReveal::isHeldBack(f.window.get()), 60000);

    // A window shown after it, with nothing to wait for, goes on the screen after it.
    QWidget later;
    later.resize(300, 200);
    // A mark in the list, set just before the second window is shown. It divides what had appeared
    // until then from what the second window causes.
    events << QStringLiteral("later shown");
    WindowReveal::show(&later);
    connect(later.windowHandle(), &QWindow::visibleChanged, this, [&events](bool visible) {
        if (visible)
            events << QStringLiteral("later");
    });
    // The second window has nothing to wait for but is still held for a moment, as the first one
    // has to go on the screen before it.
    QTRY_VERIFY(!WindowReveal::isHeldBack(&later));
    QCOMPARE(events, expected);
    // The first window is out too, although its document never painted: it must not stay hidden
    // behind one that was shown later.
    QVERIFY(!WindowReveal::isHeldBack(f.window.get()));
    // The one on top has the focus.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&later));
}

void MainWindowTests::workspaceNamesOnHoverReachTheOpenWindow()
{
    WindowFixture f;
    f.show();
    auto *switcher = f.window->findChild<Zorvel::WorkspaceSwitcher *>();
    QVERIFY(switcher->showsNamesOnHover());
    // Set while the window is open, and checked without a wait: the switcher has to follow the
    // change of the setting itself.
    f.documents.defaults.set(AppSettings::keys().workspaceNamesOnHover.key(), false);
    QVERIFY(!switcher->showsNamesOnHover());
    // Removing the key, instead of setting it to true, checks the way back to the default.
    f.documents.defaults.remove(AppSettings::keys().workspaceNamesOnHover.key());
    QVERIFY(switcher->showsNamesOnHover());
}

void MainWindowTests::navButtonPlacementReachesTheOpenWindow()
{
    WindowFixture f;
    f.show();
    auto *buttons = f.window->findChild<NavigationButtons *>();
    QVERIFY(f.window->content().sidebarColumn()->isAncestorOf(buttons));
    f.documents.defaults.set(AppSettings::keys().navButtonPlacement.key(), QStringLiteral("beforeTitle"));
    // The same buttons object is moved from the sidebar into a toolbar and not created anew, so
    // the pointer found at the start stays in use.
    QVERIFY(qobject_cast<QToolBar *>(buttons->parentWidget()));
    f.documents.defaults.remove(AppSettings::keys().navButtonPlacement.key());
    // Without a stored value the placement goes back to the default, in the sidebar column.
    QVERIFY(f.window->content().sidebarColumn()->isAncestorOf(buttons));
}

void MainWindowTests::hiddenExtensionsReachOpenTabsAndTree()
{
    WindowFixture f;
    f.documents.write(QStringLiteral("a.md"), "a");
    f.documents.write(QStringLiteral("b.txt"), "b");
    f.show();
    f.window->content().setSidebarVisible(true);
    f.window->content().tabManager().openInNewTab(f.file(QStringLiteral("a.md")));
    f.window->content().tabManager().openInNewTab(f.file(QStringLiteral("b.txt")));
    // The titles come sorted, so this waits for both tabs in whatever order the strip shows them.
    QVERIFY(QTest::qWaitFor([&] { return tabTitles(*f.window) == QStringList({"a.md", "b.txt"}); }));
    // Both rows are listed before the setting changes: the tree lists its files as
    // its scan delivers them, b.txt possibly after a.md.
    QVERIFY(QTest::qWaitFor([&] { return treeName(f, f.file(QStringLiteral("a.md"))) == "a.md"; }));
    QVERIFY(QTest::qWaitFor([&] { return treeName(f, f.file(QStringLiteral("b.txt"))) == "b.txt"; }));

    f.documents.defaults.set(AppSettings::keys().hideMarkdownExtensions.key(), true);
    // The open tabs have to change their titles within the call that sets the value. The tree's
    // rows are asked for with a wait, as they may be painted from data that is refreshed later.
    QCOMPARE(tabTitles(*f.window), QStringList({"a", "b.txt"}));
    QVERIFY(QTest::qWaitFor([&] { return treeName(f, f.file(QStringLiteral("a.md"))) == "a"; }));
    // Only Markdown files lose their extension; the text file's name has to stay whole in the tabs
    // and in the tree.
    QVERIFY(QTest::qWaitFor([&] { return treeName(f, f.file(QStringLiteral("b.txt"))) == "b.txt"; }));

    // The way back is checked as well, so the full name must not have been lost when it was
    // shortened.
    f.documents.defaults.set(AppSettings::keys().hideMarkdownExtensions.key(), false);
    QCOMPARE(tabTitles(*f.window), QStringList({"a.md", "b.txt"}));
    QVERIFY(QTest::qWaitFor([&] { return treeName(f, f.file(QStringLiteral("a.md"))) == "a.md"; }));
}

void MainWindowTests::backAndForwardFollowTheFocusedTabsHistory_data()
{
    QTest::addColumn<bool>("withinDocument"); // else: a first save records the file
    QTest::newRow("a link to a heading of the same document") << true;
    QTest::newRow("a first save adds an entry") << false;
}

void MainWindowTests::backAndForwardFollowTheFocusedTabsHistory()
{
    QFETCH(bool, withinDocument);
    WindowFixture f;
    f.documents.write(QStringLiteral("a.md"), "# Intro\n");
    f.show();
    f.window->content().tabManager().openFileInFocusedTab(f.file(QStringLiteral("a.md")));
    const Panorel::TabID tab = f.active().focusedTab()->id;
    QVERIFY(QTest::qWaitFor([&] { return f.document(tab).hasDocument(); }));
    QAction *back = f.window->content().commands().action(QStringLiteral("window.back"));
    QAction *forward = f.window->content().commands().action(QStringLiteral("window.forward"));
    // The document took the place of the empty tab it was opened in, and there is nothing to go
    // back to yet.
    QVERIFY(!back->isEnabled());

    // Nothing but the history changes: the same tab stays focused.
    if (withinDocument) {
        // The same file with a fragment is another address. Going there adds an entry to the tab's
        // history while the document stays the same.
        QUrl heading = f.file(QStringLiteral("a.md"));
        heading.setFragment(QStringLiteral("Intro"));
        QVERIFY(f.active().navigate(tab, heading));
    } else {
        // The signal is sent by hand and no file is written. It is enough to make the tab record
        // the new address.
        emit f.document(tab).savedToNewURL(f.file(QStringLiteral("b.md")));
    }
    // Back has to become available at once, though neither the focused tab nor its document was
    // exchanged. A command that looked only at changes of focus would stay disabled.
    QVERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled());
    if (withinDocument) {
        back->trigger();
        // From the second of two entries, one step back reaches the first: Back has nothing left
        // and Forward has one.
        QVERIFY(!back->isEnabled());
        QVERIFY(forward->isEnabled());
    }
}

void MainWindowTests::autoSaveSettingReachesTheUnsavedMark()
{
    WindowFixture f;
    f.documents.defaults.set(AppSettings::keys().autoSaveEnabled.key(), false);
    f.documents.write(QStringLiteral("notes.md"), "old");
    f.show();
    f.window->content().tabManager().openFileInFocusedTab(f.file(QStringLiteral("notes.md")));
    const Panorel::Tab tab = *f.active().focusedTab();
    DocumentManager &document = f.document(tab.id);
    QVERIFY(QTest::qWaitFor([&] { return document.hasDocument(); }));
    f.page(tab.id).type(document, QStringLiteral("new words"));
    // The mark has to be there first, or its absence after the setting is turned on would say
    // nothing.
    QVERIFY(QTest::qWaitFor([&] { return f.window->isWindowModified(); }));

    // With auto-save on, the window never shows unsaved changes.
    f.documents.defaults.set(AppSettings::keys().autoSaveEnabled.key(), true);
    // Checked at once, before the document need have been saved: the setting itself takes the mark
    // away, not the save.
    QVERIFY(!f.window->isWindowModified());
    f.documents.defaults.set(AppSettings::keys().autoSaveEnabled.key(), false);
    // Compared with the document's state instead of with true, as the text may have been saved
    // while auto-save was on. The mark has to say the same as the document in either case.
    QCOMPARE(f.window->isWindowModified(), document.isModified());
}
