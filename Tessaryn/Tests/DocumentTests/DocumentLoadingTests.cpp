/*
 * Drives a DocumentManager through opening, refusing, renaming by draft title and closing
 * documents, using real files written by a DocumentFixture and a FakePage that records what the
 * editor page is told. A typical test builds fixture, page and manager in that order, opens a
 * file, then compares what the page got, what the manager reports and what lies on disk or among
 * the fixture's toasts. Loads answer through a callback, so tests wait with QTRY macros where the
 * answer comes later and use plain QVERIFY where it must come within the call. Some tests swap the
 * manager's readFile to delay or count reads. The size and block rules are tested on DocumentText
 * and TextBlocks directly, without a manager.
 */
#include "DocumentTests.h"

#include "DocumentTestSupport.h"

#include "Core/Editor/Document/TextBlocks.h"
#include "Core/Models/DraftAddress.h"
#include "TestSupport/Pipe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

void DocumentLoadingTests::loadHandsTheTextToThePage()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("notes.md"), "# Hello\n");

    QVERIFY(fixture.open(*manager, path));
    QCOMPARE(page.text, QStringLiteral("# Hello\n"));
    // FakePage records a call as name, path and anchor joined by bars. An address without a
    // fragment gives the anchor "top", so the page shows the note from its start.
    QCOMPARE(page.calls.last(), QStringLiteral("setMarkdown|%1|top").arg(path));
    QVERIFY(manager->hasDocument());
    QVERIFY(manager->isWatching());
    QCOMPARE(manager->lastSavedText(), std::optional<QString>(QStringLiteral("# Hello\n")));
    QCOMPARE(manager->documentName(), QStringLiteral("notes"));

    // Another file with a heading fragment: the anchor travels with the text.
    const QString other = fixture.write(QStringLiteral("other.md"), "text");
    bool done = false;
    QUrl address = QUrl::fromLocalFile(other);
    address.setFragment(QStringLiteral("intro"));
    manager->openDocument(address, [&](std::optional<DocumentError>) { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(page.calls.last(), QStringLiteral("setMarkdown|%1|intro").arg(other));
    // The manager keeps the address as it was opened, fragment included, not just the file's path.
    QCOMPARE(manager->documentURL(), std::optional<QUrl>(address));
}

// A leftover belongs to a document by its name: a dot, the document's file name, then ".tessaryn-"
// and a suffix. Opening notes.md therefore clears .notes.md.tessaryn-k1LLed and leaves
// .other.md.tessaryn-k1LLed alone.
void DocumentLoadingTests::loadRemovesWhatAKilledSaveLeftBehind()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("notes.md"), "# Hello\n");
    const QString leftover = fixture.write(QStringLiteral(".notes.md.tessaryn-k1LLed"), "# Hel");
    const QString unrelated = fixture.write(QStringLiteral(".other.md.tessaryn-k1LLed"), "other");

    QVERIFY(fixture.open(*manager, path));
    QVERIFY(!QFileInfo::exists(leftover));
    QVERIFY(QFileInfo::exists(unrelated)); // another document's: its own load or save clears it
    QCOMPARE(page.text, QStringLiteral("# Hello\n"));
}

// The rows hold what a pass through QString and back could lose: a byte order mark, CRLF, lone CR
// and mixed line endings, a NUL inside the text, a character outside the basic plane, and no
// content at all.
void DocumentLoadingTests::bytesSurviveALoadAndSaveRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("byte order mark, CRLF") << QByteArray("\xEF\xBB\xBF# Title\r\n\r\nText.\r\n");
    QTest::newRow("byte order mark, LF") << QByteArray("\xEF\xBB\xBF# Title\n\nText.\n");
    QTest::newRow("byte order mark, mixed endings") << QByteArray("\xEF\xBB\xBF# Title\r\n\nText.\rMore.\n");
    QTest::newRow("byte order mark only") << QByteArray("\xEF\xBB\xBF");
    // The length is passed because the constructor would otherwise stop at the first NUL. The 9
    // bytes are a, NUL, b, a space, four for the emoji and the literal's own closing NUL.
    QTest::newRow("no final newline, NUL, emoji") << QByteArray("a\0b \xF0\x9F\x98\x80", 9);
    QTest::newRow("empty") << QByteArray();
}

