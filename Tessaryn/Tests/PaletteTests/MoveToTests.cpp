/*
 * Tests moving files and folders into a chosen folder, from the menu item through listing, scoring
 * and row content to the move, its alerts and the closing of the palette. Steps that work on plain
 * values are called directly. The tests that move something use a Workspace, which holds files on
 * disk and a scanned tree over them, and then check the disk as well as the signals. Signal spies
 * are attached before the action they watch, because they record only what is emitted after that.
 */
#include "PaletteTests.h"

#include <cerrno>

#include "Core/Overlays/MoveToModel.h"
#include "Core/Settings/AppSettings.h"
#include "UI/Sidebar/MoveToPlugin.h"
#include "UI/FilePicker/ResultListView.h"
#include "UI/Overlays/MoveToOverlay.h"
#include "UI/Overlays/MoveToView.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "Platform/UserDefaults.h"
#include "ZorvelFiles/FileScanner/FileScanner.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;
using Zorvel::FileTree;

namespace {

// A temporary folder laid out from relative paths ("x/" makes a folder), with a file
// tree over some of its folders.
struct Workspace {
    // The layout is written to disk before the tree is built, so the first scan finds all of it.
    // The roots are relative paths too, and may overlap, as "r" and "r/notes" do in one candidates
    // row.
    Workspace(const QStringList &layout, const QStringList &roots)
    {
        for (const QString &entry : layout) {
            if (entry.endsWith('/')) {
                QDir().mkpath(path(entry));
            } else {
                // Opening a file for writing does not create its folder, so "r/notes/a.md" needs
                // r/notes made first.
                QDir().mkpath(QFileInfo(path(entry)).path());
                QFile file(path(entry));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        QList<QUrl> urls;
        for (const QString &root : roots)
            urls.append(QUrl::fromLocalFile(path(root)));
        tree = std::make_unique<FileTree>(urls, nullptr, &scanner);
        // The tests read folders and row ids right after construction, without waiting, so the
        // tree has to be filled here.
        tree->rescan();
    }
    QString path(const QString &relative) const
    {
        // Links in the temporary path are resolved once here, so the paths and URLs the tests
        // build share one spelling with the roots given to the tree.
        const QString base = QFileInfo(folder.path()).canonicalFilePath();
        // A trailing slash only marks a folder in the layout and is cut off: "r/one/" becomes base
        // + "/r/one".
        return relative.isEmpty() ? base : base + '/' + (relative.endsWith('/') ? relative.chopped(1) : relative);
    }
    QUrl url(const QString &relative) const { return QUrl::fromLocalFile(path(relative)); }
    QList<QUrl> urls(const QStringList &relatives) const
    {
        QList<QUrl> list;
        for (const QString &relative : relatives)
            list.append(url(relative));
        return list;
    }
    // The row carries the id of the first root, so this fits paths below that root. The name is
    // the last path part: "r/notes" gives "notes".
    Zorvel::FileRow row(const QString &relative) const
    {
        Zorvel::FileRow row;
        row.id = {tree->id(path(relative)), tree->roots().first().rootID};
        row.name = relative.section('/', -1);
        return row;
    }

    // The order of these members matters. The defaults file lies in the folder, the settings read
    // the defaults, and the tree points to the scanner; destruction runs in reverse, so the tree
    // goes before the scanner and the folder goes last.
    QTemporaryDir folder;
    Platform::UserDefaults defaults{folder.filePath("defaults.json")};
    AppSettings settings{defaults};
    Zorvel::FileScanner scanner;
    std::unique_ptr<FileTree> tree;
};

// Writes a candidate as "name|path within its root", so one comparison checks names, paths, order
// and duplicates together.
QStringList described(const QList<MoveToCandidate> &candidates)
{
    QStringList lines;
    for (const MoveToCandidate &candidate : candidates)
        lines.append(candidate.name + '|' + candidate.rel);
    return lines;
}

// Both branches below r hold a nested folder, which lets the tables tell leaving out a folder from
// leaving out all it contains.
const QStringList kLayout{"r/notes/a.md", "r/notes/2024/", "r/b.md", "r/other/inner/x.md"};

} // namespace

void MoveToTests::candidates_data()
{
    QTest::addColumn<QStringList>("roots");
    QTest::addColumn<QStringList>("moving");
    QTest::addColumn<QStringList>("expected");
    // The file's own folder, notes, is not offered, but the 2024 folder inside it is.
    QTest::newRow("file in a folder") << QStringList{"r"} << QStringList{"r/notes/a.md"}
                                      << QStringList{"r|", "2024|notes/2024", "other|other", "inner|other/inner"};
    QTest::newRow("file in the root") << QStringList{"r"} << QStringList{"r/b.md"}
                                      << QStringList{"notes|notes", "2024|notes/2024", "other|other", "inner|other/inner"};
    // Moving r/other rules out three folders: other itself, inner because it lies within other,
    // and r because other is already there.
    QTest::newRow("a folder and what it holds") << QStringList{"r"} << QStringList{"r/other"}
                                                << QStringList{"notes|notes", "2024|notes/2024"};
    // As a root of its own, notes is listed with no path, and 2024 is given relative to notes
    // instead of r. Neither shows up a second time under r.
    QTest::newRow("overlapping roots offered once") << QStringList{"r", "r/notes"} << QStringList{"r/b.md"}
                                                    << QStringList{"notes|", "2024|2024", "other|other", "inner|other/inner"};
}

void MoveToTests::candidates()
{
    QFETCH(QStringList, roots);
    QFETCH(QStringList, moving);
    QFETCH(QStringList, expected);
    Workspace workspace(kLayout, roots);
    const QList<QUrl> urls = workspace.urls(moving);
    const auto candidates = MoveToCandidates::build(workspace.tree->roots(), workspace.tree->allFolders(), urls,
                                                    MoveToCandidates::movingDirectoryPaths(urls));
    QCOMPARE(described(candidates), expected);
}

void MoveToTests::slashFavoursRootsAndRowsMarkTheName()
{
    Workspace workspace(kLayout, {"r"});
    const QList<QUrl> urls = workspace.urls({"r/notes/a.md"});
    const auto candidates = MoveToCandidates::build(workspace.tree->roots(), workspace.tree->allFolders(), urls, {});
    // The flag stays false throughout, so scoring is expected to run to its end and the results
    // are dereferenced without a check.
    const std::atomic<bool> notCancelled{false};
    const auto rows = *MoveToCandidates::score(candidates, "/", notCancelled);
    QVERIFY(!rows.isEmpty());
    QVERIFY(rows.first().isRoot);

    // A root marks the characters of its name behind "/ ("; other rows their name's.
    const auto root = *MoveToCandidates::score(candidates, "r", notCancelled);
    const ResultRowContent rootRow = MoveToView::rowContent(root.first(), false);
    QCOMPARE(rootRow.name, QStringLiteral("r"));
    // The three characters of "/ (" come before the root's name, so a match at index 3 of the
    // scored text becomes a run starting at 0.
    QCOMPARE(rootRow.nameRuns, (QList<Plinthos::HighlightRun>{{0, 1, true}}));
    // "2024" has indices 0 to 3. Matches 0 and 1 join into the run {0, 2, true}, the rest of the
    // name becomes {2, 2, false}, and 6 falls outside the name and is dropped.
    const ScoredFolder folder{"2024", QUrl(), 0.5, {0, 1, 6}, "notes/2024", false};
    QCOMPARE(MoveToView::rowContent(folder, false).nameRuns,
             (QList<Plinthos::HighlightRun>{{0, 2, true}, {2, 2, false}}));
    // With true passed, the same folder loses its runs even though it still carries matched
    // indices; its second line remains.
    QVERIFY(MoveToView::rowContent(folder, true).nameRuns.isEmpty());
    QCOMPARE(MoveToView::rowContent(folder, true).secondLine, QStringLiteral("notes/2024"));
}

// A single item is named, without its extension when that is in the hidden set, while two items
// give only a count.
void MoveToTests::placeholder_data()
{
    QTest::addColumn<QStringList>("moving");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one file") << QStringList{"r/notes/a.md"} << false << "Move \"a.md\" to…";
    QTest::newRow("extension hidden") << QStringList{"r/notes/a.md"} << true << "Move \"a\" to…";
    QTest::newRow("one folder") << QStringList{"r/notes"} << true << "Move \"notes\" to…";
    QTest::newRow("two items") << QStringList{"r/b.md", "r/notes"} << false << "Move 2 items to…";
}

void MoveToTests::placeholder()
{
    QFETCH(QStringList, moving);
    QFETCH(bool, hide);
    QFETCH(QString, expected);
    Workspace workspace(kLayout, {"r"});
    const QSet<QString> hidden = hide ? QSet<QString>{"md", "markdown"} : QSet<QString>{};
    QCOMPARE(MoveToModel::placeholderText(workspace.urls(moving), hidden), expected);
}

void MoveToTests::failureReports_data()
{
    using Outcome = FileTree::MoveOutcome;
    QTest::addColumn<QList<FileTree::MoveResult>>("results");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("dismisses");
    const QUrl a = QUrl::fromLocalFile("/w/a.md");
    const QUrl b = QUrl::fromLocalFile("/w/b.md");
    // An item that already lies in the target folder counts as no failure, so this mix raises no
    // alert.
    QTest::newRow("all moved") << QList<FileTree::MoveResult>{{a, Outcome::moved("/w/d/a.md", {})}, {b, Outcome::sameParent()}}
                               << QString() << QString() << true;
    // The tree tells what the file system refused: the palette names only what it could not ask.
    QTest::newRow("one refused") << QList<FileTree::MoveResult>{{a, Outcome::moved("/w/d/a.md", {})}, {b, Outcome::failed()}}
                                 << QString() << QString() << true;
    // Only a.md is named: b.md was refused by the file system, which is left to the tree to
    // report.
    QTest::newRow("into itself, and refused") << QList<FileTree::MoveResult>{{a, Outcome::selfDescendant()}, {b, Outcome::failed()}}
                                              << "Couldn’t Move Items" << "“a.md” couldn’t be moved to “d”." << true;
    QTest::newRow("two into themselves")
        << QList<FileTree::MoveResult>{{a, Outcome::selfDescendant()}, {b, Outcome::selfDescendant()}}
        << "Couldn’t Move Items" << "These items couldn’t be moved to “d”: “a.md”, “b.md”." << true;
    // A conflict keeps the palette open, so another folder can be picked. With two items being
    // moved the text names no file; singleConflictNamesTheShownName covers the named form.
    QTest::newRow("conflict") << QList<FileTree::MoveResult>{{a, Outcome::conflict()}, {b, Outcome::moved("/w/d/b.md", {})}}
                              << "File Already Exists" << "One or more items already exist in “d”." << false;
    // The conflict decides the text and keeps the palette open, even with a refusal next to it.
    QTest::newRow("conflict and refusal")
        << QList<FileTree::MoveResult>{{a, Outcome::conflict()}, {b, Outcome::failed()}} << "File Already Exists"
        << "One or more items already exist in “d”." << false;
}

void MoveToTests::failureReports()
{
    QFETCH(QList<FileTree::MoveResult>, results);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, dismisses);
    const auto alert = MoveToModel::alertFor(results, "d", {QUrl::fromLocalFile("/w/a.md"), QUrl::fromLocalFile("/w/b.md")}, {});
    // Rows that expect no alert end here, so their message and dismisses columns are not compared.
    if (title.isEmpty()) {
        QCOMPARE(alert, std::nullopt);
        return;
    }
    QVERIFY(alert);
    QCOMPARE(alert->title, title);
    QCOMPARE(alert->message, message);
    QCOMPARE(alert->dismissesPalette, dismisses);
}

void MoveToTests::conflictKeepsThePaletteOpen()
{
    Workspace workspace({"r/a.md", "r/b.md", "r/dest/a.md"}, {"r"});
    // Declared after the workspace, the host is destroyed first and takes its child overlay with
    // it, while the tree and settings the overlay was given still exist.
    QWidget host;
    host.resize(800, 600);
    // A child widget does not count as visible while its parent is hidden, so the isVisible()
    // check at the end depends on this.
    host.show();
    auto *overlay = new MoveToOverlay(workspace.tree.get(), workspace.urls({"r/a.md", "r/b.md"}), workspace.settings, &host);
    QSignalSpy dismissed(overlay, &MoveToOverlay::dismissRequested);
    QCOMPARE(overlay->content()->model()->rowCount(), 1); // the root holds the items: only dest
    QTest::keyClick(overlay->content()->field(), Qt::Key_Return);

    // One conflict does not stop the rest: b.md has moved while a.md stays where it was.
    QVERIFY(QFile::exists(workspace.path("r/dest/b.md")));
    QVERIFY(QFile::exists(workspace.path("r/a.md")));
    // The alert may open only once the event loop runs, so the test polls for it before reading
    // its texts.
    QTRY_VERIFY(overlay->content()->alert());
    QCOMPARE(overlay->content()->alert()->windowTitle(), QStringLiteral("File Already Exists"));
    QCOMPARE(overlay->content()->alert()->text(), QStringLiteral("One or more items already exist in “dest”."));
    // Closing the alert must not close the palette behind it, hence the zero count that follows.
    overlay->content()->alert()->reject();
    QCOMPARE(dismissed.count(), 0);
    QVERIFY(overlay->isVisible());
}

void MoveToTests::singleConflictNamesTheShownName()
{
    Workspace workspace({"r/plan.md", "r/dest/plan.md"}, {"r"});
    // Set before the model is built, this makes the message say "plan" although the file on disk
    // is plan.md.
    workspace.settings.setValue(AppSettings::keys().hideMarkdownExtensions, true);
    MoveToModel model(workspace.tree.get(), workspace.urls({"r/plan.md"}), workspace.settings);
    QSignalSpy alerts(&model, &MoveToModel::alertRequested);
    // No query is set: dest is the only candidate, as r already holds the file, and it is selected
    // from the start.
    model.moveToSelected();
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.first().first().value<MoveAlert>().message,
             QStringLiteral("A file named “plan” already exists in “dest”."));
}

