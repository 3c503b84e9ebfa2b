#include "LinkTests.h"

#include "LinkPageFixture.h"
#include "Core/Editor/LinkAutocomplete/LinkAutocompletePlugin.h"
#include "Markloom/ScriptHost.h"
#include "Markloom/WebViewContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTest>

using namespace Tessaryn;

namespace {

// Kept outside the list itself, because the plugin owns each FakeList and a test still needs the
// counts after that list is gone.
struct Lists {
    int shown = 0;
    int closed = 0;
    // A QPointer turns null when the model is destroyed, so a test can check that the model ended
    // with its list without touching freed memory.
    QPointer<LinkAutocompleteModel> model;
};

// Counts itself as shown on construction and as closed only through close(), so a list that is
// dropped without being closed leaves the two counts apart.
class FakeList : public LinkAutocompleteList {
public:
    explicit FakeList(Lists &lists) : m_lists(lists) { ++m_lists.shown; }
    void close() override { ++m_lists.closed; }

private:
    Lists &m_lists;
};

struct AutocompleteHarness : PageFixture {
    AutocompleteHarness(std::optional<QUrl> document, std::optional<QUrl> root, QList<QUrl> files,
            QHash<QString, QString> wikiTargets = {})
    {
        // The callbacks answer from copies taken here, so one harness keeps one fixed set of
        // files, root and document. The list factory captures this, so the harness must stay where
        // it was built.
        plugin = std::make_shared<LinkAutocompletePlugin>(
            [files] { return std::optional<QList<QUrl>>(files); }, [root] { return root; },
            [document] { return document; },
            [wikiTargets](const QUrl &file) -> std::optional<QString> {
                // Looked up by file name alone. A miss returns nullopt, not an empty string, and
                // the plugin then derives the wiki name from the file.
                const QString name = file.fileName();
                return wikiTargets.contains(name) ? std::optional<QString>(wikiTargets.value(name)) : std::nullopt;
            },
            [this](Markloom::WebViewBridge &, LinkAutocompleteModel &model,
                   const QRectF &) -> std::unique_ptr<LinkAutocompleteList> {
                // The model arrives by reference and belongs to the plugin's side; the harness
                // only watches it.
                lists.model = &model;
                return std::make_unique<FakeList>(lists);
            });
        context.install(plugin);
    }
    void send(const char *type, QVariantMap payload, const QString &kind)
    {
        // The payload is taken by value, so adding the kind leaves the caller's map as it was.
        payload.insert(QStringLiteral("kind"), kind);
        context.bridge()->dispatch(QString::fromLatin1(type), payload);
    }
    // The position in from comes back in the completing call, which is why most expected texts
    // below carry a 7.
    void start(const QString &kind, qint64 from = 7)
    {
        const QVariantMap rect{{"x", 1.0}, {"y", 2.0}, {"width", 3.0}, {"height", 4.0}};
        send("linkAutocomplete", {{"from", from}, {"rect", rect}}, kind);
    }

    Lists lists;
    std::shared_ptr<LinkAutocompletePlugin> plugin;
};

} // namespace

void AutocompletePluginTests::commitWritesTheLink_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("document"); // empty: unsaved
    QTest::addColumn<QString>("root");     // empty: none
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("query");    // an address, or empty to take the first file row
    QTest::addColumn<QString>("expected");
    // From /w/docs the file is ./img/a b.png. The address keeps its space, and the text is the
    // file name with its extension, since .png is not a document's.
    QTest::newRow("standard keeps spaces") << "standard" << "/w/docs/note.md" << "/w" << "/w/docs/img/a b.png" << ""
                                           << "completeLink|./img/a b.png|7|a b.png";
    // The same file as an embed: here the space becomes %20, and the call has no text argument
    // after the position.
    QTest::newRow("embed source encoded") << "embed" << "/w/docs/note.md" << "/w" << "/w/docs/img/a b.png" << ""
                                          << "completeLinkEmbed|./img/a%20b.png|7";
    // Only the text loses the extension, whatever its case: Notes.MD is shown as Notes, while the
    // address still names ../Notes.MD.
    QTest::newRow("document extension dropped from the text") << "standard" << "/w/docs/note.md" << "/w"
                                                              << "/w/Notes.MD" << "" << "completeLink|../Notes.MD|7|Notes";
    // With no document to start from, the path is taken from the root: /w to /w/docs/x.md gives
    // ./docs/x.md.
    QTest::newRow("unsaved document, from the root") << "standard" << "" << "/w" << "/w/docs/x.md" << ""
                                                     << "completeLink|./docs/x.md|7|x";
    // With neither a document nor a root, nothing is left to be relative to, so the bare file name
    // is written.
    QTest::newRow("unsaved, no root") << "standard" << "" << "" << "/w/docs/x.md" << "" << "completeLink|x.md|7|x";
    QTest::newRow("wiki without a target") << "wiki" << "/w/a.md" << "/w" << "/w/Plan.markdown" << ""
                                           << "completeWikiLink|Plan|Plan|7";
    // The harness maps Dup.md to sub/Dup. That becomes the target, while the text stays the plain
    // name Dup.
    QTest::newRow("wiki with a generated target") << "wiki" << "/w/a.md" << "/w" << "/w/sub/Dup.md" << ""
                                                  << "completeWikiLink|sub/Dup|Dup|7";
    // A wiki embed keeps the extension, unlike a wiki link, and its middle argument is empty;
    // hence the two bars in a row.
    QTest::newRow("wiki embed without a target") << "wikiEmbed" << "/w/a.md" << "/w" << "/w/chart.png" << ""
                                                 << "completeWikiEmbed|chart.png||7";
    QTest::newRow("address in a link") << "standard" << "/w/a.md" << "/w" << "/w/x.md" << "https://x.org/a b"
                                       << "completeLink|https://x.org/a b|7|https://x.org/a b";
    // A typed address is written as it stands even in an embed: its space is not encoded, unlike
    // the space of a file path.
    QTest::newRow("address in an embed") << "embed" << "/w/a.md" << "/w" << "/w/x.md" << "https://x.org/a b"
                                         << "completeLinkEmbed|https://x.org/a b|7";
}

