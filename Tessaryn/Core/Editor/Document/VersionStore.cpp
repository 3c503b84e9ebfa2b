/*
 * Keeps earlier contents of a note's file as stored versions and removes them again by age. A text
 * to keep passes the history setting, for snapshots also the throttle, and a search for a version
 * that holds it already, before addVersion() stores it. A worker does the same through a Keeper,
 * and its result must come back to noteKept() on the store's thread, since the store's tables have
 * no lock. Sweeps, deletions and date lookups run in the pool on copies of the file store;
 * deletions and lookups then reach the cache through queued calls.
 */
#include "Core/Editor/Document/VersionStore.h"

#include "Core/Editor/Document/DocumentText.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/AppIdentity.h"
#include "Platform/Log.h"
#include "Platform/UserNotices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <utility>
#include <sys/stat.h>
#include <time.h>

namespace Tessaryn {
namespace {

// CLOCK_BOOTTIME goes on counting while the machine is suspended and ignores changes of the wall
// clock, so the throttle can neither stall over a sleep nor jump when the date is set.
qint64 continuousMs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    // Whole milliseconds: 12 s and 345,678,901 ns give 12,345.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

} // namespace

// --- VersionStore ------------------------------------------------------------

VersionStore::VersionStore(Platform::FileVersionStore files, AppSettings &settings, Clock clock, QObject *parent)
    : QObject(parent)
    , m_files(std::move(files))
    , m_settings(settings)
    , m_clock(std::move(clock))
    , m_newest(new NewestVersionCache(*this, this))
{
    // The caller may give either function alone, or none. Calling an empty std::function throws,
    // so each gap is filled before the first use.
    if (!m_clock.monotonicMs)
        m_clock.monotonicMs = continuousMs;
    if (!m_clock.now)
        m_clock.now = [] { return QDateTime::currentDateTimeUtc(); };
}

VersionStore::~VersionStore()
{
    // Tasks post to the cache through a plain pointer. The cache is a child object, deleted by the
    // QObject destructor after this body, so it still exists for the tasks that end here.
    m_pool.waitForDone();
}

VersionStore &VersionStore::shared()
{
    // The application object becomes the parent and deletes the store, so the first call must come
    // after that object is made.
    static VersionStore *store = new VersionStore(Platform::FileVersionStore::shared(), AppSettings::standard(), {},
                                                  QCoreApplication::instance());
    return *store;
}

void VersionStore::waitForBackgroundWork()
{
    // The wait comes first: a task posts its result before it ends, so each result is queued by
    // the time the events are sent.
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(); // deliver the results handed back to this thread
}

std::optional<VersionStore::CapturedState> VersionStore::capturedState(const QString &path)
{
    // Only a file holds text to keep: a pipe or a device in its place has none, and the
    // history has nothing to tell of it.
    struct stat info {};
    // stat() follows symbolic links, so a link to a note gives the note's own device and inode.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    CapturedState state;
    state.device = quint64(info.st_dev);
    state.inode = quint64(info.st_ino);
    // The date is cut to milliseconds (987,654,321 ns becomes 987 ms). It is compared for equality
    // with versions' dates, so another precision here would make those matches fail.
    state.modified = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000, Qt::UTC);
    return state;
}

std::optional<QDateTime> VersionStore::retentionCutoff() const
{
    // No cutoff, with the history off or with zero or fewer days, means that nothing expires, not
    // that everything does.
    if (!m_settings.value(AppSettings::keys().keepVersionHistory))
        return std::nullopt;
    const qint64 days = m_settings.value(AppSettings::keys().versionRetentionDays);
    if (days <= 0)
        return std::nullopt;
    // Days of 86,400 seconds each: a retention of 30 days goes back 2,592,000 seconds from now.
    return m_clock.now().addSecs(-days * 86400);
}

std::optional<QDateTime> VersionStore::capturedDate(const Platform::FileVersion &version)
{
    // An invalid date becomes none, so each caller must decide what a missing one means:
    // isExpired() keeps such a version, while isHeldRecently() passes it over.
    if (!version.addedDate.isValid())
        return std::nullopt;
    return version.addedDate;
}

