/*
 * Checks the rules for a tab's list of visited URLs and its cursor, first on a bare
 * NavigationHistory value, then through the in-memory store that keeps one such list per TabID.
 * Further tests cover ResourceScope, which decides whether a URL falls under a path and rewrites
 * it to a new one, and the last test applies scopes to stored histories. Expected URLs are built
 * by the same small helpers as the inputs, so both sides of a comparison are encoded alike. An
 * index of -1 stands for an empty history.
 */
#include "PanorelTests.h"

#include "Panorel/Public/InMemoryTabStore.h"

#include <QTest>

using namespace Panorel;

namespace {

QUrl file(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

QList<QUrl> files(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(file(path));
    return urls;
}

// Sets the cursor directly instead of replaying pushes, so a test can start in the middle of a
// list with forward entries present.
NavigationHistory historyOf(const QStringList &paths, qsizetype index)
{
    return NavigationHistory{files(paths), index};
}

} // namespace

void HistoryTests::pushAndCursorRules()
{
    NavigationHistory history;
    history.push(file("/a"));
    QCOMPARE(history.entries.size(), 1);
    QCOMPARE(history.index, 0);

    history = historyOf({"/a", "/b", "/c"}, 1);
    history.push(file("/b")); // already current: forward entries survive
    QCOMPARE(history.entries, files({"/a", "/b", "/c"}));
    // Stepping back to /a leaves /b and /c as forward entries; pushing /d then drops both and
    // moves the cursor to 1.
    history.index = 0;
    history.push(file("/d"));
    QCOMPARE(history.entries, files({"/a", "/d"}));
    QCOMPARE(history.index, 1);
    history.push(file("/a")); // an older entry is appended again
    QCOMPARE(history.entries, files({"/a", "/d", "/a"}));

    // A fragment makes the URL differ from the current /a, so the push adds a fourth entry instead
    // of being ignored as a repeat.
    QUrl fragment = file("/a");
    fragment.setFragment(QStringLiteral("part"));
    history.push(fragment);
    QCOMPARE(history.entries.size(), 4);
}

void HistoryTests::capKeepsFiftyEntries()
{
    NavigationHistory history;
    // Pushes /f0 to /f50, one more than the cap. The oldest entry, /f0, is dropped and the cursor
    // ends on the last slot, 49.
    for (int i = 0; i < 51; ++i)
        history.push(file(QStringLiteral("/f%1").arg(i)));
    QCOMPARE(history.entries.size(), 50);
    QCOMPARE(history.entries.first(), file("/f1"));
    QCOMPARE(history.entries.last(), file("/f50"));
    QCOMPARE(history.index, 49);
}

void HistoryTests::removeEntry_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("expectedIndex");
    const QStringList abc{"/a", "/b", "/c"};
    // An index outside the list, below zero or equal to the size, leaves both entries and cursor
    // alone.
    QTest::newRow("negative") << abc << 2 << -1 << abc << 2;
    QTest::newRow("past the end") << abc << 2 << 3 << abc << 2;
    QTest::newRow("only entry") << QStringList{"/a"} << 0 << 0 << QStringList{} << -1;
    // Removing an entry ahead of the cursor shifts it from 2 to 1, so it still points at /c.
    QTest::newRow("before the cursor") << abc << 2 << 0 << QStringList{"/b", "/c"} << 1;
    QTest::newRow("the current last") << abc << 2 << 2 << QStringList{"/a", "/b"} << 1;
    // When the current entry goes, the cursor keeps its number and lands on the following entry,
    // here /c. With none following, as in the row above, it falls back to the new last entry.
    QTest::newRow("the current middle") << abc << 1 << 1 << QStringList{"/a", "/c"} << 1;
}

void HistoryTests::removeEntry()
{
    QFETCH(QStringList, entries);
    QFETCH(int, index);
    QFETCH(int, removed);
    QFETCH(QStringList, expected);
    QFETCH(int, expectedIndex);
    NavigationHistory history = historyOf(entries, index);
    history.removeEntry(removed);
    QCOMPARE(history.entries, files(expected));
    QCOMPARE(history.index, expectedIndex);
}