void AutocompletePluginTests::commitWritesTheLink()
{
    QFETCH(QString, kind);
    QFETCH(QString, document);
    QFETCH(QString, root);
    QFETCH(QString, file);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    const auto url = [](const QString &path) {
        return path.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl::fromLocalFile(path));
    };
    AutocompleteHarness h(url(document), url(root), {QUrl::fromLocalFile(file)}, {{"Dup.md", "sub/Dup"}});
    h.start(kind);
    QVERIFY(h.plugin->isActive());
    // Only the address rows send a query. The others rely on activation alone having listed the
    // one file and selected it.
    if (!query.isEmpty())
        h.send("linkAutocompleteQueryUpdate", {{"query", query}, {"from", 7}, {"rect", QVariantMap{{"x", 0.0}, {"y", 0.0}, {"width", 0.0}, {"height", 0.0}}}}, kind);
    h.send("linkAutocompleteSelect", {}, kind);
    // Compared without waiting, so activation, query and selection must all have finished inside
    // their dispatch calls. Comparing the whole list also rules out a second page call.
    QCOMPARE(h.page->calls, QStringList{expected});
    QVERIFY(!h.plugin->isActive());
    QCOMPARE(h.lists.closed, 1);
}

void AutocompletePluginTests::lifecycle()
{
    AutocompleteHarness h(QUrl::fromLocalFile("/w/a.md"), QUrl::fromLocalFile("/w"),
              {QUrl::fromLocalFile("/w/b.md"), QUrl::fromLocalFile("/w/c.md")});
    // Idle: queries and navigation change nothing; select dismisses on the page.
    h.send("linkAutocompleteNavigate", {{"direction", "down"}}, "standard");
    QVERIFY(!h.plugin->isActive());
    h.send("linkAutocompleteSelect", {}, "standard");
    QCOMPARE(h.page->calls, QStringList{"dismissLinkAutocomplete"});

    // A new activation replaces the running one; any direction but "up" moves down.
    h.start("standard");
    // There are two files, so one step down from row 0 lands on row 1.
    h.send("linkAutocompleteNavigate", {{"direction", ""}}, "standard");
    QCOMPARE(h.plugin->model()->selectedIndex(), 1);
    // The second start closes the first list before its own is counted: two shown, one closed, and
    // the selection back at row 0.
    h.start("wiki", 9);
    QCOMPARE(h.lists.shown, 2);
    QCOMPARE(h.lists.closed, 1);
    QCOMPARE(h.plugin->model()->selectedIndex(), 0);
    // Wiki kinds take note names, so the model must not offer a typed address as a row.
    QVERIFY(!h.plugin->model()->allowURLEntry);
    h.send("linkAutocompleteNavigate", {{"direction", "down"}}, "wiki");
    h.send("linkAutocompleteNavigate", {{"direction", "up"}}, "wiki");
    QCOMPARE(h.plugin->model()->selectedIndex(), 0);

    // A kind the page does not define is dropped.
    h.send("linkAutocompleteDismiss", {}, "bogus");
    QVERIFY(h.plugin->isActive());
    h.send("linkAutocompleteDismiss", {}, "wiki");
    QVERIFY(!h.plugin->isActive());
    // Still the one call from the idle select: a dismissal that came from the page is not sent
    // back to it.
    QCOMPARE(h.page->calls.size(), 1);

    // A late row click after closing does nothing.
    // A late row click after closing has nothing left to reach: the list's model ends with it.
    QVERIFY(!h.lists.model);

    // Nothing to select: the page is told to dismiss.
    h.send("linkAutocompleteQueryUpdate", {{"query", "x"}, {"from", 1}, {"rect", QVariantMap{{"x", 0.0}, {"y", 0.0}, {"width", 0.0}, {"height", 0.0}}}}, "standard");
    h.start("wikiEmbed");
    h.send("linkAutocompleteQueryUpdate", {{"query", "zzzz"}, {"from", 1}, {"rect", QVariantMap{{"x", 0.0}, {"y", 0.0}, {"width", 0.0}, {"height", 0.0}}}}, "wikiEmbed");
    // The search finishes later, so the rows of the empty query may still be there right after the
    // message. Selecting before they go would test something else.
    QTRY_VERIFY(h.plugin->model()->results().isEmpty());
    h.send("linkAutocompleteSelect", {}, "wikiEmbed");
    QCOMPARE(h.page->calls.last(), QStringLiteral("dismissLinkAutocomplete"));
    QVERIFY(!h.plugin->isActive());

    // The editor's overlays dismissed.
    h.start("standard");
    h.plugin->dismissOverlay();
    QVERIFY(!h.plugin->isActive());

    // A clicked row is written like a selected one, whichever row the page has selected.
    h.start("wiki", 9);
    h.lists.model->choose(5); // no such row: nothing
    QVERIFY(h.plugin->isActive());
    // The page still has row 0 (b.md) selected; row 1 is c.md, so the call must name c, at
    // position 9 from this activation.
    h.lists.model->choose(1);
    QCOMPARE(h.page->calls.last(), QStringLiteral("completeWikiLink|c|c|9"));
    QVERIFY(!h.plugin->isActive());
    QVERIFY(!h.lists.model);
}

