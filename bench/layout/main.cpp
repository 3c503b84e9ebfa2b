// Saves and restores one window layout of 16 panes holding 200 tabs with 50 history
// entries each, in a database file like the application's, and prints the times.
// Then restores two such windows from the file to shown widgets (offscreen unless a
// platform is named), as a launch does.

#include "ZorvelLayout/EngineTabStore.h"
#include "ZorvelLayout/LayoutSchema.h"
#include "ZorvelLayout/ProcessTabHistory.h"
#include "ZorvelLayout/WindowSessionStore.h"
#include "ZorvelPersistence/ZorvelDatabase.h"
#include "ZorvelWorkspace/WorkspaceSchema.h"

#include "ZorvelKitCore/UUIDText.h"

#include "BenchTiming.h"
#include "ShownWindows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Zorvel;
using Panorel::ExternalPaneNode;
using Panorel::ExternalSplitNode;
using Panorel::ExternalTab;
using Panorel::ExternalTreeNode;

namespace {

// Tabs are dealt to the panes in turn, so tabCount must be at least paneCount or some pane ends up
// with no tab and no selection. With 200 tabs over 16 panes, the first eight panes get 13 tabs and
// the other eight get 12.
constexpr int paneCount = 16;
constexpr int tabCount = 200;
constexpr int historyLength = 50;
constexpr int restoreRuns = 15;

QString newId()
{
    return UUIDText::format(QUuid::createUuid());
}

// A balanced tree over panes [begin, end), alternating orientations by depth.
ExternalTreeNode tree(const std::vector<ExternalPaneNode> &panes, size_t begin, size_t end, int depth)
{
    // A range of one pane is a leaf and ends the recursion. The range must not be empty: with
    // begin equal to end the middle is begin again, and the right half would recurse on the same
    // empty range without end.
    if (end - begin == 1)
        return panes[begin];
    // Rounding down still leaves at least one pane on each side of any range of two or more. The
    // 16 panes split 8 and 8, then 4, 2 and 1, which makes 15 splits on four levels, starting with
    // "horizontal" at depth 0.
    const size_t middle = begin + (end - begin) / 2;
    return ExternalSplitNode(newId(), depth % 2 ? "vertical" : "horizontal", 0.5, tree(panes, begin, middle, depth + 1),
                             tree(panes, middle, end, depth + 1));
}

// 16 panes over 200 tabs, every pane showing its first tab; the tabs' ids in order.
ExternalTreeNode windowLayout(QList<Panorel::TabID> &tabIds, std::optional<QString> &firstPane)
{
    std::vector<ExternalPaneNode> panes(paneCount);
    for (int p = 0; p < paneCount; ++p)
        panes[p].id = newId();
    for (int t = 0; t < tabCount; ++t) {
        const QUuid tabUuid = QUuid::createUuid();
        // Appended in step with t, so tabIds[t] is the tab titled "note t.md"; the history loop in
        // main relies on that order.
        tabIds << Panorel::TabID(tabUuid);
        ExternalPaneNode &pane = panes[t % paneCount];
        const QString path = QStringLiteral("/bench/notes/folder %1/note %2.md").arg(t % paneCount).arg(t);
        // The tab's text id is made from the same UUID as its TabID. The restore loop parses the
        // text back to look up the history saved under that TabID.
        pane.tabs << ExternalTab{UUIDText::format(tabUuid), QStringLiteral("note %1.md").arg(t), QUrl::fromLocalFile(path),
                                 std::nullopt, false, std::nullopt, std::nullopt};
        // Assigned again for each tab but with the same value, since tabs are only appended and
        // the front one stays the pane's first.
        pane.selectedTabId = pane.tabs.front().id;
    }
    firstPane = panes.front().id;
    return tree(panes, 0, panes.size(), 0);
}

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication is constructed, because that is when Qt picks its platform
    // plugin. A platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before the database, so on return from main the folder is removed only after main's
    // own handles to the file inside it are gone.
    QTemporaryDir folder;
    const auto database = DatabaseWriter::openFile(folder.filePath("app.sqlite"), std::chrono::seconds(5));
    // Both sets of migrations are registered before the single migrate call, which has to run
    // before the first write below.
    DatabaseMigrator migrator;
    ZorvelDatabase::registerMigrations(migrator);
    LayoutSchema::registerMigrations(migrator);
    migrator.migrate(*database);