void HistoryTests::inMemoryStoreClampsAndSeeds()
{
    InMemoryTabStore store;
    InMemoryTabHistoryStore &histories = store.stacks();
    // Both accessors must reach the same object, since the end of this test removes a tab through
    // the store and expects its history to vanish.
    QCOMPARE(store.history(), &histories);
    const TabID tab;
    QCOMPARE(histories.cursor(tab), -1);
    QVERIFY(histories.entries(tab).isEmpty());

    // replace() clamps a cursor that is out of range: 7 becomes 2, the last index of three
    // entries, and -3 becomes 0.
    histories.replace(files({"/a", "/b", "/c"}), 7, tab);
    QCOMPARE(histories.cursor(tab), 2);
    histories.replace(files({"/a", "/b", "/c"}), -3, tab);
    QCOMPARE(histories.cursor(tab), 0);
    // Unlike replace(), setCursor() ignores an index out of range, so the cursor stays at 0 rather
    // than moving to 2.
    histories.setCursor(5, tab);
    QCOMPARE(histories.cursor(tab), 0);
    histories.setCursor(2, tab);
    QCOMPARE(histories.cursor(tab), 2);
    // Seeding must not overwrite a history that has entries. It takes effect further down, once
    // replace() has emptied the list.
    histories.seedIfEmpty(files({"/seed"}), 0, tab);
    QCOMPARE(histories.entries(tab).size(), 3);
    histories.replace({}, 0, tab);
    QCOMPARE(histories.cursor(tab), -1);
    histories.seedIfEmpty(files({"/seed"}), 0, tab);
    QCOMPARE(histories.entries(tab), files({"/seed"}));
    QCOMPARE(histories.cursor(tab), 0);

    // A default-constructed TabID is a new identity. Calls that change nothing must not leave an
    // empty record behind for a tab the store has never held.
    const TabID unseen;
    histories.setCursor(0, unseen);
    histories.removeEntry(0, unseen);
    QVERIFY(!histories.stacks().contains(unseen));

    store.remove({tab});
    QVERIFY(histories.entries(tab).isEmpty());
    QCOMPARE(histories.cursor(tab), -1);
}

void HistoryTests::scopeMatching_data()
{
    QTest::addColumn<bool>("subtree");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("covered");
    QUrl withFragment = file("/a/foo.md");
    withFragment.setFragment(QStringLiteral("x"));
    QTest::newRow("folder itself") << true << "/a/foo" << file("/a/foo") << true;
    QTest::newRow("folder with slash") << true << "/a/foo" << file("/a/foo/") << true;
    QTest::newRow("inside") << true << "/a/foo" << file("/a/foo/b/c.md") << true;
    // A subtree match has to end at a path separator; a plain prefix test would wrongly accept
    // /a/foobar.md for /a/foo.
    QTest::newRow("shared name start") << true << "/a/foo" << file("/a/foobar.md") << false;
    QTest::newRow("sibling with dash") << true << "/a/b" << file("/a/b-c/x.md") << false;
    QTest::newRow("internal address") << true << "/a" << QUrl("tessaryn://empty") << false;
    QTest::newRow("exact file") << false << "/a/foo.md" << file("/a/foo.md") << true;
    // An exact scope compares the whole URL, so a trailing slash or a fragment is enough to miss,
    // while a subtree scope accepts its own folder with a slash.
    QTest::newRow("exact as folder") << false << "/a/foo.md" << file("/a/foo.md/") << false;
    QTest::newRow("exact with fragment") << false << "/a/foo.md" << withFragment << false;
    // The scope takes a decoded path, so the %20 in the URL has to match a plain space.
    QTest::newRow("encoded space") << false << "/a/b c.md" << QUrl("file:///a/b%20c.md") << true;
}

