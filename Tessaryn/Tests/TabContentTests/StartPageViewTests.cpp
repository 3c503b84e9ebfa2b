/*
 * Works a start page by keyboard and mouse and checks its result list, Create row, action rows,
 * focus, colours and narrow layouts. Each test builds a Page: recent files go in through the
 * RecentFilesManager and show up in the view's model, and addresses the page wants opened come
 * back through openRequested into the opened list. List contents may arrive after a change, so
 * tests that add recent files wait for the rows before relying on them. Tests that need other
 * roots or another size change them before showing the view.
 */
#include "TabContentTests.h"

#include "WorkspaceFixture.h"

#include "Core/Workspace/StartPageModel.h"
#include "UI/FilePicker/FileResultDelegate.h"
#include "UI/FilePicker/FileResultRow.h"
#include "UI/FilePicker/ResultRowPainter.h"
#include "UI/FilePicker/ResultListView.h"
#include "UI/TabContent/StartPage/ActionRow.h"
#include "UI/TabContent/StartPage/StartPageView.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "PanorelViews/Public/PanorelContent.h"
#include "Platform/SemanticColors.h"
#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelPersistence/ZorvelDatabase.h"
#include "ZorvelWorkspace/RecentFilesManager.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

// A start page in a window whose active workspace has one root folder and a list of
// recent files, with the window's New Draft command.
struct Page {
    Page()
    {
        // Canonical, because the expected addresses in the tests are built from this string.
        root = QDir(dir.path()).canonicalPath();
        Zorvel::DatabaseMigrator migrator;
        Zorvel::ZorvelDatabase::registerMigrations(migrator);
        // The tables have to exist before the bookmark store, workspace store and recent files
        // below use the database.
        migrator.migrate(*db);
        bookmarks = std::make_unique<Zorvel::BookmarkStore>(db);
        // Made without root folders: the root the page sees is set on the fixture's workspaces
        // below.
        store = std::make_unique<Zorvel::WorkspaceStore>(db, bookmarks.get(), QList<QUrl>{});
        recents = std::make_unique<Zorvel::RecentFilesManager>(nullptr, *store, db, bookmarks.get());
        // Recent files are filed under a workspace ID, so the fixture has to name a space that the
        // store really has; addRecent() uses the same ID.
        fixture.workspaces.active = store->spaces().front().id;
        fixture.workspaces.roots = {QUrl::fromLocalFile(root)};
        fixture.manager->setRecentFiles(recents.get());
        newDraft.setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
        // Built last, once the roots, the recent files and the command's shortcut are in place.
        view = std::make_unique<StartPageView>(fixture.state.get(), &newDraft);
        // Only notes the address: nothing is opened, and the tests read the list to see what the
        // page asked for.
        QObject::connect(&view->model(), &StartPageModel::openRequested, [this](const QUrl &url) { opened << url; });
        view->resize(700, 600);
    }
    QUrl file(const QString &name) const
    {
        QFile file(root + "/" + name);
        // Opening for writing creates the empty file, so a recent entry points to something that
        // exists on disk.
        file.open(QIODevice::WriteOnly);
        return QUrl::fromLocalFile(file.fileName());
    }
    void addRecent(const QUrl &url) { recents->addFile(url, fixture.workspaces.active); }
    Markloom::AutoFocusTextField *field() const { return view->searchField(); }

    QTemporaryDir dir;
    QString root;
    WorkspaceFixture fixture;
    std::shared_ptr<Zorvel::DatabaseWriter> db = Zorvel::DatabaseWriter::openInMemory();
    std::unique_ptr<Zorvel::BookmarkStore> bookmarks;
    std::unique_ptr<Zorvel::WorkspaceStore> store;
    std::unique_ptr<Zorvel::RecentFilesManager> recents;
    QList<QUrl> opened;
    QAction newDraft{QStringLiteral("New Draft")};
    // Declared last and so destroyed first, before the fixture's state and the command it was
    // given pointers to.
    std::unique_ptr<StartPageView> view;
};

} // namespace