void MoveToTests::movesAndCloses()
{
    Workspace workspace({"r/a.md", "r/one/", "r/two/"}, {"r"});
    MoveToModel model(workspace.tree.get(), workspace.urls({"r/a.md"}), workspace.settings);
    QSignalSpy dismissed(&model, &MoveToModel::dismissRequested);
    model.setQuery("two");
    // Before the query takes effect both one and two are listed. Moving without waiting for the
    // single row could act on the old list and put the file in the wrong folder.
    QTRY_COMPARE(model.rowCount(), 1);
    model.moveToSelected();
    QVERIFY(QFile::exists(workspace.path("r/two/a.md")));
    QCOMPARE(dismissed.count(), 1);
}

void MoveToTests::failedMoveIsReported()
{
    Workspace workspace({"r/a.md", "r/gone/"}, {"r"});
    MoveToModel model(workspace.tree.get(), workspace.urls({"r/a.md"}), workspace.settings);
    QSignalSpy dismissed(&model, &MoveToModel::dismissRequested);
    QSignalSpy alerts(&model, &MoveToModel::alertRequested);
    QSignalSpy refused(workspace.tree.get(), &FileTree::refused);
    // The candidate is listed while the folder still exists, so the model goes on offering it
    // after the removal below.
    QCOMPARE(model.rowCount(), 1);
    // The folder goes away behind the palette's back: the move fails, and the tree tells
    // why, as it tells every refusal; the palette closes.
    QVERIFY(QDir(workspace.path("r/gone")).removeRecursively());
    model.moveToSelected();
    QVERIFY(QFile::exists(workspace.path("r/a.md")));
    // The palette adds no alert of its own, in line with the "one refused" row of failureReports;
    // the tree's single refusal carries the details.
    QCOMPARE(alerts.count(), 0);
    QCOMPARE(dismissed.count(), 1);
    QCOMPARE(refused.count(), 1);
    const auto refusal = refused.first().first().value<Zorvel::FileRefusal>();
    QCOMPARE(refusal.operation, Zorvel::FileRefusal::Operation::move);
    QCOMPARE(refusal.names, QStringList{"a.md"});
    QCOMPARE(refusal.folder, QStringLiteral("gone"));
    QCOMPARE(refusal.error, ENOENT);
}

