#include "DocumentTests.h"

#include "DocumentTestSupport.h"

#include "Core/Models/DraftAddress.h"
#include "TestSupport/FullDisk.h"
#include "TestSupport/TestFiles.h"
#include "TestSupport/Prerequisite.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

// Makes every write larger than `bytes` fail the way a full disk does, while alive.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    struct rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
};


// One file open in two documents, as in two panes of it, each page typed its own text.
struct TwoPanesOfOneFile {
    explicit TwoPanesOfOneFile(const QByteArray &base, bool autoSave = true)
    {
        if (!autoSave)
            fixture.defaults.set(QStringLiteral("autoSaveEnabled"), false);
        leftDocument = fixture.makeManager(leftPage);
        rightDocument = fixture.makeManager(rightPage);
        path = fixture.write(QStringLiteral("alpha.md"), base);
    }

    // Both documents read the file, then each page is typed into; false when a read failed.
    bool openAndType(const QString &left, const QString &right)
    {
        if (!fixture.open(*leftDocument, path) || !fixture.open(*rightDocument, path))
            return false;
        leftPage.type(*leftDocument, left);
        rightPage.type(*rightDocument, right);
        return true;
    }

    DocumentFixture fixture;
    FakePage leftPage;
    FakePage rightPage;
    std::unique_ptr<DocumentManager> leftDocument;
    std::unique_ptr<DocumentManager> rightDocument;
    QString path;
};
} // namespace

void DocumentSavingTests::autosaveWritesOnceAfterTypingStops()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "start");
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
    QVERIFY(fixture.open(*manager, path));
    const quint64 before = DocumentFixture::inode(path);
    int pulls = 0;
    auto provider = manager->textProvider;
    manager->textProvider = [&pulls, provider](DocumentManager::TextCompletion done) { ++pulls; provider(std::move(done)); };

    for (int i = 0; i < 5; ++i) {
        page.type(*manager, QStringLiteral("typing %1").arg(i));
        QTest::qWait(fixture.timings.autoSaveMs / 4);
    }
    QCOMPARE(pulls, 0);
    QTRY_VERIFY(!manager->isModified());
    QCOMPARE(pulls, 1);
    QCOMPARE(DocumentFixture::read(path), QByteArray("typing 4"));
    QVERIFY(DocumentFixture::inode(path) != before); // replaced atomically
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    QCOMPARE(QDir(fixture.path(QString())).entryList({QStringLiteral(".*tessaryn-*")}, QDir::Hidden | QDir::Files), QStringList());

    // The own replacement is not taken for another program's change.
    QSignalSpy alerts(manager.get(), &DocumentManager::showExternalChangeAlertChanged);
    QTest::qWait(300);
    QCOMPARE(alerts.size(), 0);
    QVERIFY(manager->isWatching());
    QCOMPARE(page.calls.filter(QStringLiteral("replaceContent")).size(), 0);

    // With autosave off nothing is written until asked.
    fixture.defaults.set(QStringLiteral("autoSaveEnabled"), false);
    page.type(*manager, QStringLiteral("not yet"));
    QTest::qWait(fixture.timings.autoSaveMs * 3);
    QCOMPARE(DocumentFixture::read(path), QByteArray("typing 4"));
    manager->saveOrShowPanel();
    QCOMPARE(DocumentFixture::read(path), QByteArray("not yet"));
    QVERIFY(!manager->isModified());

    // A closing tab stops watching, then autosaves: the save does not watch again.
    fixture.defaults.set(QStringLiteral("autoSaveEnabled"), true);
    page.type(*manager, QStringLiteral("last words"));
    manager->stopWatchingFile();
    QVERIFY(DocumentFixture::autosave(*manager));
    QCOMPARE(DocumentFixture::read(path), QByteArray("last words"));
    QVERIFY(!manager->isWatching());
}

void DocumentSavingTests::saveWhileTypingKeepsNewerTextUnsaved()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "one");
    QVERIFY(fixture.open(*manager, path));
    page.deferPulls = true;

    page.type(*manager, QStringLiteral("two"));
    QVERIFY(manager->autoSaveIfNeeded());
    QCOMPARE(page.pendingPulls(), 1);
    page.type(*manager, QStringLiteral("three")); // typed while the page's answer is on its way
    page.answerPendingPulls();

    QCOMPARE(DocumentFixture::read(path), QByteArray("two"));
    QVERIFY(manager->isModified());
    QVERIFY(manager->isAutoSavePending());
    page.deferPulls = false;
    QTRY_VERIFY(!manager->isModified());
    QCOMPARE(DocumentFixture::read(path), QByteArray("three"));
}

