#include "DocumentTests.h"

#include "DocumentTestSupport.h"

#include "Core/Editor/Document/NoteDoor.h"
#include "Platform/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <cstdio>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

// Another program puts a symbolic link to `target` in the file's place: made beside it, then
// renamed over it, as a sync tool or a checkout does.
bool linkTakesThePlaceOf(const QString &path, const QString &target)
{
    const QString made = path + QStringLiteral(".link");
    return QFile::link(target, made)
        && std::rename(QFile::encodeName(made).constData(), QFile::encodeName(path).constData()) == 0;
}

bool anyVersionHolds(DocumentFixture &fixture, const QString &path, const QByteArray &bytes)
{
    for (const auto &version : fixture.versions.versions(path)) {
        if (DocumentFixture::read(version.storedPath) == bytes)
            return true;
    }
    return false;
}

bool isLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

} // namespace

void NotesPlaceTests::aLinkInTheNotesPlaceIsAskedAbout_data()
{
    QTest::addColumn<QString>("policy");
    QTest::addColumn<bool>("openedThroughALink");
    QTest::addColumn<bool>("toAnotherNote");
    QTest::newRow("reload, a link to a file elsewhere") << QStringLiteral("reload") << false << false;
    QTest::newRow("ask, a link to another note") << QStringLiteral("ask") << false << true;
    QTest::newRow("keepLocal, a link to a file elsewhere") << QStringLiteral("keepLocal") << false << false;
    QTest::newRow("reload, the link it was opened through turned") << QStringLiteral("reload") << true << false;
}

// Whatever the policy, a link that takes the place of an open note (or the link a note was
// opened through, turned elsewhere) is asked about, saying where it points: nothing is read
// from what it leads to, copied into the history or written through it. Keep Mine writes the
// note's text in its own place, over the link.
void NotesPlaceTests::aLinkInTheNotesPlaceIsAskedAbout()
{
    QFETCH(QString, policy);
    QFETCH(bool, openedThroughALink);
    QFETCH(bool, toAnotherNote);
    DocumentFixture fixture;
    fixture.defaults.set(QStringLiteral("externalChangePolicy"), policy);
    const QString secret = fixture.write(QStringLiteral("secret.txt"), "secret");
    const QString other = fixture.write(QStringLiteral("other.md"), "the other note");
    const QString real = fixture.write(QStringLiteral("real.md"), "mine");
    const QString path = fixture.path(QStringLiteral("a.md"));
    if (openedThroughALink)
        QVERIFY(QFile::link(real, path));
    else
        fixture.write(QStringLiteral("a.md"), "mine");
    const QString target = toAnotherNote ? other : secret;
    const QByteArray targetText = DocumentFixture::read(target);
    FakePage page;
    auto manager = fixture.makeManager(page);
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("mine, edited"));
    QVERIFY(DocumentFixture::autosave(*manager));
    QCOMPARE(DocumentFixture::read(openedThroughALink ? real : path), QByteArray("mine, edited"));
    page.type(*manager, QStringLiteral("mine, edited twice"));

    QVERIFY(linkTakesThePlaceOf(path, target));
    QTRY_VERIFY(manager->showExternalChangeAlert());
    // Nothing of what the link leads to reached the note, the history, or the file.
    QCOMPARE(page.text, QStringLiteral("mine, edited twice"));
    QVERIFY(!page.calls.last().startsWith(QStringLiteral("replaceContent")));
    QVERIFY(!anyVersionHolds(fixture, path, targetText));
    QTest::qWait(fixture.timings.autoSaveMs * 3);
    QCOMPARE(DocumentFixture::read(target), targetText);
    QVERIFY(isLink(path));

    fixture.prompter.linkAnswer = DocumentPrompter::LinkAnswer::keepMine;
    manager->presentExternalChangeQuestion();
    QCOMPARE(fixture.prompter.asked.last(),
             QStringLiteral("link?|a|%1%2").arg(target, openedThroughALink ? QStringLiteral("|turned") : QString()));
    QVERIFY(!manager->showExternalChangeAlert());
    // The note's text takes its own place again; the file the link led to is left as it was.
    QTRY_VERIFY(!isLink(path));
    QCOMPARE(DocumentFixture::read(path), QByteArray("mine, edited twice"));
    QCOMPARE(DocumentFixture::read(target), targetText);
    QVERIFY(!anyVersionHolds(fixture, path, targetText));
    if (openedThroughALink)
        QCOMPARE(DocumentFixture::read(real), QByteArray("mine, edited"));
    // And it is followed there as any file is.
    page.type(*manager, QStringLiteral("mine, edited thrice"));
    QVERIFY(DocumentFixture::autosave(*manager));
    QCOMPARE(DocumentFixture::read(path), QByteArray("mine, edited thrice"));
    QCOMPARE(DocumentFixture::read(target), targetText);
}

