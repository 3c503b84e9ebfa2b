/*
 * Tests what happens when a link is followed, in two stages. NavigationPlugin first turns an href
 * or wiki target into a NavigationTarget, or into nothing, and then navigates: a heading is
 * scrolled to by a page script, a note opens in the application, and other addresses go to the
 * external callback. ExternalOpener::decide then sorts such addresses into open, reveal or ignore.
 * The fixture supplies real files, because resolving depends on what exists, and records what was
 * opened in place of opening it.
 */
#include "LinkTests.h"

#include "Core/Editor/Navigation/ExternalOpener.h"
#include "Core/Editor/Navigation/NavigationPlugin.h"
#include "Markloom/ScriptHost.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomTestSupport/RecordingScriptHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;

namespace {

// root/up.md, root/docs/{doc.md, b.md, my note.md, archive.zip}; the document is docs/doc.md.
class Fixture {
public:
    // The docs folder has to be made first: opening a QFile for writing creates the file but not
    // its folder.
    Fixture()
    {
        QDir(dir.path()).mkpath(QStringLiteral("docs"));
        for (const char *name : {"up.md", "docs/doc.md", "docs/b.md", "docs/my note.md", "docs/archive.zip"})
            write(QString::fromUtf8(name));
    }
    QString path(const QString &relative) const { return dir.path() + QLatin1Char('/') + relative; }
    QUrl url(const QString &relative) const { return QUrl::fromLocalFile(path(relative)); }
    void write(const QString &relative, const QByteArray &content = "# x\n") const
    {
        QFile file(path(relative));
        // QVERIFY returns only from this helper. The failure is recorded, but the calling test
        // carries on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A target as text: "kind|address#fragment", local paths below the fixture as %DIR%.
    QString describe(const std::optional<NavigationTarget> &target) const
    {
        if (!target)
            return QStringLiteral("none");
        // Indexed by the numeric value of the kind, so the names must stay in the order of
        // NavigationTarget::Kind.
        static const char *const kinds[] = {"external", "anchor", "file", "systemOpen"};
        QString text = QString::fromLatin1(kinds[int(target->kind)]) + QLatin1Char('|');
        // An anchor carries only its fragment and no address, so it ends here.
        if (target->kind == NavigationTarget::Kind::anchor)
            return text + target->fragment;
        // The temporary folder has a new name in each run; writing it as %DIR% keeps the expected
        // texts constant.
        if (target->url.isLocalFile())
            text += target->url.toLocalFile().replace(dir.path(), QStringLiteral("%DIR%"));
        else
            text += target->url.toString(QUrl::RemoveFragment);
        // Added separately in decoded form. A percent sign that still shows here is therefore part
        // of the fragment's own text.
        if (target->url.hasFragment())
            text += QLatin1Char('#') + target->url.fragment(QUrl::FullyDecoded);
        return text;
    }
    // The opening callbacks hold this, so the fixture must outlive the plugin made from it.
    // Without a document, the first callback answers nullopt.
    NavigationPlugin plugin(bool withDocument = true)
    {
        const QUrl document = url(QStringLiteral("docs/doc.md"));
        // "doc" leads back to the open document, which lets the wiki tests reach the case of a
        // link to the note it stands in.
        const QHash<QString, QUrl> wiki{{QStringLiteral("Other"), url(QStringLiteral("up.md"))},
                                        {QStringLiteral("doc"), document}};
        return NavigationPlugin(
            [withDocument, document]() { return withDocument ? std::optional<QUrl>(document) : std::nullopt; },
            [wiki](const QString &name) { return wiki.contains(name) ? std::optional<QUrl>(wiki.value(name)) : std::nullopt; },
            [this](const QUrl &url) { openedInApp << url; }, [this](const QUrl &url) { openedExternally << url; });
    }

    QTemporaryDir dir;
    QList<QUrl> openedInApp;
    QList<QUrl> openedExternally;
};

using RecordingPage = RecordingScriptHost;

} // namespace

void NavigationTests::resolveHref_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("withDocument");
    QTest::addColumn<QString>("expected");
    QTest::newRow("https with fragment") << "https://example.com/page#part" << true
                                         << "external|https://example.com/page#part";
    // QUrl puts the scheme in lower case, so the target differs from the href as typed.
    QTest::newRow("capital scheme, no such file") << "HTTPS://example.com" << true << "external|https://example.com";
    QTest::newRow("mailto") << "mailto:a@b.org" << true << "external|mailto:a@b.org";
    QTest::newRow("tel") << "tel:+123" << true << "external|tel:+123";
    // A file address is external even though it is local; only relative paths are resolved as
    // notes.
    QTest::newRow("file address goes to the system") << "file:///etc/hosts" << true << "external|/etc/hosts";
    QTest::newRow("heading") << "#Heading text" << true << "anchor|Heading text";
    // A bare hash is still an anchor, with an empty fragment, whereas the empty href below leads
    // nowhere.
    QTest::newRow("bare hash") << "#" << true << "anchor|";
    QTest::newRow("empty") << "" << true << "none";
    // The file on disk is "my note.md", so the path has to be decoded before it is looked up.
    QTest::newRow("encoded space") << "my%20note.md" << true << "file|%DIR%/docs/my note.md";
    // Unlike the path, the fragment is not decoded: %20 survives the full decoding in describe, so
    // it is kept as the literal text.
    QTest::newRow("parent with fragment") << "../up.md#Some%20Part" << true << "file|%DIR%/up.md#Some%20Part";
    // Only the first hash separates the path from the fragment: b.md and "a#b".
    QTest::newRow("fragment keeps further hashes") << "b.md#a#b" << true << "file|%DIR%/docs/b.md#a#b";
    QTest::newRow("own file with fragment") << "doc.md#Intro" << true << "anchor|Intro";
    // The document is already open and no heading is named, so nothing is left to do.
    QTest::newRow("own file without fragment") << "doc.md" << true << "none";
    QTest::newRow("own file through ./") << "./doc.md#Intro" << true << "anchor|Intro";
    // A file that is not a note goes to the system, where a heading means nothing, so "#x" is
    // dropped.
    QTest::newRow("archive drops the fragment") << "archive.zip#x" << true << "systemOpen|%DIR%/docs/archive.zip";
    // A leading slash does not mean the root of the disk: /b.md is looked up in the document's
    // folder.
    QTest::newRow("leading slash stays in the folder") << "/b.md" << true << "file|%DIR%/docs/b.md";
    // "%2n" is no valid escape, so the name is searched undecoded, and no such file exists.
    QTest::newRow("malformed escape used as written") << "my%2note.md" << true << "none";
    // An unknown name that still parses as an address is handed on as external; the space in the
    // next row prevents even that. ExternalOpener later ignores it for want of a scheme.
    QTest::newRow("missing file as written") << "missing.md" << true << "external|missing.md";
    QTest::newRow("missing, not an address") << "not there.md" << true << "none";
    // The file b.md exists, but without a document there is no folder to find it from, so it ends
    // like a missing file.
    QTest::newRow("no document") << "b.md" << false << "external|b.md";
    QTest::newRow("no document, heading") << "#Top" << false << "anchor|Top";
}

