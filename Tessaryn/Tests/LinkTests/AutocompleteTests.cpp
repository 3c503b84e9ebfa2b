/*
 * Checks the autocomplete model and the list rows built on it, without a page or a plugin. A test
 * fills files, rootURL and allowURLEntry first and then calls updateQuery, which turns them into
 * rows and puts the selection back at the top. Searches report through resultsChanged, possibly
 * later, whereas rows for an empty query or a web address can be read straight after the call. The
 * selection moves only within the rows the list shows.
 */
#include "LinkTests.h"

#include "Core/Editor/LinkAutocomplete/LinkAutocompleteModel.h"
#include "Core/Editor/LinkAutocomplete/LinkAutocompleteRows.h"

#include <QSignalSpy>
#include <QTest>

using namespace Tessaryn;

namespace {

// One file in each position that matters for the folder text: two in folders below /w, one
// directly in /w and one outside it.
QList<QUrl> candidates()
{
    return {QUrl::fromLocalFile("/w/docs/note.md"), QUrl::fromLocalFile("/w/img/a b.png"),
            QUrl::fromLocalFile("/w/top.md"), QUrl::fromLocalFile("/other/far.md")};
}

// Rows as "url:<text>" or "<file name>@<folder text>".
QStringList describe(const QList<LinkAutocompleteModel::Result> &rows)
{
    QStringList texts;
    for (const auto &row : rows) {
        if (row.kind == LinkAutocompleteModel::Result::Kind::url)
            texts << row.id();
        else
            texts << row.file.url.fileName() + QLatin1Char('@') + row.file.relativePath;
    }
    return texts;
}

} // namespace

void AutocompleteTests::queryRows_data()
{
    QTest::addColumn<bool>("allowURLEntry");
    QTest::addColumn<bool>("withRoot");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");
    // An empty query keeps the order of files. The folder text is relative to the root: docs for
    // /w/docs/note.md, nothing for a file in the root itself, and the full /other for a file
    // outside it.
    const QStringList all{"note.md@docs", "a b.png@img", "top.md@", "far.md@/other"};
    QTest::newRow("web address") << true << true << "https://x.org/a" << QStringList{"url:https://x.org/a"};
    // The scheme is recognised in any case, but the row keeps the address as typed.
    QTest::newRow("scheme in capitals") << true << true << "MAILTO:a@b" << QStringList{"url:MAILTO:a@b"};
    QTest::newRow("tel") << true << true << "tel:1" << QStringList{"url:tel:1"};
    // The leading space stops this from being an address, and no file matches it either, so no
    // rows are left.
    QTest::newRow("not at the start") << true << true << " http:" << QStringList{};
    QTest::newRow("wiki kinds offer no address row") << false << true << "https:" << QStringList{};
    QTest::newRow("empty query lists every file") << true << true << "" << all;
    QTest::newRow("empty query without a root")
        << false << false << "" << QStringList{"note.md@", "a b.png@", "top.md@", "far.md@"};
    QTest::newRow("search") << true << true << "note" << QStringList{"note.md@docs"};
}

void AutocompleteTests::queryRows()
{
    QFETCH(bool, allowURLEntry);
    QFETCH(bool, withRoot);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    LinkAutocompleteModel model;
    model.files = candidates();
    model.allowURLEntry = allowURLEntry;
    if (withRoot)
        model.rootURL = QUrl::fromLocalFile("/w");
    // Connected before the query, since a signal sent from inside updateQuery would otherwise be
    // missed.
    QSignalSpy changed(&model, &LinkAutocompleteModel::resultsChanged);
    model.updateQuery(query);
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(describe(model.results()), expected);
}

void AutocompleteTests::aNewQueryCancelsTheRunningSearch()
{
    LinkAutocompleteModel model;
    model.files = candidates();
    model.rootURL = QUrl::fromLocalFile("/w");
    QSignalSpy changed(&model, &LinkAutocompleteModel::resultsChanged);
    model.updateQuery(QStringLiteral("note"));
    model.updateQuery(QStringLiteral("far"));
    // Both queries were made before the event loop ran, so the one signal must belong to "far".
    QTRY_COMPARE(changed.size(), 1);
    // The count is already 1 here; the pause gives a late answer to "note" time to show up as a
    // second signal.
    QTest::qWait(50);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(describe(model.results()), QStringList{"far.md@/other"});
}

void AutocompleteTests::selectionStaysInsideTheVisibleRows()
{
    LinkAutocompleteModel model;
    QVERIFY(!model.selectedResult());
    model.moveDown();
    QCOMPARE(model.selectedIndex(), 0);

    // More files than the list shows, so the moves below run into the limit and not into the end
    // of the files.
    for (int i = 0; i < 60; ++i)
        model.files << QUrl::fromLocalFile(QStringLiteral("/w/f%1.md").arg(i));
    model.updateQuery(QString());
    QSignalSpy moved(&model, &LinkAutocompleteModel::selectedIndexChanged);
    model.moveUp();
    // A move that changes nothing must send no signal.
    QCOMPARE(moved.size(), 0);
    for (int i = 0; i < 100; ++i)
        model.moveDown();
    QCOMPARE(model.selectedIndex(), LinkAutocompleteModel::visibleLimit - 1);
    // A hundred steps down stop at the last visible row. The files keep their order, so f49 at
    // index 49 also pins the limit at 50.
    QCOMPARE(model.selectedResult()->file.url, QUrl::fromLocalFile("/w/f49.md"));
    model.moveUp();
    QCOMPARE(model.selectedIndex(), LinkAutocompleteModel::visibleLimit - 2);

    // A new query starts at the top; a selection past the rows selects nothing.
    model.updateQuery(QString());
    QCOMPARE(model.selectedIndex(), 0);
    model.files.clear();
    model.moveDown();
    model.updateQuery(QString());
    QVERIFY(!model.selectedResult());
}

void AutocompleteTests::listRowsFollowTheModel()
{
    LinkAutocompleteModel model;
    model.allowURLEntry = true;
    for (int i = 0; i < 60; ++i)
        model.files << QUrl::fromLocalFile(QStringLiteral("/w/n%1.md").arg(i));
    model.rootURL = QUrl::fromLocalFile("/w");
    // Declared after the model it refers to, so it is destroyed first.
    LinkAutocompleteRows rows(model);
    // The spy is never cleared, so the count of 2 further down also proves that the query itself
    // sent no dataChanged.
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    model.updateQuery(QString());
    QCOMPARE(rows.rowCount(), 50);
    QCOMPARE(rows.index(0).data(FileResultRoles::file).value<ScoredFile>().url, QUrl::fromLocalFile("/w/n0.md"));
    QVERIFY(rows.index(0).data(FileResultRoles::isSelected).toBool());
    QVERIFY(!rows.index(0).data(LinkAutocompleteRows::urlTextRole).isValid());
    model.moveDown();
    QCOMPARE(changed.size(), 2); // the old and the new selected row
    QVERIFY(rows.index(1).data(FileResultRoles::isSelected).toBool());
    QVERIFY(!rows.index(0).data(FileResultRoles::isSelected).toBool());
    // An address replaces all 50 file rows with a single one. On that row the address role is
    // filled and the file role is not, the reverse of a file row, so a view can tell the two
    // apart.
    model.updateQuery("https://x.org");
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.index(0).data(LinkAutocompleteRows::urlTextRole).toString(), "https://x.org");
    QVERIFY(!rows.index(0).data(FileResultRoles::file).isValid());
    QCOMPARE(rows.index(0).data(Qt::AccessibleTextRole).toString(), "Insert link https://x.org");
}