// Follow the Link is the user's word: the note shows the file the link leads to, the text it
// showed is kept as a version, and its saves go through the link from then on.
void NotesPlaceTests::followingTheLinkShowsItsFileAndSavesThroughIt()
{
    DocumentFixture fixture;
    const QString elsewhere = fixture.write(QStringLiteral("elsewhere.md"), "elsewhere");
    const QString path = fixture.write(QStringLiteral("a.md"), "mine");
    FakePage page;
    auto manager = fixture.makeManager(page);
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("mine, unsaved"));

    QVERIFY(linkTakesThePlaceOf(path, elsewhere));
    QTRY_VERIFY(manager->showExternalChangeAlert());
    fixture.prompter.linkAnswer = DocumentPrompter::LinkAnswer::followLink;
    manager->presentExternalChangeQuestion();
    QTRY_COMPARE(page.text, QStringLiteral("elsewhere"));
    QVERIFY(page.replacedWhileHeld.last());
    QVERIFY(anyVersionHolds(fixture, path, "mine, unsaved"));
    QVERIFY(!manager->isModified());

    page.type(*manager, QStringLiteral("elsewhere, edited"));
    QVERIFY(DocumentFixture::autosave(*manager));
    QCOMPARE(DocumentFixture::read(elsewhere), QByteArray("elsewhere, edited"));
    QVERIFY(isLink(path));
}

void NotesPlaceTests::aChangeBetweenTheCheckAndTheSaveIsNeverWrittenOver_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("written in place") << QStringLiteral("in place");
    QTest::newRow("replaced by another file") << QStringLiteral("replaced");
    QTest::newRow("a link put there") << QStringLiteral("link");
}

// Another program changes the note's file after the save looked at it and before the save
// takes its place: nothing is written over it. What it left is looked at as any change (its
// text kept as a version, the user asked), and the note keeps its text until the answer.
void NotesPlaceTests::aChangeBetweenTheCheckAndTheSaveIsNeverWrittenOver()
{
    QFETCH(QString, change);
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "mine");
    const QString elsewhere = fixture.write(QStringLiteral("elsewhere.md"), "elsewhere");
    QVERIFY(fixture.open(*manager, path));
    page.type(*manager, QStringLiteral("mine, edited"));

    const auto noHook = qScopeGuard([] { Platform::AtomicFileWriter::setBeforeReplacing({}); });
    // Called on the thread of the write: this test's save is made on its own.
    bool changed = false;
    Platform::AtomicFileWriter::setBeforeReplacing([&](const QString &replaced) {
        if (replaced != path || changed)
            return;
        changed = true;
        if (change == QLatin1String("in place")) {
            fixture.write(QStringLiteral("a.md"), "theirs");
        } else if (change == QLatin1String("replaced")) {
            const QString temp = fixture.write(QStringLiteral("theirs.tmp"), "theirs");
            std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData());
        } else {
            linkTakesThePlaceOf(path, elsewhere);
        }
    });
    manager->autoSaveIfNeeded();
    QTRY_VERIFY(manager->showExternalChangeAlert());
    QCOMPARE(page.text, QStringLiteral("mine, edited"));
    QVERIFY(manager->isModified());
    QCOMPARE(DocumentFixture::read(elsewhere), QByteArray("elsewhere"));
    if (change == QLatin1String("link")) {
        QVERIFY(isLink(path));
        QVERIFY(!anyVersionHolds(fixture, path, "elsewhere"));
        return;
    }
    QCOMPARE(DocumentFixture::read(path), QByteArray("theirs"));
    QVERIFY(anyVersionHolds(fixture, path, "theirs"));
    // Keep Mine: the user's text goes over theirs, which the history keeps.
    fixture.prompter.externalAnswer = DocumentPrompter::ExternalChangeAnswer::keepMine;
    manager->presentExternalChangeQuestion();
    QTRY_COMPARE(DocumentFixture::read(path), QByteArray("mine, edited"));
}