void StartPageViewTests::typingCreatesAndEscapeClears()
{
    Page page;
    page.view->show();
    QCOMPARE(page.view->emptyMessage()->text(), u"Nothing opened yet — type to find a file.");
    QVERIFY(page.view->createRow()->isHidden());

    QTest::keyClicks(page.field(), "Fresh");
    QCOMPARE(page.view->model().query(), u"Fresh");
    QVERIFY(!page.view->createRow()->isHidden());
    // Enabled because the workspace has a root folder to create the file in; the next test covers
    // the case without one.
    QVERIFY(page.view->createRow()->isEnabled());
    QCOMPARE(page.view->createRow()->text(), QString::fromUtf8("Create “Fresh”"));
    QCOMPARE(page.view->emptyMessage()->text(), u"No matching files");

    // With no match, Return creates the file: the typed name gets the .md ending, the file is
    // written under the root, and its address is then sent out for opening.
    QTest::keyClick(page.field(), Qt::Key_Return);
    QCOMPARE(page.opened, QList<QUrl>{QUrl::fromLocalFile(page.root + "/Fresh.md")});
    QVERIFY(QFile::exists(page.root + "/Fresh.md"));

    QTest::keyClick(page.field(), Qt::Key_Escape);
    QCOMPARE(page.field()->text(), QString());
    QCOMPARE(page.view->emptyMessage()->text(), u"Nothing opened yet — type to find a file.");
    QTest::keyClick(page.field(), Qt::Key_Escape); // an empty field: nothing
    QTest::keyClick(page.field(), Qt::Key_Return);
    // Still the one file from before: Return in an empty field with no recent files has nothing to
    // create or open.
    QCOMPARE(page.opened.size(), 1);
}

void StartPageViewTests::withoutRootsTheCreateRowIsDisabled()
{
    Page page;
    // Cleared before the page is shown. Without a root there is no place for a new file, so typing
    // shows the Create row but leaves it disabled.
    page.fixture.workspaces.roots.clear();
    page.view->show();
    QCOMPARE(page.view->emptyMessage()->text(),
             u"Open a folder to start — Tessaryn edits the markdown files already on your disk.");
    QTest::keyClicks(page.field(), "x");
    QVERIFY(!page.view->createRow()->isHidden());
    QVERIFY(!page.view->createRow()->isEnabled());
    QTest::mouseClick(page.view->createRow(), Qt::LeftButton);
    QVERIFY(page.opened.isEmpty());
}

