/*
 * Checks both directions of media handling against real files in a temporary tree. Storing takes a
 * dropped file and gives the link text for the document, either relative, rooted in a web root, or
 * with the bytes embedded as Base64. Display takes a source text and gives the address of an
 * existing file, going through a lookup closure for names the folders don't answer. The path and
 * encoding helpers behind the links have tables of their own. Rows name files relative to the
 * tree, and each test builds its own tree, so no row sees another's files.
 */
#include "EditorTests.h"

#include "Core/Editor/Media/MediaResolver.h"
#include "Core/Editor/Media/MediaURL.h"
#include "ZorvelFiles/FileIndex/FileIndex_p.h"
#include "ZorvelFiles/FileIndex/WikiTargetIndex.h"
#include "ZorvelFiles/FileScanner/FileScanner.h"
#include "ZorvelFiles/FileWatcher/FileWatcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;
using Tessaryn::Base64MediaResolver;
using Tessaryn::MediaSettings;
using Tessaryn::RelativeDirectoryResolver;

namespace {

// Creates missing parent folders and replaces earlier contents. A failed QVERIFY leaves just this
// helper, so the calling test runs on.
void makeFile(const QString &path, const QByteArray &bytes = "media")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // The marker text makes a file that can't be opened show up as such in a failed comparison,
    // where an empty array would look like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Lets a plain string column carry an optional value: empty stands for nullopt, so a web root that
// is set but empty can't be written in a row.
std::optional<QString> optionalText(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// A temporary tree: media root "n", the document "n/a/doc.md".
struct Tree {
    QTemporaryDir dir;
    // Resolved once, so that expected paths hold no symbolic link from the temporary directory's
    // own location.
    QString base = QFileInfo(dir.path()).canonicalFilePath();

    QString path(const QString &relative) const { return base + u'/' + relative; }
    QUrl url(const QString &relative) const { return QUrl::fromLocalFile(path(relative)); }
    // Gives just the address; a test that needs the document on disk has to create it.
    QUrl document() const { return url(u"n/a/doc.md"_s); }
};

} // namespace

// Links are relative to n/a, the document's folder. Files dropped from x lie outside the media
// root n and get copied, while those below n are linked in place.
void MediaResolverTests::store_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("webRoot");     // empty: none
    QTest::addColumn<QStringList>("existing"); // files present before the drop
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("expectedLink");
    QTest::addColumn<QString>("expectedFile"); // where the dropped bytes are afterwards

    // The variable stands for the document's folder, so this destination is n/a/assets. A
    // destination without it is taken from the root: site/img means n/site/img.
    const QString subfolder = u"${documentDir}/assets"_s;
    QTest::newRow("subfolder created") << subfolder << QString() << QStringList{} << u"x/pic.png"_s
                                       << u"assets/pic.png"_s << u"n/a/assets/pic.png"_s;
    // The number goes before the extension: with pic.png taken, the copy becomes pic-1.png, and
    // the link has to name the copy.
    QTest::newRow("copy never overwrites") << subfolder << QString() << QStringList{u"n/a/assets/pic.png"_s}
                                           << u"x/pic.png"_s << u"assets/pic-1.png"_s << u"n/a/assets/pic-1.png"_s;
    // Creating the file f turns pic.png into a folder, and that blocks the name just as a file
    // would.
    QTest::newRow("a folder takes the name too") << subfolder << QString() << QStringList{u"n/a/assets/pic.png/f"_s}
                                                 << u"x/pic.png"_s << u"assets/pic-1.png"_s << u"n/a/assets/pic-1.png"_s;
    // Without an extension the number goes at the end, so notes becomes notes-1.
    QTest::newRow("no extension") << u"${documentDir}"_s << QString() << QStringList{u"n/a/notes"_s}
                                  << u"x/notes"_s << u"notes-1"_s << u"n/a/notes-1"_s;
    // The copy lands in n, one level above the document's folder, which gives the link its single
    // "../".
    QTest::newRow("empty destination is the root") << QString() << QString() << QStringList{} << u"x/pic.png"_s
                                                   << u"../pic.png"_s << u"n/pic.png"_s;
    // The "." segment has to vanish from both the link and the folder that is created.
    QTest::newRow("folder below the root") << u"media/./img"_s << QString() << QStringList{} << u"x/pic.png"_s
                                           << u"../media/img/pic.png"_s << u"n/media/img/pic.png"_s;
    // The expected file is the dropped one itself: no copy goes to n/a/assets, although the
    // destination names that folder.
    QTest::newRow("inside the root is used where it lies")
        << subfolder << QString() << QStringList{} << u"n/images/x.png"_s << u"../images/x.png"_s << u"n/images/x.png"_s;
    // The copy at n/site/img/pic.png lies below the web root n/site, so the link is the rest of
    // the path with a leading slash.
    QTest::newRow("web root link") << u"site/img"_s << u"site"_s << QStringList{} << u"x/pic.png"_s
                                   << u"/img/pic.png"_s << u"n/site/img/pic.png"_s;
    // n/a/assets isn't below n/site, so no rooted link can reach the copy and the relative form is
    // used.
    QTest::newRow("outside the web root stays relative") << subfolder << u"site"_s << QStringList{} << u"x/pic.png"_s
                                                         << u"assets/pic.png"_s << u"n/a/assets/pic.png"_s;
    // Encoding is for the link alone; on disk the copy keeps its spaces and parentheses.
    QTest::newRow("encoded name") << subfolder << QString() << QStringList{} << u"x/my pic (1).png"_s
                                  << u"assets/my%20pic%20%281%29.png"_s << u"n/a/assets/my pic (1).png"_s;
    QTest::newRow("non-ASCII name kept") << subfolder << QString() << QStringList{} << u"x/café.png"_s
                                         << u"assets/café.png"_s << u"n/a/assets/café.png"_s;
}

