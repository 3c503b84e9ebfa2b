/*
 * Checks how rows and root sections get their icons, and how a change to an icon reaches the disk,
 * the tree and the menus. The table-driven tests ask a plugin that has no tree for an icon and
 * flatten the answer to text; the others build a sidebar over real files and let the event loop
 * deliver background work. The icon style is shared state in the user defaults, so a test that
 * depends on it sets it before building its plugin or sidebar. Results that arrive later are
 * awaited with the QTRY macros, while effects that must be immediate are compared directly.
 */
#include "IconViewTests.h"
#include "SidebarFixture.h"
#include "TestSupport/UserAttributes.h"

#include "ZorvelWorkspace/Plugins/Icon/FileIcon.h"

#include "Platform/FileTypeIcons.h"
#include "Platform/UserDefaults.h"

#include <QSignalSpy>
#include <QTest>

using namespace Zorvel;

namespace {

// Stores the icon style for the test's lifetime; a null text removes it.
class StyleSetting {
public:
    // Tests for null rather than for empty, so a non-null text without characters is stored like
    // other text. The table rows for an empty and for a missing preference depend on that
    // difference.
    explicit StyleSetting(const QString &raw)
    {
        if (raw.isNull())
            Platform::UserDefaults::standard().remove(FileIconStyles::defaultsKey);
        else
            Platform::UserDefaults::standard().set(FileIconStyles::defaultsKey, raw);
    }
    // Removes the key whatever was stored before, so a setting that dies after its successor was
    // created would wipe out the successor's value too.
    ~StyleSetting() { Platform::UserDefaults::standard().remove(FileIconStyles::defaultsKey); }
};

// Each row built here has the same id, which is enough for tests that look at one row at a time
// but not for telling two rows apart.
FileRow fileRow(const QString &name, bool isDirectory, std::optional<QString> icon = std::nullopt)
{
    FileRow row;
    row.id = FileRowID{EntryID{7}, EntryID{1}};
    row.name = name;
    row.isDirectory = isDirectory;
    row.icon = std::move(icon);
    return row;
}

// Flattens an icon to one text, so that a data table can name the expected kind and content in a
// single column. An image has no text to show, so tests that care which image it is compare cache
// keys as well.
QString describe(const std::optional<DisplayIcon> &icon)
{
    if (!icon)
        return QStringLiteral("none");
    switch (icon->kind()) {
    case DisplayIcon::Kind::emoji:
        return QStringLiteral("emoji ") + icon->text();
    case DisplayIcon::Kind::sfSymbol:
        return QStringLiteral("symbol ") + icon->text();
    case DisplayIcon::Kind::image:
        return QStringLiteral("image");
    }
    // Reached if the kind is none of the three cases; the empty result then matches none of the
    // expected texts in the tables.
    return {};
}

// Every tree emission is counted, then handed on to the context as before.
int countEmissions(Sidebar &sidebar, int &count)
{
    // The count is captured by reference, so the caller's variable must outlive the emissions it
    // counts. The context is held weakly, so the callback does not keep it alive; after its
    // release a snapshot is still counted but applied nowhere.
    sidebar.tree.setOnEmit([&count, weak = std::weak_ptr(sidebar.context)](const FileTree::Snapshot &snapshot,
                                                                          ApplyMode mode) {
        ++count;
        if (auto context = weak.lock())
            context->apply(snapshot, mode);
    });
    return count;
}

// Lets the queued batch tasks and their background reads finish.
void settle()
{
    // Waits at least 100 ms in five turns of 20 ms. Each qWait runs the event loop, so a result
    // queued in one turn can start follow-up work that a later turn completes.
    for (int round = 0; round < 5; ++round)
        QTest::qWait(20);
}

} // namespace

