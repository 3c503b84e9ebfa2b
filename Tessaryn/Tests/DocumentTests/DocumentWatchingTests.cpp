#include "DocumentTests.h"

#include "DocumentTestSupport.h"

#include "Core/Editor/Document/NoteDoor.h"

#include "Platform/UserNotices.h"
#include "TestSupport/FullDisk.h"
#include "TestSupport/Pipe.h"
#include "TestSupport/Prerequisite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

// Another program saving: in place, or through a temporary file renamed over the document.
void outsideWrite(DocumentFixture &fixture, const QString &name, const QByteArray &bytes, bool atomically)
{
    if (!atomically) {
        fixture.write(name, bytes);
        return;
    }
    const QString temp = fixture.write(QStringLiteral(".other-program.tmp"), bytes);
    QVERIFY(std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(fixture.path(name)).constData()) == 0);
}

// Content another program may leave that the editor cannot take as its text: bytes
// that are not UTF-8, or a file too large to edit (sparse, so it takes no disk).
const QByteArray notText("# Theirs \xff\xfe\xc3\x28\n");
const QByteArray largeHead("# Theirs, large\n");

void outsideWriteUnreadable(DocumentFixture &fixture, const QString &name, bool tooLarge, bool atomically)
{
    const QString target = atomically ? QStringLiteral(".other-program.tmp") : name;
    const QString written = fixture.write(target, tooLarge ? largeHead : notText);
    if (tooLarge)
        QVERIFY(QFile::resize(written, DocumentText::largestEditableBytes + 1));
    if (atomically)
        QVERIFY(std::rename(QFile::encodeName(written).constData(), QFile::encodeName(fixture.path(name)).constData()) == 0);
}

// The file still holds what the other program wrote.
bool holdsUnreadable(const QString &path, bool tooLarge)
{
    if (!tooLarge)
        return DocumentFixture::read(path) == notText;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != DocumentText::largestEditableBytes + 1)
        return false;
    if (file.read(largeHead.size()) != largeHead || !file.seek(file.size() - 1))
        return false;
    return file.read(1) == QByteArray(1, '\0');
}

bool hasVersionWith(DocumentFixture &fixture, const QString &path, const QByteArray &bytes)
{
    for (const auto &version : fixture.versions.versions(path)) {
        if (DocumentFixture::read(version.storedPath) == bytes)
            return true;
    }
    return false;
}

// Keep Mine on the outside-change question over "mine, edited": the user's text is
// written, and the next saves go through unasked.
void keepMineThenSaveAgain(DocumentFixture &fixture, FakePage &page, DocumentManager &manager, const QString &path)
{
    fixture.prompter.externalAnswer = DocumentPrompter::ExternalChangeAnswer::keepMine;
    manager.presentExternalChangeQuestion();
    QTRY_COMPARE(QFileInfo(path).size(), qint64(QByteArray("mine, edited").size())); // never read whole while large
    QCOMPARE(DocumentFixture::read(path), QByteArray("mine, edited"));
    page.type(manager, QStringLiteral("mine, edited twice"));
    QVERIFY(DocumentFixture::autosave(manager));
    QCOMPARE(DocumentFixture::read(path), QByteArray("mine, edited twice"));
    QVERIFY(!manager.showExternalChangeAlert());
}

} // namespace

void DocumentWatchingTests::outsideRewriteOfACleanDocumentFollowsThePolicy_data()
{
    QTest::addColumn<QString>("policy");
    QTest::addColumn<bool>("atomically");
    QTest::addColumn<QString>("expectedPage");
    QTest::addColumn<bool>("expectedAlert");
    for (const bool atomically : {false, true}) {
        const QString how = atomically ? QStringLiteral("renamed over") : QStringLiteral("in place");
        QTest::newRow(qPrintable(QStringLiteral("reload, ") + how)) << QStringLiteral("reload") << atomically << QStringLiteral("theirs") << false;
        QTest::newRow(qPrintable(QStringLiteral("ask, ") + how)) << QStringLiteral("ask") << atomically << QStringLiteral("mine") << true;
        QTest::newRow(qPrintable(QStringLiteral("keepLocal, ") + how)) << QStringLiteral("keepLocal") << atomically << QStringLiteral("mine") << false;
    }
}

