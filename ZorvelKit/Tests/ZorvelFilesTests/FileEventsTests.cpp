/*
 * Checks how move and delete events apply to a path: a move gives the path's new place or nothing,
 * a deletion says whether it covers the path. Both tests run from tables that probe the same
 * borders: file against folder, shared name prefixes, letter case, the root folder and Unicode
 * form.
 */
#include "WatchTests.h"

#include "ZorvelFiles/FileIndex/FileEvents.h"

#include <QTest>

using namespace Zorvel;

namespace {
// The same visible name in two forms: é as the one code point U+00E9, and as e followed by U+0301.
// As strings they differ, so rows that mix them need a comparison that ignores the form.
const QString precomposed = QStringLiteral("/r/caf\u00e9");
const QString decomposed = QStringLiteral("/r/cafe\u0301");
} // namespace

void FileEventsTests::rewrite_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("oldPath");
    QTest::addColumn<QString>("newPath");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // empty: not rewritten

    QTest::newRow("file itself") << false << "/r/a.md" << "/r/b.md" << "/r/a.md" << "/r/b.md";
    QTest::newRow("file has no descendants") << false << "/r/a.md" << "/r/b.md" << "/r/a.md/x" << "";
    QTest::newRow("file name prefix") << false << "/r/a.md" << "/r/b.md" << "/r/a.mdx" << "";
    QTest::newRow("case matters") << false << "/r/a.md" << "/r/b.md" << "/r/A.md" << "";
    QTest::newRow("folder itself") << true << "/r/d" << "/r/e" << "/r/d" << "/r/e";
    QTest::newRow("folder descendant") << true << "/r/d" << "/r/e" << "/r/d/x/y.md" << "/r/e/x/y.md";
    // "/r/dd/x" starts with the text "/r/d" but lies outside that folder: a match has to end at a
    // slash.
    QTest::newRow("folder sibling prefix") << true << "/r/d" << "/r/e" << "/r/dd/x" << "";
    QTest::newRow("folder parent") << true << "/r/d" << "/r/e" << "/r" << "";
    // An event for "/" leaves "/r/x.md" alone, although the path lies below it.
    QTest::newRow("root folder concerns only itself") << true << "/" << "/e" << "/r/x.md" << "";
    // The decomposed prefix has 8 UTF-16 units, the event's own path 7. Cutting the path at 7
    // would leave the accent in front of "/x.md".
    QTest::newRow("decomposed path, precomposed event") << true << precomposed << "/r/f" << decomposed + "/x.md" << "/r/f/x.md";
    QTest::newRow("precomposed path, decomposed event") << false << decomposed << "/r/f" << precomposed << "/r/f";
}

void FileEventsTests::rewrite()
{
    QFETCH(bool, folder);
    QFETCH(QString, oldPath);
    QFETCH(QString, newPath);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The flag picks the factory, which decides whether descendants count.
    const FileMoveEvent event = folder ? FileMoveEvent::movedDir(oldPath, newPath) : FileMoveEvent::moved(oldPath, newPath);
    QCOMPARE(event.rewrite(path).value_or(QString()), expected);
}

void FileEventsTests::covers_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("covered");

    QTest::newRow("file itself") << false << "/r/a.md" << "/r/a.md" << true;
    QTest::newRow("file has no descendants") << false << "/r/a.md" << "/r/a.md/x" << false;
    QTest::newRow("case matters") << false << "/r/a.md" << "/r/A.md" << false;
    QTest::newRow("folder itself") << true << "/r/d" << "/r/d" << true;
    QTest::newRow("folder descendant") << true << "/r/d" << "/r/d/x/y.md" << true;
    QTest::newRow("folder sibling prefix") << true << "/r/d" << "/r/dd" << false;
    QTest::newRow("folder parent") << true << "/r/d" << "/r" << false;
    QTest::newRow("root folder concerns only itself") << true << "/" << "/r/x.md" << false;
    // Folder coverage must reach descendants across Unicode forms too, not just the folder itself.
    QTest::newRow("decomposed descendant") << true << precomposed << decomposed + "/x.md" << true;
    QTest::newRow("precomposed file") << false << decomposed << precomposed << true;
}

void FileEventsTests::covers()
{
    QFETCH(bool, folder);
    QFETCH(QString, deleted);
    QFETCH(QString, path);
    QFETCH(bool, covered);
    const FileDeleteEvent event = folder ? FileDeleteEvent::deletedDir(deleted) : FileDeleteEvent::deleted(deleted);
    QCOMPARE(event.covers(path), covered);
}
