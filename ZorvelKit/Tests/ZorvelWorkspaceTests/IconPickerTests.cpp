/*
 * Checks the icon picker's catalogue, search, usage ranking, tab preference, footer and grid
 * geometry through its model and helper functions, without a widget. Usage counts and the last tab
 * live in the process-wide UserDefaults::standard(), so what one test stores would reach the next
 * if init() did not clear both keys. Tests of the ranking store or record counts first, then read
 * them through IconUsageTracker or through a model. A model takes its frequent icons when
 * loadFrequentIcons() is called and builds its sections from that copy in grid().
 */
#include "IconTests.h"

#include "ZorvelWorkspace/Plugins/Icon/DisplayIcon.h"
#include "ZorvelWorkspace/IconPicker/IconCatalogue.h"
#include "ZorvelWorkspace/IconPicker/IconGridLayout.h"
#include "ZorvelWorkspace/IconPicker/IconPickerModel.h"
#include "ZorvelWorkspace/IconPicker/IconUsageTracker.h"

#include "Platform/UserDefaults.h"

#include <QTest>

using namespace Zorvel;

namespace {

// Two code points, a base character and a variation selector, while fire is a single code point.
// The catalogue of single-code-point emoji therefore leaves the heart out, and several checks
// below depend on that difference.
const QString heart = QStringLiteral("\u2764\uFE0F");
const QString fire = QStringLiteral("\U0001F525");

// Replaces the whole stored map without going through record(), so a test can set counts directly,
// including values of a type that record() would not write.
void storeUsage(const QVariantMap &counts)
{
    Platform::UserDefaults::standard().set(IconUsageTracker::defaultsKey, counts);
}

// Lists the section titles in grid order. A search result has no title and shows up as
// "<results>", so a flat grid cannot pass for a titled one.
QStringList sectionTitles(const IconPickerModel &model)
{
    QStringList titles;
    for (const IconPickerModel::GridSection &section : model.grid())
        titles << section.title.value_or(QStringLiteral("<results>"));
    return titles;
}

} // namespace

// Qt Test calls this before each test function and again before each data row, so no row sees the
// counts or the tab of the row before.
void IconPickerTests::init()
{
    Platform::UserDefaults::standard().remove(IconUsageTracker::defaultsKey);
    Platform::UserDefaults::standard().remove(IconPickerModel::tabDefaultsKey);
}

void IconPickerTests::emojiCatalogue()
{
    const QStringList &all = IconCatalogue::allEmoji();
    const QStringList &ordered = IconCatalogue::orderedEmoji();
    QVERIFY(all.contains(fire));
    // Skin-tone modifiers and text-presentation characters stay out.
    QVERIFY(!all.contains(QStringLiteral("\U0001F3FB")));
    QVERIFY(!all.contains(QStringLiteral("\u00A9")));
    for (const QString &emoji : all) {
        // Counted in code points, not QChars: fire is one here, although it takes two UTF-16 units
        // in a QString.
        QCOMPARE(emoji.toUcs4().size(), 1);
        QCOMPARE(DisplayIcon::from(emoji).kind(), DisplayIcon::Kind::emoji);
    }
    // The curated emoji come first, once each.
    QCOMPARE(ordered.mid(0, 14), IconCatalogue::curatedEmoji());
    // With 14 curated emoji, 13 of them also in the catalogue of N, the merged list has N + 14 -
    // 13 = N + 1 entries. A repeated entry would make it longer.
    QCOMPARE(ordered.size(), all.size() + 1);   // all but the two-scalar heart were already in it
    QCOMPARE(ordered.count(fire), 1);
    QCOMPARE(IconCatalogue::emojiName(fire), QStringLiteral("fire"));
    // An emoji of two code points has no name to look up and comes back unchanged, just as a
    // symbol name does from tooltip() below.
    QCOMPARE(IconCatalogue::emojiName(heart), heart);
    QCOMPARE(IconPickerModel::tooltip(fire), QStringLiteral("fire"));
    QCOMPARE(IconPickerModel::tooltip("star.fill"), QStringLiteral("star.fill"));
}