bool VersionStore::isExpired(const Platform::FileVersion &version, const QDateTime &cutoff)
{
    // Missing dates count as the distant future: such a version never expires.
    if (!version.modificationDate.isValid() || !(version.modificationDate < cutoff))
        return false;
    // Both dates must lie before the cutoff. With 30 days of retention, a note last changed two
    // years ago but copied yesterday has an old modification date, and its version still stays. A
    // date exactly at the cutoff stays too.
    const std::optional<QDateTime> captured = capturedDate(version);
    return captured && *captured < cutoff;
}

QList<Platform::FileVersion> VersionStore::sortedNewestFirst(QList<Platform::FileVersion> versions)
{
    // Versions with equal dates keep the order they were listed in. Two undated ones must compare
    // as equal, which the first test sees to by answering false whatever the other's date is;
    // std::stable_sort needs such a consistent order.
    std::stable_sort(versions.begin(), versions.end(), [](const Platform::FileVersion &a, const Platform::FileVersion &b) {
        // A version without a date counts as the distant past.
        if (!a.modificationDate.isValid())
            return false;
        if (!b.modificationDate.isValid())
            return true;
        return a.modificationDate > b.modificationDate;
    });
    return versions;
}

QList<Platform::FileVersion> VersionStore::versions(const QString &path) const
{
    return sortedNewestFirst(m_files.otherVersions(path));
}

QList<Platform::FileVersion> VersionStore::removeStale(const Platform::FileVersionStore &files,
                                                       const QList<Platform::FileVersion> &versions, const QDateTime &cutoff)
{
    QList<Platform::FileVersion> kept;
    for (const Platform::FileVersion &version : versions) {
        // A version that is expired but could not be removed stays in the result, so the list
        // tells what is still stored, in the order given.
        if (isExpired(version, cutoff) && files.remove(version))
            continue;
        kept.append(version);
    }
    return kept;
}

QList<Platform::FileVersion> VersionStore::removeStale(const QList<Platform::FileVersion> &versions, const QDateTime &cutoff) const
{
    return removeStale(m_files, versions, cutoff);
}

// Expired versions may still be stored, as sweeps run later and in the background. They are passed
// over here and not removed.
std::optional<Platform::FileVersion> VersionStore::newestSurvivor(const QString &path) const
{
    const QList<Platform::FileVersion> all = versions(path);
    const std::optional<QDateTime> cutoff = retentionCutoff();
    for (const Platform::FileVersion &version : all) {
        if (!cutoff || !isExpired(version, *cutoff))
            return version;
    }
    return std::nullopt;
}

bool VersionStore::isAlreadyHeld(const QString &path, const QDateTime &modified) const
{
    // A file whose text can't be read counts as not held, so snapshot() goes on to copy it.
    const std::optional<QString> text = DocumentText::readText(path);
    return text && isHeldRecently(m_files, path, *text, modified, m_clock.now());
}

bool VersionStore::isHeldRecently(const Platform::FileVersionStore &files, const QString &path, const QString &text,
                                  const QDateTime &modified, const QDateTime &now)
{
    // Only versions with the file's own date and the newest one are read, not the whole history.
    // The newest may be in the list twice, which costs no more than a second reading.
    const QList<Platform::FileVersion> all = sortedNewestFirst(files.otherVersions(path));
    QList<Platform::FileVersion> candidates;
    for (const Platform::FileVersion &version : all) {
        if (version.modificationDate == modified)
            candidates.append(version);
    }
    if (!all.isEmpty())
        candidates.append(all.first());
    // 300,000 ms give 300 seconds. An older version with the same text does not count, so the text
    // is stored again with a fresh capture date, and retention runs from that date.
    const QDateTime recent = now.addSecs(-throttleMs / 1000);
    for (const Platform::FileVersion &candidate : std::as_const(candidates)) {
        const std::optional<QDateTime> captured = capturedDate(candidate);
        if (!captured || *captured < recent)
            continue; // a missing capture date counts as the distant past
        const std::optional<QString> held = DocumentText::readText(candidate.storedPath);
        if (held && DocumentText::canonicallyEqual(*held, text))
            return true;
    }
    return false;
}

bool VersionStore::holdsBytes(const QString &path, const QByteArray &bytes) const
{
    return holdsBytes(m_files, path, bytes);
}