void DocumentLoadingTests::bytesSurviveALoadAndSaveRoundTrip()
{
    QFETCH(QByteArray, bytes);
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), bytes);
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, page.text); // a change that changes nothing
    QVERIFY(DocumentFixture::autosave(*manager));
    // Compared as bytes, not as decoded text, since decoding both sides could hide a dropped mark
    // or a changed line ending.
    QCOMPARE(DocumentFixture::read(path), bytes);
}

// Leaving a document for one that turns out unreadable has to do three things at once: save what
// was typed in the old one, leave the refused file's bytes alone, and show the reason instead of
// either text.
void DocumentLoadingTests::invalidUtf8IsRefusedWithoutTouchingTheFile()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString good = fixture.write(QStringLiteral("good.md"), "kept");
    QVERIFY(fixture.open(*manager, good));
    // The length is given because the last byte is NUL. The first byte, 0x89, is a UTF-8
    // continuation byte and cannot start a character, so decoding fails from the very start.
    const QByteArray binary("\x89PNG\r\n\x1a\n\xff\x00", 10);
    const QString bad = fixture.write(QStringLiteral("bad.md"), binary);

    // The read waits until the user has typed: typed while the file is read, the text
    // is saved to the document it was typed into.
    auto gate = std::make_shared<QSemaphore>();
    // The capture copies the present readFile before the assignment replaces it, so the wrapper
    // calls the real reader and not itself. The read has to run off this thread: it blocks on the
    // gate while the test goes on to type. The shared pointer keeps the semaphore alive for as
    // long as the wrapper exists.
    manager->readFile = [gate, read = manager->readFile](const QString &path) {
        gate->acquire();
        return read(path);
    };
    std::optional<DocumentError> error;
    bool done = false;
    manager->openDocument(QUrl::fromLocalFile(bad), [&](std::optional<DocumentError> e) { error = e; done = true; });
    page.type(*manager, QStringLiteral("kept+"));
    gate->release(2); // and the read when going back
    QTRY_VERIFY(done);
    QVERIFY(error);
    QCOMPARE(error->code, DocumentError::Code::fileReadCorruptFile);
    QCOMPARE(fixture.toasts.last(), QStringLiteral("Can’t open “bad.md”|This file isn’t text."));
    // The old document is not shown under the refused file's name: the reason is.
    QTRY_VERIFY(!manager->hasDocument());
    QCOMPARE(manager->loadFailure(),
             std::optional(DocumentManager::Notice{QStringLiteral("Can’t open “bad.md”"), QStringLiteral("This file isn’t text.")}));
    QCOMPARE(manager->fileURL(), std::nullopt);
    QVERIFY(!manager->isWatching());
    // No save was asked for here: the text typed during the read reached good.md because the
    // manager saved it before letting the document go.
    QCOMPARE(DocumentFixture::read(good), QByteArray("kept+"));
    QCOMPARE(DocumentFixture::read(bad), binary);
    // Going back shows the old document as it was saved.
    QVERIFY(fixture.open(*manager, good));
    QCOMPARE(page.text, QStringLiteral("kept+"));
    QCOMPARE(manager->loadFailure(), std::nullopt);
}

void DocumentLoadingTests::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("pipe") << "pipe" << "This is a named pipe, not a regular file.";
    // The link's target is what counts, not the link. /dev/zero has no end, so a read to the end
    // of the file would never finish.
    QTest::newRow("link to /dev/zero") << "device" << "This is a device, not a regular file.";
    QTest::newRow("folder") << "folder" << "This is a folder, not a regular file.";
}