void IconPickerTests::search_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("exactly");   // empty: see the checks below
    QTest::newRow("symbols: star") << "Icon" << "star"
                                   << QStringList{"star.fill", "wand.and.stars", "moon.stars.fill", "star.circle.fill"};
    QTest::newRow("symbols: heart") << "Icon" << "heart" << QStringList{"heart.fill", "heart.circle.fill"};
    QTest::newRow("symbols: upper case") << "Icon" << "HEART" << QStringList{"heart.fill", "heart.circle.fill"};
    // The search text is not trimmed. A space is matched literally, so it finds no symbol here but
    // does find emoji whose names have several words.
    QTest::newRow("symbols: a space matches none") << "Icon" << " " << QStringList{};
    QTest::newRow("no match") << "Emoji" << "zzzqx" << QStringList{};
    QTest::newRow("emoji: upper case finds fire") << "Emoji" << "FIRE" << QStringList{};
    QTest::newRow("emoji: a space") << "Emoji" << " " << QStringList{};
}

void IconPickerTests::search()
{
    QFETCH(QString, tab);
    QFETCH(QString, text);
    QFETCH(QStringList, exactly);
    IconPickerModel model({}, {});
    // The raw value is dereferenced unchecked, so the tab column may hold only names that
    // fromRawValue() knows, such as "Icon" and "Emoji".
    model.setSelectedTab(*IconPickerModel::fromRawValue(tab));
    model.setSearchText(text);
    const QList<IconPickerModel::GridSection> grid = model.grid();
    // Holds for the rows without a match too: they give one untitled section with no icons, not an
    // empty grid.
    QCOMPARE(grid.size(), 1);
    QCOMPARE(grid.front().title, std::nullopt);   // a flat result grid
    const QStringList &found = grid.front().icons;
    if (tab == u"Icon" || text == u"zzzqx") {
        QCOMPARE(found, exactly);
        return;
    }
    QVERIFY(!found.isEmpty());
    QVERIFY(!found.contains(heart));   // the two-scalar heart is never found
    if (text == u"FIRE")
        QVERIFY(found.contains(fire));
    // Results keep the catalogue's order, not the curated one.
    qsizetype previous = -1;
    // Positions must rise strictly, which also rules out duplicates. An emoji missing from the
    // catalogue gives indexOf() -1, and that is never above previous, which starts at -1.
    for (const QString &emoji : found) {
        const qsizetype position = IconCatalogue::allEmoji().indexOf(emoji);
        QVERIFY(position > previous);
        previous = position;
        if (text == u" ")
            QVERIFY(IconCatalogue::emojiName(emoji).contains(u' '));
    }
    // The search survives a switch of tabs and filters the other list.
    model.setSelectedTab(IconPickerModel::Tab::icon);
    QCOMPARE(model.grid().front().icons, IconCatalogue::filteredSymbols(text));
}

void IconPickerTests::frequentlyUsedOrdering()
{
    QCOMPARE(IconUsageTracker::frequentIcons(14), QStringList{});
    for (int i = 0; i < 3; ++i)
        IconUsageTracker::record("star.fill");
    IconUsageTracker::record(fire);
    IconUsageTracker::record(fire);
    IconUsageTracker::record("leaf.fill");
    // The counts are 3, 2 and 1, so the order follows use and not the kind of icon. A limit of 2
    // then cuts off the leaf, and a limit of 0 gives an empty list.
    QCOMPARE(IconUsageTracker::frequentIcons(14), (QStringList{"star.fill", fire, "leaf.fill"}));
    QCOMPARE(IconUsageTracker::frequentIcons(2), (QStringList{"star.fill", fire}));
    QCOMPARE(IconUsageTracker::frequentIcons(0), QStringList{});
    QCOMPARE(Platform::UserDefaults::standard().map(IconUsageTracker::defaultsKey).value(fire), QVariant(qint64(2)));
}

