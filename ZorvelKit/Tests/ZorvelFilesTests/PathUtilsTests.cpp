/*
 * Exercises the PathUtils helpers that resolve links, encode stored addresses, derive file names
 * and decide containment. QtTest runs a slot ending in _data first and then calls its partner once
 * per row, so column names and types must match what the partner fetches with QFETCH. Cases that
 * depend on what exists on disk build it inside a QTemporaryDir, while the others work on plain
 * strings. In the result columns of committedName and stemFromTitle a null QString means that no
 * value may come back, which differs from an empty one.
 */
#include "ZorvelFilesTests.h"

#include "ZorvelFiles/PathUtils.h"
#include "TestSupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Zorvel;

namespace {

using TestSupport::touch;

// The temporary directory may itself lie behind a symbolic link, as on macOS. Expected paths are
// built from its canonical form, since a resolved result would otherwise differ from them in the
// leading part.
QString realTempPath(const QTemporaryDir &dir)
{
    return QDir(dir.path()).canonicalPath();
}

} // namespace

void PathUtilsTests::canonicalizeResolvesLinksAndOneMissingLevel()
{
    QTemporaryDir dir;
    const QString root = realTempPath(dir);
    QVERIFY(QDir(root).mkpath("real/sub"));
    touch(root + "/real/file.md");
    QVERIFY(QFile::link(root + "/real", root + "/link"));

    // Through a symbolic link, with "." and ".." cleaned first.
    QCOMPARE(PathUtils::canonicalPath(root + "/link/./sub/../file.md"), root + "/real/file.md");
    // The link is passed without a trailing slash. The slash in the result comes from the target
    // being an existing directory, and isDirectoryURL relies on that mark.
    const QUrl folder = PathUtils::canonicalize(QUrl::fromLocalFile(root + "/link"));
    QCOMPARE(folder, QUrl::fromLocalFile(root + "/real/"));
    QVERIFY(PathUtils::isDirectoryURL(folder));
    // A missing leaf in an existing (linked) folder: the folder resolves.
    QCOMPARE(PathUtils::canonicalize(QUrl::fromLocalFile(root + "/link/new.md")),
             QUrl::fromLocalFile(root + "/real/new.md"));
    // Nothing named newdir exists, so the directory mark can only come from the trailing slash of
    // the input, and it has to survive the resolving of the parent.
    QCOMPARE(PathUtils::canonicalize(QUrl::fromLocalFile(root + "/link/newdir/")),
             QUrl::fromLocalFile(root + "/real/newdir/"));
    // Two missing levels: standardised but unresolved.
    QCOMPARE(PathUtils::canonicalPath(root + "/link/missing/x.md"), root + "/link/missing/x.md");
    // The root has no parent and no last component to split off, so it must come back as it is.
    QCOMPARE(PathUtils::canonicalPath("/"), QStringLiteral("/"));
}

void PathUtilsTests::canonicalURLKeepsOtherSchemesAndSetsTheMark()
{
    const QUrl web("https://example.org/a/b");
    // The flag asks for a directory, yet a URL that is not a local file must come back without an
    // added slash.
    QCOMPARE(PathUtils::canonicalURL(web, true), web);
    QTemporaryDir dir;
    const QString root = realTempPath(dir);
    // The path is an existing directory, but the flag says false and wins: no mark is set. The
    // check with true below is the reverse, where a path that does not exist still gets the mark.
    const QUrl asFile = PathUtils::canonicalURL(QUrl::fromLocalFile(root), false);
    QVERIFY(!PathUtils::isDirectoryURL(asFile));
    QCOMPARE(asFile.toLocalFile(), root);
    QVERIFY(PathUtils::isDirectoryURL(
        PathUtils::canonicalURL(QUrl::fromLocalFile(root + "/missing"), true)));
}

void PathUtilsTests::storedAddressEncodesPathCharacters_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isDirectory");
    QTest::addColumn<QString>("address");
    QTest::newRow("folder") << "/a/b" << true << "file:///a/b/";
    QTest::newRow("file") << "/a/b" << false << "file:///a/b";
    // The root already ends in a slash, so the directory mark must not add a second one.
    QTest::newRow("root") << "/" << true << "file:///";
    QTest::newRow("space") << "/a/my notes" << false << "file:///a/my%20notes";
    // The percent sign becomes %25 and the hash %23. Left as they are, the first would read as the
    // start of an escape and the second as the start of a fragment.
    QTest::newRow("percent and hash") << "/a/100%#1.md" << false << "file:///a/100%25%231.md";
    QTest::newRow("question mark") << "/a/why?.md" << false << "file:///a/why%3F.md";
    // Each character is escaped byte by byte from its UTF-8 form: é is C3 A9, the space is 20 and
    // ü is C3 BC. The final slash is the directory mark and stays unescaped.
    QTest::newRow("non-ASCII") << "/a/é ü" << true << "file:///a/%C3%A9%20%C3%BC/";
    QTest::newRow("kept punctuation") << "/a/x-y_z~(1)+@,.md" << false
                                      << "file:///a/x-y_z~(1)+@,.md";
}

