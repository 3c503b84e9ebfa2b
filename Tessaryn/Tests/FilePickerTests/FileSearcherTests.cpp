/*
 * Checks the file picker's search: the folder text of a result, its score and matched positions,
 * the order with recent files, cancelling, and that a session gives the same rows as a one-off
 * search. FileSearcher::search works on URLs and hands a list to a callback; a FileSearchSession
 * works on candidates or a source of paths and can also answer directly through searchNow. A
 * search with text is delivered through the GUI thread's event loop, so a test has to run that
 * loop before it looks at the result, while an empty query has called back before search returns.
 */
#include "Core/FilePicker/FileSearchSession.h"
#include "Core/FilePicker/FileSearcher.h"
#include "Core/FilePicker/SearchTexts.h"

#include "ZorvelFiles/FileIndex/FileIndex_p.h"
#include "ZorvelFiles/FileWatcher/FileWatcher.h"

#include <QDir>
#include <QTest>

#include <cmath>

using namespace Tessaryn;

namespace {

QUrl file(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

// Runs a search and waits for its completion on this (the GUI) thread.
QList<ScoredFile> searchAndWait(const QString &query, const QList<QUrl> &files, const std::optional<QString> &root,
                                const QList<QUrl> &recents)
{
    QList<ScoredFile> delivered;
    bool done = false;
    auto task = FileSearcher::search(query, files, root, recents, [&](const QList<ScoredFile> &result) {
        delivered = result;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        qWarning("search did not complete");
    return delivered;
}

QStringList urlsOf(const QList<ScoredFile> &files)
{
    QStringList urls;
    for (const ScoredFile &f : files)
        urls.append(f.url.toLocalFile());
    return urls;
}

} // namespace

class FileSearcherTests : public QObject {
    Q_OBJECT

private slots:
    void relPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("folder");
        const QString notes = QStringLiteral("/data/notes");
        QTest::newRow("in root") << "/data/notes/plan.md" << notes << "";
        QTest::newRow("below root") << "/data/notes/projects/q1/plan.md" << notes << "projects/q1";
        QTest::newRow("outside root") << "/srv/plan.md" << notes << "/srv";
        // The root must match up to a separator: "/data/notes2" begins with the same text as
        // "/data/notes" but lies outside it.
        QTest::newRow("root name prefix only") << "/data/notes2/plan.md" << notes << "/data/notes2";
        QTest::newRow("other case") << "/data/Notes/plan.md" << notes << "/data/Notes";
        QTest::newRow("file-system root shows the folder whole") << "/srv/x/plan.md" << "/" << "/srv/x";
    }
    void relPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, root);
        QFETCH(QString, folder);
        QCOMPARE(FileSearcher::relPath(file(path), root), folder);
    }