// Another tab's save replaces a note's text only through the door: when this note's page took
// keys it has not reported yet, its text stays, counts as unsaved, and its next save merges
// both changes from the text both last shared.
void NotesPlaceTests::anotherTabsSaveNeverWipesKeysNotYetReported()
{
    DocumentFixture fixture;
    FakePage pageA;
    FakePage pageB;
    auto a = fixture.makeManager(pageA);
    auto b = fixture.makeManager(pageB);
    const QString path = fixture.write(QStringLiteral("a.md"), "one\ntwo\nthree\n");
    QVERIFY(fixture.open(*a, path));
    QVERIFY(fixture.open(*b, path));
    // B's page took a key it has not reported yet.
    pageB.text = QStringLiteral("one\ntwo\nTHREE\n");

    pageA.type(*a, QStringLiteral("ONE\ntwo\nthree\n"));
    QVERIFY(DocumentFixture::autosave(*a));
    QTRY_COMPARE(DocumentFixture::read(path), QByteArray("ONE\ntwo\nTHREE\n"));
    QTRY_COMPARE(pageB.text, QStringLiteral("ONE\ntwo\nTHREE\n"));
    QTRY_COMPARE(pageB.holdsLive, 0);

    // With nothing unreported, the other tab's text replaces this one's, held as it arrives.
    pageA.type(*a, QStringLiteral("ONE\nTWO\nTHREE\n"));
    QVERIFY(DocumentFixture::autosave(*a));
    QTRY_COMPARE(pageB.text, QStringLiteral("ONE\nTWO\nTHREE\n"));
    QCOMPARE(pageB.replacedWhileHeld.last(), true);
    QVERIFY(!b->isModified());
}

// Another program's text that happens to equal a stored version is another program's change
// like any other: under "ask" the user is asked; only the application's own restores replace
// the note unasked.
void NotesPlaceTests::aStoredVersionsTextFromAnotherProgramIsAskedAbout()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("a.md"), "first");
    QVERIFY(fixture.open(*manager, path));
    fixture.versions.snapshot(path, true);
    const Platform::FileVersion first = fixture.versions.versions(path).first();
    page.type(*manager, QStringLiteral("second"));
    QVERIFY(DocumentFixture::autosave(*manager));
    fixture.advanceClock(301'000);

    // Another program writes the stored version's bytes back, date and all.
    QVERIFY(fixture.versions.files().replaceItem(path, first));
    QTRY_VERIFY(manager->showExternalChangeAlert());
    QCOMPARE(page.text, QStringLiteral("second"));

    // A restore in the version window of a tab that moved on is followed unasked.
    fixture.prompter.externalAnswer = DocumentPrompter::ExternalChangeAnswer::keepMine;
    manager->presentExternalChangeQuestion();
    QVERIFY(!manager->showExternalChangeAlert());
    QVERIFY(NoteDoor::restoreWithoutANote(fixture.versions, path, first));
    QTRY_COMPARE(page.text, QStringLiteral("first"));
    QVERIFY(!manager->showExternalChangeAlert());
}
