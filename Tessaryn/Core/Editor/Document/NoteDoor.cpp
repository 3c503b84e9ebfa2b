#include "Core/Editor/Document/NoteDoor.h"

#include "Core/Editor/Document/ChangeQuestions.h"
#include "Core/Editor/Document/DocumentManager_p.h"
#include "Core/Editor/Document/NoteHold.h"
#include "Core/Editor/Document/OutsideChanges.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Platform/AtomicFileWriter.h"
#include "Platform/FileStamp.h"
#include "Platform/PathState.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrentRun>

#include <memory>
#include <utility>

namespace Tessaryn {
namespace {

// Tells the one waiting for a replacement how it ended, once: false when it ends untold (the
// note went, or moved on).
class Completion {
public:
    explicit Completion(std::function<void(bool)> done) : m_done(std::move(done)) {}
    ~Completion()
    {
        if (m_done)
            m_done(false);
    }
    void tell(bool replaced)
    {
        if (std::function<void(bool)> done = std::exchange(m_done, {}))
            done(replaced);
    }

private:
    std::function<void(bool)> m_done;
};

QDateTime modifiedAt(const std::optional<Platform::FileStamp> &stamp)
{
    return stamp ? QDateTime::fromMSecsSinceEpoch(stamp->modifiedNs / 1'000'000, Qt::UTC) : QDateTime::currentDateTimeUtc();
}

} // namespace

// What the worker found and did for one replacement.
struct NoteDoor::Work {
    // The file's text and state: read (fileText), or as the restore left it (version).
    std::optional<Platform::FileStamp> stamp;
    DocumentText::TextRead read;
    // The file's text as it stood before a restore, kept first.
    std::optional<VersionStore::Keeping> fileKept;
    // The text the screen showed, kept unless the file or a stored version held it.
    std::optional<VersionStore::Keeping> shownKept;
    // The file holds the text the screen showed (compared here: a long text takes a while).
    bool fileHoldsTheShownText = false;
    // A restore wrote the version over the file.
    bool written = false;
    // Something else than the note's file stood in its place (a link put there): nothing read
    // or written counts.
    bool placeChanged = false;
};

NoteDoor::Replacement NoteDoor::Replacement::fileText(const QString &path, bool lossConfirmed)
{
    Replacement replacement;
    replacement.kind = Kind::fileText;
    replacement.path = path;
    replacement.lossConfirmed = lossConfirmed;
    return replacement;
}

NoteDoor::Replacement NoteDoor::Replacement::restore(const QString &path, const Platform::FileVersion &version)
{
    Replacement replacement;
    replacement.kind = Kind::version;
    replacement.path = path;
    replacement.version = version;
    return replacement;
}

NoteDoor::Replacement NoteDoor::Replacement::writtenHere(const QString &path, const QString &text, const QString &commonBase)
{
    Replacement replacement;
    replacement.kind = Kind::writtenHere;
    replacement.path = path;
    replacement.text = text;
    replacement.from = commonBase;
    return replacement;
}

NoteDoor::Replacement NoteDoor::Replacement::merged(const QString &path, const QString &mergedText, const QString &pulledText)
{
    Replacement replacement;
    replacement.kind = Kind::merged;
    replacement.path = path;
    replacement.text = mergedText;
    replacement.from = pulledText;
    return replacement;
}

NoteDoor::Replacement NoteDoor::Replacement::moved(const QString &newPath)
{
    Replacement replacement;
    replacement.kind = Kind::moved;
    replacement.path = newPath;
    return replacement;
}

NoteDoor::Replacement NoteDoor::Replacement::pageRestarted()
{
    Replacement replacement;
    replacement.kind = Kind::pageRestarted;
    return replacement;
}

NoteDoor::NoteDoor(OutsideChanges &owner, QObject *parent)
    : QObject(parent)
    , m_owner(owner)
{
}

void NoteDoor::enter(DocumentManager &note, Replacement replacement)
{
    const auto completion = std::make_shared<Completion>(std::move(replacement.done));
    replacement.done = [completion](bool replaced) { completion->tell(replaced); };
    switch (replacement.kind) {
    case Replacement::Kind::moved:
        move(note, replacement);
        return;
    case Replacement::Kind::pageRestarted:
        // The page is gone with what it held: nothing to read or keep of it. Its keys wait at
        // the note while no page shows it, and the page that starts again is given the text
        // last known with its place (DocumentPlugin, at the page's "listening" and "ready").
        completion->tell(true);
        return;
    default:
        break;
    }
    if (!note.d->m_currentDocument || (replacement.kind == Replacement::Kind::version && note.d->m_isReadOnly))
        return;

    // 1. What is typed from now on waits for the new text, and nothing is saved in between.
    const NoteHold hold = note.holdTheNote ? note.holdTheNote() : NoteHold();
    note.d->m_autoSaveTimer.stop();
    const qint64 generation = note.d->m_documentGeneration;
    const QPointer<DocumentManager> self(&note);
    // 2. The page answers once it has taken the keys handed to it before the hold.
    auto pulled = [this, self, generation, hold, replacement](const std::optional<QString> &pageText) {
        if (!self || self->d->m_documentGeneration != generation || !self->d->m_currentDocument)
            return;
        DocumentManager &note = *self;
        const QString known = note.d->m_currentDocument->text;
        // A page that cannot say (it ended) shows the text last known, at best: only that can
        // be kept, and only when nothing was typed since.
        const QString shown = pageText.value_or(known);
        const bool shownKnown = pageText || !note.d->m_isModified;
        switch (replacement.kind) {
        case Replacement::Kind::writtenHere:
            if (pageText && *pageText != known) {
                // The page took keys it has not reported yet: the note has unsaved text, which
                // the next save merges with the other tab's, from the text both last shared.
                if (!note.d->m_mergeBase)
                    note.d->m_mergeBase = replacement.from;
                if (m_owner.isTheNotesFile(note, replacement.path))
                    note.d->m_versions.snapshot(replacement.path, true);
                note.markModified();
                replacement.done(false);
                return;
            }
            // The note shows what the other tab replaced by typing: no version of it is kept
            // beyond what the other tab's save keeps.
            note.adoptFileText(replacement.text, Platform::FileStamp::of(replacement.path));
            emit note.contentToReplace(replacement.text, replacement.path);
            replacement.done(true);
            return;
        case Replacement::Kind::merged:
            // Keys the page took since its text was pulled would be lost to the merged text:
            // the merge waits for the next save.
            if (!pageText || *pageText != replacement.from) {
                replacement.done(false);
                return;
            }
            emit note.contentToReplace(replacement.text, replacement.path);
            replacement.done(true);
            return;
        default:
            break;
        }

        // 3. The file's text is read and the text shown kept, on a worker.
        const VersionStore::Keeper keeper = note.d->m_versions.keeper();
        const std::optional<QByteArray> throughLink = m_owner.linkOpenedThrough(note);
        const bool isTheNotesFile = m_owner.isTheNotesFile(note, replacement.path);
        auto *watcher = new QFutureWatcher<Work>(&note);
        connect(watcher, &QFutureWatcherBase::finished, watcher,
                [this, watcher, self, generation, hold, replacement, shownKnown] {
                    watcher->deleteLater();
                    if (self)
                        arrive(*self, replacement, shownKnown, watcher->result(), generation);
                });
        watcher->setFuture(QtConcurrent::run([replacement, shown, shownKnown, keeper, throughLink, isTheNotesFile] {
            Work work;
            const QString &path = replacement.path;
            if (replacement.kind == Replacement::Kind::fileText) {
                work.stamp = Platform::FileStamp::of(path);
                const DocumentText::ReadResult read = OutsideChanges::readNotesFile(path, throughLink, &work.placeChanged);
                if (work.placeChanged)
                    return work;
                work.read = DocumentText::decodeRead(read);
                work.fileHoldsTheShownText = !work.read.error && shown == work.read.text;
                if (!work.read.error && shownKnown && !work.fileHoldsTheShownText)
                    work.shownKept = keeper.keepShownText(path, shown);
                return work;
            }
            // A restore: the file as it stands is kept first, and the version is written only
            // over that very file. A file gone since is not made again under its old name.
            const std::optional<Platform::FileStamp> stamp = Platform::FileStamp::of(path);
            if (!stamp || !isTheNotesFile)
                return work;
            const DocumentText::ReadResult before = OutsideChanges::readNotesFile(path, throughLink, &work.placeChanged);
            if (before.error)
                return work;
            work.fileKept = keeper.keepFileContent(path, before.data, modifiedAt(stamp));
            const std::optional<QString> beforeText = DocumentText::decode(before.data);
            if (shownKnown && beforeText != shown)
                work.shownKept = keeper.keepShownText(path, shown);
            if (!work.fileKept->kept || (work.shownKept && !work.shownKept->kept) || !shownKnown)
                return work;
            Platform::AtomicFileWriter::Expected expected;
            expected.kind = throughLink ? Platform::AtomicFileWriter::Expected::Kind::throughLink
                                        : Platform::AtomicFileWriter::Expected::Kind::file;
            expected.stamp = *stamp;
            if (throughLink)
                expected.link = *throughLink;
            QByteArray written;
            if (!keeper.files().replaceItem(path, *replacement.version, nullptr, &expected, &written))
                return work;
            work.written = true;
            work.stamp = Platform::FileStamp::of(path);
            DocumentText::ReadResult read;
            read.data = written;
            work.read = DocumentText::decodeRead(read);
            return work;
        }));
    };
    if (note.textProvider)
        note.textProvider(pulled);
    else
        pulled(std::nullopt);
}

void NoteDoor::arrive(DocumentManager &note, const Replacement &replacement, bool shownKnown, const Work &work,
                      qint64 generation)
{
    if (work.placeChanged) {
        // What stands in the note's place now is looked at as any change (a link is asked about).
        m_owner.check(note, replacement.path);
        replacement.done(false);
        return;
    }
    VersionStore &versions = note.d->m_versions;
    if (work.fileKept)
        versions.noteKept(replacement.path, *work.fileKept, true);
    if (work.shownKept)
        versions.noteKept(replacement.path, *work.shownKept, false);

    if (replacement.kind == Replacement::Kind::version) {
        if (!work.written) {
            // Text that could not be kept (nor read, from a page that cannot say) is not
            // replaced, nor a file gone since.
            note.showToast(DocumentManager::tr("Couldn’t restore that version"));
            if (note.hasUnsavedChanges())
                note.scheduleAutoSave();
            replacement.done(false);
            return;
        }
        // Every other tab of the file follows the restored text as it follows a save here.
        if (!work.read.error) {
            note.d->m_suppressReloadFromOwnSave = true;
            DocumentManager::writes().broadcast(DocumentWrite{QUrl::fromLocalFile(replacement.path), work.read.text});
            note.d->m_suppressReloadFromOwnSave = false;
        }
        const bool stillShown = note.d->m_documentGeneration == generation && note.d->m_currentDocument && !work.read.error;
        if (stillShown)
            note.adoptFileText(work.read.text, work.stamp);
        // The file the version went to is the one followed from now on.
        m_owner.ownWriteDone(note, replacement.path);
        if (!stillShown) {
            replacement.done(false);
            return;
        }
        note.setShowExternalChangeAlert(false);
        emit note.contentToReplace(work.read.text, replacement.path);
        replacement.done(true);
        return;
    }
    if (note.d->m_documentGeneration != generation || !note.d->m_currentDocument) {
        replacement.done(false);
        return;
    }
    if (work.read.error) {
        // The page keeps its text. A file gone for the moment is for the missing-file rules;
        // any other failure is told, or a Reload would seem to do nothing.
        if (work.read.error->code != DocumentError::Code::fileReadNoSuchFile)
            note.reportFailedRead(replacement.path, *work.read.error);
        if (note.hasUnsavedChanges())
            note.scheduleAutoSave();
        replacement.done(false);
        return;
    }
    const QString &text = work.read.text;
    // 4. Text the screen shows that is in neither the file nor the history is the user's
    // unsaved text: replaced only with the user's word.
    const bool shownKept = !work.shownKept || work.shownKept->kept;
    const bool lost = !work.fileHoldsTheShownText && (!shownKnown || !shownKept);
    if (replacement.kind == Replacement::Kind::fileText && lost && !replacement.lossConfirmed) {
        // It counts as unsaved from now on: Keep Mine writes it back.
        note.setModified(true);
        note.d->m_reloadLosesChanges = true;
        m_owner.questions().ask(note);
        replacement.done(false);
        return;
    }
    note.adoptFileText(text, work.stamp);
    note.setShowExternalChangeAlert(false);
    emit note.contentToReplace(text, replacement.path);
    replacement.done(true);
}

bool NoteDoor::restoreWithoutANote(VersionStore &versions, const QString &path, const Platform::FileVersion &version)
{
    if (!versions.restore(path, version))
        return false;
    if (const std::optional<QString> text = DocumentText::readText(path))
        DocumentManager::writes().broadcast(DocumentWrite{QUrl::fromLocalFile(path), *text});
    return true;
}

void NoteDoor::move(DocumentManager &note, const Replacement &replacement)
{
    const std::optional<QUrl> before = note.fileURL();
    // What is typed while the note follows its file waits until the page has it there.
    const NoteHold hold = note.holdTheNote ? note.holdTheNote() : NoteHold();
    note.stopWatchingFile();
    QUrl address = QUrl::fromLocalFile(replacement.path);
    if (note.d->m_documentURL && note.d->m_documentURL->hasFragment())
        address.setFragment(note.d->m_documentURL->fragment());
    note.setDocumentURL(address);
    // The file is found again under its new name.
    const bool wasLost = std::exchange(note.d->m_fileMissing, false) | std::exchange(note.d->m_renamedBeyondReach, false);
    if (wasLost)
        note.setUnsavedNotice(std::nullopt);
    m_owner.followAt(note, replacement.path);
    if (note.hasUnsavedChanges())
        note.scheduleAutoSave();
    if (before && before->toLocalFile() != replacement.path) {
        emit note.contentToReplace(std::nullopt, replacement.path);
        emit note.fileMoved(before->toLocalFile(), replacement.path);
    }
    replacement.done(true);
}

} // namespace Tessaryn