// Fifty rows, ten of them with an icon on disk, must cost the tree a single emission instead of
// one for each icon found.
void SidebarIconTests::appearingRowsAreReadInOneBatch()
{
    StyleSetting style(QStringLiteral("symbols"));
    QStringList layout;
    for (int i = 0; i < 50; ++i)
        layout << QStringLiteral("ws/f%1.md").arg(i, 2, 10, QChar(u'0'));
    Sidebar sidebar(layout, {"ws"}, true);
    SKIP_WITHOUT_USER_ATTRIBUTES(sidebar.path("ws/f00.md"));
    // Every fifth file carries an icon; the rows appeared while the sidebar was built.
    for (int i = 0; i < 50; i += 5)
        QCOMPARE(FileIcon::set(QStringLiteral("\u2B50"), sidebar.path(layout[i].mid(0))), std::error_code());
    // Counting starts after the sidebar is built, so emissions made during its construction are
    // left out.
    int emissions = 0;
    countEmissions(sidebar, emissions);
    sidebar.context->materializeAll();

    // Adds has_value() as 0 or 1 for each file, which gives the number of rows that show an icon
    // at this moment.
    const auto withIcon = [&] {
        int found = 0;
        for (const QString &relative : std::as_const(layout))
            found += sidebar.row(relative).icon.has_value();
        return found;
    };
    // The loop wrote icons for the indexes 0, 5, 10 up to 45, which makes ten files.
    QTRY_COMPARE(withIcon(), 10);
    // The tenth icon can be visible while further work is still queued. Waiting on gives a surplus
    // emission time to arrive, so that the count below would catch it.
    settle();
    QCOMPARE(emissions, 1);
    QCOMPARE(sidebar.row("ws/f05.md").icon, std::optional<QString>("\u2B50"));
    QCOMPARE(sidebar.row("ws/f06.md").icon, std::nullopt);
}

void SidebarIconTests::rowIconsByStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isDirectory");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("expected");
    // A null text stands for a row without its own icon; the test turns it into nullopt before it
    // builds the row.
    const QString none;
    QTest::newRow("symbols, upper-case markdown") << "symbols" << "notes.MD" << false << none << "symbol doc.text";
    QTest::newRow("symbols, markdown long form") << "symbols" << "a.markdown" << false << none << "symbol doc.text";
    QTest::newRow("symbols, text") << "symbols" << "a.txt" << false << none << "symbol doc.plaintext";
    QTest::newRow("symbols, other type") << "symbols" << "image.png" << false << none << "symbol doc";
    // The name ends in .png and the row is still a folder: the directory flag decides before the
    // extension does.
    QTest::newRow("symbols, folder") << "symbols" << "image.png" << true << none << "symbol folder";
    // The same file as in the plain symbols style above, where it gets the generic doc symbol;
    // here a type without its own symbol gets an image instead.
    QTest::newRow("type fallback, other type") << "symbolsWithTypeFallback" << "image.png" << false << none << "image";
    QTest::newRow("type fallback, no extension") << "symbolsWithTypeFallback" << "README" << false << none << "image";
    QTest::newRow("type fallback, markdown") << "symbolsWithTypeFallback" << "a.md" << false << none
                                             << "symbol doc.text";
    // The stored text differs from the raw value in its first letter alone. It is not matched
    // loosely: the result is the image of the type fallback, not the doc symbol that the symbols
    // style gives.
    QTest::newRow("label stored instead of raw value") << "Symbols" << "image.png" << false << none << "image";
    QTest::newRow("empty preference") << "" << "image.png" << false << none << "image";
    QTest::newRow("no preference") << QString() << "a.txt" << false << none << "symbol doc.plaintext";
    QTest::newRow("file icons, before the fetch") << "fileIcons" << "a.md" << false << none << "image";
    // The last two rows use styles that would give another result without the custom icon, so they
    // show that it wins over the style. They also show that the stored text itself decides between
    // emoji and symbol.
    QTest::newRow("custom emoji, any style") << "symbols" << "a.md" << false << "\U0001F525" << "emoji \U0001F525";
    QTest::newRow("custom symbol, any style") << "fileIcons" << "docs" << true << "star.fill" << "symbol star.fill";
}