// Leaving a document (another file in its tab, closing it) while keys still come in:
// what came in during the pull is saved as well, and nothing is asked.
void DocumentSavingTests::keysTypedWhileLeavingAreSavedWithoutAQuestion()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "one");
    QVERIFY(fixture.open(*manager, path));
    page.deferPulls = true;

    page.type(*manager, QStringLiteral("two"));
    std::optional<bool> settled;
    manager->saveOrPrompt([&](bool proceed) { settled = proceed; });
    page.type(*manager, QStringLiteral("three"));
    page.answerPendingPulls();
    QCOMPARE(DocumentFixture::read(path), QByteArray("two"));
    QVERIFY(!settled);
    page.answerPendingPulls();
    QCOMPARE(settled, std::optional<bool>(true));
    QCOMPARE(DocumentFixture::read(path), QByteArray("three"));
    QVERIFY(!manager->isModified());
    QCOMPARE(fixture.prompter.asked, QStringList());
}

// The editor stops answering while a close waits for its text: the keys held for the
// question that may follow are let go on where the keyboard is (the note keeps them, as its
// own), not counted as lost. The text comes after all and is saved, and nothing is asked.
void DocumentSavingTests::keysHeldWhileClosingGoOnWhenTheEditorStopsAnswering()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "one");
    QVERIFY(fixture.open(*manager, path));
    page.deferPulls = true;

    page.type(*manager, QStringLiteral("two"));
    std::optional<bool> settled;
    manager->saveOrPrompt([&](bool proceed) { settled = proceed; });
    manager->editorAnswering(false);
    QCOMPARE(fixture.prompter.holdsLetGoOn, 1);
    manager->editorAnswering(true);
    page.answerPendingPulls();
    QCOMPARE(DocumentFixture::read(path), QByteArray("two"));
    QCOMPARE(settled, std::optional<bool>(true));
    QCOMPARE(fixture.prompter.asked, QStringList());
}

void DocumentSavingTests::failedWriteIsShownAndKeepsTheDocumentModified()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "small");
    QVERIFY(fixture.open(*manager, path));
    const QString big(20000, QLatin1Char('x'));
    page.type(*manager, big);
    {
        FileSizeLimit diskFull(4096);
        QVERIFY(DocumentFixture::autosave(*manager));
        QCOMPARE(DocumentFixture::read(path), QByteArray("small"));
        QVERIFY(manager->isModified());
        QCOMPARE(manager->lastSavedText(), std::optional<QString>(QStringLiteral("small")));
        QCOMPARE(fixture.toasts.size(), 1);
        QVERIFY(fixture.toasts.first().startsWith(QStringLiteral("Couldn’t save “a”|")));
        // The tab keeps saying so while the saves fail.
        QVERIFY(manager->unsavedNotice());
        QCOMPARE(manager->unsavedNotice()->title, QStringLiteral("Couldn’t save “a”"));
        QVERIFY(manager->unsavedNotice()->detail.endsWith(QStringLiteral("Saving is tried again by itself.")));

        // Before the tab lets go, the question is asked; a failing Save is shown, not a silent cancel.
        fixture.prompter.saveAnswers = {DocumentPrompter::SaveAnswer::save};
        std::optional<bool> answer;
        manager->saveOrPrompt([&](bool ok) { answer = ok; });
        QTRY_VERIFY(answer);
        QCOMPARE(*answer, false);
        QCOMPARE(fixture.prompter.asked.size(), 2);
        QCOMPARE(fixture.prompter.asked.at(0), QStringLiteral("save?|a"));
        QVERIFY(fixture.prompter.asked.at(1).startsWith(QStringLiteral("saveFailed|a|")));
        QCOMPARE(fixture.toasts.size(), 1); // repeated autosave failures are not repeated as toasts
    }
    QCOMPARE(DocumentFixture::read(path), QByteArray("small"));
    QVERIFY(DocumentFixture::autosave(*manager));
    QCOMPARE(DocumentFixture::read(path), big.toUtf8());
    QVERIFY(!manager->isModified());
    QVERIFY(!manager->unsavedNotice());
}

