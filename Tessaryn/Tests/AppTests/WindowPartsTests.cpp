/*
 * Tests the pieces a main window is assembled from: theme colours, tree opening, palettes, toasts,
 * toolbar, tab focus and window background. The two tree tests run over a full window from
 * WindowFixture; the others build the part on a bare widget, or call it directly, so that a
 * failure points at that part. Table-driven tests fetch their rows from a _data function that
 * declares the columns in use. Where a part must react within the call the result is compared at
 * once, and where it works through animation or a later event the QTRY macros wait, so swapping
 * one for the other changes what is being tested.
 */
#include "AppTests.h"
#include "WindowFixture.h"

#include "App/Window/AppToolbar.h"
#include "App/Window/FocusChain.h"
#include "App/Window/NavButtonPlacement.h"
#include "App/Window/ToastHost.h"
#include "App/Window/WindowActions.h"
#include "App/Window/WindowBackgroundSetter.h"
#include "App/Window/WindowKeyboard.h"
#include "App/Window/WindowOverlay.h"
#include "App/Window/WindowReveal.h"
#include "App/Window/WorkspaceTreeWiring.h"
#include "Core/Overlays/OverlayState.h"
#include "Core/Overlays/ToastCenter.h"
#include "Core/Settings/AppSettings.h"
#include "UI/Overlays/ToastRow.h"
#include "UI/TabContent/NoticeBar.h"
#include "UI/Sidebar/DocumentOpenPlugin.h"
#include "Core/Theme/ThemedPalette.h"
#include "Core/Theme/WindowLooks.h"
#include "Shell/WindowCommands.h"

#include "Core/Models/AppNotifications.h"
#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "Platform/SymbolIcons.h"
#include "TestSupport/Contrast.h"
#include "ZorvelWorkspaceViews/WorkspaceList.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

// QTest keeps the cells of a data table as meta-type values, so the optional types used as columns
// below are declared for addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)

void WindowPartsTests::glassAndChromeColours_data()
{
    QTest::addColumn<QVariantMap>("variables");
    QTest::addColumn<std::optional<double>>("glass");
    QTest::addColumn<std::optional<QString>>("tabBarBackground");
    // The background expected when the theme sets no --bg-color, as in the last two rows.
    const QString missing = QStringLiteral("#ffffff");
    // The percentage becomes a fraction, 40 to 0.4. With glass the tab bar is translucent and gets
    // no background of its own, although --bg-color is set.
    QTest::newRow("40 is glass") << QVariantMap{{"--bg-color", "#202020"}, {"--ui-glass-transparency", "40"}}
                                 << std::optional<double>(0.4) << std::optional<QString>();
    QTest::newRow("0") << QVariantMap{{"--bg-color", "#202020"}, {"--ui-glass-transparency", "0"}} << std::optional<double>()
                       << std::optional<QString>("#202020");
    // A value below zero counts as no glass, just as 0 does, and the bar is painted in the theme's
    // colour.
    QTest::newRow("negative") << QVariantMap{{"--bg-color", "#202020"}, {"--ui-glass-transparency", "-5"}}
                              << std::optional<double>() << std::optional<QString>("#202020");
    // Text that is no number also means no glass; it must not be taken for a transparency.
    QTest::newRow("no number") << QVariantMap{{"--ui-glass-transparency", "abc"}} << std::optional<double>()
                               << std::optional<QString>(missing);
    QTest::newRow("absent") << QVariantMap{} << std::optional<double>() << std::optional<QString>(missing);
}

void WindowPartsTests::glassAndChromeColours()
{
    QFETCH(QVariantMap, variables);
    QFETCH(std::optional<double>, glass);
    QFETCH(std::optional<QString>, tabBarBackground);
    EditorTheme theme{QStringLiteral("t"), QStringLiteral("T"), false, {}};
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        theme.variables.insert(it.key(), it.value().toString());
    const std::optional<double> found = WindowLooks::glassTransparency(theme);
    // Presence is compared before the value, since QCOMPARE leaves the test on a mismatch and the
    // dereference below then cannot meet an empty optional.
    QCOMPARE(found.has_value(), glass.has_value());
    if (glass)
        QVERIFY(qFuzzyCompare(*found, *glass));
    const auto chrome = WindowLooks::tabBarChromeColors(theme);
    // Translucency and background have to agree: a translucent bar with a background would hide
    // the glass, and an opaque one without would have nothing to paint.
    QCOMPARE(chrome.translucent, glass.has_value());
    QCOMPARE(chrome.backgroundHex, tabBarBackground);
    QVERIFY(!chrome.borderHex);
}