void MediaResolverTests::store()
{
    QFETCH(QString, destination);
    QFETCH(QString, webRoot);
    QFETCH(QStringList, existing);
    QFETCH(QString, dropped);
    QFETCH(QString, expectedLink);
    QFETCH(QString, expectedFile);

    Tree tree;
    makeFile(tree.path(u"n/a/doc.md"_s), "# doc\n");
    for (const QString &file : existing)
        makeFile(tree.path(file), "older");
    // These bytes differ from those of the existing files, so the checks after the store can tell
    // the copy from what was there before.
    makeFile(tree.path(dropped), "dropped bytes");

    const RelativeDirectoryResolver resolver(tree.url(u"n"_s), MediaSettings(destination, {}, optionalText(webRoot)),
                                             QString::fromLatin1(Tessaryn::MediaURL::scheme));
    const Tessaryn::MediaStoreResult result = resolver.store(tree.url(dropped), tree.document());
    QVERIFY2(result, qPrintable(result.error));
    QCOMPARE(*result.link, expectedLink);
    QCOMPARE(contents(tree.path(expectedFile)), QByteArray("dropped bytes"));
    for (const QString &file : existing) {
        if (QFileInfo(tree.path(file)).isFile())
            QCOMPARE(contents(tree.path(file)), QByteArray("older"));
    }
}

void MediaResolverTests::failedCopyIsReported()
{
    Tree tree;
    makeFile(tree.path(u"n/a/doc.md"_s));
    makeFile(tree.path(u"n/a/blocker"_s)); // a file where the folder should go
    const RelativeDirectoryResolver resolver(tree.url(u"n"_s), MediaSettings(u"${documentDir}/blocker/in"_s, {}, {}),
                                             u"tessaryn-media"_s);
    // This file was never created, so the store has to fail whatever the destination. Its error
    // text is left unchecked.
    QVERIFY(!resolver.store(tree.url(u"missing.png"_s), tree.document()));
    makeFile(tree.path(u"x/pic.png"_s));
    const auto result = resolver.store(tree.url(u"x/pic.png"_s), tree.document());
    QVERIFY(!result);
    // The destination needs a folder called blocker where a file already stands, so the expected
    // text is the one for an existing name. Taking it from strerror keeps the test independent of
    // the system's wording.
    QCOMPARE(result.error, QString::fromLocal8Bit(std::strerror(EEXIST))); // the system's own error
}