void SidebarIconTests::rowIconsByStyle()
{
    QFETCH(QString, style);
    QFETCH(QString, name);
    QFETCH(bool, isDirectory);
    QFETCH(QString, icon);
    QFETCH(QString, expected);
    // Declared before the plugin, so the style is in place when the plugin is constructed and is
    // removed after the plugin is destroyed.
    StyleSetting setting(style);
    FileIconPlugin plugin(nullptr);
    const FileRow row = fileRow(name, isDirectory, icon.isNull() ? std::nullopt : std::optional<QString>(icon));
    const DisplayIcon shown = plugin.displayIcon(row);
    QCOMPARE(describe(shown), expected);
    // The description of an image says nothing about its content, so a null icon would pass the
    // comparison above without this check.
    if (shown.kind() == DisplayIcon::Kind::image)
        QVERIFY(!shown.icon().isNull());
}

// Sections differ from rows: without a custom icon both symbol styles show nothing, and the file
// icon style shows an image if a root path is known.
void SidebarIconTests::sectionIconsByStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("hasInfo");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("rootPath");
    QTest::addColumn<QString>("expected");
    const QString none;
    QTest::newRow("not a root section") << "fileIcons" << false << none << none << "none";
    QTest::newRow("custom emoji") << "symbols" << true << "\U0001F525" << "/r" << "emoji \U0001F525";
    QTest::newRow("custom symbol") << "fileIcons" << true << "star.fill" << "/r" << "symbol star.fill";
    QTest::newRow("symbols, no custom icon") << "symbols" << true << none << "/r" << "none";
    QTest::newRow("type fallback, no custom icon") << "symbolsWithTypeFallback" << true << none << "/r" << "none";
    QTest::newRow("file icons, no root path") << "fileIcons" << true << none << none << "none";
    QTest::newRow("file icons, folder icon until fetched") << "fileIcons" << true << none << "/r" << "image";
}

void SidebarIconTests::sectionIconsByStyle()
{
    QFETCH(QString, style);
    QFETCH(bool, hasInfo);
    QFETCH(QString, icon);
    QFETCH(QString, rootPath);
    QFETCH(QString, expected);
    StyleSetting setting(style);
    FileIconPlugin plugin(nullptr);
    std::optional<FileSectionInfo> info;
    if (hasInfo) {
        // The icon comes first and the root path second. Null texts from the table become nullopt,
        // so "no icon" and "no root path" can be tested separately from "no info at all".
        info = FileSectionInfo{icon.isNull() ? std::nullopt : std::optional<QString>(icon),
                               rootPath.isNull() ? std::nullopt : std::optional<QString>(rootPath)};
    }
    QCOMPARE(describe(plugin.displayIcon(info)), expected);
}

void SidebarIconTests::fileIconsStyleFetchesOnlyForRowsAppearingInIt()
{
    auto style = std::make_unique<StyleSetting>(QStringLiteral("symbols"));
    Sidebar sidebar({"ws/a.md", "ws/docs/y.md"}, {"ws"}, true);
    settle();
    QVERIFY(sidebar.icons->fileManagerIcons().isEmpty());

    // The old setting has to go before the new one is created. Assigning directly would store the
    // new style first and then run the old destructor, which removes the key again.
    style.reset();
    style = std::make_unique<StyleSetting>(QStringLiteral("fileIcons"));
    // The spy is attached before the rows appear, so a change announced during materializeAll is
    // counted too.
    QSignalSpy cached(sidebar.icons.get(), &FileIconPlugin::fileManagerIconsChanged);
    sidebar.context->materializeAll();   // the folder's child appears now
    QTRY_COMPARE(cached.size(), 1);
    QCOMPARE(cached.front().front().value<EntryID>(), sidebar.id("ws/docs/y.md"));
    QVERIFY(!sidebar.icons->fileManagerIcons().contains(sidebar.id("ws/a.md")));
    // A row without a fetched icon shows its type icon; the fetched one shows what was fetched.
    QCOMPARE(describe(sidebar.icons->displayIcon(sidebar.row("ws/a.md"))), "image");
    const DisplayIcon fetched = sidebar.icons->displayIcon(sidebar.row("ws/docs/y.md"));
    // Copies of an icon share their cache key, so equal keys show that the row displays the cached
    // icon and not another image that would also be described as "image".
    QCOMPARE(fetched.icon().cacheKey(), sidebar.icons->fileManagerIcons().value(sidebar.id("ws/docs/y.md")).cacheKey());
    // The root appeared in another style: its header shows the folder icon.
    const FileSectionInfo info{std::nullopt, sidebar.rootSectionID(0)};
    QCOMPARE(sidebar.icons->displayIcon(info)->icon().cacheKey(), Platform::FileTypeIcons::folderIcon().cacheKey());
}