void DocumentWatchingTests::outsideRewriteOfACleanDocumentFollowsThePolicy()
{
    QFETCH(QString, policy);
    QFETCH(bool, atomically);
    QFETCH(QString, expectedPage);
    QFETCH(bool, expectedAlert);
    DocumentFixture fixture;
    fixture.defaults.set(QStringLiteral("externalChangePolicy"), policy);
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "mine");
    QVERIFY(fixture.open(*manager, path));

    outsideWrite(fixture, QStringLiteral("a.md"), "theirs", atomically);
    if (expectedAlert)
        QTRY_VERIFY(manager->showExternalChangeAlert());
    else if (policy == QLatin1String("reload"))
        QTRY_COMPARE(page.text, expectedPage);
    else
        QTest::qWait(250);
    QCOMPARE(page.text, expectedPage);
    QCOMPARE(manager->showExternalChangeAlert(), expectedAlert);
    QVERIFY(!manager->isModified());
    QVERIFY(hasVersionWith(fixture, path, "theirs"));
    QTRY_VERIFY(manager->isWatching());
    if (policy != QLatin1String("reload"))
        return;
    QCOMPARE(page.calls.last(), QStringLiteral("replaceContent|%1").arg(path));
    // Still following the file after the replacement.
    outsideWrite(fixture, QStringLiteral("a.md"), "theirs again", atomically);
    QTRY_COMPARE(page.text, QStringLiteral("theirs again"));
}

void DocumentWatchingTests::outsideRewriteOfADirtyDocumentFollowsThePolicy_data()
{
    QTest::addColumn<QString>("policy");
    QTest::addColumn<bool>("atomically");
    QTest::addColumn<QString>("expectedPage");
    QTest::addColumn<bool>("expectedAlert");
    QTest::newRow("ask, in place") << QStringLiteral("ask") << false << QStringLiteral("mine, edited") << true;
    QTest::newRow("ask, renamed over") << QStringLiteral("ask") << true << QStringLiteral("mine, edited") << true;
    QTest::newRow("unknown value asks") << QStringLiteral("whatever") << false << QStringLiteral("mine, edited") << true;
    QTest::newRow("reload") << QStringLiteral("reload") << true << QStringLiteral("theirs") << false;
    QTest::newRow("keepLocal") << QStringLiteral("keepLocal") << false << QStringLiteral("mine, edited") << false;
}

void DocumentWatchingTests::outsideRewriteOfADirtyDocumentFollowsThePolicy()
{
    QFETCH(QString, policy);
    QFETCH(bool, atomically);
    QFETCH(QString, expectedPage);
    QFETCH(bool, expectedAlert);
    DocumentFixture fixture;
    fixture.defaults.set(QStringLiteral("externalChangePolicy"), policy);
    fixture.timings.autoSaveMs = 400; // the change arrives while the autosave is pending
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "mine");
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("mine, edited"));

    outsideWrite(fixture, QStringLiteral("a.md"), "theirs", atomically);
    if (expectedAlert)
        QTRY_VERIFY(manager->showExternalChangeAlert());
    else
        QTest::qWait(250);
    QCOMPARE(page.text, expectedPage);
    QCOMPARE(manager->showExternalChangeAlert(), expectedAlert);
    // Their text is kept as a version whatever happens next.
    QVERIFY(hasVersionWith(fixture, path, "theirs"));
    if (policy == QLatin1String("reload")) {
        QVERIFY(!manager->isModified());
        QVERIFY(hasVersionWith(fixture, path, "mine, edited")); // the discarded edits are kept too
    }
    if (expectedAlert) {
        // The question holds the pending autosave back.
        QTest::qWait(fixture.timings.autoSaveMs + 100);
        QCOMPARE(DocumentFixture::read(path), QByteArray("theirs"));
        fixture.prompter.externalAnswer = DocumentPrompter::ExternalChangeAnswer::alwaysReload;
        manager->presentExternalChangeQuestion();
        QTRY_COMPARE(page.text, QStringLiteral("theirs"));
        QVERIFY(!manager->showExternalChangeAlert());
        QCOMPARE(fixture.defaults.string(QStringLiteral("externalChangePolicy")), QStringLiteral("reload"));
    }
}

void DocumentWatchingTests::writerThatKeepsTheFileOpenIsNoticed()
{
    DocumentFixture fixture;
    fixture.defaults.set(QStringLiteral("externalChangePolicy"), QStringLiteral("reload"));
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "mine");
    QVERIFY(fixture.open(*manager, path));

    QFile writer(path);
    QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
    writer.write("theirs, still open");
    writer.flush();
    QTRY_COMPARE(page.text, QStringLiteral("theirs, still open"));
    QVERIFY(manager->isWatching());
}