// Each kind of entry is put under the same name, odd.md, so the toast differs only in its reason.
void DocumentLoadingTests::onlyRegularFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString good = fixture.write(QStringLiteral("good.md"), "kept");
    QVERIFY(fixture.open(*manager, good));
    const QString odd = fixture.path(QStringLiteral("odd.md"));
    // Declared outside the branches so that the pipe still exists at the last check, after the
    // load has been refused.
    std::unique_ptr<TestSupport::Pipe> pipe;
    if (kind == QLatin1String("pipe"))
        pipe = std::make_unique<TestSupport::Pipe>(odd);
    else if (kind == QLatin1String("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), odd));
    else
        QVERIFY(QDir().mkdir(odd));

    std::optional<DocumentError> error;
    bool done = false;
    manager->openDocument(QUrl::fromLocalFile(odd), [&](std::optional<DocumentError> e) { error = e; done = true; });
    QTRY_VERIFY(done);
    QVERIFY(error);
    // The whole list is compared, so the refusal must be told exactly once.
    QCOMPARE(fixture.toasts, QStringList{QStringLiteral("Can’t open “odd.md”|") + reason});
    QTRY_VERIFY(!manager->hasDocument());
    QCOMPARE(DocumentFixture::read(good), QByteArray("kept"));
    // Opening a pipe for reading normally blocks until a writer comes, so its kind has to be found
    // out without opening it. A reader seen here would mean the load had tried.
    if (pipe)
        QVERIFY2(!pipe->heldAReader(), "the pipe was opened for reading");
}

void DocumentLoadingTests::sizeRule_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<std::optional<qint64>>("spareMemory");
    QTest::addColumn<bool>("tooLarge");
    // Being qint64, this makes the products below 64-bit: plenty is 64 GB, which an int could not
    // hold.
    constexpr qint64 mb = 1024 * 1024;
    const std::optional<qint64> plenty = 64 * 1024 * mb;
    QTest::newRow("small") << 2 * mb << plenty << false;
    QTest::newRow("at the limit") << 256 * mb << plenty << false;
    // The limit itself is allowed: 256 MB passes in the row above, and a single byte more is
    // refused.
    QTest::newRow("over the limit") << 256 * mb + 1 << plenty << true;
    // Unknown memory lifts only the memory condition. The fixed limit still refuses this size,
    // while the next row lets 2 MB through.
    QTest::newRow("over the limit, memory unknown") << 256 * mb + 1 << std::optional<qint64>() << true;
    QTest::newRow("small, memory unknown") << 2 * mb << std::optional<qint64>() << false;
    // Editing takes several times the file's size: with 500 MB left, 100 MB is refused though five
    // times as much is free, and 10 MB is accepted.
    QTest::newRow("more than the memory left can hold") << 100 * mb << std::optional<qint64>(500 * mb) << true;
    QTest::newRow("what the memory left holds") << 10 * mb << std::optional<qint64>(500 * mb) << false;
}

void DocumentLoadingTests::sizeRule()
{
    QFETCH(qint64, size);
    QFETCH(std::optional<qint64>, spareMemory);
    QFETCH(bool, tooLarge);
    QCOMPARE(DocumentText::tooLargeToEdit(size, spareMemory), tooLarge);
}

void DocumentLoadingTests::fileTooLargeIsRefusedBeforeItIsRead()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString good = fixture.write(QStringLiteral("good.md"), "kept");
    QVERIFY(fixture.open(*manager, good));
    // A sparse file: as large as a file can be for the size test, without using the disk.
    const QString big = fixture.write(QStringLiteral("big.md"), "# Big\n");
    // One byte over the limit, so the refusal depends on the fixed limit and not on how much
    // memory the test machine has free.
    QVERIFY(QFile::resize(big, DocumentText::largestEditableBytes + 1));

    std::optional<DocumentError> error;
    bool done = false;
    manager->openDocument(QUrl::fromLocalFile(big), [&](std::optional<DocumentError> e) { error = e; done = true; });
    QTRY_VERIFY(done);
    QVERIFY(error);
    QCOMPARE(error->code, DocumentError::Code::fileReadTooLarge);
    QCOMPARE(fixture.toasts, QStringList{QStringLiteral("Can’t open “big.md”|This file is too large to edit.")});
    QTRY_VERIFY(!manager->hasDocument());
    // The notice kept in place of the document gives the same reason as the toast, so it can still
    // be read after the toast has gone.
    QCOMPARE(manager->loadFailure()->detail, QStringLiteral("This file is too large to edit."));
    QCOMPARE(DocumentFixture::read(good), QByteArray("kept"));
}