// A long note's previous text is kept as a version off the interface's thread before its save
// writes: a save asked for meanwhile follows the first, and the file ends with the newest text.
void DocumentSavingTests::aLongNotesSavesKeepItsTextAndFollowInOrder()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QByteArray opened = QByteArray(2 * 1024 * 1024, 'o') + '\n';
    const QString path = fixture.write(QStringLiteral("a.md"), opened);
    QVERIFY(fixture.open(*manager, path));

    page.type(*manager, QStringLiteral("first"));
    bool firstDone = false;
    QVERIFY(manager->autoSaveIfNeeded([&firstDone] { firstDone = true; }));
    QVERIFY(!firstDone); // the version is still being kept
    QCOMPARE(DocumentFixture::read(path), opened);
    page.type(*manager, QStringLiteral("second"));
    bool secondDone = false;
    QVERIFY(manager->autoSaveIfNeeded([&secondDone] { secondDone = true; }));
    QTRY_VERIFY_WITH_TIMEOUT(firstDone && secondDone, 60000);

    QCOMPARE(DocumentFixture::read(path), QByteArray("second"));
    QVERIFY(!manager->isModified());
    QStringList kept;
    for (const Platform::FileVersion &version : fixture.versions.versions(path))
        kept << QString::fromUtf8(DocumentFixture::read(version.storedPath).left(8));
    QVERIFY2(kept.contains(QString::fromUtf8(opened.left(8))), qPrintable(kept.join(QLatin1Char(','))));
}

void DocumentSavingTests::steadyTypingIsSavedWithinTheLongestWait()
{
    DocumentFixture fixture;
    FakeScheduler clock;
    fixture.scheduler = clock.scheduler();
    fixture.timings.autoSaveMs = 500;
    fixture.timings.autoSaveLongestWaitMs = 3000;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "start");
    QVERIFY(fixture.open(*manager, path));

    // One change alone is written half a second later.
    page.type(*manager, QStringLiteral("one"));
    clock.advance(499);
    QCOMPARE(DocumentFixture::read(path), QByteArray("start"));
    clock.advance(1);
    QCOMPARE(DocumentFixture::read(path), QByteArray("one"));

    // A key every 150 ms never leaves half a second of quiet; what was typed is
    // written three seconds after the first key, and again three seconds later.
    QString typed = QStringLiteral("one");
    QByteArray savedAtThree;
    for (int elapsed = 0; elapsed < 6000; elapsed += 150) {
        typed += QLatin1Char('a' + (elapsed / 150) % 26);
        page.type(*manager, typed);
        const QByteArray before = DocumentFixture::read(path);
        clock.advance(150);
        if (elapsed + 150 == 3000) {
            QCOMPARE(before, QByteArray("one"));
            savedAtThree = typed.toUtf8();
        } else if (elapsed + 150 == 6000) {
            QCOMPARE(before, savedAtThree);
        }
        if (elapsed + 150 >= 3000)
            QCOMPARE(DocumentFixture::read(path).size(), elapsed + 150 < 6000 ? savedAtThree.size() : typed.toUtf8().size());
    }
    QCOMPARE(DocumentFixture::read(path), typed.toUtf8());
    QVERIFY(!manager->isModified());
}

void DocumentSavingTests::failedSaveIsRetriedUntilItSucceeds_data()
{
    QTest::addColumn<bool>("autosave"); // else the user saves, with automatic saving off
    QTest::newRow("autosave") << true;
    QTest::newRow("Save, automatic saving off") << false;
}

