#include "Core/Editor/Document/OutsideChanges.h"

#include "Core/Editor/Document/ChangeQuestions.h"
#include "Core/Editor/Document/DocumentManager_p.h"
#include "Core/Editor/Document/DocumentServices.h"
#include "Core/Editor/Document/NoteDoor.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/FileSourceWatch.h"
#include "Platform/PathState.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

namespace Tessaryn {

// What the owner follows of one note: the watch on its file, the file by its identity, the
// link the note was opened through, and what stands in its place when that is a link.
struct OutsideChanges::Followed {
    std::unique_ptr<Platform::FileSourceWatch> watch;
    std::shared_ptr<const Platform::FileIdentity> identity;
    // The note was opened through this link on purpose: what it leads to is the note's file.
    std::optional<QByteArray> link;
    // A link another program put in the note's place (or the note's link turned elsewhere):
    // asked about, never followed until the user says so.
    std::optional<QByteArray> linkInPlace;
    // The user kept the note's text over that link: its next save replaces the link itself.
    bool writesOverTheLink = false;
    // The file went a moment ago; a new one may come in its place.
    bool awaiting = false;
    // The latest look at the file that is still running: only its result counts.
    LatestResult look;
};

// What a worker read of a file another program changed, and what it kept of it.
struct OutsideChanges::Look {
    std::optional<Platform::FileStamp> stamp;
    DocumentText::TextRead read;
    // The text the note knew as the look began (sharing its data), and whether the file holds
    // it: compared on the worker, as a long text takes a while to compare.
    std::optional<QString> known;
    bool holdsTheKnownText = false;
    // Something else than the note's file stood in its place as it was read: nothing was.
    bool placeChanged = false;
    // The file's content kept as a version, when it was not the text the note knows.
    std::optional<VersionStore::Keeping> kept;
};

OutsideChanges::OutsideChanges(QObject *parent)
    : QObject(parent)
    , m_questions(std::make_unique<ChangeQuestions>(*this))
    , m_door(std::make_unique<NoteDoor>(*this))
{
}

OutsideChanges::~OutsideChanges() = default;

OutsideChanges &OutsideChanges::shared()
{
    // Lives as long as the process: notes may go after the application object at the end.
    static OutsideChanges *owner = new OutsideChanges();
    return *owner;
}

OutsideChanges::Opened OutsideChanges::open(const QString &path)
{
    Opened opened;
    const Platform::PathState state = Platform::PathState::of(path);
    if (state.isLink())
        opened.link = state.link;
    if (std::optional<Platform::FileIdentity> identity = Platform::FileIdentity::of(path))
        opened.identity = std::make_shared<const Platform::FileIdentity>(std::move(*identity));
    return opened;
}

DocumentText::ReadResult OutsideChanges::readNotesFile(const QString &path, const std::optional<QByteArray> &throughLink,
                                                       bool *placeChanged)
{
    const auto asOpened = [&] {
        const Platform::PathState state = Platform::PathState::of(path);
        return throughLink ? state.isLink() && state.link == *throughLink : !state.isLink();
    };
    DocumentText::ReadResult read;
    *placeChanged = !asOpened();
    if (!*placeChanged)
        read = DocumentText::readFile(path, throughLink.has_value());
    if (!*placeChanged && !asOpened())
        *placeChanged = true;
    if (*placeChanged) {
        read.data.clear();
        read.error = DocumentError::make(DocumentError::Code::fileReadUnknown);
    }
    return read;
}

std::optional<QByteArray> OutsideChanges::linkOpenedThrough(const DocumentManager &note) const
{
    const Followed *record = findFollowed(note);
    return record ? record->link : std::nullopt;
}

OutsideChanges::Followed &OutsideChanges::followed(const DocumentManager &note)
{
    std::shared_ptr<Followed> &record = m_followed[&note];
    if (!record)
        record = std::make_shared<Followed>();
    return *record;
}

const OutsideChanges::Followed *OutsideChanges::findFollowed(const DocumentManager &note) const
{
    const auto found = m_followed.constFind(&note);
    return found == m_followed.constEnd() ? nullptr : found->get();
}

// --- Following a note's file -------------------------------------------------------------

void OutsideChanges::follow(DocumentManager &note, const QString &path, Opened opened)
{
    note.d->m_autoSaveTimer.stop();
    Followed &record = followed(note);
    record.identity = std::move(opened.identity);
    record.link = std::move(opened.link);
    record.linkInPlace.reset();
    record.writesOverTheLink = false;
    record.awaiting = false;
    record.look.invalidate();
    watch(note, path);
}

void OutsideChanges::followAt(DocumentManager &note, const QString &path)
{
    Followed &record = followed(note);
    if (!record.identity) {
        if (std::optional<Platform::FileIdentity> identity = Platform::FileIdentity::of(path))
            record.identity = std::make_shared<const Platform::FileIdentity>(std::move(*identity));
    }
    record.awaiting = false;
    watch(note, path);
}

void OutsideChanges::watch(DocumentManager &note, const QString &path)
{
    Followed &record = followed(note);
    record.watch.reset();
    // A watch follows a link to what it leads to: a link the note was not opened through is
    // never followed, not even by the watch.
    const Platform::PathState state = Platform::PathState::of(path);
    if (state.isLink() && state.link != record.link)
        return;
    QPointer<DocumentManager> self(&note);
    record.watch = Platform::FileSourceWatch::start(path, [this, self](int events, const std::optional<QByteArray> &movedTo) {
        if (self)
            handleEvent(*self, events, movedTo);
    });
}

void OutsideChanges::stopWatching(DocumentManager &note)
{
    const auto found = m_followed.find(&note);
    if (found == m_followed.end())
        return;
    (*found)->watch.reset();
    (*found)->awaiting = false;
    (*found)->look.invalidate();
}

void OutsideChanges::forget(const DocumentManager &note)
{
    m_followed.remove(&note);
    m_questions->forget(note);
}

bool OutsideChanges::isWatching(const DocumentManager &note) const
{
    const Followed *record = findFollowed(note);
    return record && record->watch;
}

bool OutsideChanges::isAwaitingFile(const DocumentManager &note) const
{
    const Followed *record = findFollowed(note);
    return record && record->awaiting;
}

std::optional<QByteArray> OutsideChanges::linkInPlace(const DocumentManager &note) const
{
    const Followed *record = findFollowed(note);
    return record ? record->linkInPlace : std::nullopt;
}

bool OutsideChanges::wasOpenedThroughALink(const DocumentManager &note) const
{
    const Followed *record = findFollowed(note);
    return record && record->link;
}

// --- What the watch reports -----------------------------------------------------------------

void OutsideChanges::handleEvent(DocumentManager &note, int events, const std::optional<QByteArray> &movedTo)
{
    const std::optional<QUrl> file = note.fileURL();
    if (!file)
        return;
    if (events & (Platform::FileSourceWatch::remove | Platform::FileSourceWatch::rename))
        awaitReplacement(note, file->toLocalFile(), 0, movedTo);
    else if (events & Platform::FileSourceWatch::write)
        check(note, file->toLocalFile());
}

void OutsideChanges::awaitReplacement(DocumentManager &note, const QString &path, int attempt, const std::optional<QByteArray> &movedTo)
{
    Followed &record = followed(note);
    if (attempt == 0) {
        note.stopWatchingFile();
        record.awaiting = true;
    } else if (!record.awaiting) {
        return; // the owner stopped watching the file
    }
    const Platform::PathState state = Platform::PathState::of(path);
    if (state.kind != Platform::PathState::Kind::nothing) {
        note.d->m_fileMissing = false;
        record.awaiting = false;
        // Another file stands in the path now: it is the one followed (a link is not, until the
        // user says so).
        if (!state.isLink() || state.link == record.link) {
            record.identity.reset();
            followAt(note, path);
        }
        note.d->m_services.refreshBookmark(path);
        // A new file with the text already known leaves unsaved edits due as they were.
        const QPointer<DocumentManager> self(&note);
        check(note, path, [self](bool writable) {
            if (self && writable && self->hasUnsavedChanges())
                self->scheduleAutoSave();
        });
        return;
    }
    if (attempt >= note.d->m_timings.replaceRetries) {
        // A rename is followed only now: programs that save by renaming the old file aside put
        // a new one in its place, and the note stays with that. Where the file went is what
        // the folder's watch saw, or else where the file held by its identity is now.
        std::optional<QByteArray> to = movedTo && ::access(movedTo->constData(), F_OK) == 0 ? movedTo : std::nullopt;
        if (!to && record.identity) {
            if (const std::optional<QString> where = record.identity->whereNow())
                to = QFile::encodeName(*where);
        }
        if (to) {
            record.awaiting = false;
            const QString decoded = QFile::decodeName(*to);
            if (QFile::encodeName(decoded) == *to) {
                followMove(note, path, decoded);
                return;
            }
            // A name that is not UTF-8 has no path here to name it. The file is not gone, so its
            // old name is never made again: the user chooses where a save goes.
            note.d->m_renamedBeyondReach = true;
            const DocumentManager::Notice renamed{
                DocumentManager::tr("“%1” was renamed").arg(QFileInfo(path).fileName()),
                DocumentManager::tr("Its new name, “%1”, is not valid UTF-8 and can’t be used here. Its text stays open; "
                                    "saving asks where to keep it.")
                    .arg(QFileInfo(decoded).fileName())};
            note.setUnsavedNotice(renamed);
            note.showToast(renamed.title, renamed.detail);
            return;
        }
        // Gone for good. The tab's owner may close a note without changes now; one that
        // stopped watching meanwhile is left as it is.
        QPointer<DocumentManager> self(&note);
        emit note.fileStayedAway();
        if (!self || !followed(note).awaiting)
            return;
        followed(note).awaiting = false;
        // Nothing is held of a file gone: its storage is freed.
        followed(note).identity.reset();
        // The text stays in the tab and counts as unsaved; the tab says why.
        note.d->m_fileMissing = true;
        note.setModified(true);
        const DocumentManager::Notice gone =
            DocumentManager::missingFileNotice(path, DocumentManager::tr("Its text stays open here; saving writes the file again."));
        note.setUnsavedNotice(gone);
        note.showToast(gone.title, gone.detail);
        return;
    }
    QPointer<DocumentManager> self(&note);
    QTimer::singleShot(note.d->m_timings.replaceRetryMs, &note, [this, self, path, attempt, movedTo] {
        if (!self)
            return;
        const std::optional<QUrl> file = self->fileURL();
        if (file && file->toLocalFile() == path)
            awaitReplacement(*self, path, attempt + 1, movedTo);
    });
}

void OutsideChanges::followMove(DocumentManager &note, const QString &from, const QString &to)
{
    // The file index hears of the move too, so that the tab, the recent files and the
    // bookmarks follow it as they follow a move inside a workspace folder.
    note.handleFileRenamed(QUrl::fromLocalFile(to));
    note.d->m_services.fileDidMove(from, to);
}

// --- Looking at what changed ------------------------------------------------------------------

std::optional<bool> OutsideChanges::judgePlace(DocumentManager &note, const QString &path)
{
    Followed &record = followed(note);
    const Platform::PathState state = Platform::PathState::of(path);
    if (state.isLink() && state.link != record.link) {
        // The user said to write over this very link: nothing more to look at.
        if (record.writesOverTheLink && record.linkInPlace == state.link)
            return true;
        askAboutTheLink(note, path, state.link);
        return false;
    }
    if (state.kind == Platform::PathState::Kind::nothing)
        return true; // gone for the moment: the missing-file rules decide
    if (record.linkInPlace && !state.isLink()) {
        // The link another program put there is gone again: what stands there now is looked at.
        record.linkInPlace.reset();
        record.writesOverTheLink = false;
    }
    // The link the note was opened through is gone, a file in its place: that is the note's
    // place from now on, as any file another program puts there.
    if (record.link && !state.isLink())
        record.link.reset();
    return std::nullopt;
}

void OutsideChanges::check(DocumentManager &note, const QString &path, std::function<void(bool)> then)
{
    if (!then)
        then = [](bool) {};
    if (const std::optional<bool> judged = judgePlace(note, path)) {
        then(*judged);
        return;
    }
    Followed &record = followed(note);
    const std::optional<QByteArray> throughLink = record.link;
    const std::optional<QString> known = note.d->m_lastSavedText;
    const VersionStore::Keeper keeper = note.d->m_versions.keeper();
    const QPointer<DocumentManager> self(&note);
    // The file is read, compared and kept as a version on a worker: it may be long, and its
    // versions too.
    record.look.start(&note,
                      [path, throughLink, known, keeper] {
                          Look look;
                          look.known = known;
                          look.stamp = Platform::FileStamp::of(path);
                          const DocumentText::ReadResult read = readNotesFile(path, throughLink, &look.placeChanged);
                          // Something else stood there meanwhile: looked at again once back.
                          if (look.placeChanged)
                              return look;
                          look.read = DocumentText::decodeRead(read);
                          look.holdsTheKnownText = !look.read.error && known == look.read.text;
                          if (!look.read.error && !look.holdsTheKnownText) {
                              const QDateTime modified = look.stamp
                                  ? QDateTime::fromMSecsSinceEpoch(look.stamp->modifiedNs / 1'000'000, Qt::UTC)
                                  : QDateTime::currentDateTimeUtc();
                              look.kept = keeper.keepFileContent(path, read.data, modified);
                          }
                          return look;
                      },
                      [this, self, path, then](const Look &look) {
                          if (!self)
                              return;
                          // The note moved on to another file meanwhile: nothing of this is its.
                          const std::optional<QUrl> file = self->fileURL();
                          if (!file || file->toLocalFile() != path)
                              return;
                          // What stands there may have changed again while the worker read it.
                          if (const std::optional<bool> judged = judgePlace(*self, path)) {
                              then(*judged);
                              return;
                          }
                          if (look.placeChanged) {
                              check(*self, path, then);
                              return;
                          }
                          then(decide(*self, path, look));
                      });
}

bool OutsideChanges::checkNow(DocumentManager &note, const QString &path)
{
    if (const std::optional<bool> judged = judgePlace(note, path))
        return *judged;
    Followed &record = followed(note);
    record.look.invalidate(); // this look is newer than any still running
    Look look;
    look.stamp = Platform::FileStamp::of(path);
    bool placeChanged = false;
    const DocumentText::ReadResult read = readNotesFile(path, record.link, &placeChanged);
    if (placeChanged)
        return judgePlace(note, path).value_or(false);
    look.read = DocumentText::decodeRead(read);
    if (!look.read.error && note.d->m_lastSavedText != look.read.text) {
        const QDateTime modified = look.stamp ? QDateTime::fromMSecsSinceEpoch(look.stamp->modifiedNs / 1'000'000, Qt::UTC)
                                              : QDateTime::currentDateTimeUtc();
        look.kept = note.d->m_versions.keeper().keepFileContent(path, read.data, modified);
    }
    return decide(note, path, look);
}

bool OutsideChanges::decide(DocumentManager &note, const QString &path, const Look &look)
{
    if (look.read.error)
        return unreadableChange(note, path, *look.read.error, look.stamp);
    const QString &text = look.read.text;
    // Compared already when the note still knows the very text the look compared with.
    const std::optional<QString> &known = note.d->m_lastSavedText;
    const bool sameKnown = look.known && known && look.known->constData() == known->constData() && look.known->size() == known->size();
    if (sameKnown ? look.holdsTheKnownText : (known && *known == text)) {
        note.d->m_knownStamp = look.stamp;
        return true; // what this note last loaded or wrote (its own saves end here)
    }
    // Another program's text, whatever it is (a version's too: the application's own restores
    // tell every note of the file themselves): kept, then the user's policy holds.
    if (look.kept)
        note.d->m_versions.noteKept(path, *look.kept, true);
    if (!applyPolicy(note, path))
        return false;
    // The user's text is written over this change ("keepLocal"): it counts as seen.
    note.setLastSavedText(text, look.stamp);
    note.d->m_mergeBase.reset();
    return true;
}

bool OutsideChanges::unreadableChange(DocumentManager &note, const QString &path, const DocumentError &error,
                                      const std::optional<Platform::FileStamp> &stamp)
{
    if (error.code == DocumentError::Code::fileReadNoSuchFile)
        return true; // gone for the moment: the missing-file rules decide
    if (stamp && stamp == note.d->m_knownStamp)
        return true; // content the user already chose to write over
    // Another program left something this note cannot take as its text (not text, too large
    // to edit, not readable). It is a change all the same, and one no reload can take in:
    // unless the policy keeps the local text, the user is asked before anything is written
    // over it (under "reload" too), and a Reload answer says why the file cannot be shown.
    if (isTheNotesFile(note, path))
        note.d->m_versions.snapshot(path, true);
    if (note.d->m_settings.value(AppSettings::keys().externalChangePolicy) == QLatin1String("keepLocal")) {
        note.d->m_knownStamp = stamp;
        note.d->m_mergeBase.reset();
        return true;
    }
    m_questions->ask(note);
    return false;
}

bool OutsideChanges::applyPolicy(DocumentManager &note, const QString &path)
{
    // The policy holds for notes without changes too: only "reload" replaces the page's text
    // unasked.
    const QString policy = note.d->m_settings.value(AppSettings::keys().externalChangePolicy);
    if (policy == QLatin1String("reload")) {
        m_door->enter(note, NoteDoor::Replacement::fileText(path));
        return false;
    }
    if (policy == QLatin1String("keepLocal"))
        return true;
    m_questions->ask(note);
    return false;
}

void OutsideChanges::askAboutTheLink(DocumentManager &note, const QString &path, const QByteArray &link)
{
    Followed &record = followed(note);
    const bool asked = record.linkInPlace == link;
    record.linkInPlace = link;
    record.writesOverTheLink = false;
    // Nothing of what it leads to is watched, read or kept; the user is asked (under every
    // policy: the user's word decides), once for this link.
    record.watch.reset();
    record.look.invalidate();
    if (!asked || !note.d->m_showExternalChangeAlert)
        m_questions->ask(note);
    Q_UNUSED(path)
}

// --- The note's own saves ------------------------------------------------------------------------

bool OutsideChanges::mayWriteOver(DocumentManager &note, const QString &path)
{
    const Followed &record = followed(note);
    const Platform::PathState state = Platform::PathState::of(path);
    if (state.isLink() && state.link != record.link)
        return record.writesOverTheLink && record.linkInPlace == state.link ? true : checkNow(note, path);
    // The watch tells of a change a moment after it happened, and not at all without a
    // watch: the file is checked once more right before it is written over.
    const std::optional<Platform::FileStamp> stamp = Platform::FileStamp::of(path);
    if (!stamp || !note.d->m_lastSavedText || stamp == note.d->m_knownStamp)
        return true; // a file gone is for the missing-file rules
    return checkNow(note, path);
}

Platform::AtomicFileWriter::Expected OutsideChanges::expectedAt(const DocumentManager &note, const QString &path) const
{
    using Expected = Platform::AtomicFileWriter::Expected;
    const Followed *record = findFollowed(note);
    Expected expected;
    if (record && record->writesOverTheLink && record->linkInPlace) {
        expected.kind = Expected::Kind::link;
        expected.link = *record->linkInPlace;
        return expected;
    }
    // What the note saw there last; a note that never saw its file in a known state writes
    // over what stands there now, as it finds it.
    const std::optional<Platform::FileStamp> stamp = note.d->m_knownStamp ? note.d->m_knownStamp : Platform::FileStamp::of(path);
    const Platform::PathState state = Platform::PathState::of(path);
    if (!stamp || (state.kind == Platform::PathState::Kind::nothing)) {
        expected.kind = Expected::Kind::nothing;
        return expected;
    }
    expected.stamp = *stamp;
    if (record && record->link) {
        expected.kind = Expected::Kind::throughLink;
        expected.link = *record->link;
    } else {
        expected.kind = Expected::Kind::file;
    }
    return expected;
}

bool OutsideChanges::isTheNotesFile(const DocumentManager &note, const QString &path) const
{
    const Followed *record = findFollowed(note);
    const Platform::PathState state = Platform::PathState::of(path);
    if (state.isLink())
        return record && record->link == state.link;
    return state.kind == Platform::PathState::Kind::file;
}

void OutsideChanges::ownWriteDone(DocumentManager &note, const QString &path)
{
    Followed &record = followed(note);
    // What stood in the note's place is gone: the note's own file stands there now (through
    // the link it was opened through, if any).
    if (record.writesOverTheLink) {
        record.linkInPlace.reset();
        record.writesOverTheLink = false;
        record.link.reset();
    }
    record.identity.reset();
    if (std::optional<Platform::FileIdentity> identity = Platform::FileIdentity::of(path))
        record.identity = std::make_shared<const Platform::FileIdentity>(std::move(*identity));
    // A save of this process put a new file at the path. A note that was watching (or waiting
    // for its vanished file) moves its watch to the new file at once, without the pause an
    // outside replacement gets, and without dropping a pending autosave. One whose owner
    // stopped watching stays unwatched.
    if (!record.watch && !note.d->m_fileMissing)
        return;
    note.d->m_fileMissing = false;
    record.awaiting = false;
    watch(note, path);
    // Another program may have written the new file between the rename and the new watch,
    // which then tells of nothing: the file is looked at once the watch is on.
    check(note, path);
}

bool OutsideChanges::ownWriteRefused(DocumentManager &note, const QString &path)
{
    if (!checkNow(note, path))
        return false;
    // The file holds what the note knows: the save may go on over it as it stands now.
    note.d->m_knownStamp = Platform::FileStamp::of(path);
    return true;
}

// --- The user's answers -----------------------------------------------------------------------

void OutsideChanges::keepTheNotesText(DocumentManager &note)
{
    Followed &record = followed(note);
    const std::optional<QUrl> file = note.fileURL();
    if (!file)
        return;
    const QString path = file->toLocalFile();
    if (record.linkInPlace) {
        const Platform::PathState state = Platform::PathState::of(path);
        if (state.isLink() && state.link == record.linkInPlace) {
            record.writesOverTheLink = true;
            return;
        }
        record.linkInPlace.reset();
    }
    const std::optional<Platform::FileStamp> stamp = Platform::FileStamp::of(path);
    bool placeChanged = false;
    const DocumentText::TextRead read = DocumentText::decodeRead(readNotesFile(path, record.link, &placeChanged));
    if (placeChanged) {
        check(note, path); // something else than the file stands there now: looked at anew
        return;
    }
    if (!read.error)
        note.setLastSavedText(read.text, stamp);
    else if (read.error->code != DocumentError::Code::fileReadNoSuchFile)
        note.d->m_knownStamp = stamp; // content that is not text: the user writes over it knowingly
}

void OutsideChanges::followTheLink(DocumentManager &note)
{
    Followed &record = followed(note);
    const std::optional<QUrl> file = note.fileURL();
    if (!file || !record.linkInPlace)
        return;
    const QString path = file->toLocalFile();
    const Platform::PathState state = Platform::PathState::of(path);
    if (!state.isLink() || state.link != record.linkInPlace) {
        // It changed again before the answer: what stands there now is looked at anew.
        record.linkInPlace.reset();
        check(note, path);
        return;
    }
    // From now on the note is the file the link leads to, as if opened through it.
    follow(note, path, open(path));
    m_door->enter(note, NoteDoor::Replacement::fileText(path));
}

} // namespace Tessaryn