// The expected numbers are UTF-8 bytes and lines, so a row with accented letters counts more bytes
// than characters.
void DocumentLoadingTests::longestTextBlock_data()
{
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<qsizetype>("longest");
    QTest::addColumn<qsizetype>("lines");
    // The blocks as the editor's parser reads them, a table the page's tests read as well.
    QFile shared(QStringLiteral(BLOCK_STRUCTURE_CASES));
    QVERIFY2(shared.open(QIODevice::ReadOnly), qPrintable(shared.fileName()));
    for (const QJsonValue value : QJsonDocument::fromJson(shared.readAll()).object().value(QStringLiteral("cases")).toArray()) {
        const QJsonObject row = value.toObject();
        // newRow copies the name, so the temporary text behind qPrintable needs to last only for
        // this statement.
        QTest::newRow(qPrintable(row.value(QStringLiteral("what")).toString()))
            << row.value(QStringLiteral("markdown")).toString().toUtf8() << qsizetype(row.value(QStringLiteral("bytes")).toInteger())
            << qsizetype(row.value(QStringLiteral("lines")).toInteger());
    }
    // Texts the page holds in more lines than they are written in: an empty paragraph, a fence
    // it closes.
    QTest::newRow("nothing") << QByteArray() << qsizetype(0) << qsizetype(0);
    // The text is 9 bytes long and the block 8, as the last newline is not counted. Its 4 lines
    // are the fence, a, the empty line and b; the missing closing fence adds none.
    QTest::newRow("code without its fence runs to the end") << QByteArray("```\na\n\nb\n") << qsizetype(8) << qsizetype(4);
}

void DocumentLoadingTests::longestTextBlock()
{
    QFETCH(QByteArray, markdown);
    QFETCH(qsizetype, longest);
    QFETCH(qsizetype, lines);
    QCOMPARE(TextBlocks::longest(markdown).bytes, longest);
    QCOMPARE(TextBlocks::longest(markdown).lines, lines);
}

// Rows sit right at the two limits, in bytes and in lines, with inputs built from the constants so
// that they follow a change of either limit.
void DocumentLoadingTests::blockRule_data()
{
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<QString>("refusedOver"); // the limit told, empty when the text is read
    constexpr qsizetype limit = TextBlocks::longestBytes;
    const QString bytes = DocumentText::bytesLimitText(limit);
    const QString lines = DocumentText::linesLimitText(TextBlocks::longestLines);
    const QByteArray sentence = "Words of a long paragraph, on and on. ";
    QByteArray line;
    // Whole sentences overshoot the limit, and the truncate below cuts the line to exactly that
    // many bytes.
    while (line.size() < limit)
        line += sentence;
    line.truncate(limit);
    // Accepted although the file is a byte over the limit: the newline ending the block does not
    // count towards its length.
    QTest::newRow("one line as long as the editor takes") << line + "\n" << QString();
    QTest::newRow("one line a byte longer") << line + "x\n" << bytes;
    QByteArray manyLines = line;
    // Spaces and letters are overwritten in place, so the size stays at the limit and the x added
    // below makes it one byte over. Newlines 80 bytes apart never meet, so no empty line splits
    // the paragraph.
    for (qsizetype at = 80; at < manyLines.size(); at += 80)
        manyLines[at] = '\n';
    QTest::newRow("a paragraph of many lines a byte longer") << manyLines + "x\n" << bytes;
    // Two-letter lines: a block of them is short in bytes, long in lines.
    const QByteArray shortLines = QByteArray("ab\n").repeated(TextBlocks::longestLines - 2);
    QTest::newRow("code of as many lines as the editor takes") << "```\n" + shortLines + "```\n" << QString();
    QTest::newRow("code of a line more") << "```\n" + shortLines + "ab\n```\n" << lines;
    // A paragraph has no fences, so three more lines are needed to pass the limit: longestLines -
    // 2 + 3 is longestLines + 1.
    QTest::newRow("a paragraph of a line more") << shortLines + "ab\nab\nab\n" << lines;
    QByteArray blocks;
    // Four times the limit in total, yet each paragraph is one sentence: the rule looks at the
    // longest block, not at the sum.
    while (blocks.size() < 4 * limit)
        blocks += sentence + "\n\n";
    QTest::newRow("many short blocks, long together") << blocks << QString();
    // The page keeps a picture's address as an attribute of its node, whatever its length.
    QTest::newRow("a picture embedded as a longer data address")
        << "# Photo\n\nTaken on the hill.\n\n![photo](data:image/png;base64," + QByteArray(limit + 1, 'A') + ")\n" << QString();
}