void DocumentSavingTests::failedSaveIsRetriedUntilItSucceeds()
{
    QFETCH(bool, autosave);
    TestSupport::FullDisk disk;
    REQUIRE_PREREQUISITE(disk.isMounted(), "Mounting a small file system needs the right to mount.");
    DocumentFixture fixture;
    fixture.defaults.set(QStringLiteral("autoSaveEnabled"), autosave);
    FakeScheduler clock;
    fixture.scheduler = clock.scheduler();
    fixture.timings.autoSaveMs = 500;
    fixture.timings.saveRetryFirstMs = 2000;
    fixture.timings.saveRetryLongestMs = 5000;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = disk.filePath(QStringLiteral("a.md"));
    TestSupport::writeFile(path, "small");
    QVERIFY(fixture.open(*manager, path));
    int pulls = 0;
    auto provider = manager->textProvider;
    manager->textProvider = [&pulls, provider](DocumentManager::TextCompletion done) { ++pulls; provider(std::move(done)); };
    QVERIFY(disk.fill());

    const QString big(20000, QLatin1Char('x'));
    page.type(*manager, big);
    if (autosave)
        clock.advance(500);
    else
        manager->saveOrShowPanel();
    QCOMPARE(pulls, 1);
    QCOMPARE(DocumentFixture::read(path), QByteArray("small"));
    QVERIFY(manager->isModified());
    // An autosave tells in a toast, a Save in an alert.
    QCOMPARE(fixture.toasts.size(), autosave ? 1 : 0);
    QCOMPARE(fixture.prompter.asked.size(), autosave ? 0 : 1);
    const QStringList told = fixture.toasts + fixture.prompter.asked;

    // Tried again by itself after 2 s, then 4 s, then every 5 s; told only once.
    clock.advance(1999);
    QCOMPARE(pulls, 1);
    clock.advance(1);
    QCOMPARE(pulls, 2);
    clock.advance(4000);
    QCOMPARE(pulls, 3);
    clock.advance(5000);
    QCOMPARE(pulls, 4);
    QCOMPARE(DocumentFixture::read(path), QByteArray("small"));
    QCOMPARE(fixture.toasts + fixture.prompter.asked, told);

    // Quitting now still asks.
    std::optional<bool> answer;
    manager->saveOrPrompt([&](bool ok) { answer = ok; });
    QTRY_VERIFY(answer);
    QCOMPARE(*answer, false);
    QCOMPARE(fixture.toasts + fixture.prompter.asked, told + QStringList{QStringLiteral("save?|a")});

    // Room again: the next retry writes the text, and the retries end.
    QVERIFY(disk.makeRoom());
    clock.advance(5000);
    QCOMPARE(DocumentFixture::read(path), big.toUtf8());
    QVERIFY(!manager->isModified());
    const int pullsWhenSaved = pulls;
    clock.advance(60000);
    QCOMPARE(pulls, pullsWhenSaved);
    QCOMPARE(fixture.toasts + fixture.prompter.asked, told + QStringList{QStringLiteral("save?|a")});
}

void DocumentSavingTests::twoDocumentsOnOneFile()
{
    DocumentFixture fixture;
    FakePage pageA;
    FakePage pageB;
    FakePage pageC;
    auto a = fixture.makeManager(pageA);
    auto b = fixture.makeManager(pageB);
    auto c = fixture.makeManager(pageC);
    const QString path = fixture.write(QStringLiteral("shared.md"), "base");
    QVERIFY(fixture.open(*a, path));
    QVERIFY(fixture.open(*b, path));
    QVERIFY(fixture.open(*c, path));
    pageC.deferPulls = true; // C's autosave waits for its page, so its edit stays unsaved
    pageC.type(*c, QStringLiteral("C's own edit"));

    pageA.type(*a, QStringLiteral("from A"));
    QVERIFY(DocumentFixture::autosave(*a));
    QCOMPARE(pageB.text, QStringLiteral("from A")); // clean: follows
    QCOMPARE(pageB.calls.last(), QStringLiteral("replaceContent|%1").arg(path));
    QCOMPARE(pageC.text, QStringLiteral("C's own edit")); // dirty: keeps its text
    QCOMPARE(c->lastSavedText(), std::optional<QString>(QStringLiteral("from A")));
    // C's edit will be saved over A's text: A's text stays in the history.
    bool keptA = false;
    for (const auto &version : fixture.versions.versions(path))
        keptA |= DocumentFixture::read(version.storedPath) == "from A";
    QVERIFY(keptA);

    QSignalSpy alertsB(b.get(), &DocumentManager::showExternalChangeAlertChanged);
    QSignalSpy alertsC(c.get(), &DocumentManager::showExternalChangeAlertChanged);
    QTest::qWait(300);
    QCOMPARE(alertsB.size() + alertsC.size(), 0);
    QVERIFY(b->isWatching());
    QVERIFY(c->isModified());
}