// Columns give the target, the selected rows, whether icons are set, and the expected titles. The
// target word root, pinned or empty selects a place; other words are paths of rows.
void SidebarIconTests::menuItems_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<bool>("withIcon");
    QTest::addColumn<QStringList>("titles");
    const QStringList change = {"Change Icon\u2026"};
    const QStringList both = {"Change Icon\u2026", "Remove Icon"};
    QTest::newRow("row without icon") << "ws/a.md" << QStringList{} << false << change;
    QTest::newRow("row with icon") << "ws/a.md" << QStringList{} << true << both;
    QTest::newRow("row alone in the selection") << "ws/a.md" << QStringList{"ws/a.md"} << true << both;
    // Changing icons is offered for one row at a time: a target inside a selection of two gets no
    // icon items at all.
    QTest::newRow("row in a multiple selection") << "ws/a.md" << QStringList{"ws/a.md", "ws/b.md"} << true
                                                 << QStringList{};
    // Two rows are selected here as well, but the target is not among them, so the selection is
    // ignored and the target gets its own menu.
    QTest::newRow("row outside the selection") << "ws/a.md" << QStringList{"ws/b.md", "ws/docs"} << false << change;
    QTest::newRow("root without icon") << "root" << QStringList{} << false << change;
    QTest::newRow("root with icon") << "root" << QStringList{} << true << both;
    QTest::newRow("pinned section") << "pinned" << QStringList{} << false << QStringList{};
    QTest::newRow("empty area") << "empty" << QStringList{} << false << QStringList{};
}

void SidebarIconTests::menuItems()
{
    QFETCH(QString, target);
    QFETCH(QStringList, selection);
    QFETCH(bool, withIcon);
    QFETCH(QStringList, titles);
    Sidebar sidebar({"ws/a.md", "ws/b.md", "ws/docs/y.md"}, {"ws"}, true);
    // The icons are put into the tree directly, without the plugin's picker or its save. Setting
    // both the row and the root lets one flag serve either target.
    if (withIcon) {
        sidebar.tree.setIcon(QStringLiteral("\u2B50"), sidebar.id("ws/a.md"));
        sidebar.tree.setRootIcon(QStringLiteral("\u2B50"), sidebar.rootSectionID(0));
    }
    // Pinning a file gives the pinned section something to show, so the table's "pinned" target
    // refers to a section with content.
    sidebar.pins->pin({sidebar.id("ws/docs/y.md")});
    // Starts as the empty target, which is also the final value when the word is "empty"; the
    // branches below replace it in the other cases.
    MenuTarget<FileRow> menuTarget = MenuTarget<FileRow>::empty();
    if (target == u"root")
        menuTarget = MenuTarget<FileRow>::section(sidebar.rootSectionID(0));
    else if (target == u"pinned")
        menuTarget = MenuTarget<FileRow>::section(FilePinPlugin::sectionID);
    else if (target != u"empty")
        menuTarget = MenuTarget<FileRow>::item(sidebar.row(target));
    QList<FileRow> rows;
    for (const QString &relative : std::as_const(selection))
        rows.append(sidebar.row(relative));
    QStringList shown;
    for (const TreeMenuItem &item : sidebar.icons->contributeMenuItems(menuTarget, rows)) {
        QCOMPARE(item.group, QStringLiteral("3-icon"));
        shown.append(item.title);
    }
    QCOMPARE(shown, titles);
}