void DocumentWatchingTests::keepMineWritesTheLocalTextBack()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "mine");
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("mine, edited"));
    manager->stopWatchingFile();
    manager->handleFileRenamed(QUrl::fromLocalFile(path)); // watching again, autosave re-armed
    page.deferPulls = true; // hold the autosave until the outside change has arrived
    outsideWrite(fixture, QStringLiteral("a.md"), "theirs", false);
    QTRY_VERIFY(manager->showExternalChangeAlert());
    page.deferPulls = false;
    page.answerPendingPulls(); // an autosave under way does not answer the question for the user
    QCOMPARE(DocumentFixture::read(path), QByteArray("theirs"));
    QVERIFY(manager->isModified());
    fixture.prompter.externalAnswer = DocumentPrompter::ExternalChangeAnswer::keepMine;
    manager->presentExternalChangeQuestion();
    QVERIFY(!manager->showExternalChangeAlert());
    QTRY_COMPARE(DocumentFixture::read(path), QByteArray("mine, edited"));
    QTRY_VERIFY(!manager->isModified());
    QVERIFY(hasVersionWith(fixture, path, "theirs"));
}

void DocumentWatchingTests::renameOrMoveWhileDirtyFollowsTheFile()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "text");
    QVERIFY(QDir(fixture.path(QString())).mkdir(QStringLiteral("sub")));
    QUrl address = QUrl::fromLocalFile(path);
    address.setFragment(QStringLiteral("h"));
    bool opened = false;
    manager->openDocument(address, [&](std::optional<DocumentError>) { opened = true; });
    QTRY_VERIFY(opened);
    page.deferPulls = true;
    page.type(*manager, QStringLiteral("text, edited"));

    const QString moved = fixture.path(QStringLiteral("sub/b.md"));
    QVERIFY(QFile::rename(path, moved));
    QTest::qWait(30); // the watch sees the file leave
    manager->handleFileRenamed(QUrl::fromLocalFile(moved)); // as the file index reports it
    QCOMPARE(manager->documentURL()->fragment(), QStringLiteral("h"));
    QCOMPARE(manager->fileURL(), std::optional<QUrl>(QUrl::fromLocalFile(moved)));
    QVERIFY(manager->isModified());
    QCOMPARE(page.text, QStringLiteral("text, edited"));
    QVERIFY(manager->isWatching());

    page.deferPulls = false;
    page.answerPendingPulls();
    QTRY_COMPARE(DocumentFixture::read(moved), QByteArray("text, edited"));
    QTRY_VERIFY(!manager->isModified());
    QTest::qWait(200);
    QVERIFY(!QFile::exists(path)); // the old path is not recreated
    QVERIFY(!manager->isFileMissing());
}

void DocumentWatchingTests::renameByAnotherProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("shown"); // the file the document shows afterwards
    QTest::addColumn<bool>("missing");
    QTest::newRow("renamed in its folder") << "rename" << "b.md" << false;
    QTest::newRow("set aside for a new file in its place") << "aside" << "a.md" << false;
    // Followed by the file's identity, into a folder no watch looks at too.
    QTest::newRow("moved where no watch sees it") << "away" << "elsewhere/a.md" << false;
}

void DocumentWatchingTests::renameByAnotherProgram()
{
    QFETCH(QString, how);
    QFETCH(QString, shown);
    QFETCH(bool, missing);
    DocumentFixture fixture;
    FakeServices fileIndex;
    fixture.services = &fileIndex;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "text");
    QVERIFY(QDir(fixture.path(QString())).mkdir(QStringLiteral("elsewhere")));
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("text, edited"));
    if (how == QLatin1String("rename")) {
        QVERIFY(QFile::rename(path, fixture.path(QStringLiteral("b.md"))));
    } else if (how == QLatin1String("aside")) {
        QVERIFY(QFile::rename(path, fixture.path(QStringLiteral("a.md~"))));
        fixture.write(QStringLiteral("a.md"), "theirs");
    } else {
        QVERIFY(QFile::rename(path, fixture.path(QStringLiteral("elsewhere/a.md"))));
    }

    // The document follows the file, or asks about the new file in its place.
    const QString expected = fixture.path(shown);
    if (how == QLatin1String("aside"))
        QTRY_VERIFY(manager->showExternalChangeAlert());
    else
        QTRY_COMPARE(manager->fileURL(), std::optional<QUrl>(QUrl::fromLocalFile(expected)));
    QCOMPARE(manager->fileURL(), std::optional<QUrl>(QUrl::fromLocalFile(expected)));
    QCOMPARE(manager->isFileMissing(), missing);
    QCOMPARE(page.text, QStringLiteral("text, edited"));
    QCOMPARE(fixture.toasts.size(), missing ? 1 : 0);
    if (how != QLatin1String("aside")) {
        // The file index hears of it, and the edits are saved into the renamed file.
        QCOMPARE(fileIndex.moves, QStringList{path + QStringLiteral(" -> ") + expected});
        QTRY_COMPARE(DocumentFixture::read(expected), QByteArray("text, edited"));
        QVERIFY(!QFile::exists(path));
    } else {
        QVERIFY(fileIndex.moves.isEmpty());
    }
}