void WindowPartsTests::navButtonPlacement_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<int>("placement");
    // The enum travels through the table as an int and is cast back in the test.
    QTest::newRow("in sidebar") << "inSidebar" << true << int(NavButtonPlacement::inSidebar);
    QTest::newRow("before title") << "beforeTitle" << true << int(NavButtonPlacement::beforeTitle);
    // For text that is no known value the two readers differ: fromRawValue gives nothing, while
    // stored falls back to inSidebar. The match is exact, so a difference in case is unknown text
    // too.
    QTest::newRow("other text") << "toolbar" << false << int(NavButtonPlacement::inSidebar);
    QTest::newRow("case differs") << "BeforeTitle" << false << int(NavButtonPlacement::inSidebar);
    QTest::newRow("nothing stored") << "" << false << int(NavButtonPlacement::inSidebar);
}

void WindowPartsTests::navButtonPlacement()
{
    QFETCH(QString, stored);
    QFETCH(bool, parses);
    QFETCH(int, placement);
    QCOMPARE(NavButtonPlacements::fromRawValue(stored).has_value(), parses);
    QCOMPARE(int(NavButtonPlacements::stored(stored)), placement);
    // Writing back is checked just for text that parses. "toolbar" falls back to inSidebar and
    // would come back as "inSidebar", not as it was stored.
    if (parses)
        QCOMPARE(NavButtonPlacements::rawValue(NavButtonPlacement(placement)), stored);
}

// Shows a window over "a.md", "b.md" and "folder"; its tree once it lists them, else null.
static Zorvel::WorkspaceTree *showTwoFilesAndAFolder(WindowFixture &f)
{
    f.documents.write(QStringLiteral("a.md"), "a");
    f.documents.write(QStringLiteral("b.md"), "b");
    // A folder that cannot be made ends the set-up with null before the window is shown, and the
    // caller's QVERIFY on the tree reports it.
    if (!QDir(f.documents.m_dir.path()).mkdir(QStringLiteral("folder")))
        return nullptr;
    f.show();
    Zorvel::WorkspaceTree *tree = f.window->content().workspaces().activeTree();
    // Rows appear some time after the window does, and rowID is empty for a file not listed yet.
    // The callers dereference its result, so the tree is handed out after this wait has succeeded.
    const bool listed = QTest::qWaitFor([&] {
        return tree->rowID(f.file(QStringLiteral("b.md"))) && tree->rowID(f.file(QStringLiteral("folder")));
    });
    return listed ? tree : nullptr;
}

// Calls the plugin's handlers directly with the arguments a tree would pass: the selected rows,
// whether the user made the selection, and whether a modifier was held. Each refused call changes
// one of these against the first, accepted one.
void WindowPartsTests::openingPluginOpensOnlyOneUserPickedFile()
{
    WindowFixture f;
    Zorvel::WorkspaceTree *tree = showTwoFilesAndAFolder(f);
    QVERIFY(tree);
    const Zorvel::FileRowID a = *tree->rowID(f.file(QStringLiteral("a.md")));
    // Taken while the file still exists, because this ID is used again below after the file has
    // been removed.
    const Zorvel::FileRowID b = *tree->rowID(f.file(QStringLiteral("b.md")));
    const Zorvel::FileRowID folder = *tree->rowID(f.file(QStringLiteral("folder")));

    DocumentOpenPlugin plugin(&tree->fileTree());
    QList<QUrl> opened;
    connect(&plugin, &DocumentOpenPlugin::openRequested, this, [&](const QUrl &url) { opened << url; });
    plugin.treeDidChangeSelection({a}, true, false);
    plugin.treeDidChangeSelection({a}, true, true);      // Shift or Ctrl held
    plugin.treeDidChangeSelection({a}, false, false);    // reveal, restore
    plugin.treeDidChangeSelection({a, b}, true, false);  // two files
    plugin.treeDidChangeSelection({folder}, true, false);
    // Five selections went in and one URL came out, so the list also shows that the accepted call
    // opened its file once.
    QCOMPARE(opened, QList<QUrl>{f.file(QStringLiteral("a.md"))});

    // A double click opens even a file deleted a moment before; never a folder.
    QVERIFY(QFile::remove(f.documents.path(QStringLiteral("b.md"))));
    // The row is built by hand, with false marking a file and true, in the next call, a folder.
    // Activation thus has what it needs without the file being on disk.
    plugin.treeDidActivate(Zorvel::FileRow{b, QStringLiteral("b.md"), false, {}, {}, {}});
    plugin.treeDidActivate(Zorvel::FileRow{folder, QStringLiteral("folder"), true, {}, {}, {}});
    QCOMPARE(opened, (QList<QUrl>{f.file(QStringLiteral("a.md")), f.file(QStringLiteral("b.md"))}));
    // And a click on a file that is gone opens nothing.
    plugin.treeDidChangeSelection({b}, true, false);
    // The count stays at two: unlike a double click, a selection of b.md is dropped now that the
    // file is gone.
    QCOMPARE(opened.size(), 2);
}