void DocumentSavingTests::typingInTwoDocumentsOfOneFileKeepsBoth_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("merged"); // empty: the two changes conflict
    QTest::newRow("different lines") << "# T\n\nOne.\n\nTwo.\n" << "# T\n\nOne. LEFT-C\n\nTwo.\n" << "# T\n\nOne.\n\nTwo. RIGHT-D\n"
                                     << "# T\n\nOne. LEFT-C\n\nTwo. RIGHT-D\n";
    QTest::newRow("neighbouring lines") << "a\nb\n" << "a1\nb\n" << "a\nb1\n" << "a1\nb1\n";
    QTest::newRow("lines added at either end") << "a\nb\n" << "x\na\nb\n" << "a\nb\ny\n" << "x\na\nb\ny\n";
    QTest::newRow("CRLF, no final newline") << "a\r\nb\r\nc" << "A\r\nb\r\nc" << "a\r\nb\r\nC" << "A\r\nb\r\nC";
    QTest::newRow("byte order mark") << "\uFEFFa\nb\nc\n" << "\uFEFFa\nB\nc\n" << "\uFEFFa\nb\nC\n" << "\uFEFFa\nB\nC\n";
    QTest::newRow("the same change in both") << "a\nb\n" << "a\nB\n" << "a\nB\n" << "a\nB\n";
    QTest::newRow("same line") << "a\nb\n" << "a LEFT\nb\n" << "a RIGHT\nb\n" << "";
    QTest::newRow("lines added at one place") << "a\nb\n" << "a\nL\nb\n" << "a\nR\nb\n" << "";
    QTest::newRow("one removes the line the other edits") << "a\nb\nc\n" << "a\nc\n" << "a\nB\nc\n" << "";
}

void DocumentSavingTests::typingInTwoDocumentsOfOneFileKeepsBoth()
{
    QFETCH(QString, base);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, merged);
    // Typed in both panes; the left one is saved first, while the right one still holds its change.
    TwoPanesOfOneFile panes(base.toUtf8());
    QVERIFY(panes.openAndType(left, right));
    QVERIFY(DocumentFixture::autosave(*panes.leftDocument));
    QCOMPARE(DocumentFixture::read(panes.path), left.toUtf8());
    QCOMPARE(panes.rightPage.text, right);
    QVERIFY(DocumentFixture::autosave(*panes.rightDocument));

    if (!merged.isEmpty()) {
        // Both changes are saved and shown in both panes.
        QCOMPARE(QString::fromUtf8(DocumentFixture::read(panes.path)), merged);
        QCOMPARE(panes.rightPage.text, merged);
        QCOMPARE(panes.leftPage.text, merged);
        QVERIFY(!panes.leftDocument->isModified());
        QVERIFY(!panes.rightDocument->isModified());
        QVERIFY(!panes.rightDocument->showExternalChangeAlert());
        return;
    }
    // The same lines changed: nothing is written until the user answers, as for another program's change.
    QVERIFY(panes.rightDocument->showExternalChangeAlert());
    QCOMPARE(DocumentFixture::read(panes.path), left.toUtf8());
    QCOMPARE(panes.rightPage.text, right);
    QVERIFY(panes.rightDocument->isModified());
    // Keep Mine: the right pane's text is written, and the left one's stays a version.
    panes.rightDocument->answerExternalChange(DocumentPrompter::ExternalChangeAnswer::keepMine);
    QTRY_COMPARE(DocumentFixture::read(panes.path), right.toUtf8());
    QTRY_COMPARE(panes.leftPage.text, right);
    QByteArrayList kept;
    for (const auto &version : panes.fixture.versions.versions(panes.path))
        kept << DocumentFixture::read(version.storedPath);
    QVERIFY2(kept.contains(left.toUtf8()), kept.join('|').constData());
}

void DocumentSavingTests::mergeWaitsForEditsMadeDuringThePull()
{
    TwoPanesOfOneFile panes("a\nb\nc\n");
    QVERIFY(panes.openAndType(QStringLiteral("A\nb\nc\n"), QStringLiteral("a\nb\nC\n")));
    QVERIFY(DocumentFixture::autosave(*panes.leftDocument));

    // The right page is typed in again while its text is on the way: the merged text
    // would lose that keystroke, so it is neither shown nor written yet.
    panes.rightPage.deferPulls = true;
    bool saved = false;
    QVERIFY(panes.rightDocument->autoSaveIfNeeded([&saved] { saved = true; }));
    panes.rightPage.type(*panes.rightDocument, QStringLiteral("a\nb\nC!\n"));
    panes.rightPage.deferPulls = false;
    panes.rightPage.answerPendingPulls();
    QVERIFY(saved);
    QCOMPARE(panes.rightPage.text, QStringLiteral("a\nb\nC!\n"));
    QCOMPARE(DocumentFixture::read(panes.path), QByteArray("A\nb\nc\n"));
    // The next save merges the newer text.
    QTRY_COMPARE(DocumentFixture::read(panes.path), QByteArray("A\nb\nC!\n"));
    QCOMPARE(panes.rightPage.text, QStringLiteral("A\nb\nC!\n"));
    QCOMPARE(panes.leftPage.text, QStringLiteral("A\nb\nC!\n"));
}