void StartPageViewTests::recentRowsAreLimitedHighlightedAndOpened()
{
    Page page;
    // Added in rising order, so the newest, note7, comes first and note6 is the second row, the
    // one hovered and opened below.
    for (int i = 0; i < 8; ++i)
        page.addRecent(page.file(QStringLiteral("note%1.md").arg(i)));
    page.view->show();
    // Eight recent files: six rows, newest first; the area keeps its height.
    QTRY_COMPARE(page.view->resultList()->model()->rowCount(), StartPageModel::visibleRows);
    // The model keeps all eight results; only the list on screen is cut to the visible rows.
    QCOMPARE(page.view->model().results().size(), 8);
    QVERIFY(page.view->emptyMessage()->isHidden());
    QCOMPARE(page.view->resultList()->parentWidget()->height(), StartPageView::resultAreaHeight);
    // Every row shows at its full height, without a scroll bar.
    int rowsHeight = 0;
    for (int row = 0; row < StartPageModel::visibleRows; ++row)
        rowsHeight += page.view->resultList()->sizeHintForRow(row);
    QCOMPARE(page.view->resultList()->height(), rowsHeight);
    QVERIFY(!page.view->resultList()->verticalScrollBar()->isVisible());

    // The highlight stops at the sixth row and at the first.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(page.field(), Qt::Key_Down);
    // The highlight starts on row 0, so five of the nine presses reach index 5 and the other four
    // change nothing.
    QCOMPARE(page.view->model().selectedIndex(), 5);
    QTest::keyClick(page.field(), Qt::Key_Up);
    QCOMPARE(page.view->model().selectedIndex(), 4);
    // Tab is no walk through the rows: it leaves the field.
    QTest::keyClick(page.field(), Qt::Key_Tab);
    // Sent to the field directly, whichever widget has the focus after the first Tab.
    QTest::keyClick(page.field(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(page.view->model().selectedIndex(), 4);

    // Hovering a row highlights it; Return opens it.
    ResultListView *list = page.view->resultList();
    const QRect second = list->visualRect(list->model()->index(1, 0));
    // visualRect() answers in the viewport's coordinates, so the mouse has to move over the
    // viewport and not the list itself.
    QTest::mouseMove(list->viewport(), second.center());
    QTRY_COMPARE(page.view->model().selectedIndex(), 1);
    QTest::keyClick(page.field(), Qt::Key_Return);
    QCOMPARE(page.opened, QList<QUrl>{QUrl::fromLocalFile(page.root + "/note6.md")});
    // Every keystroke highlights the first row again.
    QTest::keyClick(page.field(), Qt::Key_Down);
    // Keyboard and mouse share one highlight: Down goes on from the hovered row 1 to row 2.
    QCOMPARE(page.view->model().selectedIndex(), 2);
    QTest::keyClicks(page.field(), "n");
    QCOMPARE(page.view->model().selectedIndex(), 0);
    // Clears the query, so that the list shows recent files again before another one is added.
    QTest::keyClick(page.field(), Qt::Key_Escape);

    // A file opened elsewhere joins the list at the top.
    page.addRecent(page.file(QStringLiteral("fresh.md")));
    QTRY_COMPARE(page.view->model().results().first().url, QUrl::fromLocalFile(page.root + "/fresh.md"));
}

void StartPageViewTests::actionRowsShowLinuxShortcutsAndAct()
{
    Page page;
    page.view->show();
    QCOMPARE(page.view->newDraftRow()->text(), u"New Draft");
    QCOMPARE(page.view->newDraftRow()->shortcutLabel(), u"Ctrl+N");
    QCOMPARE(page.view->openRow()->text(), QString::fromUtf8("Open File or Folder…"));
    // This shortcut comes from the row itself; the fixture sets one for New Draft only.
    QCOMPARE(page.view->openRow()->shortcutLabel(), u"Ctrl+O");
    // The row follows the command, whose shortcut follows the user's key equivalents.
    page.newDraft.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    // Checked right after the change, with no event loop in between, so the label has to be up to
    // date at once.
    QCOMPARE(page.view->newDraftRow()->shortcutLabel(), u"Ctrl+Shift+D");

    int panels = 0;
    // The click only has to raise the request; the test counts signals and opens no panel.
    connect(page.fixture.state.get(), &WorkspaceState::openPanelRequested, this, [&panels] { ++panels; });
    QTest::mouseClick(page.view->openRow(), Qt::LeftButton);
    QCOMPARE(panels, 1);
}

void StartPageViewTests::selectedPageTakesTheFocus()
{
    Page page;
    // Made inactive first, so that the activation below is a real change and the page has to react
    // to it.
    Panorel::ContentActivity::of(page.view.get())->setActive(false);
    page.view->show();
    QVERIFY(!page.view->model().fieldFocused());
    Panorel::ContentActivity::of(page.view.get())->setActive(true);
    QVERIFY(page.view->model().fieldFocused());
    // A click on the page's background gives the field the focus back.
    page.view->model().setFieldFocused(false);
    QTest::mouseClick(page.view.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(page.view->model().fieldFocused());
}

void StartPageViewTests::coloursFollowTheTheme()
{
    Page page;
    page.view->show();
    const auto fill = [&page] {
        // Asks the delegate afresh on each call, so the answer reflects the palette in force at
        // that moment. The cast relies on the list using a FileResultDelegate.
        return static_cast<FileResultDelegate *>(page.view->resultList()->itemDelegate())->selectionFill();
    };
    // Starts from the page's own palette and changes three roles to light text on a dark window,
    // leaving the others as they were.
    QPalette dark = page.view->palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    page.view->setPalette(dark);
    // The selected row is lit with the text colour, not darkened with the old one.
    QCOMPARE(fill().rgb(), QColor(Qt::white).rgb());
    // The fill is the text colour at 6 percent opacity: 0.06 * 255 = 15.3, which rounds to 15.
    QCOMPARE(fill().alpha(), qRound(0.06 * 255));
    QCOMPARE(page.view->emptyMessage()->palette().color(QPalette::WindowText), Platform::SemanticColors::tertiaryLabel(dark));
}

void StartPageViewTests::narrowPageKeepsTitlesAndNames_data()
{
    QTest::addColumn<int>("width");
    // The last two widths are the limits used in the test below: whole titles are required from
    // 300 pixels, shortcuts and the tag from 700.
    for (const int width : {175, 200, 240, 300, 700})
        QTest::addRow("%d px", width) << width;
}

// A start page in a narrow pane (three splits side by side): the selected recent file's
// name keeps its room and the "recently opened" tag never lies over it, and the action
// rows keep their titles, leaving out their shortcuts first.
void StartPageViewTests::narrowPageKeepsTitlesAndNames()
{
    QFETCH(int, width);
    Page page;
    // Added first, so plan.md is the newer file and takes the selected row 0, while the long name
    // sits in row 1 without a tag.
    page.addRecent(page.file(QStringLiteral("a rather long note name.md")));
    page.addRecent(page.file(QStringLiteral("plan.md")));
    page.view->resize(width, 600);
    page.view->show();
    // Row rectangles are only worth measuring once the window is on screen and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(page.view.get()));
    QTRY_COMPARE(page.view->resultList()->model()->rowCount(), 2);
    QCOMPARE(page.view->model().selectedIndex(), 0);

    ResultListView *list = page.view->resultList();
    const auto *delegate = static_cast<FileResultDelegate *>(list->itemDelegate());
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        const ResultRowContent content = delegate->row(index, list->palette()).content();
        QCOMPARE(content.tag.isEmpty(), row != 0); // the selected recent row asks for its tag
        const QRect rect = list->visualRect(index);
        // QRect::right() is the last pixel inside the rectangle, so being less than the width
        // means the row does not run past the viewport.
        QVERIFY(rect.right() < list->viewport()->width());
        // Asks the painter's own layout function for the rectangles, so overlap is checked by
        // numbers and not by reading pixels.
        const ResultRowPainter::Layout parts = ResultRowPainter::layout(rect, content, FileResultRow::metrics(FileResultSize::regular));
        const int nameWidth = list->fontMetrics().horizontalAdvance(content.name);
        // A name needs its full width or 40 pixels, whichever is less: a name 30 pixels wide has
        // to fit whole, a longer one may be cut but keeps at least 40.
        QVERIFY2(parts.text.width() >= std::min(nameWidth, 40), qPrintable(content.name));
        // In a narrow row the tag may be left out, which shows as an empty rectangle. Where it has
        // room, it starts after the name and ends within the row.
        if (!parts.tag.isEmpty()) {
            QVERIFY(parts.tag.left() > parts.text.right());
            QVERIFY(parts.tag.right() <= rect.right());
        }
        // At full width the tag has to be there; otherwise a tag that was missing at each width
        // would pass the checks above.
        if (width >= 700 && row == 0)
            QVERIFY(!parts.tag.isEmpty());
    }

    for (ActionRow *action : {page.view->newDraftRow(), page.view->openRow()}) {
        const ActionRow::Layout parts = action->layout();
        QVERIFY(action->rect().contains(parts.title));
        // The whole title beside its shortcut, or at least its first word without one.
        if (!parts.shortcut.isEmpty()) {
            // A shortcut may only take room that the title does not need, so its presence means
            // the title is uncut.
            QCOMPARE(parts.titleText, action->text());
            QVERIFY(parts.shortcut.left() > parts.title.right());
        } else {
            // section() picks the text before the first space, New or Open here, and a shortened
            // title has to begin with it.
            QVERIFY2(parts.titleText.startsWith(action->text().section(QLatin1Char(' '), 0, 0)), qPrintable(parts.titleText));
        }
        // From 300 pixels the title has to be whole even if the shortcut is left out; from 700
        // both have to show.
        if (width >= 300)
            QCOMPARE(parts.titleText, action->text());
        if (width >= 700)
            QVERIFY(!parts.shortcut.isEmpty());
    }
    // New Draft is short enough to stay whole at each tested width, even at 175 pixels.
    QCOMPARE(page.view->newDraftRow()->layout().titleText, u"New Draft");
}