// Asks the plugin for its menu items for different clicked targets and selections, without opening
// a menu. The first argument is what was clicked, the second the rows selected at that moment.
void WindowPartsTests::openingPluginMenuOffersNewTabForOneFile()
{
    WindowFixture f;
    Zorvel::WorkspaceTree *tree = showTwoFilesAndAFolder(f);
    QVERIFY(tree);
    const Zorvel::FileRow a{*tree->rowID(f.file(QStringLiteral("a.md"))), QStringLiteral("a.md"), false, {}, {}, {}};
    const Zorvel::FileRow b{*tree->rowID(f.file(QStringLiteral("b.md"))), QStringLiteral("b.md"), false, {}, {}, {}};
    const Zorvel::FileRow folder{*tree->rowID(f.file(QStringLiteral("folder"))), QStringLiteral("folder"), true, {}, {}, {}};

    auto plugin = std::make_shared<DocumentOpenPlugin>(&tree->fileTree());
    QList<QUrl> opened;
    connect(plugin.get(), &DocumentOpenPlugin::openInNewTabRequested, this, [&](const QUrl &url) { opened << url; });
    using Target = Zorvel::MenuTarget<Zorvel::FileRow>;
    const auto items = plugin->contributeMenuItems(Target::item(a), {a});
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().title, QStringLiteral("Open in New Tab"));
    QCOMPARE(items.first().group, QStringLiteral("0-open"));
    // Running the item just emits openInNewTabRequested with the clicked file's URL; opening the
    // tab is left to whoever is connected.
    items.first().action();
    QCOMPARE(opened, QList<QUrl>{f.file(QStringLiteral("a.md"))});
    // Outside a two-row selection the clicked row still gets it; inside, nothing.
    QCOMPARE(plugin->contributeMenuItems(Target::item(a), {b, folder}).size(), 1);
    // The clicked row belongs to a selection of two, so the click stands for both rows and an item
    // for one file would be ambiguous.
    QVERIFY(plugin->contributeMenuItems(Target::item(a), {a, b}).isEmpty());
    QVERIFY(plugin->contributeMenuItems(Target::item(folder), {folder}).isEmpty());
    // A section header and the empty area have no file row behind them, so there is nothing to
    // open.
    QVERIFY(plugin->contributeMenuItems(Target::section(QStringLiteral("root")), {}).isEmpty());
    QVERIFY(plugin->contributeMenuItems(Target::empty(), {}).isEmpty());
}

// Drives the overlay through OverlayState alone and compares the focus directly after each
// setMode, without waiting. Were showing or closing put off to a later event, keys typed in
// between would land in the wrong widget.
void WindowPartsTests::overlayShowsAtOnceWithTheKeyboardAndGivesItBack()
{
    QWidget window;
    window.resize(600, 400);
    auto *text = new QLineEdit(&window); // where the keyboard is before the palette
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    text->setFocus();
    // The function names the widget that gets the keyboard when nothing else claims it. The
    // keyboard and the state are declared before the overlay that uses them, so they outlive it.
    WindowKeyboard keyboard(&window, [text] { return text; });
    OverlayState state;
    int built = 0;
    QList<OverlayMode::Kind> kinds;
    // A guarded pointer, since each palette goes away with its overlay: it clears itself instead
    // of dangling, and the factory sets it anew for the next palette.
    QPointer<QLineEdit> field;
    // The factory runs once for each palette shown. It must create its widget under the given
    // host; the two callbacks, for dismissing and for choosing a file, are not needed here.
    WindowOverlay overlay(&window, state, [&](const OverlayMode &mode, QWidget *host, std::function<void()>, std::function<void(const QUrl &)>) {
        ++built;
        kinds << mode.kind;
        field = new Markloom::AutoFocusTextField({}, host); // takes the keyboard as it shows, as the palettes' fields do
        return field.data();
    }, keyboard);
    int shownNotices = 0;
    // The notifier is shared by the whole process, so the window is given as context: the
    // connection ends with it and does not outlive the local counter by more than this test.
    connect(&AppNotifications::shared(), &AppNotifications::editorOverlayDidShow, &window, [&] { ++shownNotices; });

    // Asked twice: one palette, there at once with the keyboard, so that keys typed right
    // after the request reach it.
    state.setMode(OverlayMode::quickOpen());
    // Setting the mode that is already set must neither rebuild the palette, which would lose what
    // was typed, nor announce it again. Both counters therefore stay at one.
    state.setMode(OverlayMode::quickOpen());
    QCOMPARE(built, 1);
    QVERIFY(overlay.container());
    QCOMPARE(shownNotices, 1);
    QCOMPARE(QApplication::focusWidget(), field.data());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bet"));
    QCOMPARE(field->text(), QStringLiteral("bet"));
    // Checks the other side as well: none of the letters leaked into the field that had the
    // keyboard before.
    QCOMPARE(text->text(), QString());

    // Switching palettes replaces the old one at once; the new one has the keyboard.
    state.setMode(OverlayMode::moveTo({QUrl::fromLocalFile("/w/a.md")}));
    QCOMPARE(kinds, (QList<OverlayMode::Kind>{OverlayMode::Kind::quickOpen, OverlayMode::Kind::moveTo}));
    QCOMPARE(QApplication::focusWidget(), field.data());

    // Gone: the keyboard is back where it was, before the next key.
    state.setMode(std::nullopt);
    QVERIFY(!overlay.container());
    QCOMPARE(QApplication::focusWidget(), text);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    QCOMPARE(text->text(), QStringLiteral("x"));

    // What asks for the keyboard while a palette has it waits behind the palette.
    auto *other = new QLineEdit(&window);
    // A child created after its parent was shown stays hidden until it is shown itself, and a
    // hidden widget cannot take the focus.
    other->show();
    state.setMode(OverlayMode::quickOpen());
    // The request must not take the focus from the palette. It is remembered instead, and closing
    // the palette then goes to this widget rather than back to the text field.
    keyboard.moveTo(other, Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), field.data());
    state.setMode(std::nullopt);
    QCOMPARE(QApplication::focusWidget(), other);
}