void IconPickerTests::frequentlyUsedSections_data()
{
    QTest::addColumn<int>("emojiUsed");     // distinct emoji, each used twice
    QTest::addColumn<int>("symbolsUsed");   // distinct symbols, each used once
    QTest::addColumn<QStringList>("emojiTab");
    QTest::addColumn<QStringList>("iconTab");
    const QStringList both = {"Frequently Used", "All Emoji"};
    const QStringList icons = {"Frequently Used", "All Icons"};
    QTest::newRow("nothing used") << 0 << 0 << QStringList{"All Emoji"} << QStringList{"All Icons"};
    // Five icons fit within the limit of 14, so both tabs get their section. In the next row 14
    // emoji with count 2 take all the places, and the symbols with count 1 leave the icon tab
    // without one.
    QTest::newRow("both kinds") << 2 << 3 << both << icons;
    // The 14 most used are taken across both kinds before they are split.
    QTest::newRow("fourteen emoji outrank the symbols") << 14 << 3 << both << QStringList{"All Icons"};
}

void IconPickerTests::frequentlyUsedSections()
{
    QFETCH(int, emojiUsed);
    QFETCH(int, symbolsUsed);
    QFETCH(QStringList, emojiTab);
    QFETCH(QStringList, iconTab);
    QVariantMap usage;
    for (int i = 0; i < emojiUsed; ++i)
        usage.insert(IconCatalogue::allEmoji().at(i), qint64(2));
    for (int i = 0; i < symbolsUsed; ++i)
        usage.insert(IconCatalogue::allSymbols().at(i), qint64(1));
    // The counts must be stored before loadFrequentIcons() runs, because the model keeps the list
    // it read then.
    storeUsage(usage);
    QStringList chosen;
    IconPickerModel model([&](const QString &icon) { chosen << icon; }, {});
    model.loadFrequentIcons();
    QCOMPARE(sectionTitles(model), emojiTab);
    QCOMPARE(model.frequentEmoji().size(), std::min(emojiUsed, 14));
    model.setSelectedTab(IconPickerModel::Tab::icon);
    QCOMPARE(sectionTitles(model), iconTab);

    // A choice counts at once, but the section changes only when the panel shows again.
    const QStringList before = model.frequentIcons();
    // Five choices bring this symbol to a count of at least 5, above the highest stored count of
    // 2, so it has to lead once the list is loaded again.
    for (int i = 0; i < 5; ++i)
        model.choose("refrigerator.fill");
    QCOMPARE(chosen.size(), 5);
    QCOMPARE(model.frequentIcons(), before);
    model.loadFrequentIcons();
    QCOMPARE(model.frequentIcons().front(), QStringLiteral("refrigerator.fill"));
    QCOMPARE(model.grid().front().icons.front(), QStringLiteral("refrigerator.fill"));
}

void IconPickerTests::unusableUsageStartsOver()
{
    // One value that is not a number discards the whole map: the valid count of 4 for the star is
    // lost as well, and the next record() starts from an empty map.
    storeUsage({{"star.fill", qint64(4)}, {fire, QStringLiteral("many")}});
    QCOMPARE(IconUsageTracker::frequentIcons(14), QStringList{});
    IconUsageTracker::record("leaf.fill");
    QCOMPARE(Platform::UserDefaults::standard().map(IconUsageTracker::defaultsKey),
             (QVariantMap{{"leaf.fill", qint64(1)}}));
    Platform::UserDefaults::standard().set(IconUsageTracker::defaultsKey, QStringLiteral("not a map"));
    QCOMPARE(IconUsageTracker::frequentIcons(14), QStringList{});
}