void HistoryTests::scopeMatching()
{
    QFETCH(bool, subtree);
    QFETCH(QString, path);
    QFETCH(QUrl, url);
    QFETCH(bool, covered);
    const ResourceScope scope = subtree ? ResourceScope::subtree(path) : ResourceScope::exact(path);
    QCOMPARE(scope.covers(url), covered);
}

void HistoryTests::scopeRewriting_data()
{
    QTest::addColumn<bool>("subtree");
    QTest::addColumn<QUrl>("url");
    // The test turns a missing result into an empty QUrl, which lets one column hold both
    // outcomes.
    QTest::addColumn<QUrl>("expected"); // empty: no value
    QUrl withFragment = file("/a/foo.md");
    withFragment.setFragment(QStringLiteral("x"));
    // Only the scope's own prefix is swapped: /a/foo/x/y.md becomes /b/bar/x/y.md, with the rest
    // of the path and any trailing slash kept.
    QTest::newRow("inside the folder") << true << file("/a/foo/x/y.md") << file("/b/bar/x/y.md");
    QTest::newRow("the folder itself") << true << file("/a/foo") << file("/b/bar");
    QTest::newRow("folder keeps its slash") << true << file("/a/foo/sub/") << file("/b/bar/sub/");
    QTest::newRow("shared name start") << true << file("/a/foobar.md") << QUrl();
    QTest::newRow("not a file") << true << QUrl("tessaryn://draft") << QUrl();
    // Rewriting matches on the path without the fragment, although covers() rejects the same URL
    // for an exact scope. The fragment is not carried over to the new address.
    QTest::newRow("exact drops the fragment") << false << withFragment << file("/b/bar");
    QTest::newRow("exact other file") << false << file("/a/other.md") << QUrl();
}

void HistoryTests::scopeRewriting()
{
    QFETCH(bool, subtree);
    QFETCH(QUrl, url);
    QFETCH(QUrl, expected);
    const ResourceScope scope = subtree ? ResourceScope::subtree("/a/foo") : ResourceScope::exact("/a/foo.md");
    const auto rewritten = scope.rewriting(url, QStringLiteral("/b/bar"));
    QCOMPARE(rewritten.value_or(QUrl()), expected);
}

void HistoryTests::storeRewriteAndPurge()
{
    InMemoryTabHistoryStore histories;
    const TabID moved, untouched;
    histories.replace(files({"/a/foo/x.md", "/c.md"}), 1, moved);
    histories.replace(files({"/c.md"}), 0, untouched);
    // The returned set names just the tabs whose entries changed, so the untouched tab is absent.
    // Rewriting replaces entries in place, which is why the cursor stays at 1.
    QCOMPARE(histories.rewrite(ResourceScope::subtree("/a/foo"), "/b"), QSet<TabID>{moved});
    QCOMPARE(histories.entries(moved), files({"/b/x.md", "/c.md"}));
    QCOMPARE(histories.cursor(moved), 1);

    const TabID purged, currentOnly;
    histories.replace(files({"/a/1.md", "/b.md", "/a/2.md", "/a/3.md"}), 2, purged);
    // The one covered entry here is the current one, so purge() changes nothing and leaves this
    // tab out of its result.
    histories.replace(files({"/b.md", "/a/2.md"}), 1, currentOnly);
    QCOMPARE(histories.purge(ResourceScope::subtree("/a")), QSet<TabID>{purged});
    QCOMPARE(histories.entries(purged), files({"/b.md", "/a/2.md"}));
    QCOMPARE(histories.cursor(purged), 1);
    QCOMPARE(histories.entries(currentOnly), files({"/b.md", "/a/2.md"})); // the current entry stays

    const TabID onB;
    // With the cursor on an entry outside the scope, all three covered entries go, and the one
    // removed before /b.md moves the cursor from 1 to 0.
    histories.replace(files({"/a/1.md", "/b.md", "/a/2.md", "/a/3.md"}), 1, onB);
    histories.purge(ResourceScope::subtree("/a"));
    QCOMPARE(histories.entries(onB), files({"/b.md"}));
    QCOMPARE(histories.cursor(onB), 0);
}
