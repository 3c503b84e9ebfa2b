// Outline tree benchmark.
//   outline   a tree of 100,000 rows through the tree context, the outline
//             engine, the item model and the outline view (offscreen): first
//             display, expand all, one filter keystroke, and a batch of 1,000
//             outside changes (250 rows added, 250 removed, 500 changed).
//             Goal: the keystroke and the batch under 16 ms each.
#include "BenchTiming.h"

#include "ZorvelKit/Plugins/FilterTransform.h"
#include "ZorvelKit/TreeView.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace Zorvel;

namespace {

// Equality covers all three fields, so a row with a raised revision differs from its earlier self
// while keeping the same id. That is how changed() marks a row as edited in place.
struct Row {
    int id = 0;
    QString name;
    int revision = 0;
    friend bool operator==(const Row &, const Row &) = default;
};

// 100 folders of 10 folders of 99 files: 100,100 rows.
struct Tree {
    QList<Row> top;
    // Keyed by the id of the folder. A file has no entry here, and that absence is what tells
    // files from folders in snapshot() and changed().
    QHash<int, QList<Row>> children;
    // Copied along with the tree, so rows added by changed() get ids that no row of the base tree
    // has used.
    int nextID = 1;

    Tree()
    {
        // Ids run depth first: the first folder is 1, its first subfolder 2, that one's files 3 to
        // 101, and the next subfolder 102. The total is 100 + 1,000 + 99,000 rows.
        for (int a = 0; a < 100; ++a) {
            Row folder{nextID++, QStringLiteral("folder-%1").arg(a), 0};
            QList<Row> subfolders;
            for (int b = 0; b < 10; ++b) {
                Row sub{nextID++, QStringLiteral("folder-%1-%2").arg(a).arg(b), 0};
                QList<Row> files;
                for (int c = 0; c < 99; ++c)
                    files.append({nextID++, QStringLiteral("file-%1-%2-%3.md").arg(a).arg(b).arg(c), 0});
                children.insert(sub.id, files);
                subfolders.append(sub);
            }
            children.insert(folder.id, subfolders);
            top.append(folder);
        }
    }

    int rowCount() const
    {
        int count = int(top.size());
        for (const QList<Row> &list : children)
            count += int(list.size());
        return count;
    }

    TreeSnapshot<Row> snapshot() const
    {
        TreeSection<Row> section;
        section.id = QStringLiteral("root");
        section.title = QStringLiteral("Root");
        section.items = top;
        // The closure holds its own copy, so a snapshot stays valid after this Tree is changed or
        // destroyed. QHash shares its data until one side is written, so the copy itself is cheap.
        const QHash<int, QList<Row>> map = children;
        return TreeSnapshot<Row>({section}, [map](const Row &row) -> std::optional<QList<Row>> {
            const auto found = map.constFind(row.id);
            if (found == map.cend())
                return std::nullopt;
            return *found;
        });
    }

    // 1,000 outside changes spread over the tree: 250 files added, 250
    // removed and 500 changed in place.
    Tree changed() const
    {
        // Works on a copy and leaves this tree as it was, because the benchmark applies the base
        // again to revert the batch.
        Tree next = *this;
        QList<int> leafFolders;
        for (auto it = next.children.cbegin(); it != next.children.cend(); ++it) {
            // Keeps the folders whose first child is not itself a folder, which are the 1,000
            // subfolders. The empty test guards the call to first().
            if (!it->isEmpty() && !next.children.contains(it->first().id))
                leafFolders.append(it.key());
        }
        // QHash iterates in an order that can differ between runs of the program. Sorting by id
        // makes the same folders change every time.
        std::sort(leafFolders.begin(), leafFolders.end());
        // Since 7 and 11 share no factor with 1,000, the 250 removals hit 250 different folders,
        // and so do the 250 insertions. A list of 99 files therefore loses at most one and the
        // modulo never divides by zero. For i = 10, the file at 130 % 99 = 31 leaves folder 70 and
        // a new one enters folder 113 at position 50. The total row count stays the same.
        for (int i = 0; i < 250; ++i) {
            QList<Row> &files = next.children[leafFolders[(i * 7) % leafFolders.size()]];
            files.removeAt((i * 13) % files.size());
            QList<Row> &others = next.children[leafFolders[(i * 11 + 3) % leafFolders.size()]];
            others.insert((i * 5) % others.size(), {next.nextID++, QStringLiteral("new-%1.md").arg(i), 0});
        }
        // The step of 17 also visits 500 different folders, so no row has its revision raised
        // twice.
        for (int i = 0; i < 500; ++i) {
            QList<Row> &files = next.children[leafFolders[(i * 17 + 1) % leafFolders.size()]];
            files[(i * 3) % files.size()].revision += 1;
        }
        return next;
    }
};

// Measures only what work does before it returns. Anything it leaves to the event loop is missed
// unless work also calls settle().
double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The layout and paint that follow a change on screen.
void settle(QWidget *view)
{
    // Queued events run first so that posted layout work is done before painting. repaint() then
    // paints at once, where update() would leave the paint to a later turn of the event loop,
    // outside the measured time.
    QCoreApplication::processEvents();
    view->repaint();
}

} // namespace