// The first path is a folder, not a document. The paths needn't exist on the machine that runs the
// test.
void MediaResolverTests::relativePath_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");

    // Equal folders give an empty text, not ".".
    QTest::newRow("same folder") << u"/a/b"_s << u"/a/b"_s << QString();
    QTest::newRow("above") << u"/a/b/c"_s << u"/a"_s << u"../.."_s;
    // The target reduces to /a/x/f.png before the comparison; from /a/b that is one step up and
    // then x/f.png.
    QTest::newRow("lexical target") << u"/a/b"_s << u"/a/x/./y/../f.png"_s << u"../x/f.png"_s;
    QTest::newRow("below") << u"/a/b"_s << u"/a/b/img/p.png"_s << u"img/p.png"_s;
    QTest::newRow("from the root") << u"/"_s << u"/a/p.png"_s << u"a/p.png"_s;
    // Steps above the root are dropped, so the target is /a/p.png, which lies directly in /a.
    QTest::newRow("dot-dot at the top dropped") << u"/a"_s << u"/../../a/p.png"_s << u"p.png"_s;
}

void MediaResolverTests::relativePath()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    QCOMPARE(RelativeDirectoryResolver::relativePath(QUrl::fromLocalFile(from), QUrl::fromLocalFile(to)), expected);
}

void MediaResolverTests::relativePathThroughSymbolicLink()
{
    Tree tree;
    QDir().mkpath(tree.path(u"real/docs"_s));
    // alias/docs and real/docs are now one folder. Compared as text, the link would be
    // ../../alias/docs/img/p.png; with the symbolic link resolved it is img/p.png. The img folder
    // doesn't exist, so resolving has to cope with a path whose end is missing.
    QVERIFY(QFile::link(tree.path(u"real"_s), tree.path(u"alias"_s)));
    const QString link = RelativeDirectoryResolver::relativePath(tree.url(u"real/docs"_s),
                                                                 tree.url(u"alias/docs/img/p.png"_s));
    QCOMPARE(link, u"img/p.png"_s);
}

void MediaResolverTests::linkDestination_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << u"a-b._~/c9Z"_s << u"a-b._~/c9Z"_s;
    // Each of these would change the meaning of a link: a bare space or an unbalanced parenthesis
    // can end a Markdown destination, "#" and "?" start a fragment or query, and a bare "%" would
    // read as an escape.
    QTest::newRow("reserved") << u"a b%(#)?"_s << u"a%20b%25%28%23%29%3F"_s;
    // Escapes have two upper-case hex digits, with a leading zero where needed: a tab is 9 and
    // becomes %09.
    QTest::newRow("control and delete") << u"\t\x7f"_s << u"%09%7F"_s;
    // Characters beyond ASCII stay readable. The picture sign takes two UTF-16 units, and both
    // have to pass through together.
    QTest::newRow("non-ASCII kept") << u"café 🖼.png"_s << u"café%20🖼.png"_s;
    QTest::newRow("empty") << QString() << QString();
}

void MediaResolverTests::linkDestination()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(RelativeDirectoryResolver::linkDestination(path), expected);
}

void MediaResolverTests::resolveForDisplay_data()
{
    QTest::addColumn<QString>("src");
    QTest::addColumn<QString>("webRoot");
    QTest::addColumn<QString>("expected"); // tree-relative file, "/…" absolute; empty: none

    QTest::newRow("web address") << u"https://x.org/p.png"_s << QString() << QString();
    QTest::newRow("data URL") << u"data:image/png;base64,AA=="_s << QString() << QString();
    // A source already in display form gets no answer, so it isn't resolved a second time.
    QTest::newRow("display address") << u"tessaryn-media:///n/p.png"_s << QString() << QString();
    QTest::newRow("beside the document") << u"img/p.png"_s << QString() << u"n/a/img/p.png"_s;
    QTest::newRow("climbing") << u"../top.png"_s << QString() << u"n/top.png"_s;
    // The file on disk has a real space, so the source has to be decoded to find it.
    QTest::newRow("decoded name") << u"img%20a.png"_s << QString() << u"n/a/img a.png"_s;
    // Here the file's name really contains "%20". The decoded name doesn't exist, so the text has
    // to be tried as written too.
    QTest::newRow("literal percent name") << u"lit%20b.png"_s << QString() << u"n/a/lit%20b.png"_s;
    QTest::newRow("capital scheme is a file name") << u"HTTPS://x.org/p.png"_s << QString() << QString();
    // The question mark doesn't start a query here; the file on disk is called q.png?v=2.
    QTest::newRow("query is part of the name") << u"q.png?v=2"_s << QString() << u"n/a/q.png?v=2"_s;
    QTest::newRow("rooted in the web root") << u"/img/w.png"_s << u"site"_s << u"n/site/img/w.png"_s;
    // n/site/img/r.png doesn't exist, so the search moves on to n/img/r.png. The doubled slash
    // counts as a single one.
    QTest::newRow("rooted falls back to the root") << u"//img/r.png"_s << u"site"_s << u"n/img/r.png"_s;
    QTest::newRow("bare name through the lookup") << u"far.png"_s << QString() << u"elsewhere/far.png"_s;
    // The lookup below knows "far b.png" and not the encoded spelling, so the decoded name has to
    // be among those it is asked for.
    QTest::newRow("encoded bare name through the lookup") << u"far%20b.png"_s << QString() << u"elsewhere/far b.png"_s;
    // The lookup does name a path for gone.png, but no such file is created: its answers have to
    // be checked against the disk.
    QTest::newRow("lookup answer no longer on disk") << u"gone.png"_s << QString() << QString();
    QTest::newRow("missing") << u"img/none.png"_s << QString() << QString();
}