    const QUuid window = QUuid::createUuid();
    const QUuid space = QUuid::createUuid();
    const QUuid otherWindow = QUuid::createUuid();
    const QUuid otherSpace = QUuid::createUuid();
    database->write([&](DatabaseConnection &db) {
        SpaceRecord{UUIDText::format(space), "Bench", "folder", 0}.insert(db);
        SpaceRecord{UUIDText::format(otherSpace), "Other", "folder", 1}.insert(db);
    });

    QList<Panorel::TabID> tabIds;
    std::optional<QString> firstPane;
    const ExternalTreeNode layout = windowLayout(tabIds, firstPane);

    WindowSessionStore sessions(database);
    sessions.upsert({window, QRectF(0, 0, 1400, 900), false, space});
    const auto store = sessions.engineStore(window, space);

    QElapsedTimer timer;
    // The layout was built above, so this measures the save alone.
    timer.start();
    store->save(layout, firstPane);
    const double layoutSave = milliseconds(timer);

    timer.restart();
    // Building the 10,000 URLs falls inside the measured time, along with the 200 replace calls.
    // The cursor is put on the newest entry, index 49.
    for (int t = 0; t < tabCount; ++t) {
        QList<QUrl> entries;
        for (int e = 0; e < historyLength; ++e)
            entries << QUrl::fromLocalFile(QStringLiteral("/bench/history/tab %1/entry %2.md").arg(t).arg(e));
        store->history()->replace(entries, historyLength - 1, tabIds[t]);
    }
    const double historySave = milliseconds(timer);

    // Each restore starts from a fresh store, as a new launch does.
    QList<double> layoutRestores, historyRestores;
    // Overwritten by every run, so the check after the loop looks at the last run's counts.
    qsizetype restoredTabs = 0, restoredEntries = 0;
    for (int run = 0; run < restoreRuns; ++run) {
        WindowSessionStore fresh(database);
        // Restarted after the store is constructed, so the figure covers reading the layout but
        // not setting up the store.
        timer.restart();
        const std::optional<LayoutTree> restored = fresh.layout(window, space);
        layoutRestores.push_back(milliseconds(timer));
        if (!restored) {
            std::fprintf(stderr, "layout: nothing restored\n");
            return 1;
        }
        // The history figure covers listing the tabs, parsing their ids and reading both entries
        // and cursor for each one.
        timer.restart();
        restoredEntries = 0;
        const QList<ExternalTab> tabs = restored->tabs();
        for (const ExternalTab &tab : tabs) {
            const Panorel::TabID id(QUuid::fromString(tab.id));
            restoredEntries += fresh.processTabStore()->history().entries(id).size();
            // The result is dropped; the call is here so that its cost is part of the time.
            fresh.processTabStore()->history().cursor(id);
        }
        historyRestores.push_back(milliseconds(timer));
        restoredTabs = tabs.size();
    }
    // Expects 200 tabs and 200 * 50 = 10,000 entries. Only the counts are compared, not the
    // titles, paths or order.
    if (restoredTabs != tabCount || restoredEntries != qsizetype(tabCount) * historyLength) {
        std::fprintf(stderr, "layout: restored %lld tabs and %lld entries\n", qlonglong(restoredTabs),
                     qlonglong(restoredEntries));
        return 1;
    }

    // A second window like the first, on its own workspace.
    QList<Panorel::TabID> otherTabIds;
    std::optional<QString> otherFirstPane;
    // Added after the timed restores, so those ran with a single window stored. windowLayout makes
    // new ids on each call, so the two windows share no pane or tab id, and this one gets no
    // history.
    sessions.upsert({otherWindow, QRectF(100, 80, 1400, 900), false, otherSpace});
    sessions.engineStore(otherWindow, otherSpace)->save(windowLayout(otherTabIds, otherFirstPane), otherFirstPane);

    std::printf("layout_save_16_panes_200_tabs: %.2f ms\n", layoutSave);
    std::printf("history_save_200_tabs_50_entries: %.2f ms\n", historySave);
    Bench::printValue("layout_restore_16_panes_200_tabs", Bench::median(layoutRestores), "ms");
    Bench::printValue("history_restore_200_tabs_50_entries", Bench::median(historyRestores), "ms");
    // The sum of the two medians, which need not equal the median of the per-run sums.
    Bench::printValue("restore_total", Bench::median(layoutRestores) + Bench::median(historyRestores), "ms");
    // Must come after both windows are saved, since it reopens them from the same database and
    // expects 2 * 200 = 400 tabs. A mismatch there becomes exit status 1.
    return benchShownWindows(database, 2, tabCount) ? 0 : 1;
}