void DocumentWatchingTests::renameToANameThatIsNotUtf8NeverMakesTheOldNameAgain()
{
    DocumentFixture fixture;
    FakeServices fileIndex;
    fixture.services = &fileIndex;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "text");
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("text, edited"));
    const QByteArray renamed = QFile::encodeName(path).chopped(4) + "a\xff.md";
    const auto removeRenamed = qScopeGuard([&] { ::unlink(renamed.constData()); }); // Qt cannot name it
    QVERIFY(std::rename(QFile::encodeName(path).constData(), renamed.constData()) == 0);

    // Not taken for a delete: the user learns why the document cannot follow.
    QTRY_VERIFY(manager->isRenamedBeyondReach());
    QVERIFY(!manager->isFileMissing());
    QCOMPARE(fixture.toasts.size(), 1);
    QVERIFY2(fixture.toasts.first().startsWith(QStringLiteral("“a.md” was renamed|")), qPrintable(fixture.toasts.first()));
    QVERIFY(fileIndex.moves.isEmpty());
    QCOMPARE(page.text, QStringLiteral("text, edited"));

    // Neither autosave nor the quit question's Save writes the old name: Save asks where.
    DocumentFixture::autosave(*manager);
    QVERIFY(!QFileInfo::exists(path));
    fixture.prompter.saveAnswers = {DocumentPrompter::SaveAnswer::save};
    std::optional<bool> closed;
    manager->saveOrPrompt([&](bool ok) { closed = ok; });
    QTRY_VERIFY(closed);
    QCOMPARE(*closed, false);
    QCOMPARE(fixture.prompter.asked, (QStringList{QStringLiteral("save?|a"), QStringLiteral("panel|a.md")}));
    QVERIFY(!QFileInfo::exists(path));

    // A place chosen in the panel takes the text, and the document moves there.
    const QString chosen = fixture.path(QStringLiteral("kept.md"));
    fixture.prompter.saveLocation = chosen;
    manager->saveOrShowPanel();
    QCOMPARE(DocumentFixture::read(chosen), QByteArray("text, edited"));
    QCOMPARE(manager->fileURL(), std::optional<QUrl>(QUrl::fromLocalFile(chosen)));
    QVERIFY(!manager->isRenamedBeyondReach());
    QVERIFY(!QFileInfo::exists(path));
    // The renamed file keeps what it held.
    QByteArray held(16, '\0');
    std::FILE *file = std::fopen(renamed.constData(), "rb");
    QVERIFY(file);
    held.resize(qsizetype(std::fread(held.data(), 1, size_t(held.size()), file)));
    std::fclose(file);
    QCOMPARE(held, QByteArray("text"));
}

void DocumentWatchingTests::deleteWhileDirtyKeepsTheTextUntilTheUserSaves()
{
    DocumentFixture fixture;
    fixture.timings.replaceRetryMs = 100; // a wait long enough to type in
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "text");
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("text, edited"));
    QVERIFY(QFile::remove(path));

    // While the watch waits for the file to come back, an autosave does not put it back.
    QTRY_VERIFY(!manager->isWatching());
    page.type(*manager, QStringLiteral("text, edited in the wait"));
    DocumentFixture::autosave(*manager);
    QVERIFY(!QFile::exists(path));

    // Gone for good: the user is told, and the text stays.
    QTRY_VERIFY(manager->isFileMissing());
    QVERIFY(manager->isModified());
    QCOMPARE(fixture.toasts, QStringList{QStringLiteral("“a.md” no longer exists|Its text stays open here; saving writes the file again.")});
    QCOMPARE(manager->unsavedNotice(), std::optional(DocumentManager::Notice{QStringLiteral("“a.md” no longer exists"),
                                                                            QStringLiteral("Its text stays open here; saving writes the file again.")}));
    QCOMPARE(page.text, QStringLiteral("text, edited in the wait"));

    // Autosave triggers (tab switch, typing) leave the file deleted.
    page.type(*manager, QStringLiteral("text, edited more"));
    QVERIFY(DocumentFixture::autosave(*manager));
    QTest::qWait(fixture.timings.autoSaveMs * 3);
    QVERIFY(!QFile::exists(path));
    QVERIFY(manager->isModified());

    // Closing the tab asks; the user's Save writes it back.
    fixture.prompter.saveAnswers = {DocumentPrompter::SaveAnswer::save};
    std::optional<bool> answer;
    manager->saveOrPrompt([&](bool ok) { answer = ok; });
    QTRY_VERIFY(answer);
    QVERIFY(*answer);
    QCOMPARE(DocumentFixture::read(path), QByteArray("text, edited more"));
    QVERIFY(!manager->isModified());
    QVERIFY(manager->isWatching());
    QVERIFY(!manager->isFileMissing());
    QVERIFY(!manager->unsavedNotice());
}