void DocumentSavingTests::userSaveMergesEditsMadeDuringThePull()
{
    TwoPanesOfOneFile panes("a\nb\nc\n", false);
    QVERIFY(panes.openAndType(QStringLiteral("A\nb\nc\n"), QStringLiteral("a\nb\nC\n")));
    panes.leftDocument->saveOrShowPanel();
    QTRY_COMPARE(DocumentFixture::read(panes.path), QByteArray("A\nb\nc\n"));

    // Saved by the user while the page reports another edit: with no automatic saving
    // to come, the save takes the newer text and writes it merged.
    panes.rightPage.deferPulls = true;
    panes.rightDocument->saveOrShowPanel();
    panes.rightPage.type(*panes.rightDocument, QStringLiteral("a\nb\nC!\n"));
    panes.rightPage.deferPulls = false;
    panes.rightPage.answerPendingPulls();
    QTRY_COMPARE(DocumentFixture::read(panes.path), QByteArray("A\nb\nC!\n"));
    QCOMPARE(panes.rightPage.text, QStringLiteral("A\nb\nC!\n"));
    QVERIFY(!panes.rightDocument->isModified());
    QTRY_COMPARE(panes.leftPage.text, QStringLiteral("A\nb\nC!\n"));
}

void DocumentSavingTests::saveQuestionAnswers()
{
    DocumentFixture fixture;
    fixture.defaults.set(QStringLiteral("autoSaveEnabled"), false);
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "text");
    const QString other = fixture.write(QStringLiteral("b.md"), "other");
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("edited"));

    fixture.prompter.saveAnswers = {DocumentPrompter::SaveAnswer::cancel};
    std::optional<DocumentError> error;
    bool done = false;
    manager->openDocument(QUrl::fromLocalFile(other), [&](std::optional<DocumentError> e) { error = e; done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(error->code, DocumentError::Code::userCancelled);
    QCOMPARE(manager->fileURL(), std::optional<QUrl>(QUrl::fromLocalFile(path)));
    QVERIFY(manager->isModified());

    page.answers = false; // the page does not answer: the question cannot be asked
    std::optional<bool> answer;
    manager->saveOrPrompt([&](bool ok) { answer = ok; });
    QCOMPARE(answer, std::optional<bool>(false));
    QCOMPARE(fixture.prompter.asked.last(), QStringLiteral("pullFailed|a"));
    page.answers = true;

    fixture.prompter.saveAnswers = {DocumentPrompter::SaveAnswer::dontSave};
    answer.reset();
    manager->saveOrPrompt([&](bool ok) { answer = ok; });
    QCOMPARE(answer, std::optional<bool>(true));
    QVERIFY(!manager->isModified());
    QCOMPARE(DocumentFixture::read(path), QByteArray("text"));

    page.type(*manager, QStringLiteral("edited again"));
    fixture.prompter.saveAnswers = {DocumentPrompter::SaveAnswer::save};
    done = false;
    manager->openDocument(QUrl::fromLocalFile(other), [&](std::optional<DocumentError> e) { error = e; done = true; });
    QTRY_VERIFY(done);
    QVERIFY(!error);
    QCOMPARE(DocumentFixture::read(path), QByteArray("edited again"));
    QCOMPARE(page.text, QStringLiteral("other"));
}

// Unsaved changes whose editor stopped restarting can never be read: closing asks whether
// to go on without them (Quit, a tab closed) or stay, and never says "try again".
void DocumentSavingTests::aStoppedEditorLetsTheUserGoOnWithoutWhatItLost()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "text");
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("edited"));
    page.answers = false;
    manager->editorPageEnded(true);
    manager->editorPageStopped(true);
    for (const bool goOn : {false, true}) {
        fixture.prompter.goOnWithoutLostChanges = goOn;
        std::optional<bool> answer;
        manager->saveOrPrompt([&](bool ok) { answer = ok; });
        QTRY_COMPARE(answer, std::optional<bool>(goOn));
        QCOMPARE(fixture.prompter.asked.last(), QStringLiteral("lostChanges|a"));
        QCOMPARE(manager->hasUnsavedChanges(), !goOn);
    }
    QVERIFY(!fixture.prompter.asked.contains(QStringLiteral("pullFailed|a")));
    QCOMPARE(DocumentFixture::read(path), QByteArray("text"));
}