bool VersionStore::holdsBytes(const Platform::FileVersionStore &files, const QString &path, const QByteArray &bytes)
{
    // The newest first: a text replaced is most often the one kept last. Only a version of
    // the same size (or of a size its record lost) is read, and only as far as it agrees:
    // a long note's versions differ from the text well before their end, mostly.
    constexpr qint64 chunk = 64 * 1024;
    for (const Platform::FileVersion &version : sortedNewestFirst(files.otherVersions(path))) {
        if (version.size != 0 && version.size != bytes.size())
            continue;
        QFile stored(version.storedPath);
        // The size is checked again on the opened file, which also settles the versions whose
        // record has no size.
        if (!stored.open(QIODevice::ReadOnly) || stored.size() != bytes.size())
            continue;
        qint64 at = 0;
        while (at < bytes.size()) {
            const QByteArray read = stored.read(chunk);
            // An empty read is an error or an early end, and without the break the loop would
            // never finish. A read longer than what is left means the file has grown, and sliced()
            // would then reach past the end of the bytes.
            if (read.isEmpty() || read.size() > bytes.size() - at
                || QByteArrayView(read) != QByteArrayView(bytes).sliced(at, read.size()))
                break;
            at += read.size();
        }
        // Only full agreement brings the position to the end: 100,000 bytes take reads of 65,536
        // and 34,464. For an empty text the loop does not run, and an empty stored version
        // matches.
        if (at == bytes.size())
            return true;
    }
    return false;
}

VersionStore::Keeper VersionStore::keeper() const
{
    // The setting and the clock are read here, on the store's thread. The worker goes by these
    // values even if the setting changes before it runs.
    Keeper keeper;
    keeper.m_files = m_files;
    keeper.m_keepsHistory = m_settings.value(AppSettings::keys().keepVersionHistory);
    keeper.m_now = m_clock.now();
    return keeper;
}

// Nothing is recorded here: the throttle starts anew only when noteKept() takes in a stored
// version. Whether a version holds the content already is left to the worker, since that means
// reading files.
std::optional<VersionStore::Keeper> VersionStore::snapshotDue(const QString &path, bool bypassingThrottle) const
{
    if (!m_settings.value(AppSettings::keys().keepVersionHistory))
        return std::nullopt;
    if (!bypassingThrottle) {
        const auto last = m_lastSnapshot.constFind(path);
        // A version 299,999 ms after the last is held back; at 300,000 ms it is due.
        if (last != m_lastSnapshot.constEnd() && m_clock.monotonicMs() - *last < throttleMs)
            return std::nullopt;
    }
    if (!capturedState(path) || QFileInfo(path).size() > DocumentText::largestEditableBytes)
        return std::nullopt;
    return keeper();
}

VersionStore::Keeping VersionStore::Keeper::keepFileContent(const QString &path, const QByteArray &bytes,
                                                            const QDateTime &modified) const
{
    // As it starts out, kept and with nothing stored, the result means that there was nothing to
    // do, and noteKept() then leaves the bookkeeping alone.
    Keeping keeping;
    // A file too large to edit is not copied, as snapshot() leaves it.
    if (!m_keepsHistory || bytes.size() > DocumentText::largestEditableBytes)
        return keeping;
    // Bytes that do not decode as text skip this comparison and are stored as they are.
    if (const std::optional<QString> text = DocumentText::decode(bytes); text && isHeldRecently(m_files, path, *text, modified, m_now))
        return keeping;
    QString error;
    keeping.stored = m_files.addVersion(path, bytes, modified, &error);
    keeping.kept = keeping.stored.has_value();
    keeping.failure = error;
    return keeping;
}

VersionStore::Keeping VersionStore::Keeper::keepShownText(const QString &path, const QString &text) const
{
    Keeping keeping;
    if (!m_keepsHistory)
        return keeping;
    const std::optional<QByteArray> bytes = DocumentText::encode(text);
    if (!bytes) {
        keeping.kept = false;
        keeping.failure = VersionStore::tr("The text can’t be stored as UTF-8.");
        return keeping;
    }
    // A version of whatever age counts here, unlike in keepFileContent(), but it must agree byte
    // for byte.
    if (holdsBytes(m_files, path, *bytes))
        return keeping;
    QString error;
    // The text may never have been in the file, so it is dated with the keeper's time and not with
    // the file's date.
    keeping.stored = m_files.addVersion(path, *bytes, m_now, &error);
    keeping.kept = keeping.stored.has_value();
    keeping.failure = error;
    return keeping;
}