// A checkout of another branch deletes a file and writes a new one at its path; the file
// system often hands a freed inode number out again at once. The note holds its file while it
// shows it, so the new file never takes the number of the one it shows, and the watch never
// takes it for the file it watched, whose watch the kernel has ended.
void DocumentWatchingTests::newFileWithTheOldInodeNumberIsStillWatched()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "mine");
    QVERIFY(fixture.open(*manager, path));
    const quint64 before = DocumentFixture::inode(path);
    for (int attempt = 0; attempt < 20; ++attempt) {
        QVERIFY(QFile::remove(path));
        fixture.write(QStringLiteral("a.md"), "theirs");
        QVERIFY(DocumentFixture::inode(path) != before);
    }

    QTRY_VERIFY(manager->showExternalChangeAlert());
    QCOMPARE(page.text, QStringLiteral("mine"));
    fixture.prompter.externalAnswer = DocumentPrompter::ExternalChangeAnswer::reload;
    manager->presentExternalChangeQuestion();
    QTRY_COMPARE(page.text, QStringLiteral("theirs"));
    // Later changes are still seen.
    QTRY_VERIFY(manager->isWatching());
    outsideWrite(fixture, QStringLiteral("a.md"), "theirs again", false);
    QTRY_VERIFY(manager->showExternalChangeAlert());
}

void DocumentWatchingTests::changeTheWatchHasNotReportedIsNeverSavedOver_data()
{
    QTest::addColumn<bool>("userSave");
    QTest::newRow("autosave") << false;
    QTest::newRow("Save") << true;
}

// The file changes and a save comes before the watch's event does: the save asks
// instead of writing over the file's new text.
void DocumentWatchingTests::changeTheWatchHasNotReportedIsNeverSavedOver()
{
    QFETCH(bool, userSave);
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "mine");
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("mine, edited"));

    outsideWrite(fixture, QStringLiteral("a.md"), "theirs", true);
    if (userSave)
        manager->saveOrShowPanel();
    else
        QVERIFY(DocumentFixture::autosave(*manager));
    QCOMPARE(DocumentFixture::read(path), QByteArray("theirs"));
    QVERIFY(manager->showExternalChangeAlert());
    QVERIFY(manager->isModified());

    keepMineThenSaveAgain(fixture, page, *manager, path);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(hasVersionWith(fixture, path, "theirs"));
}

void DocumentWatchingTests::outsideChangeThatCannotBeReadIsNeverSavedOver_data()
{
    QTest::addColumn<bool>("tooLarge");
    QTest::addColumn<bool>("atomically");
    QTest::addColumn<QString>("firstSeenBy"); // the watch, or a save before the watch's event
    QTest::newRow("not text, in place, seen by the watch") << false << false << "watch";
    QTest::newRow("not text, renamed over, autosave first") << false << true << "autosave";
    QTest::newRow("not text, renamed over, Save first") << false << true << "Save";
    QTest::newRow("too large, renamed over, seen by the watch") << true << true << "watch";
    QTest::newRow("too large, in place, autosave first") << true << false << "autosave";
    QTest::newRow("too large, renamed over, Save first") << true << true << "Save";
}

// Another program leaves something the editor cannot read as its text: a change all the
// same, which no save writes over before the user has answered the question.
void DocumentWatchingTests::outsideChangeThatCannotBeReadIsNeverSavedOver()
{
    QFETCH(bool, tooLarge);
    QFETCH(bool, atomically);
    QFETCH(QString, firstSeenBy);
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "mine");
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("mine, edited"));

    outsideWriteUnreadable(fixture, QStringLiteral("a.md"), tooLarge, atomically);
    if (firstSeenBy == QLatin1String("watch")) {
        QTRY_VERIFY(manager->showExternalChangeAlert());
        DocumentFixture::autosave(*manager);
    } else if (firstSeenBy == QLatin1String("autosave")) {
        QVERIFY(DocumentFixture::autosave(*manager));
    } else {
        manager->saveOrShowPanel();
    }
    QTest::qWait(fixture.timings.autoSaveMs * 3);
    QVERIFY(holdsUnreadable(path, tooLarge));
    QVERIFY(manager->showExternalChangeAlert());
    QVERIFY(manager->isModified());
    QCOMPARE(page.text, QStringLiteral("mine, edited"));

    keepMineThenSaveAgain(fixture, page, *manager, path);
    if (QTest::currentTestFailed())
        return;
    // The other program's bytes are kept as a version; a file too large to edit is not copied.
    if (!tooLarge)
        QVERIFY(hasVersionWith(fixture, path, notText));
    for (const auto &version : fixture.versions.versions(path))
        QVERIFY(QFileInfo(version.storedPath).size() <= DocumentText::largestEditableBytes);
}