void NavigationTests::resolveHref()
{
    QFETCH(QString, href);
    QFETCH(bool, withDocument);
    QFETCH(QString, expected);
    // Declared before the plugin and so destroyed after it, as the plugin's callbacks point into
    // the fixture.
    Fixture fixture;
    const NavigationPlugin plugin = fixture.plugin(withDocument);
    QCOMPARE(fixture.describe(plugin.resolveHref(href)), expected);
}

void NavigationTests::resolveWikiLink_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");
    QTest::newRow("other file with fragment") << "Other#Part two" << "file|%DIR%/up.md#Part two";
    QTest::newRow("other file") << "Other" << "file|%DIR%/up.md";
    // The name resolves to the open document, so only the heading remains and the page scrolls
    // instead of opening the note again.
    QTest::newRow("current document with fragment") << "doc#Intro" << "anchor|Intro";
    QTest::newRow("current document") << "doc" << "none";
    // With no name before the hash there is nothing to look up; the heading belongs to the open
    // document.
    QTest::newRow("heading only") << "#Top" << "anchor|Top";
    QTest::newRow("unknown name") << "Unknown#x" << "none";
    QTest::newRow("empty") << "" << "none";
}

void NavigationTests::resolveWikiLink()
{
    QFETCH(QString, target);
    QFETCH(QString, expected);
    Fixture fixture;
    const NavigationPlugin plugin = fixture.plugin();
    QCOMPARE(fixture.describe(plugin.resolveWikiLink(target)), expected);
}