void MediaResolverTests::resolveForDisplay()
{
    QFETCH(QString, src);
    QFETCH(QString, webRoot);
    QFETCH(QString, expected);

    Tree tree;
    // Every row gets all of these files, so a resolver that searched in the wrong order or place
    // could hit a neighbour's file.
    for (const QString file : {"n/a/doc.md", "n/a/img/p.png", "n/top.png", "n/a/img a.png", "n/a/lit%20b.png",
                               "n/a/q.png?v=2", "n/site/img/w.png", "n/img/r.png", "elsewhere/far.png",
                               "elsewhere/far b.png"})
        makeFile(tree.path(file));

    QList<QStringList> lookups;
    const auto lookup = [&](const QStringList &names) {
        lookups.append(names);
        QList<std::optional<QUrl>> answers;
        for (const QString &name : names) {
            if (name == u"far.png"_s || name == u"far b.png"_s)
                answers.append(tree.url(u"elsewhere/"_s + name));
            else if (name == u"gone.png"_s)
                answers.append(tree.url(u"elsewhere/gone.png"_s));
            else
                answers.append(std::nullopt);
        }
        return answers;
    };
    const RelativeDirectoryResolver resolver(tree.url(u"n"_s), MediaSettings(u"${documentDir}"_s, {}, optionalText(webRoot)),
                                             u"tessaryn-media"_s, lookup);
    const QList<std::optional<QUrl>> answers = resolver.resolveForDisplay({src}, tree.document());
    QCOMPARE(answers.size(), 1);
    const std::optional<QUrl> want = expected.isEmpty() ? std::nullopt
                                                        : std::optional(Tessaryn::MediaURL::forFile(tree.path(expected)));
    QCOMPARE(answers.first(), want);
    // However many spellings are tried, the names have to go to the lookup in one batch. No call
    // at all is fine when the folders already give the answer.
    QVERIFY(lookups.size() <= 1);
}

void MediaResolverTests::displayAddressForm()
{
    QCOMPARE(Tessaryn::MediaURL::forFile(u"/Users/u/pic.png"_s).toString(), u"tessaryn-media:///Users/u/pic.png"_s);
    const QUrl spaced = Tessaryn::MediaURL::forFile(u"/n/my pic%.png"_s);
    // The percent sign in the name becomes %25, so decoding the address once gives back the
    // original path, as the next check shows.
    QCOMPARE(spaced.toEncoded(), QByteArray("tessaryn-media:///n/my%20pic%25.png"));
    QCOMPARE(Tessaryn::MediaURL::filePath(spaced), u"/n/my pic%.png"_s);
}

