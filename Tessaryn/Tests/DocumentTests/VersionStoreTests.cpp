/*
 * Checks when the version store copies a note's text, when it drops a copy and how it puts one
 * back. A snapshot copies the file as it is on the disk, preserveText keeps a text handed to it,
 * and a restore writes a version over the file. Throttling and retention follow the fixture's
 * clock, so the tests move it with advanceClock instead of waiting. Expiry and the lookup of a
 * newest version's date run in the background, and those tests call waitForBackgroundWork before
 * they look at the outcome.
 */
#include "DocumentTests.h"

#include "DocumentTestSupport.h"

#include "Platform/AtomicFileWriter.h"
#include "Platform/UserNotices.h"
#include "TestSupport/FullDisk.h"
#include "TestSupport/Prerequisite.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

// Asks the store again at each call, so it counts what is held now. A path without a file or a
// history gives 0.
qsizetype countVersions(DocumentFixture &fixture, const QString &path)
{
    return fixture.versions.versions(path).size();
}

} // namespace

void VersionStoreTests::snapshotsAreThrottledPerFile()
{
    DocumentFixture fixture;
    const QString path = fixture.write(QStringLiteral("a.md"), "v1");
    const QString other = fixture.write(QStringLiteral("b.md"), "other");
    // With false the snapshot is subject to the throttle, with true it passes it. Nothing was
    // stored before, so this one is taken.
    fixture.versions.snapshot(path, false);
    QCOMPARE(countVersions(fixture, path), 1);

    fixture.write(QStringLiteral("a.md"), "v2");
    // 299 s is one second short of the 300 s a file has to wait, so "v2" is not stored yet.
    fixture.advanceClock(299'000);
    fixture.versions.snapshot(path, false);
    QCOMPARE(countVersions(fixture, path), 1);
    fixture.versions.snapshot(other, false); // another file has its own throttle
    QCOMPARE(countVersions(fixture, other), 1);

    // 299 s and 1 s make 300 s, and reaching the limit is enough. The refused attempt must not
    // have started the wait again, or this snapshot would be refused too.
    fixture.advanceClock(1'000);
    fixture.versions.snapshot(path, false);
    QCOMPARE(countVersions(fixture, path), 2);

    fixture.write(QStringLiteral("a.md"), "v3");
    fixture.versions.snapshot(path, true); // bypassed: taken, and the 300 s start again
    QCOMPARE(countVersions(fixture, path), 3);
    fixture.write(QStringLiteral("a.md"), "v4");
    // The clock now stands at 599 s, 299 s after both "v2" and "v3" were stored, so "v4" is still
    // too early.
    fixture.advanceClock(299'000);
    fixture.versions.snapshot(path, false);
    QCOMPARE(countVersions(fixture, path), 3);
    QStringList held;
    for (const auto &version : fixture.versions.versions(path))
        held << QString::fromUtf8(DocumentFixture::read(version.storedPath));
    // Sorted, so the comparison depends on which texts are held and not on the order the store
    // lists them in.
    held.sort();
    QCOMPARE(held, (QStringList{QStringLiteral("v1"), QStringLiteral("v2"), QStringLiteral("v3")}));

    fixture.versions.snapshot(fixture.path(QStringLiteral("missing.md")), true);
    QCOMPARE(countVersions(fixture, fixture.path(QStringLiteral("missing.md"))), 0);
}

void VersionStoreTests::unchangedContentIsNotStoredTwice()
{
    DocumentFixture fixture;
    const QString path = fixture.write(QStringLiteral("a.md"), "same");
    fixture.versions.snapshot(path, true);
    // The throttle is bypassed here, so only the equal text can keep a second copy out.
    fixture.versions.snapshot(path, true);
    QCOMPARE(countVersions(fixture, path), 1);

    fixture.advanceClock(301'000); // the held copy is no longer recent
    fixture.versions.snapshot(path, true);
    QCOMPARE(countVersions(fixture, path), 2);

    // Text that is not UTF-8 cannot be compared: every unthrottled snapshot keeps it.
    const QString binary = fixture.write(QStringLiteral("b.md"), "\xff\xfe");
    // The byte 0xff cannot occur in UTF-8, so both calls store a copy although the bytes are the
    // same.
    fixture.versions.snapshot(binary, true);
    fixture.versions.snapshot(binary, true);
    QCOMPARE(countVersions(fixture, binary), 2);
}

void VersionStoreTests::historyOffTakesNothing()
{
    DocumentFixture fixture;
    fixture.defaults.set(QStringLiteral("keepVersionHistory"), false);
    const QString path = fixture.write(QStringLiteral("a.md"), "text");
    fixture.versions.snapshot(path, true);
    QCOMPARE(countVersions(fixture, path), 0);
    // With the history off there is no cutoff date either, even though no retention setting was
    // touched.
    QVERIFY(!fixture.versions.retentionCutoff());
}

void VersionStoreTests::expiryRule_data()
{
    const QDateTime cutoff = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const QDateTime before = cutoff.addSecs(-1);
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<QDateTime>("added");
    QTest::addColumn<bool>("expired");
    // A version expires only when both dates lie before the cutoff. One later date or one missing
    // date is enough to keep it.
    QTest::newRow("both before") << before << before << true;
    QTest::newRow("added after") << before << cutoff.addSecs(1) << false;
    // The comparison is strict: a date equal to the cutoff is not before it.
    QTest::newRow("modified at the cutoff") << cutoff << before << false;
    QTest::newRow("no capture date") << before << QDateTime() << false;
    QTest::newRow("no dates at all") << QDateTime() << QDateTime() << false;
}

void VersionStoreTests::expiryRule()
{
    QFETCH(QDateTime, modified);
    QFETCH(QDateTime, added);
    QFETCH(bool, expired);
    Platform::FileVersion version;
    version.modificationDate = modified;
    version.addedDate = added;
    // The cutoff is built again from the same number as in the data function; the two must stay
    // equal for the rows to mean what they say.
    QCOMPARE(VersionStore::isExpired(version, QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC)), expired);
}

void VersionStoreTests::retentionExpiresOldVersions_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("expected");
    // The clock moves 8 days between the snapshots, so with 7 days the older version goes and one
    // is left.
    QTest::newRow("a week") << 7 << 1;
    QTest::newRow("zero keeps for ever") << 0 << 2;
    QTest::newRow("negative keeps for ever") << -3 << 2;
}

void VersionStoreTests::retentionExpiresOldVersions()
{
    QFETCH(int, days);
    QFETCH(int, expected);
    DocumentFixture fixture;
    fixture.defaults.set(QStringLiteral("versionRetentionDays"), days);
    const QString path = fixture.write(QStringLiteral("a.md"), "old");
    fixture.versions.snapshot(path, false);

    fixture.advanceClock(8LL * 86'400'000);
    fixture.write(QStringLiteral("a.md"), "new");
    // Content dates a second apart, so "newest first" does not depend on timing.
    Platform::AtomicFileWriter::setModificationTime(path, QDateTime::currentDateTimeUtc().addSecs(1));
    // The throttle has long run out after 8 days, so this snapshot is taken even without the
    // bypass.
    fixture.versions.snapshot(path, false); // its sweep removes what has expired
    fixture.versions.waitForBackgroundWork();

    const auto kept = fixture.versions.versions(path);
    QCOMPARE(kept.size(), qsizetype(expected));
    QCOMPARE(DocumentFixture::read(kept.first().storedPath), QByteArray("new"));
    // The newest survivor must be the version that the list puts first.
    QCOMPARE(fixture.versions.newestSurvivor(path)->id, kept.first().id);
}

void VersionStoreTests::holdsVersionRecognisesARestoredFile()
{
    DocumentFixture fixture;
    const QString path = fixture.write(QStringLiteral("a.md"), "first");
    fixture.versions.snapshot(path, true);
    // The file is still the state the store copied: not a restore.
    QVERIFY(!fixture.versions.holdsVersion(QStringLiteral("first"), path));

    // The file has to differ from the version first, so that the replacement below really brings
    // back another text.
    fixture.write(QStringLiteral("a.md"), "second");
    const auto version = fixture.versions.versions(path).first();
    QVERIFY(fixture.versions.replaceItem(path, version));
    QVERIFY(fixture.versions.holdsVersion(QStringLiteral("first"), path));
    // "second" was on the disk but no snapshot was made of it, so no version can match.
    QVERIFY(!fixture.versions.holdsVersion(QStringLiteral("second"), path));
    // Canonically equivalent text matches.
    const QString composed = QStringLiteral("caf\u00e9");
    // The file holds é as one character, two bytes in UTF-8, while the question below spells it as
    // e and a combining accent, three bytes. Comparing bytes would miss the match.
    fixture.write(QStringLiteral("c.md"), composed.toUtf8());
    fixture.versions.snapshot(fixture.path(QStringLiteral("c.md")), true);
    fixture.write(QStringLiteral("c.md"), "changed");
    QVERIFY(fixture.versions.replaceItem(fixture.path(QStringLiteral("c.md")),
                                         fixture.versions.versions(fixture.path(QStringLiteral("c.md"))).first()));
    QVERIFY(fixture.versions.holdsVersion(QStringLiteral("cafe\u0301"), fixture.path(QStringLiteral("c.md"))));
}

void VersionStoreTests::restoreNeverMakesAFileThatIsGone()
{
    DocumentFixture fixture;
    const QString a = fixture.write(QStringLiteral("a.md"), "old text");
    fixture.versions.snapshot(a, true);
    const Platform::FileVersion version = fixture.versions.versions(a).first();
    fixture.write(QStringLiteral("a.md"), "new text");

    // Renamed: the history goes with the file, and a restore under the old name makes nothing.
    const QString c = fixture.path(QStringLiteral("c.md"));
    QVERIFY(QFile::rename(a, c));
    QVERIFY(!fixture.versions.restore(a, version));
    QVERIFY(!QFileInfo::exists(a));
    // The version was looked up under the old name, and it still serves for the file under its new
    // one.
    QVERIFY(fixture.versions.restore(c, version));
    QCOMPARE(DocumentFixture::read(c), QByteArray("old text"));

    // Deleted: nothing is made either.
    QVERIFY(QFile::remove(c));
    QVERIFY(!fixture.versions.restore(c, version));
    QVERIFY(!QFileInfo::exists(c));
}

void VersionStoreTests::restoreWritesNothingOverTextItCannotKeep()
{
    DocumentFixture fixture;
    // The small disk is mounted where the versions are kept, while a.md lies outside it. The note
    // itself could still be written when that disk is full, so it is the failed copy that has to
    // stop the restore.
    TestSupport::FullDisk disk(256 * 1024, fixture.path(QStringLiteral("Versions")));
    REQUIRE_PREREQUISITE(disk.isMounted(), "Mounting a small file system needs the right to mount.");
    const QString a = fixture.write(QStringLiteral("a.md"), "old text");
    QVERIFY(fixture.versions.snapshot(a, true));
    const Platform::FileVersion version = fixture.versions.versions(a).first();
    fixture.write(QStringLiteral("a.md"), "new text");
    // Clears earlier notices, so the one counted below comes from the refused restore.
    Platform::UserNotices::takePending();

    // The history's disk is full: the file's text could not be kept, so it stays.
    QVERIFY(disk.fill());
    QVERIFY(!fixture.versions.restore(a, version));
    QCOMPARE(DocumentFixture::read(a), QByteArray("new text"));
    QCOMPARE(Platform::UserNotices::takePending().size(), 1);

    // Room again: kept, then restored.
    QVERIFY(disk.makeRoom());
    QVERIFY(fixture.versions.restore(a, version));
    QCOMPARE(DocumentFixture::read(a), QByteArray("old text"));
    // The restore stored "new text" before it wrote over it, so the history now holds both texts.
    QCOMPARE(countVersions(fixture, a), 2);
}

void VersionStoreTests::textTakenOffTheScreenIsKeptUnlessAVersionHoldsIt_data()
{
    QTest::addColumn<QString>("newest");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("history");
    QTest::addColumn<bool>("stored");
    // a.md holds "saved" (written within 300 s of its snapshot, so in no version); its
    // versions hold "first" (older) and the newest.
    const QString second = QStringLiteral("second");
    QTest::newRow("saved, in no version") << second << QStringLiteral("saved") << true << true;
    QTest::newRow("never saved") << second << QStringLiteral("typed") << true << true;
    QTest::newRow("the newest version") << second << second << true << false;
    QTest::newRow("an older version") << second << QStringLiteral("first") << true << false;
    // "secone" has six bytes, as "second" has. A check by size alone would take it for stored and
    // the text would be lost.
    QTest::newRow("a version's size, other bytes") << second << QStringLiteral("secone") << true << true;
    QTest::newRow("history off") << second << QStringLiteral("typed") << false << false;
    // Texts of many blocks of reading, the same to their last byte or not.
    const QString longText = QString(200'000, QLatin1Char('x'));
    QTest::newRow("a long version") << longText << longText << true << false;
    // Still 200,000 characters, 199,999 of them x and then a y, so the texts have to be compared
    // to their end.
    QTest::newRow("a long version, its last byte other") << longText << longText.chopped(1) + QLatin1Char('y') << true << true;
}

// The text the note showed is kept as a version before another replaces it, unless a stored
// version holds exactly that text: every replaced text is in the history, and none twice.
void VersionStoreTests::textTakenOffTheScreenIsKeptUnlessAVersionHoldsIt()
{
    QFETCH(QString, newest);
    QFETCH(QString, shown);
    QFETCH(bool, history);
    QFETCH(bool, stored);
    DocumentFixture fixture;
    const QString a = fixture.write(QStringLiteral("a.md"), "first");
    QVERIFY(fixture.versions.snapshot(a, true));
    fixture.write(QStringLiteral("a.md"), newest.toUtf8());
    fixture.advanceClock(301'000);
    QVERIFY(fixture.versions.snapshot(a, true));
    fixture.write(QStringLiteral("a.md"), "saved");
    fixture.advanceClock(1'000);
    // It returns true although nothing is stored: being too early does not count as a failure.
    QVERIFY(fixture.versions.snapshot(a, false)); // throttled: "saved" is in no version
    // Switched only now, when two versions are stored, so the row with the history off also checks
    // that these stay.
    fixture.defaults.set(QStringLiteral("keepVersionHistory"), history);

    // True in every row, whether the text is stored, found in a version or left out because the
    // history is off.
    QVERIFY(fixture.versions.preserveText(a, shown));
    QByteArrayList held;
    for (const auto &version : fixture.versions.versions(a))
        held << DocumentFixture::read(version.storedPath);
    // The two snapshots make two versions, and a third is there only if the shown text had to be
    // stored.
    QCOMPARE(held.size(), stored ? 3 : 2);
    // With the history on, the text is held exactly once, newly stored or from before. With it
    // off, "typed" is in no version.
    QCOMPARE(held.count(shown.toUtf8()), history ? 1 : 0);
}

void VersionStoreTests::newestCacheLooksUpOnce()
{
    DocumentFixture fixture;
    NewestVersionCache &cache = fixture.versions.newest();
    const QString path = fixture.write(QStringLiteral("a.md"), "x");
    // Added through a separate store object over the same files, so the version does not come by
    // way of a snapshot and the cache has to look it up.
    Platform::FileVersionStore(fixture.versions.files()).addVersion(path);
    const QDateTime expected = fixture.versions.versions(path).first().modificationDate;

    // The first question returns nothing at once and starts a lookup in the background. isPending
    // tells this "not known yet" from "has no versions".
    QVERIFY(!cache.date(path));
    QVERIFY(cache.isPending(path));
    QVERIFY(!cache.date(path)); // no second lookup while one runs
    fixture.versions.waitForBackgroundWork();
    QVERIFY(!cache.isPending(path));
    QCOMPARE(cache.date(path), std::optional<QDateTime>(expected));

    const QString bare = fixture.write(QStringLiteral("b.md"), "y");
    QVERIFY(!cache.date(bare));
    fixture.versions.waitForBackgroundWork();
    // Having found no version is an answer too: an Answer with its default values, unlike the
    // empty optional of a path not looked up. It is remembered, so asking for the date again
    // starts no new lookup.
    QCOMPARE(cache.answer(bare), std::optional<NewestVersionCache::Answer>(NewestVersionCache::Answer{}));
    QVERIFY(!cache.date(bare));
    QVERIFY(!cache.isPending(bare));

    fixture.versions.deleteHistory(path);
    fixture.versions.waitForBackgroundWork();
    // Deleting the history must also clear the remembered answer, or the cache would go on giving
    // the date of a version that is gone.
    QVERIFY(!cache.answer(path));
    QVERIFY(fixture.versions.versions(path).isEmpty());
}