void NavigationTests::pageEventsNavigate()
{
    Fixture fixture;
    Markloom::WebViewContext context;
    auto *page = new RecordingPage(&context);
    context.bridge()->setScriptHost(page);
    const QUrl document = fixture.url(QStringLiteral("docs/doc.md"));
    // Built here and not by fixture.plugin(), because the context takes a shared pointer.
    auto plugin = std::make_shared<NavigationPlugin>(
        [document] { return std::optional<QUrl>(document); },
        [&fixture](const QString &name) {
            return name == u"Other" ? std::optional<QUrl>(fixture.url(QStringLiteral("up.md"))) : std::nullopt;
        },
        [&fixture](const QUrl &url) { fixture.openedInApp << url; },
        [&fixture](const QUrl &url) { fixture.openedExternally << url; });
    context.install(plugin);

    Markloom::WebViewBridge *bridge = context.bridge();
    bridge->dispatch(QStringLiteral("openUrl"), {{QStringLiteral("url"), QStringLiteral("#Intro")}});
    bridge->dispatch(QStringLiteral("openUrl"), {{QStringLiteral("url"), QStringLiteral("b.md")}});
    bridge->dispatch(QStringLiteral("openUrl"), {{QStringLiteral("url"), QStringLiteral("https://example.com")}});
    bridge->dispatch(QStringLiteral("openUrl"), {{QStringLiteral("url"), 5}}); // wrong type: dropped
    // The alias names another existing note on purpose: the target decides, so up.md must open and
    // not b.md.
    bridge->dispatch(QStringLiteral("openWikiLink"),
                     {{QStringLiteral("target"), QStringLiteral("Other")}, {QStringLiteral("alias"), QStringLiteral("b.md")}});

    // Of the five messages, only "#Intro" may reach the page; the others open something or are
    // dropped.
    QCOMPARE(page->scripts.size(), 1);
    QVERIFY(page->scripts.first().contains(QStringLiteral("\"scrollToHeading\"")));
    QVERIFY(page->scripts.first().contains(QStringLiteral("\"Intro\"")));
    // Both notes in the order of their messages, first from the href and then from the wiki link.
    QCOMPARE(fixture.openedInApp,
             (QList<QUrl>{fixture.url(QStringLiteral("docs/b.md")), fixture.url(QStringLiteral("up.md"))}));
    QCOMPARE(fixture.openedExternally, (QList<QUrl>{QUrl(QStringLiteral("https://example.com"))}));

    // Without a page an anchor does nothing.
    delete page;
    // Called directly, since the earlier messages already covered the way through the bridge.
    // Neither call may crash or open anything.
    plugin->navigate(NavigationTarget::anchor(QStringLiteral("Intro")));
    plugin->navigate(std::nullopt);
    QCOMPARE(fixture.openedExternally.size(), 1);
}

void NavigationTests::wikiLinkWithoutAFolderSaysWhy_data()
{
    QTest::addColumn<bool>("hasFolders");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("told");
    QTest::newRow("no folder") << false << "Ideas" << true;
    // The heading is cut off before the message is written, so the expected text names only
    // “Ideas” in both told rows.
    QTest::newRow("no folder, with a heading") << false << "Ideas#Plan" << true;
    // A heading needs no folder to be found, so the missing folders are no reason for a message.
    QTest::newRow("no folder, a heading of this document") << false << "#Intro" << false;
    // With folders present, an unknown note is passed over silently; the message is only for a
    // workspace without any.
    QTest::newRow("a folder without that note") << true << "Ideas" << false;
}

void NavigationTests::wikiLinkWithoutAFolderSaysWhy()
{
    QFETCH(bool, hasFolders);
    QFETCH(QString, target);
    QFETCH(bool, told);
    Fixture fixture;
    Markloom::WebViewContext context;
    context.bridge()->setScriptHost(new RecordingPage(&context));
    // Declared before the plugin, whose notice callback appends to it by reference.
    QStringList messages;
    // The document and the name lookup both answer nullopt, so every row fails to resolve and only
    // the notice can differ. Its two callbacks say whether folders exist and where the message
    // goes.
    auto plugin = std::make_shared<NavigationPlugin>(
        [] { return std::optional<QUrl>(); }, [](const QString &) { return std::optional<QUrl>(); },
        [&fixture](const QUrl &url) { fixture.openedInApp << url; }, [&fixture](const QUrl &url) { fixture.openedExternally << url; },
        NavigationPlugin::NoFolderNotice{[hasFolders] { return hasFolders; }, [&](const QString &message) { messages << message; }});
    context.install(plugin);
    context.bridge()->dispatch(QStringLiteral("openWikiLink"), {{QStringLiteral("target"), target}});
    QCOMPARE(messages.size(), told ? 1 : 0);
    if (told)
        QCOMPARE(messages.first(), u"“Ideas” can’t be opened: wiki links lead to notes in the workspace’s folders, and this "
                                   u"workspace has none.");
    // Holds for every row: a message comes in place of opening, never along with it.
    QVERIFY(fixture.openedInApp.isEmpty() && fixture.openedExternally.isEmpty());
}

