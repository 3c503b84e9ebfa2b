/*
 * Checks which names a file filter lets through, which paths it calls hidden, and when two filters
 * are equal. Extensions and glob rules decide includes(), while hidden names are left to
 * hidesPath(): that is why ".env" is included even by the filter that excludes hidden files.
 */
#include "ZorvelFilesTests.h"

#include "ZorvelFiles/FileFilter.h"

#include <QTest>

using namespace Zorvel;

void FileFilterTests::includes_data()
{
    QTest::addColumn<QString>("filterName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isDirectory");
    QTest::addColumn<bool>("included");
    QTest::newRow("upper-case extension") << "markdown" << "Notes.MD" << false << true;
    QTest::newRow("no extension") << "markdown" << "README" << false << false;
    QTest::newRow("image") << "markdown" << "photo.jpg" << false << false;
    // Extensions are asked of files only, so a folder named like an image stays.
    QTest::newRow("folder with extension") << "markdown" << "assets.jpg" << true << true;
    QTest::newRow("folder") << "markdown" << "images" << true << true;
    // An empty set and an absent one are opposites: the first rejects a.md, the second accepts
    // a.anything below. Folders pass either way.
    QTest::newRow("empty set file") << "empty" << "a.md" << false << false;
    QTest::newRow("empty set folder") << "empty" << "a" << true << true;
    QTest::newRow("absent set") << "hidden" << "a.anything" << false << true;
    QTest::newRow("hidden name ignored here") << "hidden" << ".env" << false << true;
}

void FileFilterTests::includes()
{
    QFETCH(QString, filterName);
    QFETCH(QString, name);
    QFETCH(bool, isDirectory);
    QFETCH(bool, included);
    // Names other than these two fall through to excludingHidden(), so a new kind of filter in the
    // table needs its own branch.
    FileFilter filter = filterName == "markdown" ? FileFilter::markdownEditor()
                      : filterName == "empty"    ? FileFilter(QSet<QString>{}, true)
                                                 : FileFilter::excludingHidden();
    QCOMPARE(filter.includes(name, isDirectory), included);
}

void FileFilterTests::globRules()
{
    const FileFilter filter(std::nullopt, false,
                            {FileFilter::Rule::globs({"*.tmp", "node_modules"})});
    QVERIFY(!filter.includes(u"a.tmp", false));
    QVERIFY(!filter.includes(u"node_modules", true));
    // A pattern without a slash also reaches names below a folder.
    QVERIFY(!filter.includes(u"src/b.tmp", false));
    // Globs heed letter case, unlike the extension set, which takes Notes.MD for markdown.
    QVERIFY(filter.includes(u"NODE_MODULES", true));
    QVERIFY(filter.includes(u"a.md", false));
    QVERIFY(!FileFilter::Rule::globs({}).excludes(u"anything"));
    // The C++ literal is the pattern \*, an escaped star that matches the star character and
    // nothing else.
    QVERIFY(FileFilter::Rule::globs({"\\*"}).excludes(u"*"));
    QVERIFY(!FileFilter::Rule::globs({"\\*"}).excludes(u"a"));
}

void FileFilterTests::hidesPath_data()
{
    QTest::addColumn<bool>("hidesHidden");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("off") << false << ".git" << false;
    QTest::newRow("empty") << true << "" << false;
    QTest::newRow("dot file") << true << ".git" << true;
    // One hidden folder anywhere along the path hides what lies below it.
    QTest::newRow("inner folder") << true << "docs/.cache/a.md" << true;
    QTest::newRow("plain") << true << "docs/a.md" << false;
    QTest::newRow("dotted folder") << true << "docs/a.b/.c" << true;
    QTest::newRow("absolute") << true << "/.Trash" << true;
    // Only a dot at the start of a component counts: "..b" is hidden, "b." in the next row is not.
    QTest::newRow("double dot name") << true << "a/..b" << true;
    QTest::newRow("trailing dot") << true << "a/b." << false;
    QTest::newRow("non-ASCII") << true << "día/.ñ" << true;
}

void FileFilterTests::hidesPath()
{
    QFETCH(bool, hidesHidden);
    QFETCH(QString, path);
    QFETCH(bool, hidden);
    QCOMPARE(FileFilter(std::nullopt, hidesHidden).hidesPath(path), hidden);
}

void FileFilterTests::equality()
{
    // Absent and empty sets must differ here because they filter in opposite ways.
    QVERIFY(FileFilter(std::nullopt, true) != FileFilter(QSet<QString>{}, true));
    QVERIFY(FileFilter::excludingHidden() == FileFilter(std::nullopt, true));
    const FileFilter::Rule ab = FileFilter::Rule::globs({"a", "b"});
    const FileFilter::Rule ba = FileFilter::Rule::globs({"b", "a"});
    // The order of patterns is part of equality, although both rules list the same two.
    QVERIFY(FileFilter(std::nullopt, true, {ab}) != FileFilter(std::nullopt, true, {ba}));
    QVERIFY(FileFilter(std::nullopt, true, {ab}) == FileFilter(std::nullopt, true, {ab}));
}