void DocumentWatchingTests::reloadOfAFileThatCannotBeReadSaysWhy_data()
{
    QTest::addColumn<bool>("tooLarge");
    QTest::addColumn<QString>("policy");
    QTest::addColumn<QString>("toast");
    const QString notTextToast = QStringLiteral("Can’t open “a.md”|This file isn’t text.");
    const QString tooLargeToast = QStringLiteral("Can’t open “a.md”|This file is too large to edit.");
    QTest::newRow("not text, asked") << false << QStringLiteral("ask") << notTextToast;
    QTest::newRow("too large, asked") << true << QStringLiteral("ask") << tooLargeToast;
    // The policy cannot reload what it cannot read: the user is asked instead.
    QTest::newRow("not text, reload policy") << false << QStringLiteral("reload") << notTextToast;
    QTest::newRow("too large, reload policy") << true << QStringLiteral("reload") << tooLargeToast;
}

// Reload cannot take in what the file holds now: the user is told why, and both the
// page's text and the file stay as they are until the user keeps their text.
void DocumentWatchingTests::reloadOfAFileThatCannotBeReadSaysWhy()
{
    QFETCH(bool, tooLarge);
    QFETCH(QString, policy);
    QFETCH(QString, toast);
    DocumentFixture fixture;
    fixture.defaults.set(QStringLiteral("externalChangePolicy"), policy);
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "mine");
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("mine, edited"));

    outsideWriteUnreadable(fixture, QStringLiteral("a.md"), tooLarge, true);
    QTRY_VERIFY(manager->showExternalChangeAlert());
    fixture.prompter.externalAnswer = DocumentPrompter::ExternalChangeAnswer::reload;
    manager->presentExternalChangeQuestion();
    QTRY_COMPARE(fixture.toasts, QStringList{toast});
    QCOMPARE(page.text, QStringLiteral("mine, edited"));
    QVERIFY(manager->isModified());
    QVERIFY(holdsUnreadable(path, tooLarge));

    // Typing on saves nothing over the file: the change is asked about again.
    page.type(*manager, QStringLiteral("mine, edited twice"));
    DocumentFixture::autosave(*manager);
    QVERIFY(manager->showExternalChangeAlert());
    QVERIFY(holdsUnreadable(path, tooLarge));
}

void DocumentWatchingTests::changesThatCannotBeKeptAreReplacedOnlyWhenConfirmed_data()
{
    QTest::addColumn<QString>("policy");
    // The edits were saved a moment before the other program's change: the text the screen
    // shows is then in neither the file nor the history, and counts as unsaved all the same.
    QTest::addColumn<bool>("savedFirst");
    QTest::newRow("asked, Reload") << QStringLiteral("ask") << false;
    QTest::newRow("reload policy") << QStringLiteral("reload") << false;
    QTest::newRow("asked, Reload, after a save") << QStringLiteral("ask") << true;
    QTest::newRow("reload policy, after a save") << QStringLiteral("reload") << true;
}