// Follows one row through the whole cycle: the menu opens the picker, setting writes the file and
// updates the tree, and removing undoes both.
void SidebarIconTests::setAndRemoveReachDiskAndTree()
{
    // Fixes the style so that the icon shown after the removal is known in advance, namely the
    // markdown symbol.
    StyleSetting style(QStringLiteral("symbols"));
    Sidebar sidebar({"ws/a.md"}, {"ws"}, true);
    const QString path = sidebar.path("ws/a.md");
    SKIP_WITHOUT_USER_ATTRIBUTES(path);
    FileIconPlugin &icons = *sidebar.icons;
    QVERIFY(sidebar.choose(MenuTarget<FileRow>::item(sidebar.row("ws/a.md")), "Change Icon\u2026"));
    QCOMPARE(icons.pickerTarget(), std::optional<FileRowID>(sidebar.rowID("ws/a.md")));

    icons.setIcon(QStringLiteral("\U0001F525"), sidebar.id("ws/a.md"));
    QCOMPARE(icons.pickerTarget(), std::nullopt);   // the picker closes at once
    QTRY_COMPARE(sidebar.row("ws/a.md").icon, std::optional<QString>("\U0001F525"));
    // Read without waiting: by the time the row shows the icon, the file must already carry it.
    QCOMPARE(FileIcon::read(path), std::optional<QString>("\U0001F525"));
    QCOMPARE(describe(icons.displayIcon(sidebar.row("ws/a.md"))), "emoji \U0001F525");

    QVERIFY(sidebar.choose(MenuTarget<FileRow>::item(sidebar.row("ws/a.md")), "Remove Icon"));
    QTRY_COMPARE(sidebar.row("ws/a.md").icon, std::nullopt);
    QCOMPARE(FileIcon::read(path), std::nullopt);
    QCOMPARE(describe(icons.displayIcon(sidebar.row("ws/a.md"))), "symbol doc.text");
}

// The same cycle for a root section, plus a second tree over the same folder to show that the icon
// comes back from disk.
void SidebarIconTests::rootIconsReachDiskAndHeader()
{
    QString rootPath;
    {
        Sidebar sidebar({"ws/a.md"}, {"ws"}, true);
        rootPath = sidebar.rootSectionID(0);
        SKIP_WITHOUT_USER_ATTRIBUTES(rootPath);
        sidebar.icons->setSectionPickerTarget(rootPath);
        sidebar.icons->setRootIcon(QStringLiteral("star.fill"), rootPath);
        // No picker is open when the target is an invalid variant. It must be so straight after
        // the call, while the icon itself is awaited on the next line.
        QVERIFY(!sidebar.icons->sectionPickerTarget().isValid());
        QTRY_COMPARE(sidebar.icons->rootIcon(rootPath), std::optional<QString>("star.fill"));
        // A copy of the section list, so the iterator found below stays valid whatever the context
        // renders afterwards.
        const auto sections = sidebar.context->renderedSnapshot()->sections;
        const auto root = std::find_if(sections.cbegin(), sections.cend(),
                                       [&](const auto &section) { return section.id == QVariant(rootPath); });
        QVERIFY(root != sections.cend());
        QCOMPARE(root->userInfo.template value<FileSectionInfo>().icon, std::optional<QString>("star.fill"));
        QCOMPARE(FileIcon::read(rootPath), std::optional<QString>("star.fill"));

        // A sidebar built anew reads the root's icon when its section appears.
        FileTree again(QUrl::fromLocalFile(rootPath));
        auto plugin = std::make_shared<FileIconPlugin>(&again);
        auto context = std::make_shared<FileTreeContext>();
        // The icon plugin goes in before the plugin that supplies the sections, so it is already
        // present when the root section first appears.
        context->install(plugin);
        context->install(std::make_shared<FileTreePlugin>(&again));
        QTRY_COMPARE(plugin->rootIcon(rootPath), std::optional<QString>("star.fill"));

        sidebar.icons->removeRootIcon(rootPath);
        QTRY_COMPARE(sidebar.icons->rootIcon(rootPath), std::nullopt);
        QCOMPARE(FileIcon::read(rootPath), std::nullopt);
    }
}