int main(int argc, char **argv)
{
    // Replaces any platform named in the environment, and has to precede QApplication.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Tree base;
    const Tree changed = base.changed();
    Bench::printValue("outline.rows", base.rowCount(), "rows");

    auto context = std::make_shared<TreeContext<Row>>();
    // Kept in a variable as well as installed, because the keystroke runs below change the query
    // through it.
    auto filter = std::make_shared<FilterTransform<Row>>(
        [](const Row &row, const QString &query) { return row.name.contains(query, Qt::CaseInsensitive); });
    context->install(filter);
    TreeView<Row> host(context, TreeStyle::sidebar(), {}, [](const Row &row) { return RowContent{row.name, {}, {}}; });
    std::unique_ptr<ZorvelOutlineView> view(host.makeView());
    view->setAnimated(false);
    view->resize(320, 900);
    view->show();

    // The view is already shown but empty. The rows were generated earlier, so this covers making
    // the snapshot, applying it and the first paint with content.
    const double initial = milliseconds([&] {
        context->apply(base.snapshot(), ApplyMode::animated);
        settle(view.get());
    });
    Bench::printValue("outline.initial_display", initial, "ms");

    const double expandAll = milliseconds([&] {
        context->expandAll();
        settle(view.get());
    });
    Bench::printValue("outline.expand_all", expandAll, "ms");
    Bench::printValue("outline.expanded_rows_loaded", context->materializedCount(), "folders");

    // One keystroke: the query grows by one character, then shrinks back.
    filter->setQuery(QStringLiteral("file-1"));
    settle(view.get());
    // Starts above any plausible time so that the first run replaces it; the fastest run is what
    // gets printed.
    double keystroke = 1e9;
    double keystrokeShown = 1e9;
    // Even runs lengthen the query and odd runs shorten it, starting from the "file-1" set above,
    // so each run changes one character. "file-1" matches the files of top folders 1 and 10 to 19,
    // 11 * 990 = 10,890 rows, while "file-12" matches 990.
    for (int run = 0; run < 5; ++run) {
        const QString query = run % 2 ? QStringLiteral("file-1") : QStringLiteral("file-12");
        double synchronous = 0;
        const double shown = milliseconds([&] {
            // Timed inside the outer measurement: the inner figure is the setQuery call alone, the
            // outer one adds layout and paint.
            synchronous = milliseconds([&] { filter->setQuery(query); });
            settle(view.get());
        });
        keystroke = std::min(keystroke, synchronous);
        keystrokeShown = std::min(keystrokeShown, shown);
    }
    Bench::printValue("outline.filter_keystroke", keystroke, "ms");
    Bench::printValue("outline.filter_keystroke_with_paint", keystrokeShown, "ms");
    // Reset and painted outside the timings, so the first batch does not pay for this refresh.
    filter->setQuery(QString());
    settle(view.get());

    // 1,000 outside changes, applied and reverted in turn.
    double batch = 1e9;
    double batchShown = 1e9;
    // The view holds base at the start, so even runs apply the changes and odd runs undo them, and
    // no run applies the tree already shown. The sixth run ends on base.
    for (int run = 0; run < 6; ++run) {
        const Tree &next = run % 2 ? base : changed;
        double synchronous = 0;
        const double shown = milliseconds([&] {
            synchronous = milliseconds([&] { context->apply(next.snapshot(), ApplyMode::animated); });
            settle(view.get());
        });
        batch = std::min(batch, synchronous);
        batchShown = std::min(batchShown, shown);
    }
    Bench::printValue("outline.change_batch_1000", batch, "ms");
    Bench::printValue("outline.change_batch_1000_with_paint", batchShown, "ms");
    // Read after the loop, so the last batch before it is the sixth run, a revert to base.
    Bench::printValue("outline.change_batch_row_operations", double(context->stats().lastOps), "ops");
    Bench::printValue("outline.full_reloads", double(context->stats().fullReloads), "reloads");
    return 0;
}