void DocumentWatchingTests::changesThatCannotBeKeptAreReplacedOnlyWhenConfirmed()
{
    QFETCH(QString, policy);
    QFETCH(bool, savedFirst);
    DocumentFixture fixture;
    // The version history on a full disk of its own.
    TestSupport::FullDisk disk(256 * 1024, fixture.path(QStringLiteral("Versions")));
    REQUIRE_PREREQUISITE(disk.isMounted(), "Mounting a small file system needs the right to mount.");
    fixture.defaults.set(QStringLiteral("externalChangePolicy"), policy);
    fixture.defaults.set(QStringLiteral("autoSaveEnabled"), savedFirst);
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "mine");
    QVERIFY(fixture.open(*manager, path));
    if (savedFirst) {
        // "mine" is kept as a version as the edits are saved over it.
        page.type(*manager, QStringLiteral("mine, edited"));
        QVERIFY(DocumentFixture::autosave(*manager));
        QCOMPARE(DocumentFixture::read(path), QByteArray("mine, edited"));
    }
    Platform::UserNotices::takePending();
    QVERIFY(disk.fill());

    const QString unkept = QStringLiteral("external?|a|changes unkept");
    const auto anotherProgramWrites = [&](const QByteArray &theirs) {
        outsideWrite(fixture, QStringLiteral("a.md"), theirs, true);
        if (policy == QLatin1String("ask")) {
            QTRY_VERIFY(manager->showExternalChangeAlert());
            fixture.prompter.externalAnswer = DocumentPrompter::ExternalChangeAnswer::reload;
            manager->presentExternalChangeQuestion();
        }
        // The edits could not be stored as a version: nothing replaces them, and the
        // question comes (again), saying so.
        QTRY_VERIFY(manager->showExternalChangeAlert());
        QCOMPARE(page.text, QStringLiteral("mine, edited"));
        QVERIFY(manager->isModified());
    };

    if (!savedFirst)
        page.type(*manager, QStringLiteral("mine, edited"));
    anotherProgramWrites("theirs");
    // Keep Mine: the edits stay, and are written back once saving is on.
    fixture.prompter.externalAnswer = DocumentPrompter::ExternalChangeAnswer::keepMine;
    manager->presentExternalChangeQuestion();
    QCOMPARE(fixture.prompter.asked.last(), unkept);
    QCOMPARE(page.text, QStringLiteral("mine, edited"));
    QVERIFY(!manager->showExternalChangeAlert());
    if (savedFirst)
        QTRY_COMPARE(DocumentFixture::read(path), QByteArray("mine, edited"));
    // Told once that versions cannot be stored.
    const QList<Platform::UserNotices::Notice> notices = Platform::UserNotices::takePending();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().title, QStringLiteral("Versions Could Not Be Saved"));
    QVERIFY2(notices.first().message.contains(QStringLiteral("No space left on device")), qPrintable(notices.first().message));

    // Another change: Reload on the question that says so replaces them, as the user chose.
    anotherProgramWrites("theirs again");
    fixture.prompter.externalAnswer = DocumentPrompter::ExternalChangeAnswer::reload;
    manager->presentExternalChangeQuestion();
    QCOMPARE(fixture.prompter.asked.last(), unkept);
    QTRY_COMPARE(page.text, QStringLiteral("theirs again"));
    QVERIFY(!manager->isModified());
    QVERIFY(!manager->showExternalChangeAlert());
    QVERIFY(Platform::UserNotices::takePending().isEmpty());
}

namespace {

// The ways a note's content is replaced by the document.
enum class Replacing {
    reloadedUnasked,
    reloadAnswered,
    alwaysReloadAnswered,
    versionRestored,
    versionRestoredElsewhere,
    followedToANewName,
};

} // namespace

Q_DECLARE_METATYPE(Replacing)

void DocumentWatchingTests::everyReplacementHoldsTheNoteAndKeepsTheTextShown_data()
{
    QTest::addColumn<Replacing>("way");
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("reloaded unasked") << Replacing::reloadedUnasked << QStringLiteral("theirs");
    QTest::newRow("Reload answered") << Replacing::reloadAnswered << QStringLiteral("theirs");
    QTest::newRow("Always Reload answered") << Replacing::alwaysReloadAnswered << QStringLiteral("theirs");
    QTest::newRow("a version restored") << Replacing::versionRestored << QStringLiteral("opened");
    QTest::newRow("a version restored by another window") << Replacing::versionRestoredElsewhere << QStringLiteral("opened");
    QTest::newRow("followed to a new name") << Replacing::followedToANewName << QStringLiteral("saved");
}

// Whatever replaces the note's content, it goes to the page while the note is held (what is
// typed waits for it), and the text the note showed, saved a moment ago and so in no version,
// is kept as a version first.
void DocumentWatchingTests::everyReplacementHoldsTheNoteAndKeepsTheTextShown()
{
    QFETCH(Replacing, way);
    QFETCH(QString, shownAfter);
    DocumentFixture fixture;
    if (way == Replacing::reloadedUnasked)
        fixture.defaults.set(QStringLiteral("externalChangePolicy"), QStringLiteral("reload"));
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "opened");
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("saved"));
    QVERIFY(DocumentFixture::autosave(*manager));
    QCOMPARE(DocumentFixture::read(path), QByteArray("saved"));
    const Platform::FileVersion opened = fixture.versions.versions(path).first();
    QVERIFY(!hasVersionWith(fixture, path, "saved"));

    QString shownPath = path;
    switch (way) {
    case Replacing::reloadedUnasked:
        outsideWrite(fixture, QStringLiteral("a.md"), "theirs", true);
        break;
    case Replacing::reloadAnswered:
    case Replacing::alwaysReloadAnswered:
        outsideWrite(fixture, QStringLiteral("a.md"), "theirs", true);
        QTRY_VERIFY(manager->showExternalChangeAlert());
        fixture.prompter.externalAnswer = way == Replacing::reloadAnswered ? DocumentPrompter::ExternalChangeAnswer::reload
                                                                           : DocumentPrompter::ExternalChangeAnswer::alwaysReload;
        manager->presentExternalChangeQuestion();
        break;
    case Replacing::versionRestored:
        manager->restoreVersion(opened);
        break;
    case Replacing::versionRestoredElsewhere:
        QVERIFY(NoteDoor::restoreWithoutANote(fixture.versions, path, opened));
        break;
    case Replacing::followedToANewName:
        shownPath = fixture.path(QStringLiteral("b.md"));
        QVERIFY(QFile::rename(path, shownPath));
        manager->handleFileRenamed(QUrl::fromLocalFile(shownPath));
        break;
    }
    QTRY_COMPARE(page.calls.last(), QStringLiteral("replaceContent|%1").arg(shownPath));
    QCOMPARE(page.text, shownAfter);
    QCOMPARE(page.replacedWhileHeld, QList<bool>{true});
    QCOMPARE(page.holdsLive, 0);
    QVERIFY(!manager->showExternalChangeAlert());
    if (way != Replacing::followedToANewName)
        QVERIFY(hasVersionWith(fixture, path, "saved"));
    // Kept once: the text another replacement takes off the screen again is not stored twice.
    qsizetype kept = 0;
    for (const auto &version : fixture.versions.versions(shownPath))
        kept += DocumentFixture::read(version.storedPath) == "saved";
    QVERIFY(kept <= 1);
}

