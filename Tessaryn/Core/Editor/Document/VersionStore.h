#pragma once

#include "Platform/FileVersionStore.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace Tessaryn {

class AppSettings;
class VersionStore;

// The date of each file's newest surviving version, for menus that render often.
// A missing answer starts one background lookup per file; its result arrives on
// the GUI thread and is announced through answersChanged().
class NewestVersionCache : public QObject {
    Q_OBJECT
public:
    struct Answer {
        std::optional<QDateTime> date; // none: the file has no surviving dated version
        friend bool operator==(const Answer &, const Answer &) = default;
    };

    explicit NewestVersionCache(VersionStore &store, QObject *parent = nullptr);

    std::optional<QDateTime> date(const QString &path);
    void note(const QDateTime &date, const QString &path);
    void invalidate(const QString &path);

    std::optional<Answer> answer(const QString &path) const;
    bool isPending(const QString &path) const { return m_pending.contains(path); }

signals:
    void answersChanged();

private:
    friend class VersionStore;
    void fill(const QString &path, const std::optional<QDateTime> &date);

    VersionStore &m_store;
    QHash<QString, Answer> m_answers;
    QSet<QString> m_pending;
};

// Local version history over the per-file version store: snapshots of a file's
// on-disk content before it is overwritten (at most one per 300 s per file unless
// bypassed), the retention rule, the test for a restored version, and the
// deletion of a file's history. Tables are keyed by the file's path as given.
// GUI thread, except the listing and removal helpers, which background tasks use.
class VersionStore : public QObject {
    Q_OBJECT
public:
    struct Clock {
        std::function<qint64()> monotonicMs; // keeps running while the machine sleeps
        std::function<QDateTime()> now;      // wall clock, for the retention rule
    };
    static constexpr qint64 throttleMs = 300'000;

    VersionStore(Platform::FileVersionStore files, AppSettings &settings, Clock clock = {},
                 QObject *parent = nullptr);
    ~VersionStore() override;

    static VersionStore &shared();

    // False when a version was due and could not be stored (the user is told once).
    bool snapshot(const QString &path, bool bypassingThrottle);
    bool holdsVersion(const QString &text, const QString &path);
    std::optional<Platform::FileVersion> newestSurvivor(const QString &path) const;
    QList<Platform::FileVersion> versions(const QString &path) const;
    QList<Platform::FileVersion> removeStale(const QList<Platform::FileVersion> &versions, const QDateTime &cutoff) const;
    std::optional<QDateTime> retentionCutoff() const;
    static bool isExpired(const Platform::FileVersion &version, const QDateTime &cutoff);
    static std::optional<QDateTime> capturedDate(const Platform::FileVersion &version);
    void deleteHistory(const QString &path);
    // Keeps text about to be taken off the screen (the note's, saved or not, replaced by
    // the file's content or a version) as a version of the file, unless a stored version
    // holds exactly this text already. False when it could not be stored: the text is then
    // not to be replaced without the user's word.
    bool preserveText(const QString &path, const QString &text);
    // Writes the version over the file and gives it the version's date.
    bool replaceItem(const QString &path, const Platform::FileVersion &version, QString *error = nullptr) const;

    // Keeping text in the history off the interface's thread: what a worker did with one text.
    struct Keeping {
        // It is in the history now (stored, held already, or the history is off).
        bool kept = true;
        // The version stored now, when one was.
        std::optional<Platform::FileVersion> stored;
        // Why it could not be kept.
        QString failure;
    };
    // How a worker keeps text: a copy of the store's files and rules, touching none of its
    // tables, so any thread may use it; what it did is handed back to noteKept() on the
    // store's thread.
    class Keeper {
    public:
        // The file's content as snapshot() keeps it with the throttle bypassed: stored unless
        // a version captured within the throttle holds it (the newest, or one of its date).
        Keeping keepFileContent(const QString &path, const QByteArray &bytes, const QDateTime &modified) const;
        // Text taken off the screen as preserveText() keeps it: stored unless a stored version
        // holds exactly it.
        Keeping keepShownText(const QString &path, const QString &text) const;
        const Platform::FileVersionStore &files() const { return m_files; }

    private:
        friend class VersionStore;
        Platform::FileVersionStore m_files;
        bool m_keepsHistory = true;
        QDateTime m_now;
    };
    Keeper keeper() const;
    // The keeper to keep the file's content with before it is written over, when a version
    // of it is due as snapshot() decides (the history on, the throttle passed or bypassed, a
    // file of an editable size there); none when nothing is to be kept.
    std::optional<Keeper> snapshotDue(const QString &path, bool bypassingThrottle) const;
    // Takes in what a worker kept for the file: the store's bookkeeping, and the user told once
    // when it could not be kept. `fileContent`: it was the file's content (a snapshot).
    void noteKept(const QString &path, const Keeping &keeping, bool fileContent);
    // Brings a version of the file back: the file's current text is kept as a version
    // first, then the version is written over it. False when no file is at the path,
    // or when its current text could not be kept.
    bool restore(const QString &path, const Platform::FileVersion &version);

    NewestVersionCache &newest() { return *m_newest; }
    const Platform::FileVersionStore &files() const { return m_files; }

    // Blocks until the background sweeps, lookups and deletions have finished (tests).
    void waitForBackgroundWork();

private:
    friend class NewestVersionCache;

    // Which file, in which state, the store last copied.
    struct CapturedState {
        quint64 device = 0;
        quint64 inode = 0;
        QDateTime modified;
        friend bool operator==(const CapturedState &, const CapturedState &) = default;
    };
    static std::optional<CapturedState> capturedState(const QString &path);

    void sweep(const QString &path);
    // A version could not be stored: told once, until one is stored again.
    void reportStoreFailure(const QString &path, const QString &reason);
    void noteStored();
    bool isAlreadyHeld(const QString &path, const QDateTime &modified) const;
    static bool isHeldRecently(const Platform::FileVersionStore &files, const QString &path, const QString &text,
                               const QDateTime &modified, const QDateTime &now);
    // Whether a stored version of the file holds exactly these bytes.
    bool holdsBytes(const QString &path, const QByteArray &bytes) const;
    static bool holdsBytes(const Platform::FileVersionStore &files, const QString &path, const QByteArray &bytes);
    static QList<Platform::FileVersion> sortedNewestFirst(QList<Platform::FileVersion> versions);
    static QList<Platform::FileVersion> removeStale(const Platform::FileVersionStore &files,
                                                    const QList<Platform::FileVersion> &versions, const QDateTime &cutoff);

    Platform::FileVersionStore m_files;
    AppSettings &m_settings;
    Clock m_clock;
    QHash<QString, qint64> m_lastSnapshot;
    QHash<QString, CapturedState> m_capturedFrom;
    bool m_storeFailureTold = false;
    NewestVersionCache *m_newest;
    QThreadPool m_pool;
};

} // namespace Tessaryn
