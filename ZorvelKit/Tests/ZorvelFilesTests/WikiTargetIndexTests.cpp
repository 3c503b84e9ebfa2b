/*
 * Tests how a wiki link target is normalised, looked up among indexed files and generated for a
 * file. A Workspace turns absolute paths into nested listings in memory and builds the index from
 * them for the roots /r and /s, so the named files need not exist on disk. The queries then go to
 * the WikiTargetIndex on top of that index, with the list of roots and the extensions that may be
 * left out.
 */
#include "IndexTests.h"

#include "ZorvelFiles/FileIndex/FileIndex_p.h"
#include "ZorvelFiles/FileIndex/WikiTargetIndex.h"

#include <QTest>

using namespace Zorvel;

namespace {

// A listing of `root` holding the files at the given root-relative paths.
QList<RawEntry> listingOf(const QString &root, const QStringList &relativePaths)
{
    // Static, so that the numbers go on across the recursive calls and both roots. A counter
    // starting anew in each call would give several entries the same device and inode pair.
    static quint64 nextInode = 1;
    QList<RawEntry> entries;
    // Groups deeper files by their first path component. "a/b/Plan.md" is kept under "a" as
    // "b/Plan.md", and the recursive call below splits off the next level.
    QMap<QString, QStringList> below;
    for (const QString &relative : relativePaths) {
        const qsizetype slash = relative.indexOf(u'/');
        if (slash < 0) {
            RawEntry file;
            file.name = relative;
            file.path = root + u'/' + relative;
            file.deviceINode = FileDeviceINode{1, nextInode++};
            entries.append(file);
        } else {
            below[relative.left(slash)].append(relative.mid(slash + 1));
        }
    }
    // A folder appears only because some file lies below it, so its listing is not empty. QMap
    // hands the folders out in key order, after the plain files.
    for (auto it = below.constBegin(); it != below.constEnd(); ++it) {
        RawEntry folder;
        folder.name = it.key();
        folder.path = root + u'/' + it.key();
        folder.isDirectory = true;
        folder.deviceINode = FileDeviceINode{1, nextInode++};
        folder.children = listingOf(folder.path, it.value());
        entries.append(folder);
    }
    return entries;
}

// An index over the roots '/r' and '/s' built from absolute file paths.
struct Workspace {
    // The order of these members matters: the index takes the watcher and the wiki index takes the
    // index. Members are constructed in this order and destroyed in reverse.
    FileWatcher watcher;
    FileIndex index{watcher, &FileScanner::shared()};
    WikiTargetIndex wiki{index};

    explicit Workspace(const QStringList &paths)
    {
        for (const QString root : {"/r", "/s"}) {
            QStringList relative;
            for (const QString &path : paths) {
                // The slash keeps a root from claiming paths that merely begin with the same
                // letters. Dropping the root and the slash turns "/r/sub/Plan.md" into
                // "sub/Plan.md".
                if (path.startsWith(root + u'/'))
                    relative << path.mid(root.size() + 1);
            }
            // Both roots are built, even when no path lies below one of them and its listing is
            // empty.
            FileIndexPrivate::get(index)->build(root, listingOf(root, relative));
        }
    }
};

const QStringList roots{"/r", "/s"};
const QStringList md{"md"};

} // namespace

void WikiTargetIndexTests::normalize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    // The folder part and the extension are dropped, hyphens and underscores become spaces, and
    // the rest is put in lower case.
    QTest::newRow("path and separators") << "Notes/My-Plan_Final.MD" << "my plan final";
    // A dot at the very start does not begin an extension, otherwise nothing would be left of this
    // name.
    QTest::newRow("hidden name") << ".hidden" << ".hidden";
    QTest::newRow("last extension only") << "a.b.c" << "a.b";
    QTest::newRow("folder") << "dir/" << "";
    QTest::newRow("non-ASCII") << "Été-Notes.md" << "été notes";
    QTest::newRow("non-ASCII path") << "x/Ünter_Wegs.txt" << "ünter wegs";
}

void WikiTargetIndexTests::normalize()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(WikiTargetIndex::normalize(text), key);
}