void VersionStore::noteKept(const QString &path, const Keeping &keeping, bool fileContent)
{
    if (!keeping.kept) {
        reportStoreFailure(path, keeping.failure);
        return;
    }
    // Kept without a new version: the throttle is not restarted, and a failure already told stays
    // told.
    if (!keeping.stored)
        return;
    noteStored();
    // Only file content restarts the throttle. Text from the screen must not hold back the next
    // snapshot of the file itself.
    if (fileContent) {
        m_lastSnapshot.insert(path, m_clock.monotonicMs());
        if (const std::optional<CapturedState> after = capturedState(path))
            m_capturedFrom.insert(path, *after);
    }
    m_newest->note(keeping.stored->modificationDate, path);
    sweep(path);
}

bool VersionStore::snapshot(const QString &path, bool bypassingThrottle)
{
    if (!m_settings.value(AppSettings::keys().keepVersionHistory))
        return true;
    // Read once, so the next interval counts from the start of this snapshot, however long the
    // copy takes.
    const qint64 now = m_clock.monotonicMs();
    if (!bypassingThrottle) {
        const auto last = m_lastSnapshot.constFind(path);
        if (last != m_lastSnapshot.constEnd() && now - *last < throttleMs)
            return true;
    }
    const std::optional<CapturedState> state = capturedState(path);
    if (!state)
        return true;
    // A file too large to edit is not copied: the copy reads it whole into memory.
    if (QFileInfo(path).size() > DocumentText::largestEditableBytes)
        return true;
    // The throttle is not restarted here, so the next call compares again.
    if (isAlreadyHeld(path, state->modified))
        return true;
    QString error;
    if (!m_files.addVersion(path, &error)) {
        reportStoreFailure(path, error);
        return false;
    }
    noteStored();
    m_lastSnapshot.insert(path, now);
    // The state is read anew after the copy, for holdsVersion() to compare with. If the file is
    // gone by then, the throttle still counts but no state is recorded.
    if (const std::optional<CapturedState> after = capturedState(path)) {
        m_capturedFrom.insert(path, *after);
        m_newest->note(after->modified, path);
    }
    sweep(path);
    return true;
}

void VersionStore::sweep(const QString &path)
{
    // Settings and clock are read before the task starts; the task gets only copies and touches no
    // member of the store.
    const std::optional<QDateTime> cutoff = retentionCutoff();
    if (!cutoff)
        return;
    m_pool.start([files = m_files, path, cutoff = *cutoff] {
        removeStale(files, sortedNewestFirst(files.otherVersions(path)), cutoff);
    });
}

// Tells whether the file on disk is a version brought back: replaceItem() gives the file the
// version's date, so a stored version must match in both date and text.
bool VersionStore::holdsVersion(const QString &text, const QString &path)
{
    const std::optional<CapturedState> state = capturedState(path);
    if (!state)
        return false;
    const auto captured = m_capturedFrom.constFind(path);
    if (captured != m_capturedFrom.constEnd()) {
        // Right after a snapshot the file also matches its own copy in date and text, and would
        // pass for a restored version without this test.
        if (*captured == *state)
            return false; // still exactly the state the store itself copied
        // The file has changed since the copy, so the record is of no more use. The iterator is
        // invalid from here on.
        m_capturedFrom.erase(captured);
    }
    for (const Platform::FileVersion &version : m_files.otherVersions(path)) {
        if (version.modificationDate != state->modified)
            continue;
        const std::optional<QString> held = DocumentText::readText(version.storedPath);
        if (held && DocumentText::canonicallyEqual(*held, text))
            return true;
    }
    return false;
}

void VersionStore::deleteHistory(const QString &path)
{
    // The cache outlives every task (the store waits for them), and a queued call
    // to it is dropped if it is gone by the time the call would run.
    NewestVersionCache *cache = m_newest;
    m_pool.start([files = m_files, path, cache] {
        files.removeOtherVersions(path);
        // The cache is cleared only after the removal. Cleared before it, a lookup could find a
        // version about to go and cache its date.
        QMetaObject::invokeMethod(cache, [cache, path] { cache->invalidate(path); }, Qt::QueuedConnection);
    });
}

