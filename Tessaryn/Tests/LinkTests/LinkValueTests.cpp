/*
 * Table tests for the plain link values: relative paths between folders and files, telling an
 * address from a path, the fixed names of the link types, and equality of LinkInfo. None of them
 * reads the disk; the paths are only text turned into file URLs, so they need not exist.
 */
#include "LinkTests.h"

#include "Core/Editor/LinkPath/LinkPath.h"
#include "Core/Editor/LinkPopover/LinkValues.h"

#include <QTest>

using namespace Tessaryn;

void LinkValueTests::relativePath_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("same folder") << "/r/docs" << "/r/docs/a.md" << "./a.md";
    QTest::newRow("below") << "/r/docs" << "/r/docs/sub/b.md" << "./sub/b.md";
    // One step up leaves docs, then the path goes down into img.
    QTest::newRow("sibling folder") << "/r/docs" << "/r/img/x.png" << "../img/x.png";
    QTest::newRow("two up") << "/r/docs/deep" << "/r/a.md" << "../../a.md";
    // The folder itself gives "./" with a slash, while an ancestor in the next row gives ".."
    // without one.
    QTest::newRow("the folder itself") << "/r/docs" << "/r/docs" << "./";
    QTest::newRow("ancestor") << "/r/docs" << "/r" << "..";
    // Only the root is shared, so each of Users, u and notes costs one step up.
    QTest::newRow("other volume") << "/Users/u/notes" << "/Volumes/Disk/pic.png" << "../../../Volumes/Disk/pic.png";
    QTest::newRow("trailing slash") << "/r/docs/" << "/r/docs/a.md" << "./a.md";
    // The dots are resolved before comparing: /r/./docs/x/.. is /r/docs.
    QTest::newRow("dot components") << "/r/./docs/x/.." << "/r/docs/a.md" << "./a.md";
    // Folder names are compared with case, so Docs and docs are two folders and the path goes up
    // and down again.
    QTest::newRow("case differs") << "/r/Docs" << "/r/docs/a.md" << "../docs/a.md";
    QTest::newRow("spaces and letters kept") << "/r" << "/r/My Notes/Übung é.md" << "./My Notes/Übung é.md";
    // "é" precomposed in the folder, decomposed in the file: canonically equal.
    QTest::newRow("canonical equality") << QStringLiteral("/r/caf\u00e9") << QStringLiteral("/r/cafe\u0301/a.md")
                                        << "./a.md";
    // The names below the common folders are written as they stand on disk, decomposed or not.
    QTest::newRow("decomposed file name kept") << QStringLiteral("/r/caf\u00e9") << QStringLiteral("/r/cafe\u0301/Cre\u0300me.md")
                                               << QStringLiteral("./Cre\u0300me.md");
    // Comparing normalises, writing does not: the e and its separate accent come out unchanged,
    // since the path must spell the name as it is on disk.
    QTest::newRow("decomposed folder kept") << "/r/docs" << QStringLiteral("/r/cafe\u0301/a.md")
                                            << QStringLiteral("../cafe\u0301/a.md");
}

void LinkValueTests::relativePath()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    QCOMPARE(LinkPath::relative(QUrl::fromLocalFile(from), QUrl::fromLocalFile(to)), expected);
}

void LinkValueTests::detectLinkType_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("isURL");
    QTest::newRow("https") << "https://example.com" << true;
    QTest::newRow("capital scheme") << "HTTPS://example.com" << true;
    QTest::newRow("http") << "http://x" << true;
    QTest::newRow("mailto") << "mailto:someone" << true;
    QTest::newRow("ftp") << "ftp://host/file" << true;
    // A file address counts as a URL although it names a file; only paths without a scheme are of
    // the file type.
    QTest::newRow("file address") << "file:///tmp/a.md" << true;
    QTest::newRow("relative path") << "../notes/a.md" << false;
    QTest::newRow("bare name") << "a.md" << false;
    QTest::newRow("empty") << "" << false;
    // A tel link is not detected as a URL here, although the autocomplete list does offer one as
    // an address row.
    QTest::newRow("tel") << "tel:123" << false;
}

void LinkValueTests::detectLinkType()
{
    QFETCH(QString, href);
    QFETCH(bool, isURL);
    QCOMPARE(LinkTypes::detect(href), isURL ? LinkType::url : LinkType::file);
}

void LinkValueTests::linkTypeTraits()
{
    // The three lists below are compared by position, so their order follows this one.
    const QList<LinkType> all{LinkType::url, LinkType::file, LinkType::wiki, LinkType::embed, LinkType::wikiEmbed};
    QStringList raw, titles;
    QList<bool> embeds;
    for (const LinkType type : all) {
        raw << LinkTypes::rawValue(type);
        titles << LinkTypes::destinationModeTitle(type);
        embeds << LinkTypes::isEmbed(type);
    }
    QCOMPARE(raw, (QStringList{"url", "file", "wiki", "embed", "wikiEmbed"}));
    // The titles are not unique: url and file are both "Link", so a title cannot be turned back
    // into a type.
    QCOMPARE(titles, (QStringList{"Link", "Link", "Wikilink", "Link Embed", "Wikilink Embed"}));
    QCOMPARE(embeds, (QList<bool>{false, false, false, true, true}));
}

void LinkValueTests::linkInfoEquality()
{
    const LinkInfo plain{"a.md", "A", 1, 4, {1, 2, 3, 4}, std::nullopt};
    LinkInfo sized = plain;
    // The width is optional and absent in plain, so this compares a missing width with one of 200.
    sized.width = 200;
    QVERIFY(plain == LinkInfo(plain));
    QVERIFY(!(plain == sized));
    LinkInfo moved = plain;
    // The rectangle counts too: changing its height alone from 4 to 5 makes the values differ.
    moved.rect.height = 5;
    QVERIFY(!(plain == moved));
}