    void homeShortening_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("folder");
        QTest::newRow("inside home") << "/home/al/notes" << "/home/al" << "~/notes";
        QTest::newRow("home itself") << "/home/al" << "/home/al" << "~";
        QTest::newRow("home with slash") << "/home/al/notes" << "/home/al/" << "~/notes";
        QTest::newRow("name prefix only") << "/home/alice/x" << "/home/al" << "/home/alice/x";
        QTest::newRow("home text further in") << "/srv/home/al/x" << "/home/al" << "/srv/home/al/x";
        // Only the leading home is replaced; replacing each occurrence would give "~~".
        QTest::newRow("repeated home inside") << "/home/al/home/al" << "/home/al" << "~/home/al";
        QTest::newRow("root as home") << "/srv" << "/" << "/srv";
        // An empty home is a prefix of any path, so it has to count as no home at all.
        QTest::newRow("no home") << "/srv" << "" << "/srv";
    }
    void homeShortening()
    {
        QFETCH(QString, parent);
        QFETCH(QString, home);
        QFETCH(QString, folder);
        QCOMPARE(SearchTexts::recentFolder(parent, nullptr, home), folder);
    }

    void emptyQueryIsAnsweredAtOnce()
    {
        // b.md appears twice and a.md is also among the files below, to show that a file is listed
        // once, at its first place in the recents.
        const QList<QUrl> recents{file("/data/notes/b.md"), file("/data/notes/a.md"), file("/data/notes/b.md")};
        const QList<QUrl> files{file("/data/notes/a.md"), file("/data/notes/c.md"), file("/data/notes/sub/d.md")};

        QList<ScoredFile> withoutRoot;
        auto task = FileSearcher::search("", files, std::nullopt, recents,
                                         [&](const QList<ScoredFile> &r) { withoutRoot = r; });
        QVERIFY(!task.has_value());
        // Without a root only the recents are listed, in their own order; c.md and d.md appear
        // only in the second search, which has a root.
        QCOMPARE(urlsOf(withoutRoot), QStringList({"/data/notes/b.md", "/data/notes/a.md"}));
        for (const ScoredFile &f : withoutRoot) {
            QVERIFY(f.isRecent);
            QCOMPARE(f.score, 1.0);
            QVERIFY(f.matchedIndices.isEmpty());
        }

        QList<ScoredFile> withRoot;
        task = FileSearcher::search("", files, QString("/data/notes"), recents,
                                    [&](const QList<ScoredFile> &r) { withRoot = r; });
        QVERIFY(!task.has_value());
        QCOMPARE(urlsOf(withRoot), QStringList({"/data/notes/b.md", "/data/notes/a.md", "/data/notes/c.md",
                                                "/data/notes/sub/d.md"}));
        QVERIFY(!withRoot.at(2).isRecent);
        QCOMPARE(withRoot.at(3).relativePath, QString("sub"));
    }

    void scoresNameAndFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<double>("score");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QString>("folder");
        // Positions run on from the name into the folder. "plan.md" takes 0 to 6, 7 is the gap
        // between the two, and the folder starts at 8, so the second p of "pp" is found at 8 in
        // "projects".
        QTest::newRow("name and folder") << "/data/notes/projects/plan.md" << "pp" << 0.891 << QList<int>{0, 8}
                                         << "projects";
        QTest::newRow("folder only") << "/data/notes/projects/plan.md" << "proj" << 0.891
                                     << QList<int>{8, 9, 10, 11} << "projects";
        QTest::newRow("in root") << "/data/notes/plan.md" << "pm" << 0.792 << QList<int>{0, 5} << "";
        // The folder shown is "/srv/x", whose first slash sits at 8, so "srv" matches at 9, 10 and
        // 11.
        QTest::newRow("outside root") << "/srv/x/plan.md" << "srv" << 0.99 * 0.8 << QList<int>{9, 10, 11}
                                      << "/srv/x";
    }
    void scoresNameAndFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(double, score);
        QFETCH(QList<int>, positions);
        QFETCH(QString, folder);

        const auto result = searchAndWait(query, {file(path)}, QString("/data/notes"), {});
        QCOMPARE(result.size(), 1);
        QVERIFY2(std::abs(result.first().score - score) < 1e-9, qPrintable(QString::number(result.first().score)));
        QCOMPARE(result.first().matchedIndices, positions);
        QCOMPARE(result.first().relativePath, folder);
        QVERIFY(!result.first().isRecent);
    }

    void recentFilesComeFirstAndOnce()
    {
        // The real home folder is used because the search shortens paths by it, and the "~/notes"
        // expected below must hold for any account.
        const QString home = QDir::homePath();
        const QString root = home + "/notes";
        const QList<QUrl> files{file(root + "/plan.md"), file(root + "/x/plan.md"), file(root + "/readme.md"),
                                file(root + "/y/plan.md")};
        const QList<QUrl> recents{file(root + "/y/plan.md"), file(root + "/plan.md")};

        const auto result = searchAndWait("plan", files, root, recents);
        // Scores: every name starts with "plan"; recent ones first among equals, each group in
        // input order; the recent file is listed once.
        QCOMPARE(urlsOf(result), QStringList({root + "/y/plan.md", root + "/plan.md", root + "/x/plan.md"}));
        QVERIFY(result.at(0).isRecent);
        QVERIFY(result.at(1).isRecent);
        QVERIFY(!result.at(2).isRecent);
        QCOMPARE(result.at(0).relativePath, QString("y"));
        // A recent file directly in the root shows its parent with the home folder shortened.
        QCOMPARE(result.at(1).relativePath, QString("~/notes"));
    }

    void higherScoreBeatsRecent()
    {
        // The query starts the name notes.md but only occurs inside xnotes.md, so the second file
        // scores lower and comes last although it is recent. It is listed even though files does
        // not contain it.
        const QList<QUrl> files{file("/r/notes.md")};
        const QList<QUrl> recents{file("/r/a/xnotes.md")};
        const auto result = searchAndWait("notes", files, QString("/r"), recents);
        QCOMPARE(urlsOf(result), QStringList({"/r/notes.md", "/r/a/xnotes.md"}));
    }

    void cancelledSearchNeverCompletes()
    {
        QList<QUrl> files;
        for (int i = 0; i < 50000; ++i)
            files.append(file(QString("/r/folder%1/file%2.md").arg(i % 100).arg(i)));

        bool called = false;
        auto early = FileSearcher::search("fm", files, QString("/r"), {}, [&](const QList<ScoredFile> &) {
            called = true;
        });
        QVERIFY(early.has_value());
        // The event loop has not run since the search began, so no result can have been delivered
        // yet, however fast the work was.
        early->cancel();

        // Cancelled after the work finished, while the result waits on the GUI thread.
        auto late = FileSearcher::search("fm", files, QString("/r"), {}, [&](const QList<ScoredFile> &) {
            called = true;
        });
        // Waits for the worker without letting the queued delivery run; the cancel that follows
        // has to stop a result that is already on its way.
        late->waitForFinished();
        late->cancel();
        early->waitForFinished();
        // Runs the event loop so that a delivery wrongly left in the queue would show up; without
        // this the check below would prove nothing.
        QTest::qWait(100);
        QVERIFY(!called);
    }

    void sessionNarrowsLikeAFreshSearch()
    {
        QStringList paths;
        // Every fifth file is named lanp: there p comes last, so "pl" still matches through the l
        // of file, while "pla" finds no a after it and drops these rows.
        for (int i = 0; i < 3000; ++i)
            paths.append(QString("/w/src/module%1/%2_file%3.cpp").arg(i % 17).arg(i % 5 ? "plan" : "lanp").arg(i));
        const FileSource source = [&](const QStringList &roots) {
            return roots == QStringList{"/w"} ? paths : QStringList();
        };
        const FileSearchSession session = FileSearchSession::forRoots({"/w"}, {}, source);
        session.prepareInBackground();
        std::atomic<bool> notCancelled{false};
        // Up to "planf" each query extends the one before, which lets a session narrow its earlier
        // matches; "pa" does not extend "planf", so the session cannot simply narrow there.
        for (const QString query : {"p", "pl", "pla", "plan", "planf", "pa", "pan"}) {
            const auto narrowed = session.searchNow(query, notCancelled);
            const auto fresh = FileSearchSession::forRoots({"/w"}, {}, source).searchNow(query, notCancelled);
            QVERIFY(narrowed && fresh);
            QCOMPARE(narrowed->size(), fresh->size());
            for (int row = 0; row < fresh->size(); row += 97) {
                QCOMPARE(narrowed->at(row).url, fresh->at(row).url);
                QCOMPARE(narrowed->at(row).matchedIndices, fresh->at(row).matchedIndices);
            }
        }
    }

    void fullListMatchesSessionRows()
    {
        // Enough matches that the records are made in parallel chunks and in more than the
        // first sorted part.
        QList<QUrl> files;
        QStringList paths;
        for (int i = 0; i < 6000; ++i) {
            paths.append(QString("/w/dir%1/plan%2_%3.md").arg(i % 13).arg(i % 7).arg(i));
            files.append(file(paths.last()));
        }
        // The first is also the path made for i = 3 (3 % 13 = 3, 3 % 7 = 3) and must come out
        // once; the second has no 3 in name or folder and does not match.
        const QList<QUrl> recents{file("/w/dir3/plan3_3.md"), file("/elsewhere/plan.md")};
        const auto list = searchAndWait("pl3", files, QString("/w"), recents);
        const FileSearchSession session(std::make_shared<const FileCandidates>(recents, paths, QString("/w")));
        std::atomic<bool> notCancelled{false};
        const auto rows = session.searchNow("pl3", notCancelled);
        QVERIFY(rows.has_value());
        // Of the numbers 0 to 5999, 6000 - 5 * 9 * 9 * 9 = 2355 contain a 3, and each such name
        // matches "pl3", so the list passes this mark even before other names and folders with a 3
        // are counted.
        QVERIFY(list.size() > 2000);
        QCOMPARE(list.size(), rows->size());
        for (int row = 0; row < list.size(); ++row) {
            const ScoredFile expected = rows->at(row);
            QCOMPARE(list.at(row).url, expected.url);
            QCOMPARE(list.at(row).score, expected.score);
            QCOMPARE(list.at(row).matchedIndices, expected.matchedIndices);
            QCOMPARE(list.at(row).relativePath, expected.relativePath);
            QCOMPARE(list.at(row).isRecent, expected.isRecent);
        }
        QCOMPARE(list.first().url, file("/w/dir3/plan3_3.md"));
    }

    void searchesTheFileIndex()
    {
        Zorvel::FileWatcher watcher;
        Zorvel::FileIndex index(watcher);
        auto entry = [](const QString &folder, const QString &name) {
            Zorvel::RawEntry raw;
            raw.path = folder + '/' + name;
            raw.name = name;
            return raw;
        };
        Zorvel::RawEntry projects = entry("/idx", "projects");
        projects.isDirectory = true;
        projects.children = QList<Zorvel::RawEntry>{entry("/idx/projects", "plan.md")};
        // Fills the index from entries made by hand, so /idx need not exist on disk.
        Zorvel::FileIndexPrivate::get(index)->build("/idx", {entry("/idx", "notes.md"), projects});

        const FileSearchSession session = FileSearchSession::forRoots({"/idx"}, {}, fileIndexSource(index));
        std::atomic<bool> notCancelled{false};
        const auto results = session.searchNow("plan", notCancelled);
        QVERIFY(results.has_value());
        QCOMPARE(results->size(), 1);
        QCOMPARE(results->at(0).url, file("/idx/projects/plan.md"));
        QCOMPARE(results->at(0).relativePath, QString("projects"));
        const auto everything = session.searchNow(QString(), notCancelled);
        // Two files and not three entries: the folder projects is no result itself. The null
        // string counts as an empty query.
        QCOMPARE(everything->size(), 2);
    }

    void sessionDeliversOnGuiThread()
    {
        const FileSearchSession session(std::make_shared<const FileCandidates>(
            QList<QUrl>{}, QStringList{"/w/a/plan.md", "/w/notes.md"}, QString("/w")));
        bool done = false;
        auto task = session.search("pl", [&](const FileSearchResults &results) {
            // A failed check here only leaves the lambda, so done stays false and the wait below
            // fails as well.
            QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
            QCOMPARE(results.size(), 1);
            QCOMPARE(results.at(0).relativePath, QString("a"));
            done = true;
        });
        QVERIFY(task.has_value());
        QTRY_VERIFY(done);

        // No result has -1 rows, so a callback that never ran cannot pass for an empty result.
        int emptyRows = -1;
        QVERIFY(!session.search("", [&](const FileSearchResults &results) { emptyRows = results.size(); }));
        QCOMPARE(emptyRows, 2);
    }
};

// Gives the tests a QCoreApplication, whose event loop delivers the results, without needing a
// display.
QTEST_GUILESS_MAIN(FileSearcherTests)
#include "FileSearcherTests.moc"