void WikiTargetIndexTests::lookup_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expected"); // empty: none
    QTest::newRow("nearest by depth") << QStringList{"/r/Plan.md", "/r/sub/Plan.md"} << "Plan" << "" << "/r/Plan.md";
    // Both files lie one folder deep, so the paths are compared: "/r/b" sorts before "/s/a"
    // although it is given second.
    QTest::newRow("equal depth: code-point order")
        << QStringList{"/s/a/Plan.md", "/r/b/Plan.md"} << "Plan" << "" << "/r/b/Plan.md";
    QTest::newRow("case folded in the second pass") << QStringList{"/r/Plan.md"} << "plan" << "" << "/r/Plan.md";
    QTest::newRow("hyphen read as space") << QStringList{"/r/my-plan.md"} << "My Plan" << "" << "/r/my-plan.md";
    QTest::newRow("exact name with extension") << QStringList{"/r/Plan.md"} << "Plan.md" << "" << "/r/Plan.md";
    // The shallower "/r/plan.md" matches only when case is ignored. A file with the exact name
    // wins even from a deeper folder, as depth is compared only among equally good matches.
    QTest::newRow("exact beats loose") << QStringList{"/r/plan.md", "/r/a/Plan.md"} << "Plan" << "" << "/r/a/Plan.md";
    // The document lies in /s, so that root is tried before /r, which comes first in the list. In
    // the next row no root holds the document and the list order decides.
    QTest::newRow("path style: document's root first")
        << QStringList{"/r/a/Plan.md", "/s/a/Plan.md"} << "a/Plan" << "/s/doc.md" << "/s/a/Plan.md";
    QTest::newRow("path style: outside every root")
        << QStringList{"/r/a/Plan.md", "/s/a/Plan.md"} << "a/Plan" << "/elsewhere/doc.md" << "/r/a/Plan.md";
    QTest::newRow("path style ignores case") << QStringList{"/r/a/Plan.md"} << "A/PLAN" << "" << "/r/a/Plan.md";
    QTest::newRow("path style without match") << QStringList{"/r/a/Plan.md"} << "x/Plan" << "" << "";
    QTest::newRow("non-ASCII key") << QStringList{"/r/Été-Notes.md"} << "été notes" << "" << "/r/Été-Notes.md";
    QTest::newRow("other extension kept") << QStringList{"/r/diagram.png"} << "diagram.png" << "" << "/r/diagram.png";
}

void WikiTargetIndexTests::lookup()
{
    QFETCH(QStringList, files);
    QFETCH(QString, target);
    QFETCH(QString, document);
    QFETCH(QString, expected);
    Workspace workspace(files);
    const auto found = workspace.wiki.lookupWikiTarget(target, roots, document, md);
    // A missing answer is turned into an empty string, the form in which the table states that no
    // file is expected.
    QCOMPARE(found.value_or(QString()), expected);
}

void WikiTargetIndexTests::lookupKeepsOrderWithMisses()
{
    Workspace workspace({"/r/One.md", "/r/two.md"});
    // Answers correspond to targets by position, so a miss has to keep its place as an empty
    // optional instead of being left out.
    const auto answers = workspace.wiki.lookupWikiTargets({"Two", "missing", "One"}, roots, "", md);
    QCOMPARE(answers.size(), 3);
    QCOMPARE(answers[0], std::optional<QString>("/r/two.md"));
    QVERIFY(!answers[1]);
    QCOMPARE(answers[2], std::optional<QString>("/r/One.md"));
    QVERIFY(workspace.wiki.lookupWikiTargets({}, roots, "", md).isEmpty());
}

void WikiTargetIndexTests::generateWikiTarget()
{
    Workspace shared({"/r/a/Plan.md", "/s/b/plan.md", "/r/pic.png"});
    // "Plan.md" and "plan.md" share one normalised key, so the bare name would be ambiguous. The
    // target becomes the path relative to its root, without the listed extension.
    QCOMPARE(shared.wiki.generateWikiTarget("/r/a/Plan.md", roots, md), QStringLiteral("a/Plan"));
    // "png" is not among the extensions that may be left out, so it stays in the target.
    QCOMPARE(shared.wiki.generateWikiTarget("/r/pic.png", roots, md), QStringLiteral("pic.png"));
    QCOMPARE(shared.wiki.generateWikiTarget("/elsewhere/Plan.md", roots, md), QStringLiteral("Plan"));
    // With a single file of that name, the short form is enough.
    Workspace unique({"/r/a/Plan.md"});
    QCOMPARE(unique.wiki.generateWikiTarget("/r/a/Plan.md", roots, md), QStringLiteral("Plan"));
}