void WindowPartsTests::overlayCoversTheWindowAndSelectDismissesFirst()
{
    QWidget window;
    window.resize(600, 400);
    auto *below = new QPushButton(QStringLiteral("below"), &window);
    below->setGeometry(10, 10, 100, 30);
    window.show();
    // This window has no text to return the keyboard to; the function may answer null.
    WindowKeyboard keyboard(&window, [] { return nullptr; });
    OverlayState state;
    std::function<void(const QUrl &)> select;
    // Three states are told apart: empty if fileChosen was not emitted, false if it came with the
    // palette still open, true if the mode was already cleared.
    std::optional<bool> modeClearedWhenOpened;
    WindowOverlay overlay(&window, state, [&](const OverlayMode &, QWidget *host, std::function<void()>, std::function<void(const QUrl &)> chosen) {
        select = chosen;
        auto *palette = new QWidget(host);
        // The palette spans x 200 to 299 and y 150 to 199, so the point (20, 20) used below lies
        // outside it, over the button. What is hit there is the container, not the palette.
        palette->setGeometry(200, 150, 100, 50);
        return palette;
    }, keyboard);
    connect(&overlay, &WindowOverlay::fileChosen, this, [&](const QUrl &) { modeClearedWhenOpened = !state.mode().has_value(); });
    state.setMode(OverlayMode::quickOpen());
    QVERIFY(overlay.container());
    QCOMPARE(overlay.container()->geometry(), window.rect());
    QCOMPARE(overlay.container()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(window.childAt(20, 20), overlay.container());
    bool clicked = false;
    QObject::connect(below, &QPushButton::clicked, [&] { clicked = true; });
    // The click goes to whatever widget lies on top at that point. With the container covering the
    // whole window, the button below must not see it.
    QTest::mouseClick(window.childAt(20, 20), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!clicked);

    window.resize(800, 500);
    // Follows the resize within the call, so no uncovered strip is left where a click could get
    // through.
    QCOMPARE(overlay.container()->geometry(), window.rect());

    // Plays the user's choice through the callback kept from the factory. The mode has to be
    // cleared before fileChosen is emitted, so that the handler opens the file in a window whose
    // palette is already gone.
    select(QUrl::fromLocalFile("/w/chosen.md"));
    QCOMPARE(modeClearedWhenOpened, std::optional<bool>(true));
    QVERIFY(!overlay.container());
}

void WindowPartsTests::toastCardCutsOnlyTheDetail()
{
    // Ordinary words are followed by a long run without spaces, so one text needs both kinds of
    // break: at a space and inside a word.
    const QString longText = QStringLiteral("The file could not be saved because the disk is full ").repeated(4)
                             + QStringLiteral("/a/very/long/path/without/any/space/in/it/at/all/").repeated(3);
    ToastRow card({QUuid::createUuid(), longText, longText});
    QSignalSpy dismissed(&card, &ToastRow::dismissRequested);
    const QSize size = card.cardSize(400);
    // 400 is the most the card may take. Long text should use nearly all of it, hence the lower
    // bound as well.
    QVERIFY(size.width() <= 400 && size.width() > 350);
    const QStringList message = card.messageLabel()->text().split(QLatin1Char('\n'));
    const QStringList detail = card.detailLabel()->text().split(QLatin1Char('\n'));
    // The message wraps, the long path inside a word too, and nothing of it is lost.
    QVERIFY(message.size() > 3);
    // Breaking at a space may drop that space, so spaces are removed from both sides before
    // comparing. Any other lost or doubled character still shows.
    QCOMPARE(message.join(QString()).remove(QLatin1Char(' ')), QString(longText).remove(QLatin1Char(' ')));
    // The detail has the same text as the message but is held to two lines, the last ending in an
    // ellipsis (U+2026).
    QCOMPARE(detail.size(), 2);
    QVERIFY(detail.last().endsWith(QChar(0x2026)));
    QVERIFY(longText.startsWith(detail.first().trimmed()));
    card.setCardGeometry(QRect(QPoint(0, 0), size));
    // The card's rectangle is given in the coordinates of the row's parent, while the parts are
    // placed within the row. Moving it by the row's own position makes the two comparable.
    for (QWidget *part : {static_cast<QWidget *>(card.messageLabel()), static_cast<QWidget *>(card.detailLabel()),
                          static_cast<QWidget *>(card.closeButton())})
        QVERIFY2(card.cardGeometry().translated(-card.geometry().topLeft()).contains(part->geometry()),
                 qPrintable(part->objectName()));

    // A short toast without detail is as wide as its message and shows no detail line.
    ToastRow shortCard({QUuid::createUuid(), QStringLiteral("Saved"), std::nullopt});
    QVERIFY(shortCard.cardSize(400).width() < 150);
    QVERIFY(shortCard.detailLabel()->isHidden());
    // A line break in the text is kept even though both words would fit side by side in 300
    // pixels.
    QCOMPARE(ToastRow::wrappedLines(QStringLiteral("one\ntwo"), card.font(), 300),
             (QStringList{"one", "two"}));

    // The row does not remove itself: it emits dismissRequested with its ID, and its owner decides
    // what happens.
    card.closeButton()->click();
    QCOMPARE(dismissed.count(), 1);
    QCOMPARE(dismissed.first().first().toUuid(), card.id());
}

void WindowPartsTests::toastsStackAtTheTopAndLetClicksThrough()
{
    QWidget window;
    window.resize(700, 500);
    auto *content = new QPushButton(&window);
    content->setGeometry(0, 40, 700, 460);
    ToastCenter toasts;
    // The host lies beside the content in the window, not inside it, which is why the two
    // geometries can be compared directly below.
    auto *host = new ToastHost(toasts, content);
    toasts.show(QStringLiteral("Raised during launch"));
    // The window is not on the screen yet, nor while it is held back for its editors:
    // the toast's time has not started.
    QVERIFY(!toasts.isOnScreen());
    WindowReveal::show(&window);
    // Visible to Qt is not yet on the screen here: isVisible is true at once, while the toast
    // centre learns of it later. Timing the toast from isVisible would use up its time unseen.
    QVERIFY(window.isVisible());
    QVERIFY(!toasts.isOnScreen());
    QTRY_VERIFY(toasts.isOnScreen());
    toasts.show(QStringLiteral("Second"), QStringLiteral("with a detail"));
    // Positions are read after the animation has ended; during it the cards are still on their
    // way.
    QTRY_VERIFY(!host->isAnimating());

    QCOMPARE(host->geometry(), content->geometry());
    const QList<ToastRow *> rows = host->rows();
    QCOMPARE(rows.size(), 2);
    const QRect first = rows.at(0)->cardGeometry();
    const QRect second = rows.at(1)->cardGeometry();
    QCOMPARE(first.top(), 12);
    // QRect::bottom() is top + height - 1, so one is added to get past the card, then the gap of
    // 8. A card 40 high at 12 has its bottom at 51, and the next one starts at 60.
    QCOMPARE(second.top(), first.bottom() + 1 + 8);
    // Half of the 700 wide content, with one pixel allowed because QRect::center() works in whole
    // numbers.
    QVERIFY(qAbs(first.center().x() - 350) <= 1);
    QVERIFY(qAbs(second.center().x() - 350) <= 1);

    // Beside the cards the content takes the click; on a card, the card does.
    QCOMPARE(window.childAt(20, 60), content);
    // childAt gives the deepest widget at the point, which can be a label within the card, so the
    // test asks for ancestry instead of equality.
    QVERIFY(rows.at(0)->isAncestorOf(window.childAt(host->mapTo(&window, first.center()))));

    QTest::mouseClick(rows.at(0)->closeButton(), Qt::LeftButton);
    // The entry is gone as soon as the button is clicked; its row may stay longer to animate out,
    // so the row count is waited for.
    QCOMPARE(toasts.entries().size(), 1);
    QTRY_COMPARE(host->rows().size(), 1);
    QTRY_VERIFY(!host->isAnimating());
    // The other card moves up into the first place.
    QCOMPARE(host->rows().at(0)->cardGeometry().top(), 12);

    content->setGeometry(0, 40, 500, 460);
    QCOMPARE(host->geometry(), content->geometry());
    QVERIFY(qAbs(host->rows().at(0)->cardGeometry().center().x() - 250) <= 1);

    toasts.dismiss(toasts.entries().at(0).id);
    // With no card left the host hides itself once the last one has gone.
    QTRY_VERIFY(host->isHidden());
}

// A notice that comes above a note's text while a toast shows (a save that failed says
// both at once): the card slides below it, and no part of the card is drawn over it.
void WindowPartsTests::toastsMoveBelowANoticeThatComesAndAreNeverDrawnOverIt()
{
    QWidget window;
    window.resize(700, 500);
    auto *content = new QWidget(&window);
    content->setGeometry(0, 40, 700, 460);
    // The notice will sit in this pane, two levels below the window and 100 pixels from the left,
    // so the host has to find it deep in the content and convert its position.
    auto *pane = new QWidget(content);
    pane->setGeometry(100, 0, 600, 460);
    ToastCenter toasts;
    auto *host = new ToastHost(toasts, content);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    toasts.show(QStringLiteral("Couldn’t save “alpha”"), QStringLiteral("The file is read-only."));
    QTRY_COMPARE(host->rows().size(), 1);
    QTRY_VERIFY(!host->isAnimating());
    QCOMPARE(host->rows().at(0)->cardGeometry().top(), 12);

    // Made, laid out and shown by its pane after the toast came.
    auto *notice = new NoticeBar(pane);
    notice->setTexts(QStringLiteral("Couldn’t save “alpha”"), QStringLiteral("The file is read-only."));
    notice->setGeometry(0, 0, 600, 60);
    notice->show();
    // Waits for the card to have moved before waiting for rest. Asked too early, isAnimating could
    // still be false because the slide had not begun.
    QTRY_VERIFY(host->rows().at(0)->cardGeometry().top() > 60);
    QTRY_VERIFY(!host->isAnimating());
    QCOMPARE(host->rows().at(0)->cardGeometry().top(), 60 + 12);
    // The notice and the host are on different branches of the widget tree, so the position goes
    // up to the window and down again. The notice at (100, 40) in the window, with the host at (0,
    // 40), becomes (100, 0) with a size of 600 by 60.
    const QRect noticeInHost(host->mapFrom(&window, notice->mapTo(&window, QPoint(0, 0))), notice->size());
    QVERIFY(!host->mask().intersects(noticeInHost));

    // A card sliding in passes under the notice: the part over it is not drawn.
    toasts.show(QStringLiteral("Second"));
    // The mask has to be checked in mid-slide; at rest the cards lie below the notice and the test
    // would prove nothing.
    QTRY_VERIFY(host->isAnimating());
    QVERIFY(!host->mask().intersects(noticeInHost));
    QTRY_VERIFY(!host->isAnimating());
    QVERIFY(host->rows().at(1)->cardGeometry().top() > host->rows().at(0)->cardGeometry().bottom());

    // Gone again: the cards move back up.
    notice->hide();
    QTRY_COMPARE(host->rows().at(0)->cardGeometry().top(), 12);
}

void WindowPartsTests::toolbarMenuButtonsFollowThePalette()
{
    AppToolbar::Inputs inputs;
    inputs.trailingPanelOpen = [] { return false; };
    QWidget window;
    auto *toolbar = new AppToolbar(inputs, &window);
    window.show();
    QPalette dark = window.palette();
    dark.setColor(QPalette::Button, QColor(40, 40, 40));
    dark.setColor(QPalette::ButtonText, Qt::white);
    // Set after the toolbar was built and shown, so this tests that existing buttons take up a
    // change, not just the palette they started with.
    window.setPalette(dark);
    // The buttons that open menus take a theme's colours like every other button.
    for (QToolButton *button : {toolbar->optionsButton(), toolbar->exportButton()})
        QCOMPARE(button->palette().color(QPalette::Button), QColor(40, 40, 40));
}

void WindowPartsTests::toolbarOptionsFollowTheFocusedFile()
{
    QString path;
    QAction focusMode(QStringLiteral("Focus Mode")), typewriterMode(QStringLiteral("Typewriter Mode"));
    QTemporaryDir dir;
    // Settings go to a file in a temporary folder, which keeps the user's own out of the test.
    Platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    AppSettings settings(defaults);
    WindowCommands commands([] { return FocusedValues(); }, settings, {});
    AppToolbar::Inputs inputs;
    inputs.focusMode = &focusMode;
    inputs.typewriterMode = &typewriterMode;
    inputs.commands = &commands;
    // A function rather than a value: the path is asked for when a menu is built, so changing the
    // variable below is enough to change the next menu.
    inputs.documentPath = [&] { return path; };
    inputs.trailingPanelOpen = [] { return false; };
    AppToolbar toolbar(inputs);
    // Builds a fresh menu on each call and writes separators as "-". QMenu does not own actions
    // that are added to it, so shared ones survive the menu.
    const auto titles = [&] {
        QMenu menu;
        toolbar.buildOptionsMenu(menu);
        QStringList list;
        for (QAction *action : menu.actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    };
    // Without a path the file's entries are left out together with the separator before them, so
    // the menu does not end in a stray line.
    QCOMPARE(titles(), (QStringList{"Focus Mode", "Typewriter Mode", "-", "Theme"}));
    path = QStringLiteral("/w/notes.md");
    QCOMPARE(titles(), (QStringList{"Focus Mode", "Typewriter Mode", "-", "Theme", "-", "Reveal in Sidebar", "Copy File Path"}));
    QCOMPARE(toolbar.optionsButton()->toolTip(), QStringLiteral("Options"));
    // Reveal in Sidebar is the window's command: its title, its state, its handler.
    QMenu menu;
    toolbar.buildOptionsMenu(menu);
    // Counting separators, index 5 is Reveal in Sidebar. Comparing pointers shows that the menu
    // holds the command's own action and not a copy with the same title.
    QCOMPARE(menu.actions().at(5), commands.action(QStringLiteral("view.revealInSidebar")));
}

void WindowPartsTests::tabPassesOverControlsOutOfSight()
{
    // A window with controls laid out beside it, as the window keeps background tabs and a
    // spare editor: directly, and inside a container that is itself out of sight.
    QWidget window;
    auto *first = new QPushButton(QStringLiteral("first"), &window);
    auto *parked = new QPushButton(QStringLiteral("parked"), &window);
    auto *parking = new QWidget(&window);
    auto *inside = new QPushButton(QStringLiteral("inside"), parking);
    auto *last = new QPushButton(QStringLiteral("last"), &window);
    first->setGeometry(0, 0, 60, 20);
    // Far outside the window yet not hidden, so Qt itself would still let Tab reach it. Being in
    // sight must be judged by position, not by visibility alone.
    parked->setGeometry(-100000, 0, 60, 20);
    parking->setGeometry(-100000, 40, 200, 40);
    // Its own position looks harmless; it is out of sight because of its parent, so the check has
    // to take the ancestors into account.
    inside->setGeometry(0, 0, 60, 20);
    last->setGeometry(0, 40, 60, 20);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    first->setFocus();
    QVERIFY(FocusChain::isInSight(first));
    QVERIFY(!FocusChain::isInSight(parked));
    QVERIFY(!FocusChain::isInSight(inside));
    // Tab order follows creation: first, parked, inside, last. Going forward from the first button
    // passes over the two in the middle.
    QCOMPARE(FocusChain::nextInSight(&window, true), last);
    QCOMPARE(FocusChain::nextInSight(&window, false), last); // backwards, round the end
    last->setFocus();
    QCOMPARE(FocusChain::nextInSight(&window, false), first);
    // Nothing else in sight: the keyboard stays.
    last->hide();
    first->setFocus();
    // Null, and not the focused button itself, says that there is nowhere to go.
    QCOMPARE(FocusChain::nextInSight(&window, true), nullptr);
}

void WindowPartsTests::prefilledHeading()
{
    QTemporaryDir dir;
    Platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    AppSettings settings(defaults);
    // Nothing is stored yet, so this is the default: the file's name as a heading, followed by an
    // empty line.
    QCOMPARE(WorkspaceTreeWiring::newFileTemplate(settings, QStringLiteral("Notes")), std::optional<QByteArray>("# Notes\n\n"));
    defaults.set(QStringLiteral("prefillHeading"), false);
    // Switched off gives no template at all, which the optional keeps apart from an empty one. The
    // change is written to the store directly and the existing settings object picks it up.
    QCOMPARE(WorkspaceTreeWiring::newFileTemplate(settings, QStringLiteral("Notes")), std::optional<QByteArray>());
}

void WindowPartsTests::windowBackgroundFollowsTheTheme_data()
{
    QTest::addColumn<QVariantMap>("variables");
    QTest::addColumn<QColor>("background"); // invalid: the system's own
    QTest::newRow("no colours") << QVariantMap{} << QColor();
    QTest::newRow("opaque") << QVariantMap{{"--bg-color", "#202830"}} << QColor(0x20, 0x28, 0x30);
    // 40 % glass: the black tint at 60 % over the white window colour.
    QTest::newRow("glass") << QVariantMap{{"--bg-color", "#000000"}, {"--ui-glass-transparency", "40"}} << QColor(102, 102, 102);
    // "blue" does not count as a colour here, so there is no tint to lay over the window and its
    // white shows unchanged.
    QTest::newRow("glass without a colour") << QVariantMap{{"--bg-color", "blue"}, {"--ui-glass-transparency", "40"}}
                                            << QColor(Qt::white);
}

void WindowPartsTests::windowBackgroundFollowsTheTheme()
{
    QFETCH(QVariantMap, variables);
    QFETCH(QColor, background);
    EditorTheme theme{QStringLiteral("t"), QStringLiteral("T"), false, {}};
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        theme.variables.insert(it.key(), it.value().toString());
    // White stands for the system's window colour, over which a glass theme's tint is mixed.
    const std::optional<QColor> found = WindowBackgroundSetter::backgroundColor(theme, Qt::white);
    QCOMPARE(found.has_value(), background.isValid());
    // For the black tint each channel is 0.6 × 0 + 0.4 × 255 = 102. Comparing rgb() uses 8 bits a
    // channel, so finer rounding in QColor does not matter.
    if (background.isValid())
        QCOMPARE(found->rgb(), background.rgb());
    QCOMPARE(WindowBackgroundSetter::toolbarIconSize(QStringLiteral("unifiedCompact")), std::optional<int>(16));
    // A style without a size of its own gives nothing, so the caller can tell it from a size.
    QCOMPARE(WindowBackgroundSetter::toolbarIconSize(QStringLiteral("expanded")), std::optional<int>());
}

void WindowPartsTests::disabledNavigationArrowIsTheFainterOne_data()
{
    QTest::addColumn<QString>("themeID");
    for (const char *id : {"light", "dark", "ink", "dusk"})
        QTest::newRow(id) << QString::fromLatin1(id);
}

// Back with a history and Forward without one, on the window's themed background: the
// disabled arrow stands out less than the enabled one (in dark themes it was drawn
// brighter).
void WindowPartsTests::disabledNavigationArrowIsTheFainterOne()
{
    QFETCH(QString, themeID);
    const auto &themes = EditorTheme::builtInThemes();
    const auto theme = std::find_if(themes.cbegin(), themes.cend(), [&](const EditorTheme &t) { return t.id == themeID; });
    // Fails here if a listed ID has no built-in theme or its theme no background; both are
    // dereferenced below.
    QVERIFY(theme != themes.cend() && theme->uiBgColor());
    QWidget window;
    window.setPalette(ThemedPalette::over(QApplication::palette(), *theme, *theme->uiBgColor()));
    // Makes the window paint its palette's background, against which the arrows are measured in
    // the picture.
    window.setAutoFillBackground(true);
    QAction back(Platform::SymbolIcons::icon(QStringLiteral("chevron.backward")), QStringLiteral("Back"));
    QAction forward(Platform::SymbolIcons::icon(QStringLiteral("chevron.forward")), QStringLiteral("Forward"));
    forward.setEnabled(false);
    auto *buttons = new NavigationButtons(&back, &forward, &window);
    buttons->move(10, 10);
    window.resize(100, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // On a scaled screen the picture has more pixels than the window has units, so the button's
    // rectangle is multiplied by the ratio: at 2, position (10, 10) becomes (20, 20).
    const QImage shot = window.grab().toImage();
    const QColor background = window.palette().color(QPalette::Window);
    // Takes the strongest contrast within the button, since much of its area is plain background
    // and the arrow's edges are blended.
    const auto strongest = [&](const QToolButton *button) {
        return TestSupport::strongestContrast(
            shot, QRect(button->mapTo(&window, QPoint()) * shot.devicePixelRatio(), button->size() * shot.devicePixelRatio()),
            background);
    };
    const double enabled = strongest(buttons->back());
    const double disabled = strongest(buttons->forward());
    // Makes sure that the enabled arrow is really drawn. Without this, a faint or missing picture
    // could make the comparison below meaningless.
    QVERIFY2(enabled > 1.5, qPrintable(QString::number(enabled)));
    QVERIFY2(disabled < enabled, qPrintable(QStringLiteral("disabled %1, enabled %2").arg(disabled).arg(enabled)));
}