// A text with a block longer than the editor takes, in bytes or in lines, is refused as too
// large to edit before any of it reaches the page; a long text of short blocks is read as it
// is. Text read for anything but the editor is read whatever its blocks.
void DocumentLoadingTests::blockRule()
{
    QFETCH(QByteArray, markdown);
    QFETCH(QString, refusedOver);
    DocumentFixture fixture;
    const QString path = fixture.write(QStringLiteral("long.md"), markdown);
    const DocumentText::TextRead read = DocumentText::readTextFile(path);
    // An empty refusedOver stands for a text that must be read, so this one comparison covers both
    // outcomes, and the branches then check the details of each.
    QCOMPARE(read.error.has_value(), !refusedOver.isEmpty());
    if (read.error) {
        QCOMPARE(read.error->code, DocumentError::Code::fileReadTooLarge);
        QCOMPARE(read.error->description,
                 QStringLiteral("This file is too large to edit: it holds a paragraph or code block of more than %1.").arg(refusedOver));
    } else {
        QCOMPARE(read.text.toUtf8(), markdown);
    }
    // The rule is the editor's: the stored versions of such a note are read, compared and shown.
    QCOMPARE(DocumentText::readText(path), std::optional(QString::fromUtf8(markdown)));
}

void DocumentLoadingTests::addressWithoutFileFails()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    std::optional<DocumentError> error;
    // Checked without waiting: an address that is no local file is refused before loadDocument
    // returns, so the reference to error is used only within the call.
    manager->loadDocument(QUrl(QStringLiteral("https://example.org/a.md")), [&](std::optional<DocumentError> e) { error = e; });
    QVERIFY(error);
    QCOMPARE(error->code, DocumentError::Code::fileReadUnsupportedScheme);
    QVERIFY(!manager->hasDocument());
}

// Loads may finish in another order than they were asked for. The result of the earlier one has to
// be dropped when it comes in late, or the tab would jump back to slow.md.
void DocumentLoadingTests::laterOpenWins()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString slow = fixture.write(QStringLiteral("slow.md"), "slow");
    const QString fast = fixture.write(QStringLiteral("fast.md"), "fast");
    manager->readFile = [slow](const QString &path) {
        if (path == slow)
            QThread::msleep(150); // the first read finishes last
        return DocumentText::readFile(path);
    };
    int finished = 0;
    manager->loadDocument(QUrl::fromLocalFile(slow), [&](std::optional<DocumentError>) { ++finished; });
    manager->loadDocument(QUrl::fromLocalFile(fast), [&](std::optional<DocumentError>) { ++finished; });
    // Both callbacks run, also that of the overtaken load, so a caller waiting on it is not left
    // hanging. Waiting for both also makes sure the slow read is over before the page is checked.
    QTRY_COMPARE(finished, 2);
    QCOMPARE(page.text, QStringLiteral("fast"));
    // A single call shows that the slow text never reached the page, not even to be replaced at
    // once.
    QCOMPARE(page.calls.filter(QStringLiteral("setMarkdown")).size(), 1);
    QCOMPARE(manager->fileURL(), std::optional<QUrl>(QUrl::fromLocalFile(fast)));
}

void DocumentLoadingTests::missingFileIsReportedOnlyWhenItStaysMissing()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString gone = fixture.path(QStringLiteral("gone.md"));
    std::optional<DocumentError> error;
    manager->loadDocument(QUrl::fromLocalFile(gone), [&](std::optional<DocumentError> e) { error = e; });
    QTRY_VERIFY(error);
    QCOMPARE(error->code, DocumentError::Code::fileReadNoSuchFile);
    // The caller hears of the missing file at once, but the user does not yet: the toast comes
    // only after a second look, which the next line waits for.
    QVERIFY(fixture.toasts.isEmpty());
    QTRY_COMPARE(fixture.toasts, QStringList{QStringLiteral("“gone.md” no longer exists|")});

    // A file that reappears within the wait (another program's atomic save) is not reported.
    fixture.toasts.clear();
    const QString back = fixture.path(QStringLiteral("back.md"));
    // Cleared so that the wait below is for this load's answer and does not pass on the error left
    // from gone.md.
    error.reset();
    manager->loadDocument(QUrl::fromLocalFile(back), [&](std::optional<DocumentError> e) { error = e; });
    QTRY_VERIFY(error);
    fixture.write(QStringLiteral("back.md"), "here again");
    // Twice the recheck time, so the second look has surely come and an unwanted toast would be
    // there by now.
    QTest::qWait(fixture.timings.missingFileRecheckMs * 2);
    QVERIFY(fixture.toasts.isEmpty());
}