void NavigationTests::externalOpenerRefusesWhatRuns_data()
{
    QTest::addColumn<QString>("address"); // %DIR%: a folder holding the files below
    QTest::addColumn<int>("decision");
    // The enum values travel through the table as int, so a failed comparison prints numbers.
    const int open = int(ExternalOpener::Decision::open);
    const int reveal = int(ExternalOpener::Decision::reveal);
    const int ignore = int(ExternalOpener::Decision::ignore);
    QTest::newRow("web") << "https://example.com/a#b" << open;
    QTest::newRow("mail") << "mailto:a@b.org" << open;
    // Schemes are not limited to a known list: one that belongs to another application is opened
    // as well.
    QTest::newRow("other application scheme") << "zotero://select/items/1" << open;
    QTest::newRow("script scheme") << "javascript:alert(1)" << ignore;
    // Case makes no difference, as QUrl stores the scheme in lower case.
    QTest::newRow("script scheme in capitals") << "JavaScript:alert(1)" << ignore;
    QTest::newRow("data") << "data:text/html,<b>x</b>" << ignore;
    // This is how the href of a missing note ends when it was resolved as external: without a
    // scheme it is ignored.
    QTest::newRow("no scheme") << "missing.md" << ignore;
    QTest::newRow("document") << "file://%DIR%/note.txt" << open;
    QTest::newRow("archive") << "file://%DIR%/archive.zip" << open;
    QTest::newRow("folder") << "file://%DIR%" << open;
    // Revealing shows the file in its folder, so the user still reaches it but the click does not
    // run it.
    QTest::newRow("executable file") << "file://%DIR%/tool" << reveal;
    // Its permissions alone would let it pass, so they cannot be the only test.
    QTest::newRow("shell script without the executable bit") << "file://%DIR%/run.sh" << reveal;
    QTest::newRow("launcher") << "file://%DIR%/app.desktop" << reveal;
    // Existence matters as well: a launcher that is gone cannot be revealed, so the click is
    // ignored.
    QTest::newRow("missing launcher") << "file://%DIR%/gone.desktop" << ignore;
    // The host "localhost" names this machine: the same files, the same checks.
    QTest::newRow("executable file on localhost") << "file://localhost%DIR%/tool" << reveal;
    // Host names have no case, so LOCALHOST has to be treated like localhost.
    QTest::newRow("launcher on LOCALHOST") << "file://LOCALHOST%DIR%/app.desktop" << reveal;
    QTest::newRow("document on localhost") << "file://localhost%DIR%/note.txt" << open;
    // Even a plain text file is ignored when the address names another machine, although the same
    // path exists on this one.
    QTest::newRow("file on another host") << "file://fileserver%DIR%/note.txt" << ignore;
    QTest::newRow("executable on another host") << "file://fileserver%DIR%/tool" << ignore;
}

void NavigationTests::externalOpenerRefusesWhatRuns()
{
    QFETCH(QString, address);
    QFETCH(int, decision);
    QTemporaryDir dir;
    // Adds the owner's execute bit to the permissions the file already has, so the file stays
    // readable and writable.
    const auto write = [&dir](const char *name, const QByteArray &content, bool executable) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    };
    write("note.txt", "text", false);
    write("archive.zip", "PK\x03\x04", false);
    // No extension, so the execute bit is what sets this file apart; run.sh holds the same content
    // without the bit.
    write("tool", "#!/bin/sh\necho\n", true);
    write("run.sh", "#!/bin/sh\necho\n", false);
    write("app.desktop", "[Desktop Entry]\nType=Application\nExec=true\n", false);
    const QUrl url(QString(address).replace(QStringLiteral("%DIR%"), dir.path()));
    QCOMPARE(int(ExternalOpener::decide(url)), decision);
}