void DocumentSavingTests::draftSaveUsesTheTitleAndMovesTheTab()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    QList<QUrl> moved;
    QObject::connect(manager.get(), &DocumentManager::savedToNewURL, [&](const QUrl &url) { moved << url; });
    manager->newDocument(draftTabURL());
    page.type(*manager, QStringLiteral("# a/b:c\n"));
    manager->updateDraftTitle({{1, QStringLiteral("a/b:c")}});

    fixture.prompter.saveLocation.reset(); // cancelled panel
    manager->saveOrShowPanel();
    QCOMPARE(fixture.prompter.asked.last(), QStringLiteral("panel|a-b-c.md"));
    QVERIFY(!manager->fileURL());

    const QString target = fixture.path(QStringLiteral("a-b-c.md"));
    fixture.prompter.saveLocation = target;
    manager->saveOrShowPanel();
    QCOMPARE(DocumentFixture::read(target), QByteArray("# a/b:c\n"));
    QCOMPARE(manager->fileURL(), std::optional<QUrl>(QUrl::fromLocalFile(target)));
    QCOMPARE(moved, QList<QUrl>{QUrl::fromLocalFile(target)});
    QVERIFY(!manager->isModified());
    QVERIFY(manager->isWatching());

    // Save As onto an existing file: the old file stays, the target's old content becomes a version.
    const QString existing = fixture.write(QStringLiteral("existing.md"), "overwritten later");
    page.type(*manager, QStringLiteral("final"));
    fixture.prompter.saveLocation = existing;
    manager->saveAs();
    QCOMPARE(DocumentFixture::read(existing), QByteArray("final"));
    QCOMPARE(DocumentFixture::read(target), QByteArray("# a/b:c\n"));
    QCOMPARE(DocumentFixture::read(fixture.versions.versions(existing).first().storedPath), QByteArray("overwritten later"));
    QCOMPARE(manager->fileURL(), std::optional<QUrl>(QUrl::fromLocalFile(existing)));

    // Typing goes on while the panel is open: the saved file lacks it, so the
    // document stays modified and the newer text follows by autosave.
    const QString third = fixture.path(QStringLiteral("third.md"));
    fixture.prompter.saveLocation = third;
    fixture.prompter.whilePanelIsOpen = [&] { page.type(*manager, QStringLiteral("final, and more")); };
    manager->saveAs();
    QCOMPARE(DocumentFixture::read(third), QByteArray("final"));
    QVERIFY(manager->isModified());
    QTRY_COMPARE(DocumentFixture::read(third), QByteArray("final, and more"));
    QTRY_VERIFY(!manager->isModified());
}

void DocumentSavingTests::restoredVersionReloadsWithoutAsking()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "version one");
    QVERIFY(fixture.open(*manager, path));
    fixture.versions.snapshot(path, true);
    const Platform::FileVersion one = fixture.versions.versions(path).first();
    fixture.advanceClock(301'000);
    page.type(*manager, QStringLiteral("unsaved two"));

    // A page that cannot hand over its text keeps the file as it is.
    page.answers = false;
    bool done = false;
    manager->restoreVersion(one, [&] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(fixture.toasts.last(), QStringLiteral("Couldn’t restore that version|"));
    QCOMPARE(DocumentFixture::read(path), QByteArray("version one"));
    QVERIFY(manager->isModified());
    page.answers = true;
    page.type(*manager, QStringLiteral("unsaved two"));

    done = false;
    manager->restoreVersion(one, [&] { done = true; });
    QTRY_VERIFY(done);
    // The page's text was written first and so became a version too.
    bool keptTwo = false;
    for (const auto &version : fixture.versions.versions(path))
        keptTwo |= DocumentFixture::read(version.storedPath) == "unsaved two";
    QVERIFY(keptTwo);
    QCOMPARE(DocumentFixture::read(path), QByteArray("version one"));
    QTRY_COMPARE(page.text, QStringLiteral("version one"));
    QVERIFY(!manager->showExternalChangeAlert());
    QVERIFY(!manager->isModified());
}