void AutocompletePluginTests::returnChoosesFromWhatWasTypedBeforeIt_data()
{
    // Words of the page sent together, once the rows of "ol" (old.md alone) are shown.
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("expected");
    // Both other.md and otter.md match "ot", and other.md ranks first. A choice made from the old
    // rows would have written old instead.
    QTest::newRow("Return") << QStringList{"query:ot", "select"} << "completeWikiLink|other|other|7";
    // The arrow must also wait for the new rows: one step down from other.md gives otter.md.
    QTest::newRow("arrow, then Tab") << QStringList{"query:ot", "down", "select"} << "completeWikiLink|otter|otter|7";
    // The choice is settled by what was typed before the key, so the later "otx" neither changes
    // nor cancels it.
    QTest::newRow("typed on after Return") << QStringList{"query:ot", "select", "query:otx"} << "completeWikiLink|other|other|7";
}

// Return and Tab choose from the rows of everything typed before them, though those rows
// are still being ranked when the key comes: not from the rows of a letter earlier.
void AutocompletePluginTests::returnChoosesFromWhatWasTypedBeforeIt()
{
    QFETCH(QStringList, words);
    QFETCH(QString, expected);
    const QUrl old = QUrl::fromLocalFile("/w/archive/old.md");
    AutocompleteHarness h(QUrl::fromLocalFile("/w/a.md"), QUrl::fromLocalFile("/w"),
                          {QUrl::fromLocalFile("/w/other.md"), QUrl::fromLocalFile("/w/otter.md"), old});
    const QVariantMap rect{{"x", 0.0}, {"y", 0.0}, {"width", 0.0}, {"height", 0.0}};
    h.start("wiki");
    h.send("linkAutocompleteQueryUpdate", {{"query", "ol"}, {"from", 7}, {"rect", rect}}, "wiki");
    // Waits until old.md is really selected. Without stale rows on show, the words below could
    // pass without proving that they are passed over.
    QTRY_VERIFY(h.plugin->model()->selectedResult() && h.plugin->model()->selectedResult()->file.url == old);
    // The words go out with no event loop turn between them, so a ranking that reports back
    // through the loop cannot arrive before the key does.
    for (const QString &word : std::as_const(words)) {
        if (word.startsWith(QLatin1String("query:")))
            h.send("linkAutocompleteQueryUpdate", {{"query", word.mid(6)}, {"from", 7}, {"rect", rect}}, "wiki");
        else if (word == QLatin1String("down"))
            h.send("linkAutocompleteNavigate", {{"direction", "down"}}, "wiki");
        else
            h.send("linkAutocompleteSelect", {}, "wiki");
    }
    // The completing call comes only once the ranking of "ot" is in, hence the wait; comparing the
    // whole list also shows that it was sent just once.
    QTRY_COMPARE(h.page->calls, QStringList{expected});
    QVERIFY(!h.plugin->isActive());
}