// Does on the store's thread what Keeper::keepShownText() does on a worker's, so a change to one
// rule belongs in both.
bool VersionStore::preserveText(const QString &path, const QString &text)
{
    if (!m_settings.value(AppSettings::keys().keepVersionHistory))
        return true;
    const std::optional<QByteArray> bytes = DocumentText::encode(text);
    if (!bytes) {
        reportStoreFailure(path, tr("The text can’t be stored as UTF-8."));
        return false;
    }
    if (holdsBytes(path, *bytes))
        return true;
    // One reading of the clock serves the stored version and the cache, so both show the same
    // date.
    const QDateTime now = m_clock.now();
    QString error;
    if (!m_files.addVersion(path, *bytes, now, &error)) {
        reportStoreFailure(path, error);
        return false;
    }
    noteStored();
    m_newest->note(now, path);
    return true;
}

void VersionStore::reportStoreFailure(const QString &path, const QString &reason)
{
    // Each failure is logged, while the notice below is posted only for the first of a row.
    Platform::Logger(QLatin1String(Platform::appIdentifier), QStringLiteral("versions"))
        .error(QStringLiteral("Could not store a version of %1 in %2: %3").arg(path, m_files.rootFolder(), reason));
    // Sets the flag and gives its old value in one step; noteStored() clears it, so a failure
    // after a success is told again.
    if (std::exchange(m_storeFailureTold, true))
        return;
    Platform::UserNotices::post(tr("Versions Could Not Be Saved"),
                                tr("A version of “%1” could not be stored in “%2” (%3). Until versions can be stored "
                                   "again, text that is replaced is not kept in the version history, and unsaved "
                                   "changes are replaced only when you confirm it.")
                                    .arg(QFileInfo(path).fileName(), m_files.rootFolder(), reason));
}

void VersionStore::noteStored()
{
    m_storeFailureTold = false;
}

bool VersionStore::replaceItem(const QString &path, const Platform::FileVersion &version, QString *error) const
{
    return m_files.replaceItem(path, version, error);
}

bool VersionStore::restore(const QString &path, const Platform::FileVersion &version)
{
    // A file renamed, moved or deleted since is not made again under its old name.
    if (!QFileInfo(path).isFile())
        return false;
    // Text that cannot be kept is not written over.
    if (!snapshot(path, true))
        return false;
    return replaceItem(path, version);
}

// --- NewestVersionCache -------------------------------------------------------

NewestVersionCache::NewestVersionCache(VersionStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

// No answer means the file has not been looked up; an answer without a date means it has, and no
// dated version was found.
std::optional<NewestVersionCache::Answer> NewestVersionCache::answer(const QString &path) const
{
    const auto found = m_answers.constFind(path);
    if (found == m_answers.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QDateTime> NewestVersionCache::date(const QString &path)
{
    const auto found = m_answers.constFind(path);
    // An answer without a date is returned as well, so a file with no versions is not looked up at
    // each call.
    if (found != m_answers.constEnd())
        return found->date;
    // A menu may ask many times before the result arrives; the pending set keeps that to one task.
    if (m_pending.contains(path))
        return std::nullopt;
    m_pending.insert(path);
    const std::optional<QDateTime> cutoff = m_store.retentionCutoff();
    NewestVersionCache *self = this;
    m_store.m_pool.start([files = m_store.m_files, path, cutoff, self] {
        QList<Platform::FileVersion> versions = VersionStore::sortedNewestFirst(files.otherVersions(path));
        // Expired versions are removed before the newest is picked, so the date shown belongs to
        // one that survives.
        if (cutoff)
            versions = VersionStore::removeStale(files, versions, *cutoff);
        std::optional<QDateTime> newest;
        // Undated versions sort last, so if the first has no date, none has.
        if (!versions.isEmpty() && versions.first().modificationDate.isValid())
            newest = versions.first().modificationDate;
        // The tables belong to the cache's thread, so the task does not write the answer itself.
        QMetaObject::invokeMethod(self, [self, path, newest] { self->fill(path, newest); }, Qt::QueuedConnection);
    });
    return std::nullopt;
}

void NewestVersionCache::fill(const QString &path, const std::optional<QDateTime> &date)
{
    // Both tables are settled before the signal, so a slot that calls date() gets this answer and
    // starts no second lookup.
    m_pending.remove(path);
    m_answers.insert(path, Answer{date});
    emit answersChanged();
}

void NewestVersionCache::note(const QDateTime &date, const QString &path)
{
    m_answers.insert(path, Answer{date});
    emit answersChanged();
}

void NewestVersionCache::invalidate(const QString &path)
{
    // Removed, not stored as an empty answer, so the next date() looks again.
    m_answers.remove(path);
    emit answersChanged();
}

} // namespace Tessaryn