void IconPickerTests::tabPreference()
{
    // A stored value that names no tab falls back to the emoji tab.
    Platform::UserDefaults::standard().set(IconPickerModel::tabDefaultsKey, QStringLiteral("Symbols"));
    QCOMPARE(IconPickerModel({}, {}).selectedTab(), IconPickerModel::Tab::emoji);
    {
        IconPickerModel model({}, {});
        model.setSelectedTab(IconPickerModel::Tab::icon);
        // Read while the model is still alive, which shows that the tab is saved when it is set
        // and not when the model is destroyed.
        QCOMPARE(Platform::UserDefaults::standard().string(IconPickerModel::tabDefaultsKey), QStringLiteral("Icon"));
    }
    QCOMPARE(IconPickerModel({}, {}).selectedTab(), IconPickerModel::Tab::icon);
}

void IconPickerTests::footerFollowsTheHoveredCell()
{
    IconPickerModel model({}, {});
    QCOMPARE(model.footerText(), QStringLiteral(" "));
    // A leave counts only if it names the cell that is currently hovered. Otherwise the late leave
    // of "fire" would blank the footer while the pointer is on the star.
    model.hoverEntered("fire");
    model.hoverEntered("star.fill");   // the next cell's enter came before the last one's leave
    model.hoverLeft("fire");
    QCOMPARE(model.footerText(), QStringLiteral("star.fill"));
    model.hoverLeft("star.fill");
    QCOMPARE(model.footerText(), QStringLiteral(" "));
    int removed = 0;
    IconPickerModel removing({}, [&] { ++removed; });
    removing.remove();
    QCOMPARE(removed, 1);
}

void IconPickerTests::gridLayout()
{
    using namespace IconGridLayout;
    const QStringList eight = IconCatalogue::allSymbols().mid(0, 8);
    const QList<Item> items = place({{QStringLiteral("Frequently Used"), eight.mid(0, 1)}, {QStringLiteral("All Icons"), eight}}, 12);
    // Titles and cells share one list: item 0 is a title, 1 its cell, 2 the second title, and 3 to
    // 10 the eight cells. cellAt() returns an index into this list, not a cell number.
    QCOMPARE(items.size(), 2 + 1 + 8);
    QCOMPARE(items[0], (Item{true, "Frequently Used", QRect(8, 8 + 4, contentWidth() - 16, 12)}));
    // With a title height of 12, the title covers y 12 to 23 and its cells start at 28. The row
    // ends at 59, so the next title starts at 68 and its cells at 84.
    QCOMPARE(items[1].rect, QRect(8, 8 + 16 + 4, 32, 32));
    // The second title, then seven cells in a row and the eighth below the first.
    QCOMPARE(items[2].rect.top(), 28 + 32 + 4 + 4);
    QCOMPARE(items[3].rect, QRect(8, items[2].rect.bottom() + 1 + 4, 32, 32));
    // Cells are 32 wide and 36 apart, so the seventh starts at 224 and ends before 256. With the
    // margin of 8 that makes a content width of 264.
    QCOMPARE(items[9].rect.left(), 8 + 6 * 36);
    QCOMPARE(items[10].rect, QRect(8, items[3].rect.top() + 36, 32, 32));
    // QRect::bottom() is top + height - 1, hence the + 1. The last cell starts at 120 and its
    // bottom is 151, which gives a height of 160.
    QCOMPARE(contentHeight(items), items[10].rect.bottom() + 1 + 8);
    QCOMPARE(cellAt(items, items[9].rect.center()), 9);
    QCOMPARE(cellAt(items, items[0].rect.center()), -1);                  // titles are no cells
    // The cell's right edge is x 39, so this point is at 41, inside the gap of 40 to 43.
    QCOMPARE(cellAt(items, items[3].rect.topRight() + QPoint(2, 0)), -1);  // the gap between cells
    QCOMPARE(contentWidth() + 16, 280);
}