// An address with the open file's path must not load it again: a reload would replace the unsaved
// text on the page. With a new fragment the page only scrolls.
void DocumentLoadingTests::sameFileWithFragmentOnlyScrolls()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "text");
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("edited"));
    int reads = 0;
    // Set after the first open, so the count covers only what the later opens read, which has to
    // be nothing.
    manager->readFile = [&reads](const QString &p) { ++reads; return DocumentText::readFile(p); };

    QUrl address = QUrl::fromLocalFile(path);
    address.setFragment(QStringLiteral("part-2"));
    QSignalSpy urlChanges(manager.get(), &DocumentManager::documentURLChanged);
    QVERIFY(fixture.open(*manager, path)); // same file, no fragment
    QCOMPARE(urlChanges.size(), 0);
    bool done = false;
    manager->openDocument(address, [&](std::optional<DocumentError>) { done = true; });
    // No QTRY here: with nothing to read, the callback runs before openDocument returns.
    QVERIFY(done);
    QCOMPARE(urlChanges.size(), 1);
    QCOMPARE(page.calls.last(), QStringLiteral("scroll|part-2"));
    QCOMPARE(reads, 0);
    QVERIFY(manager->isModified());
    QCOMPARE(page.text, QStringLiteral("edited"));
}

void DocumentLoadingTests::draftsAndNames()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    manager->newDocument(draftTabURL());
    QCOMPARE(page.text, QStringLiteral("# \n"));
    // A draft has no file, so the path field is empty, and it is given no anchor, recorded as
    // null.
    QCOMPARE(page.calls.last(), QStringLiteral("setMarkdown||null"));
    QCOMPARE(manager->documentName(), QStringLiteral("Untitled"));
    // The title is the first level 1 heading with text: the level 2 "Sub" and the empty level 1
    // heading are passed over, which leaves "Plan".
    manager->updateDraftTitle({{2, QStringLiteral("Sub")}, {1, QString()}, {1, QStringLiteral("Plan")}});
    QCOMPARE(manager->documentName(), QStringLiteral("Plan"));
    // Without a level 1 heading the title is taken away; the earlier "Plan" does not linger.
    manager->updateDraftTitle({{2, QStringLiteral("Sub")}});
    QVERIFY(!manager->draftTitle());

    // A draft never autosaves.
    page.type(*manager, QStringLiteral("# Plan\n"));
    QVERIFY(!manager->isAutoSavePending());
    QVERIFY(!manager->autoSaveIfNeeded());

    fixture.defaults.set(QStringLiteral("prefillHeading"), false);
    // The draft holds typed text, and closeDocument keeps a document with unsaved changes.
    // Read-only lets it close, and the new draft below must then switch that off again, or nobody
    // could type in it.
    manager->setReadOnly(true);
    manager->closeDocument();
    manager->newDocument(draftTabURL());
    // With prefillHeading off the new draft starts empty instead of with the "# " heading seen
    // above.
    QCOMPARE(page.text, QString());
    QVERIFY(!manager->isReadOnly());
}

// closeDocument refuses to drop unsaved text: the document stays open and modified, and the caller
// has to look at hasDocument to learn that. In read-only mode the same call closes it and also
// clears the address and stops the watching.
void DocumentLoadingTests::closeKeepsUnsavedChanges()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "text");
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("changed"));
    manager->closeDocument();
    QVERIFY(manager->hasDocument());
    QVERIFY(manager->isModified());

    manager->setReadOnly(true);
    manager->closeDocument();
    QVERIFY(!manager->hasDocument());
    QVERIFY(!manager->documentURL());
    QVERIFY(!manager->isWatching());
}