void PathUtilsTests::storedAddressEncodesPathCharacters()
{
    QFETCH(QString, path);
    QFETCH(bool, isDirectory);
    QFETCH(QString, address);
    QCOMPARE(PathUtils::storedAddress(path, isDirectory), address);
}

// The siblings are chosen by the character that follows "/a/b", because that character alone
// decides on which side of the range their address sorts.
void PathUtilsTests::subtreeBoundsHoldExactlyTheSubtree_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isDirectory");
    QTest::addColumn<bool>("inside");
    QTest::newRow("the folder itself") << "/a/b" << true << true;
    QTest::newRow("child file") << "/a/b/c" << false << true;
    QTest::newRow("deep child") << "/a/b/c/d e.md" << false << true;
    // The hyphen (0x2D) sorts before the slash (0x2F), so this address falls below the lower
    // bound. The dot (0x2E) in a later row does the same.
    QTest::newRow("sibling with hyphen") << "/a/b-c" << false << false;
    QTest::newRow("sibling folder with hyphen") << "/a/b-c" << true << false;
    // The letter c sorts after the digit 0, so this address lies above the upper bound.
    QTest::newRow("sibling with suffix") << "/a/bc" << false << false;
    // The space is stored as %20, and the percent sign (0x25) also sorts before the slash.
    QTest::newRow("sibling with space") << "/a/b c" << true << false;
    QTest::newRow("sibling with dot") << "/a/b.md" << false << false;
    QTest::newRow("parent") << "/a" << true << false;
}

void PathUtilsTests::subtreeBoundsHoldExactlyTheSubtree()
{
    QFETCH(QString, path);
    QFETCH(bool, isDirectory);
    QFETCH(bool, inside);
    const auto bounds = PathUtils::subtreeBounds("/a/b");
    QCOMPARE(bounds.folder, QStringLiteral("file:///a/b"));
    QCOMPARE(bounds.lower, QStringLiteral("file:///a/b/"));
    QCOMPARE(bounds.upper, QStringLiteral("file:///a/b0"));
    const QString key = PathUtils::storedAddress(path, isDirectory);
    // The address without a trailing slash sorts before the lower bound and needs its own equality
    // test. With the slash, the folder equals the lower bound, which is included.
    const bool inRange = key == bounds.folder || (key >= bounds.lower && key < bounds.upper);
    QCOMPARE(inRange, inside);
}

void PathUtilsTests::displayName()
{
    // The set holds the extension in lower case and the names below carry "MD", so the match has
    // to ignore case. A directory keeps its full name even when it ends in a hidden extension.
    const QSet<QString> hidden{"md"};
    QCOMPARE(PathUtils::displayName("Notes.MD", false, hidden), QStringLiteral("Notes"));
    QCOMPARE(PathUtils::displayName("Notes.MD", true, hidden), QStringLiteral("Notes.MD"));
    QCOMPARE(PathUtils::displayName("Notes.txt", false, hidden), QStringLiteral("Notes.txt"));
}

void PathUtilsTests::committedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<bool>("isDirectory");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QString>("result"); // null: none
    QTest::newRow("white space") << "  \t " << "a.md" << false << QStringList{"md"} << QString();
    // Once the blanks are ignored, nothing stands before the extension, so there is no name to
    // commit.
    QTest::newRow("only extension") << " .MD " << "a.md" << false << QStringList{} << QString();
    QTest::newRow("hidden added") << "b" << "a.md" << false << QStringList{"md"} << "b.md";
    // The typed extension is itself a hidden one, so it is kept and "md" is not added to make
    // "b.markdown.md".
    QTest::newRow("other hidden kept") << "b.markdown" << "a.md" << false
                                       << QStringList{"md", "markdown"} << "b.markdown";
    // No extension is hidden here and none was typed, so the one of the previous name is carried
    // over: "b" after "a.txt" gives "b.txt".
    QTest::newRow("preserved") << "b" << "a.txt" << false << QStringList{} << "b.txt";
    QTest::newRow("replaced") << "b.csv" << "a.txt" << false << QStringList{} << "b.csv";
    // The ".d" of a directory is part of its name and not an extension to carry over.
    QTest::newRow("directory") << "b" << "a.d" << true << QStringList{} << "b";
    // Blanks matter only when deciding whether a name is empty or a dot name; around a usable name
    // they stay.
    QTest::newRow("untrimmed") << " b " << "a" << false << QStringList{} << " b ";
    QTest::newRow("slash") << "x/y" << "a.md" << false << QStringList{"md"} << QString();
    QTest::newRow("dot dot folder") << ".." << "a" << true << QStringList{} << QString();
    QTest::newRow("dot folder") << "." << "a" << true << QStringList{} << QString();
    QTest::newRow("dot file") << " . " << "a.md" << false << QStringList{} << QString();
    // The name must be rejected although "md" is hidden. Adding the extension before the check
    // would turn ".." into "...md" and let it through.
    QTest::newRow("dot dot file, extension hidden") << ".." << "a.md" << false << QStringList{"md"} << QString();
    // The string is joined from pieces because a plain literal converted to QString would end at
    // the NUL.
    QTest::newRow("nul") << QString("a") + QChar(0) + "b" << "x" << true << QStringList{}
                         << QString();
}