void MediaResolverTests::wikiTargetsThroughTheIndex()
{
    Tree tree;
    const QStringList indexed{u"n/other/Diagram.png"_s, u"n/deep/x/Shot b.png"_s};
    for (const QString &file : indexed)
        makeFile(tree.path(file));
    makeFile(tree.path(u"n/a/doc.md"_s));
    makeFile(tree.path(u"n/a/beside.png"_s)); // on disk, not indexed

    // An index over the root "n" holding the listed files.
    Zorvel::FileWatcher watcher;
    // Each object here is built on the one before, and the reverse order of destruction takes them
    // down safely: first the wiki index, then the file index, then the watcher.
    Zorvel::FileIndex index{watcher, &Zorvel::FileScanner::shared()};
    Zorvel::WikiTargetIndex wiki{index};
    const QString root = tree.path(u"n"_s);
    // A named std::function, because the lambda calls itself. It turns relative paths into nested
    // entries: "deep/x/Shot b.png" gives a folder deep, in it a folder x, and in that the file.
    std::function<QList<Zorvel::RawEntry>(const QString &, const QStringList &)> listing =
        [&listing](const QString &folder, const QStringList &relative) {
            QList<Zorvel::RawEntry> entries;
            // Groups paths by their first folder, so that several files below one folder share a
            // single entry.
            QMap<QString, QStringList> below;
            for (const QString &path : relative) {
                const qsizetype slash = path.indexOf(u'/');
                if (slash < 0) {
                    Zorvel::RawEntry file;
                    file.name = path;
                    file.path = folder + u'/' + path;
                    entries.append(file);
                } else {
                    below[path.left(slash)].append(path.mid(slash + 1));
                }
            }
            for (auto it = below.cbegin(); it != below.cend(); ++it) {
                Zorvel::RawEntry sub;
                sub.name = it.key();
                sub.path = folder + u'/' + it.key();
                sub.isDirectory = true;
                sub.children = listing(sub.path, it.value());
                entries.append(sub);
            }
            return entries;
        };
    // Feeds the entries straight into the index without scanning the disk, which is why beside.png
    // can exist and still be unknown to the index.
    Zorvel::FileIndexPrivate::get(index)->build(root, listing(root, {u"other/Diagram.png"_s, u"deep/x/Shot b.png"_s}));

    const QUrl document = tree.document();
    const auto lookup = [&](const QStringList &names) {
        QList<std::optional<QUrl>> answers;
        // Turns the index's paths into file addresses one by one and keeps nullopt in place, so
        // answers still line up with names.
        for (const std::optional<QString> &path : wiki.lookupWikiTargets(names, {root}, document.toLocalFile(), {u"md"_s}))
            answers.append(path ? std::optional(QUrl::fromLocalFile(*path)) : std::nullopt);
        return answers;
    };
    const RelativeDirectoryResolver resolver(tree.url(u"n"_s), MediaSettings(), u"tessaryn-media"_s, lookup);
    const QList<std::optional<QUrl>> answers = resolver.resolveWikiForDisplay(
        {u"Diagram.png"_s, u"Shot%20b.png"_s, u"beside.png"_s, u"/beside.png"_s, u"nothing.png"_s}, document);

    using Tessaryn::MediaURL::forFile;
    // The first two come from the index, the second after decoding %20. beside.png is found in the
    // document's folder instead, but its form with a leading slash isn't.
    const QList<std::optional<QUrl>> expected{forFile(tree.path(indexed[0])), forFile(tree.path(indexed[1])),
                                              forFile(tree.path(u"n/a/beside.png"_s)), std::nullopt, std::nullopt};
    QCOMPARE(answers, expected);
}

void MediaResolverTests::base64_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("upper-case image extension") << u"PHOTO.JPG"_s << u"data:image/jpeg;base64,"_s;
    QTest::newRow("svg") << u"d.svg"_s << u"data:image/svg+xml;base64,"_s;
    // A type outside the known image types is still embedded, under the general binary type, and
    // doesn't count as an error.
    QTest::newRow("unknown image type") << u"x.heic"_s << u"data:application/octet-stream;base64,"_s;
    QTest::newRow("video is not an image") << u"clip.mp4"_s << u"data:application/octet-stream;base64,"_s;
}

void MediaResolverTests::base64()
{
    QFETCH(QString, name);
    QFETCH(QString, prefix);
    Tree tree;
    // Three of these bytes encode as "+/v7", so the text holds both characters that the URL
    // variant of Base64 replaces, and the wrong alphabet would show.
    const QByteArray bytes(300, '\xfb'); // long enough that a line-breaking encoder would break
    makeFile(tree.path(name), bytes);
    const auto result = Base64MediaResolver().store(tree.url(name), tree.document());
    QVERIFY(result);
    QCOMPARE(*result.link, prefix + QString::fromLatin1(bytes.toBase64()));
    QVERIFY(!Base64MediaResolver().store(tree.url(u"absent.png"_s), tree.document()));
}