// Another program leaves a named pipe where the note was: the user keeps their text, which
// cannot be saved there, and the tab says what stands in the note's place.
void DocumentWatchingTests::aNamedPipeInTheNotesPlaceIsToldForWhatItIs()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "mine");
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("mine, edited"));

    QVERIFY(QFile::remove(path));
    Platform::UserNotices::takePending();
    const TestSupport::Pipe pipe(path);
    QTRY_VERIFY(manager->showExternalChangeAlert());
    fixture.prompter.externalAnswer = DocumentPrompter::ExternalChangeAnswer::keepMine;
    manager->presentExternalChangeQuestion();
    QTRY_VERIFY(manager->unsavedNotice());
    QCOMPARE(*manager->unsavedNotice(),
             (DocumentManager::Notice{QStringLiteral("Couldn’t save “a”"),
                                      QStringLiteral("This is a named pipe, not a regular file. Saving is tried again by itself.")}));
    QVERIFY(manager->isModified());
    QVERIFY(QFileInfo(path).isFile() == false && QFileInfo::exists(path));
    QVERIFY(!pipe.heldAReader());
    // A pipe holds no text to keep: the version history has nothing to say about it.
    QCOMPARE(Platform::UserNotices::takePending().size(), 0);
}

void DocumentWatchingTests::oneChangeOfAFileInTwoTabsAsksOnce_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Reload") << int(DocumentPrompter::ExternalChangeAnswer::reload);
    QTest::newRow("Keep Mine") << int(DocumentPrompter::ExternalChangeAnswer::keepMine);
}

// One file in two tabs, one of them edited: another program's change is asked about once,
// and the answer is each tab's. Reload replaces both texts (the edited one kept as a
// version); Keep Mine writes the edited text, which the other tab then shows.
void DocumentWatchingTests::oneChangeOfAFileInTwoTabsAsksOnce()
{
    QFETCH(int, answer);
    DocumentFixture fixture;
    FakePage edited;
    FakePage other;
    auto first = fixture.makeManager(edited);
    auto second = fixture.makeManager(other);
    const QString path = fixture.write(QStringLiteral("a.md"), "mine");
    QVERIFY(fixture.open(*first, path));
    QVERIFY(fixture.open(*second, path));
    edited.type(*first, QStringLiteral("mine, edited"));

    outsideWrite(fixture, QStringLiteral("a.md"), "theirs", false);
    QTRY_VERIFY(first->showExternalChangeAlert() && second->showExternalChangeAlert());
    fixture.prompter.externalAnswer = DocumentPrompter::ExternalChangeAnswer(answer);
    second->presentExternalChangeQuestion();
    first->presentExternalChangeQuestion();
    QCOMPARE(fixture.prompter.asked, QStringList{QStringLiteral("external?|a")});
    QVERIFY(!first->showExternalChangeAlert());
    QVERIFY(!second->showExternalChangeAlert());
    if (DocumentPrompter::ExternalChangeAnswer(answer) == DocumentPrompter::ExternalChangeAnswer::reload) {
        QTRY_COMPARE(edited.text, QStringLiteral("theirs"));
        QCOMPARE(other.text, QStringLiteral("theirs"));
        QVERIFY(hasVersionWith(fixture, path, "mine, edited"));
        QCOMPARE(DocumentFixture::read(path), QByteArray("theirs"));
        return;
    }
    QVERIFY(DocumentFixture::autosave(*first));
    QCOMPARE(DocumentFixture::read(path), QByteArray("mine, edited"));
    QTRY_COMPARE(other.text, QStringLiteral("mine, edited"));
    QCOMPARE(fixture.prompter.asked.size(), 1);
}