void PathUtilsTests::committedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, previous);
    QFETCH(bool, isDirectory);
    QFETCH(QStringList, hidden);
    QFETCH(QString, result);
    const auto name = PathUtils::committedName(typed, previous, isDirectory,
                                               QSet<QString>(hidden.begin(), hidden.end()));
    // Presence is compared first. QCOMPARE leaves the function on failure, so a value that should
    // not exist is reported here and is not compared with a null string below.
    QCOMPARE(name.has_value(), !result.isNull());
    if (name)
        QCOMPARE(*name, result);
}

void PathUtilsTests::uniqueCopyDestination_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << QStringList{} << "x.md" << "x.md";
    // The first copy carries no number and the second one gets 2, so there is never a "copy 1".
    QTest::newRow("second copy") << QStringList{"x.md", "x copy.md"} << "x.md" << "x copy 2.md";
    QTest::newRow("no extension") << QStringList{"Folder"} << "Folder" << "Folder copy";
    // A " copy 2" ending is taken off before a new name is formed. The stem is "report" again, and
    // "report copy.md" is the first free candidate.
    QTest::newRow("copy of copy") << QStringList{"report copy 2.md"} << "report copy 2.md"
                                  << "report copy.md";
    // Without a blank between "copy" and the number the ending does not count as a copy suffix, so
    // the whole stem is kept and extended.
    QTest::newRow("not a copy name") << QStringList{"x copy3.md"} << "x copy3.md"
                                     << "x copy3 copy.md";
}

void PathUtilsTests::uniqueCopyDestination()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    for (const QString &item : existing)
        touch(dir.path() + "/" + item);
    const QUrl url = PathUtils::uniqueCopyDestination(name, dir.path());
    QCOMPARE(url, QUrl::fromLocalFile(dir.path() + "/" + expected));
}

void PathUtilsTests::isGeneratedUntitled_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("generated");
    QTest::newRow("plain") << "untitled.md" << true;
    QTest::newRow("numbered") << "untitled-12.md" << true;
    // Any run of digits counts, including one with a leading zero, and the extension may be
    // absent.
    QTest::newRow("leading zero") << "untitled-02" << true;
    QTest::newRow("dash only") << "untitled-" << false;
    QTest::newRow("letters") << "untitled-1a" << false;
    QTest::newRow("capital") << "Untitled" << false;
    QTest::newRow("copy") << "untitled copy" << false;
}

void PathUtilsTests::isGeneratedUntitled()
{
    QFETCH(QString, name);
    QFETCH(bool, generated);
    QCOMPARE(PathUtils::isGeneratedUntitled(name), generated);
}

void PathUtilsTests::stemFromTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stem"); // null: none
    QTest::newRow("separators") << "a/b: c" << "a-b- c";
    // The first dot is stripped and the NUL turns into a hyphen. That hyphen ends the run of
    // leading dots, so the two dots behind it remain.
    QTest::newRow("NUL") << QStringLiteral(u".\u0000..x") << "-..x";
    QTest::newRow("dots and blanks") << "  ...hidden " << "hidden";
    // Blanks are trimmed before the leading dots go and not again afterwards, so the blank behind
    // the dot stays.
    QTest::newRow("blank uncovered") << ". x" << " x";
    QTest::newRow("white space") << " \n\t " << QString();
    QTest::newRow("dots") << "...." << QString();
    QTest::newRow("300 ASCII") << QString(300, 'a') << QString(200, 'a');
    // The limit is 200 bytes of UTF-8, not 200 characters. 101 times two bytes is 202, so one
    // character has to go.
    QTest::newRow("101 two-byte") << QString(101, QChar(0xE9)) << QString(100, QChar(0xE9));
    // "é" written as e + combining acute: 3 bytes per character, never split.
    QString combined;
    for (int i = 0; i < 70; ++i)
        combined += QStringLiteral("e\u0301");
    QString combinedKept;
    // 66 pairs take 198 bytes and a 67th would need 201. The cut falls before that whole pair,
    // leaving two bytes unused, instead of keeping an "e" without its accent.
    for (int i = 0; i < 66; ++i)
        combinedKept += QStringLiteral("e\u0301");
    QTest::newRow("combining marks") << combined << combinedKept;
}