void MoveToTests::keysAndEmptyResults()
{
    QStringList layout{"r/x.md"};
    for (int i = 0; i < 55; ++i)
        layout.append(QStringLiteral("r/f%1/").arg(i, 2, 10, QLatin1Char('0')));
    Workspace workspace(layout, {"r"});
    QWidget host;
    host.resize(800, 600);
    host.show();
    auto *overlay = new MoveToOverlay(workspace.tree.get(), workspace.urls({"r/x.md"}), workspace.settings, &host);
    auto *field = overlay->content()->field();
    // The root already holds x.md and is left out, which leaves the 55 subfolders. The model keeps
    // all of them but shows at most 50 rows.
    QCOMPARE(overlay->content()->model()->rowCount(), 50);
    QCOMPARE(overlay->content()->model()->folders().size(), 55);
    // Sixty presses are more than the 50 rows allow: the selection has to stop at index 49 instead
    // of wrapping round to the top.
    for (int i = 0; i < 60; ++i)
        QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(overlay->content()->model()->selectedIndex(), 49);
    const QListView *list = overlay->content()->list();
    QTRY_VERIFY(list->viewport()->rect().contains(list->visualRect(overlay->content()->model()->index(49))));
    // One press up leads straight to 48, so the presses beyond the end were not stored up.
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(overlay->content()->model()->selectedIndex(), 48);

    QSignalSpy dismissed(overlay, &MoveToOverlay::dismissRequested);
    // Typing a new query puts the selection back to 0, even when nothing matches.
    QTest::keyClicks(field, "zzqq");
    QCOMPARE(overlay->content()->model()->selectedIndex(), 0);
    QTRY_VERIFY(overlay->content()->message()->isVisibleTo(overlay));
    QCOMPARE(overlay->content()->message()->text(), QStringLiteral("No matching folders"));
    // With no rows, Return must neither move the file nor close the palette. The single dismissal
    // counted at the end therefore belongs to Escape.
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(QFile::exists(workspace.path("r/x.md")));
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(dismissed.count(), 1);
}