void SidebarIconTests::failedWritesAreLoggedAndChangeNothing()
{
    // Two roots, so that a file and a whole root folder can vanish independently; index 1 below
    // means the root "gone".
    Sidebar sidebar({"ws/a.md", "gone/b.md"}, {"ws", "gone"}, true);
    SKIP_WITHOUT_USER_ATTRIBUTES(sidebar.path("ws/a.md"));
    // Both items get a star in the tree first. The failed calls must leave that star, which tells
    // "unchanged" apart from both the new emoji and no icon.
    sidebar.tree.setIcon(QStringLiteral("\u2B50"), sidebar.id("ws/a.md"));
    sidebar.tree.setRootIcon(QStringLiteral("\u2B50"), sidebar.rootSectionID(1));
    // The items vanish behind the tree's back, so every write fails.
    QVERIFY(QFile::remove(sidebar.path("ws/a.md")));
    QVERIFY(QDir(sidebar.path("gone")).removeRecursively());

    Fixtures::LogCapture log(QStringLiteral("org.tessaryn.Tessaryn.icons"));
    sidebar.icons->setIcon(QStringLiteral("\U0001F525"), sidebar.id("ws/a.md"));
    sidebar.icons->removeIcon(sidebar.id("ws/a.md"));
    sidebar.icons->setRootIcon(QStringLiteral("\U0001F525"), sidebar.rootSectionID(1));
    sidebar.icons->removeRootIcon(sidebar.rootSectionID(1));
    // Two calls for the row and two for the root make four messages. They may arrive later than
    // the calls, hence the waiting comparison.
    QTRY_COMPARE(log.messages().size(), 4);
    // The order of the messages follows the order of the calls: first the failed save of the row's
    // icon, then its failed removal.
    QVERIFY(log.messages().front().startsWith("Could not save the icon of " + sidebar.path("ws/a.md")));
    QVERIFY(log.messages().at(1).startsWith("Could not remove the icon of "));
    QCOMPARE(sidebar.row("ws/a.md").icon, std::optional<QString>("\u2B50"));
    QCOMPARE(sidebar.icons->rootIcon(sidebar.rootSectionID(1)), std::optional<QString>("\u2B50"));
}

void SidebarIconTests::pickerTargetsAnnounceOnlyChanges()
{
    FileIconPlugin plugin(nullptr);
    QSignalSpy rows(&plugin, &FileIconPlugin::pickerTargetChanged);
    QSignalSpy sections(&plugin, &FileIconPlugin::sectionPickerTargetChanged);
    const FileRowID row{EntryID{3}, EntryID{1}};
    plugin.setPickerTarget(row);
    plugin.setPickerTarget(row);
    plugin.setPickerTarget(std::nullopt);
    plugin.setPickerTarget(std::nullopt);
    // Four calls give two signals, one for nullopt to row and one for row to nullopt; each
    // repeated value stays silent.
    QCOMPARE(rows.size(), 2);
    plugin.setSectionPickerTarget(QStringLiteral("/r"));
    plugin.setSectionPickerTarget(QStringLiteral("/r"));
    plugin.setSectionPickerTarget({});
    QCOMPARE(sections.size(), 2);
    // Without a tree, setting a row's icon changes nothing and keeps the target.
    plugin.setPickerTarget(row);
    // With a tree the same call closes the picker at once, as setAndRemoveReachDiskAndTree checks.
    plugin.setIcon(QStringLiteral("\u2B50"), row.entryID);
    QCOMPARE(plugin.pickerTarget(), std::optional<FileRowID>(row));
}