void PathUtilsTests::stemFromTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, stem);
    const auto result = PathUtils::stemFromTitle(title);
    QCOMPARE(result.has_value(), !stem.isNull());
    if (result)
        QCOMPARE(*result, stem);
}

void PathUtilsTests::uniqueName()
{
    QTemporaryDir dir;
    const QUrl folder = QUrl::fromLocalFile(dir.path() + "/");
    touch(dir.path() + "/Plan.md");
    touch(dir.path() + "/Plan-2.md");
    // Numbering starts at 2. "Plan.md" and "Plan-2.md" are both taken, so 3 is the first free
    // number.
    QCOMPARE(PathUtils::uniqueName("Plan", "md", folder), QStringLiteral("Plan-3.md"));
    QCOMPARE(PathUtils::uniqueName("Other", "md", folder), QStringLiteral("Other.md"));

    QTemporaryDir second;
    touch(second.path() + "/plan.md");
    // The last argument is the existing "plan.md". On a file system that ignores case this file
    // already occupies "Plan.md", yet no number may be added, so that a name can change in case
    // alone. Where case counts, "Plan.md" is free anyway.
    QCOMPARE(PathUtils::uniqueName("Plan", "md", QUrl::fromLocalFile(second.path()),
                                   QUrl::fromLocalFile(second.path() + "/plan.md")),
             QStringLiteral("Plan.md"));
}

void PathUtilsTests::containment_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("below");
    QTest::addColumn<bool>("atOrBelow");
    QTest::newRow("child") << "/r/a" << "/r" << true << true;
    QTest::newRow("deep") << "/r/a/b.md" << "/r" << true << true;
    QTest::newRow("itself") << "/r" << "/r" << false << true;
    // A bare prefix test would accept this path and "/rb" as well; a separator has to follow the
    // folder's path.
    QTest::newRow("sibling sharing the prefix") << "/r-b/a" << "/r" << false << false;
    QTest::newRow("longer name") << "/rb" << "/r" << false << false;
    // The root already ends in a separator. Appending another one before comparing would look for
    // "//" and find nothing below it.
    QTest::newRow("below the root folder") << "/a" << "/" << true << true;
    QTest::newRow("the root folder") << "/" << "/" << false << true;
    QTest::newRow("above") << "/r" << "/r/a" << false << false;
}

void PathUtilsTests::containment()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(bool, below);
    QFETCH(bool, atOrBelow);
    QCOMPARE(PathUtils::isBelow(path, folder), below);
    QCOMPARE(PathUtils::isAtOrBelow(path, folder), atOrBelow);
    // This leaves out "/", which cannot be split into a parent and a name. For the remaining rows,
    // splitting and joining must give back the same path, also directly below the root.
    if (below) {
        const auto [parent, name] = PathUtils::splitPath(path);
        QCOMPARE(PathUtils::joinedPath(parent, name), path);
        QCOMPARE(PathUtils::parentPath(path), parent);
    }
}

void PathUtilsTests::mostSpecificRootIsTheLongestHolder()
{
    const QStringList roots{"/r", "/r/s", "/t", "/r/s"};
    // The result points into the list that was passed in, so elements are compared by address,
    // which also tells the two equal "/r/s" entries apart. The list must outlive the pointer.
    QCOMPARE(PathUtils::mostSpecificRoot(u"/r/s/x.md", roots), &roots[1]); // the first of equal roots
    // "/r/s" is only a textual prefix of "/r/sx.md", so the shorter "/r" is the holder.
    QCOMPARE(PathUtils::mostSpecificRoot(u"/r/sx.md", roots), &roots[0]);
    QCOMPARE(PathUtils::mostSpecificRoot(u"/t", roots), &roots[2]);
    QCOMPARE(PathUtils::mostSpecificRoot(u"/u/x.md", roots), nullptr);

    struct Root {
        QString path;
        int id;
    };
    const QList<Root> tree{{"/", 1}, {"/home", 2}};
    // The member pointer tells the search where an element keeps its path. Both roots hold
    // "/home/a" and the longer one wins, whatever its place in the list.
    QCOMPARE(PathUtils::mostSpecificRoot(u"/home/a", tree, &Root::path)->id, 2);
    QCOMPARE(PathUtils::mostSpecificRoot(u"/etc", tree, &Root::path)->id, 1);
}