void MoveToTests::menuItem_data()
{
    QTest::addColumn<QString>("target"); // "" for a section header
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("title");   // "" for no item
    QTest::addColumn<int>("count");
    // A row outside the selection is moved alone, and the two selected folders are left out of the
    // request.
    QTest::newRow("row outside the selection") << "r/b.md" << QStringList{"r/notes", "r/other"} << "Move To…" << 1;
    // When the clicked row is part of the selection, the whole selection goes along and the title
    // gives its size.
    QTest::newRow("row in a selection of three") << "r/b.md" << QStringList{"r/b.md", "r/notes", "r/other"}
                                                 << "Move 3 Items…" << 3;
    QTest::newRow("single selected row") << "r/b.md" << QStringList{"r/b.md"} << "Move To…" << 1;
    QTest::newRow("section header") << "" << QStringList{"r/b.md"} << "" << 0;
}

void MoveToTests::menuItem()
{
    QFETCH(QString, target);
    QFETCH(QStringList, selection);
    QFETCH(QString, title);
    QFETCH(int, count);
    Workspace workspace(kLayout, {"r"});
    auto plugin = std::make_shared<MoveToPlugin>(workspace.tree.get());
    QList<QUrl> handed;
    QObject::connect(plugin.get(), &MoveToPlugin::moveRequested, [&](const QList<QUrl> &urls) { handed = urls; });
    QList<Zorvel::FileRow> rows;
    for (const QString &path : selection)
        rows.append(workspace.row(path));
    // A section target is identified by its root's path, an item target by a file row.
    const auto menuTarget = target.isEmpty() ? Zorvel::MenuTarget<Zorvel::FileRow>::section(workspace.path("r"))
                                             : Zorvel::MenuTarget<Zorvel::FileRow>::item(workspace.row(target));
    const QList<Zorvel::TreeMenuItem> items = plugin->contributeMenuItems(menuTarget, rows);
    if (title.isEmpty()) {
        QVERIFY(items.isEmpty());
        return;
    }
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().title, title);
    QCOMPARE(items.first().group, QStringLiteral("2-edit"));
    QCOMPARE(items.first().order, 4);
    // Running the action emits moveRequested at once, so the connected lambda has filled the list
    // before it is checked.
    items.first().action();
    QCOMPARE(handed.size(), count);
    QVERIFY(handed.contains(workspace.url(target)));
}
