// The save side of DocumentManager: autosave, pulling the page's text and writing
// it, the save question, Save / Save As and the write broadcast.
#include "Core/Editor/Document/DocumentManager_p.h"

#include "Core/Editor/Document/DocumentServices.h"
#include "Core/Editor/Document/LineMerge.h"
#include "Core/Editor/Document/NoteDoor.h"
#include "Core/Editor/Document/OutsideChanges.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/AtomicFileWriter.h"
#include "Platform/PathState.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrentRun>

#include <utility>

namespace Tessaryn {
namespace {

// Encodes and writes a document text in one atomic replacement, over what the note expects
// in the file's place only. The new file has a new identity on disk: the file's bookmark takes
// it at once, so that the bookmark still finds the file by it after a move.
std::optional<DocumentError> writeText(const QString &path, const QString &text, DocumentServices &services,
                                       const Platform::AtomicFileWriter::Expected &expected, bool *changedUnderneath)
{
    const std::optional<QByteArray> bytes = DocumentText::encode(text);
    if (!bytes)
        return DocumentError::make(DocumentError::Code::fileWriteInapplicableStringEncoding,
                                   DocumentManager::tr("The text can’t be stored as UTF-8."));
    const Platform::AtomicFileWriter::Result result = Platform::AtomicFileWriter::write(path, *bytes, expected);
    *changedUnderneath = result.changedUnderneath;
    if (!result)
        return DocumentError::fromWriteErrno(result.errorNumber, result.errorString);
    services.refreshBookmark(path);
    return std::nullopt;
}

// The longest file whose previous text a save keeps as a version on the interface's thread:
// reading and comparing it takes a few milliseconds at most.
constexpr qint64 keptAtOnceBytes = 1024 * 1024;

// What a save to a place the user chose expects there: what stands there now (the user chose
// to write over it), through a link standing there too.
Platform::AtomicFileWriter::Expected standingAt(const QString &path)
{
    using Expected = Platform::AtomicFileWriter::Expected;
    Expected expected;
    const std::optional<Platform::FileStamp> stamp = Platform::FileStamp::of(path);
    const Platform::PathState state = Platform::PathState::of(path);
    if (state.kind == Platform::PathState::Kind::nothing || !stamp)
        return expected;
    expected.stamp = *stamp;
    expected.kind = state.isLink() ? Expected::Kind::throughLink : Expected::Kind::file;
    expected.link = state.link;
    return expected;
}

} // namespace

void DocumentManager::markModified()
{
    if (!d->m_hasDocument)
        return;
    ++d->m_editCount;
    setModified(true);
    scheduleAutoSave();
}

void DocumentManager::scheduleAutoSave()
{
    if (!d->m_settings.value(AppSettings::keys().autoSaveEnabled) || !fileURL()) {
        d->m_autoSaveTimer.stop();
        return;
    }
    // Restarts the delay after the last change; the longest wait of the first change
    // still unsaved keeps running, so steady typing is saved too.
    d->m_autoSaveTimer.start();
}

bool DocumentManager::autoSaveIfNeeded(std::function<void()> done)
{
    if (!d->m_settings.value(AppSettings::keys().autoSaveEnabled) || !hasUnsavedChanges() || !fileURL())
        return false;
    pullAndSave(std::move(done), SaveReason::autosave);
    return true;
}

void DocumentManager::saveWhenDue()
{
    if (autoSaveIfNeeded())
        return;
    // Without automatic saving a failed save would otherwise wait for the user to
    // think of saving again; it is retried as an autosave would be.
    if (d->m_userSaveOwed && hasUnsavedChanges() && fileURL())
        pullAndSave({}, SaveReason::retriedSave);
}

void DocumentManager::noteWriteSucceeded()
{
    d->m_writeFailureShown = false;
    d->m_userSaveOwed = false;
    d->m_autoSaveTimer.saved();
    setUnsavedNotice(std::nullopt);
}

void DocumentManager::pullAndSave(std::function<void()> done, SaveReason reason)
{
    if (!done)
        done = [] {};
    if (!fileURL() || !textProvider) {
        done();
        return;
    }
    QPointer<DocumentManager> self(this);
    if (d->m_keepingBeforeSave) {
        // The save before this one still keeps the file's previous text: this one follows it.
        d->m_savesAfterKeeping.append([self, done, reason] {
            if (self)
                self->pullAndSave(done, reason);
            else
                done();
        });
        return;
    }
    const qint64 generation = d->m_documentGeneration;
    const quint64 edits = d->m_editCount;
    textProvider([self, generation, edits, reason, done](std::optional<QString> text) {
        if (!self || !text || self->d->m_documentGeneration != generation) {
            done();
            return;
        }
        const std::optional<QUrl> file = self->fileURL();
        // A file that vanished comes back only through a save the user asks for (also
        // while the watch still waits for it), and while the user is asked about another
        // program's change nothing decides for them.
        const bool held = self->d->m_fileMissing || self->isAwaitingFile() || self->d->m_showExternalChangeAlert;
        if (!file || self->d->m_renamedBeyondReach || (reason != SaveReason::userSave && held)
            || !self->d->m_outside.mayWriteOver(*self, file->toLocalFile())) {
            done();
            return;
        }
        const QString path = file->toLocalFile();
        self->writeOver(path, *text, edits, [self, edits, reason, done](Written written, bool waits) {
            if (!self) {
                done();
                return;
            }
            if (written.error)
                self->reportWriteFailure(*written.error, reason);
            // A save the user asked for whose merge waits for edits made during the pull
            // takes the page's newer text at once: without automatic saving nothing else would.
            if (waits && reason == SaveReason::userSave && self->d->m_mergeBase && self->d->m_editCount != edits
                && !self->d->m_showExternalChangeAlert) {
                self->pullAndSave(done, reason);
                return;
            }
            done();
        });
    });
}

void DocumentManager::writeOver(const QString &path, const QString &pageText, quint64 editsAtPull,
                                std::function<void(Written written, bool waits)> done)
{
    const QPointer<DocumentManager> self(this);
    // What the page held at this pull is what a reloaded page gets back.
    const auto write = [self, path, editsAtPull, done](const QString &text) {
        if (!self) {
            done(Written{}, false);
            return;
        }
        self->setCurrentDocument(MarkdownDocument{text}, editsAtPull);
        self->keepThenWrite(path, text, editsAtPull, [done](Written written) { done(written, false); });
    };
    if (!d->m_mergeBase) {
        write(pageText);
        return;
    }
    const QString written = d->m_lastSavedText.value_or(QString());
    const std::optional<QString> merged = LineMerge::merge(*d->m_mergeBase, pageText, written);
    if (!merged) {
        // Both changed the same lines: the user decides, as for another program's change.
        if (!d->m_outside.applyPolicy(*this, path)) {
            done(Written{.held = true, .error = {}}, false);
            return;
        }
        d->m_mergeBase.reset();
        write(pageText);
        return;
    }
    if (*merged == pageText) {
        write(pageText);
        return;
    }
    // The page shows the merged text before it is written. Edits it reported after this pull,
    // or keys it took since, would be lost by that: the merge waits for the next save.
    const auto waitForTheNextSave = [self, done] {
        if (self && !self->d->m_autoSaveTimer.isActive())
            self->scheduleAutoSave();
        done(Written{}, true);
    };
    if (d->m_editCount != editsAtPull || pageTookKeysSinceItsTextWasRead()) {
        waitForTheNextSave();
        return;
    }
    NoteDoor::Replacement replacement = NoteDoor::Replacement::merged(path, *merged, pageText);
    replacement.done = [self, write, waitForTheNextSave, merged = *merged, editsAtPull](bool replaced) {
        if (self && replaced && self->d->m_editCount == editsAtPull)
            write(merged);
        else
            waitForTheNextSave();
    };
    d->m_outside.door().enter(*this, std::move(replacement));
}

void DocumentManager::settleModifiedAfterRacingEdits()
{
    if (!textProvider)
        return;
    const qint64 generation = d->m_documentGeneration;
    const quint64 edits = d->m_editCount;
    QPointer<DocumentManager> self(this);
    textProvider([self, generation, edits](std::optional<QString> text) {
        // Any edit reported meanwhile keeps the note unsaved: nothing is taken for saved
        // that may not be.
        if (!self || !text || self->d->m_documentGeneration != generation || self->d->m_editCount != edits)
            return;
        if (self->lastSavedText() == *text)
            self->setModified(false);
    });
}

std::optional<DocumentError> DocumentManager::writeOverItsFile(const QString &path, const QString &text, bool *held)
{
    *held = false;
    for (int attempt = 0;; ++attempt) {
        bool changedUnderneath = false;
        std::optional<DocumentError> error =
            writeText(path, text, d->m_services, d->m_outside.expectedAt(*this, path), &changedUnderneath);
        if (!changedUnderneath)
            return error;
        // Something else than the file the note knows stood in its place as the save took it:
        // nothing was written, and it is looked at as another program's change. When it was
        // the file the note knows after all (its state moved on, not its text), once more.
        if (attempt > 0 || !d->m_outside.ownWriteRefused(*this, path)) {
            *held = true;
            return error;
        }
    }
}

void DocumentManager::keepThenWrite(const QString &path, const QString &text, quint64 editsAtPull,
                                    std::function<void(Written)> done)
{
    // The file's previous content becomes a version, when it is the note's file: a link that
    // another program put in its place leads to a file that is not, and is never copied.
    std::optional<VersionStore::Keeper> keeper;
    if (d->m_outside.isTheNotesFile(*this, path))
        keeper = d->m_versions.snapshotDue(path, false);
    if (!keeper) {
        done(writeStep(path, text, editsAtPull));
        return;
    }
    // Reading the file and comparing it with the stored versions takes time in proportion to
    // the note and its versions: for a long note a worker does it while the window answers,
    // and the text is written once it is kept (or could not be, which the store tells the
    // user). A short note's is done at once, its saves in step with the other tabs' of it.
    if (QFileInfo(path).size() <= keptAtOnceBytes) {
        d->m_versions.snapshot(path, false);
        done(writeStep(path, text, editsAtPull));
        return;
    }
    d->m_keepingBeforeSave = true;
    const qint64 generation = d->m_documentGeneration;
    const QPointer<DocumentManager> self(this);
    using Kept = std::optional<VersionStore::Keeping>;
    auto *watcher = new QFutureWatcher<Kept>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [self, watcher, path, text, editsAtPull, generation, done] {
        watcher->deleteLater();
        DocumentManager &note = *self;
        note.d->m_keepingBeforeSave = false;
        if (const Kept kept = watcher->result())
            note.d->m_versions.noteKept(path, *kept, true);
        // The note was replaced meanwhile, or a newer text of it set: that one is saved next.
        const bool current = note.d->m_documentGeneration == generation && note.d->m_currentDocument
                             && note.d->m_currentDocument->text == text;
        if (current) {
            done(note.writeStep(path, text, editsAtPull));
        } else {
            note.scheduleAutoSave();
            done(Written{});
        }
        if (!self)
            return;
        for (const std::function<void()> &save : std::exchange(self->d->m_savesAfterKeeping, {}))
            save();
    });
    watcher->setFuture(QtConcurrent::run([path, throughLink = d->m_outside.linkOpenedThrough(*this), keeper = *keeper]() -> Kept {
        const std::optional<Platform::FileStamp> stamp = Platform::FileStamp::of(path);
        bool placeChanged = false;
        const DocumentText::ReadResult read = OutsideChanges::readNotesFile(path, throughLink, &placeChanged);
        // Something else in the note's place is not copied: the write refuses it and it is
        // looked at as another program's change.
        if (!stamp || placeChanged || read.error)
            return std::nullopt;
        return keeper.keepFileContent(path, read.data,
                                      QDateTime::fromMSecsSinceEpoch(stamp->modifiedNs / 1'000'000, Qt::UTC));
    }));
}

DocumentManager::Written DocumentManager::writeStep(const QString &path, const QString &text, quint64 editsAtPull)
{
    bool held = false;
    d->m_suppressReloadFromOwnSave = true;
    const std::optional<DocumentError> error = writeOverItsFile(path, text, &held);
    d->m_suppressReloadFromOwnSave = false;
    if (held)
        return Written{.held = true, .error = {}};
    if (error)
        return Written{.error = error};
    setLastSavedText(text, Platform::FileStamp::of(path));
    d->m_mergeBase.reset();
    d->m_outside.ownWriteDone(*this, path);
    noteWriteSucceeded();
    d->m_suppressReloadFromOwnSave = true;
    writes().broadcast(DocumentWrite{QUrl::fromLocalFile(path), text});
    d->m_suppressReloadFromOwnSave = false;
    if (d->m_editCount == editsAtPull) {
        setModified(false);
    } else if (!d->m_autoSaveTimer.isActive()) {
        scheduleAutoSave(); // the page changed during the save: its newer text is still due
        if (!d->m_autoSaveTimer.isActive())
            settleModifiedAfterRacingEdits();
    }
    return Written{.done = true, .error = {}};
}

void DocumentManager::reportWriteFailure(const DocumentError &error, SaveReason reason)
{
    // A full disk or a read-only mount may clear: the text is offered again by itself.
    d->m_autoSaveTimer.retryLater();
    if (reason != SaveReason::autosave)
        d->m_userSaveOwed = true;
    const QString name = documentName();
    // The tab says so for as long as the saves fail.
    QString detail = error.description;
    if (!detail.isEmpty() && !detail.endsWith(QLatin1Char('.')))
        detail += QLatin1Char('.');
    setUnsavedNotice(Notice{tr("Couldn’t save “%1”").arg(name),
                            (detail + QLatin1Char(' ') + tr("Saving is tried again by itself.")).trimmed()});
    if (reason == SaveReason::userSave) {
        d->m_writeFailureShown = true;
        prompter().showSaveFailed(name, error);
        return;
    }
    // The retries go on by themselves and after every pause in typing: tell the user
    // once per failure spell.
    if (d->m_writeFailureShown)
        return;
    d->m_writeFailureShown = true;
    showToast(tr("Couldn’t save “%1”").arg(name), error.description);
}

std::optional<DocumentError> DocumentManager::saveDocument(const QUrl &url)
{
    if (!d->m_currentDocument)
        return std::nullopt;
    const QString text = d->m_currentDocument->text;
    const QString path = url.toLocalFile();
    const std::optional<QUrl> before = fileURL();
    const bool toItsFile = before && *before == url;
    // Onto its own file only over what the note knows there; onto a place the user chose, over
    // what stands there now (kept as a version first).
    if (toItsFile && !d->m_outside.mayWriteOver(*this, path))
        return DocumentError::make(DocumentError::Code::fileWriteUnknown,
                                   tr("Another program changed the file. Its text is kept in the version history."));
    if (!toItsFile || d->m_outside.isTheNotesFile(*this, path))
        d->m_versions.snapshot(path, !toItsFile);
    bool held = false;
    bool changedUnderneath = false;
    const std::optional<DocumentError> error = toItsFile ? writeOverItsFile(path, text, &held)
                                                         : writeText(path, text, d->m_services, standingAt(path), &changedUnderneath);
    if (error)
        return error;
    setLastSavedText(text, Platform::FileStamp::of(path));
    noteWriteSucceeded();
    const bool wasBeyondReach = std::exchange(d->m_renamedBeyondReach, false);
    writes().broadcast(DocumentWrite{url, text});
    const std::optional<QUrl> current = fileURL();
    const bool sameFile = current == std::optional<QUrl>(url);
    setDocumentURL(url.adjusted(QUrl::RemoveFragment));
    // Edits the page reported after its text was taken (during the save panel, say)
    // are not in this file yet.
    const bool newerEdits = d->m_editCount != d->m_editsInCurrentDocument;
    if (!newerEdits)
        setModified(false);
    if (!sameFile) {
        stopWatchingFile();
        d->m_outside.follow(*this, path, OutsideChanges::open(path));
        emit savedToNewURL(url);
        startAccess(path);
    } else if (wasBeyondReach) {
        d->m_outside.follow(*this, path, OutsideChanges::open(path)); // the file under this name is a new one
    } else {
        d->m_outside.ownWriteDone(*this, path);
    }
    if (newerEdits)
        scheduleAutoSave();
    return std::nullopt;
}

void DocumentManager::handleWrite(const DocumentWrite &write)
{
    const std::optional<QUrl> file = fileURL();
    if (!file || *file != write.url)
        return;
    const std::optional<QString> common = d->m_lastSavedText;
    setLastSavedText(write.text, Platform::FileStamp::of(file->toLocalFile()));
    if (d->m_suppressReloadFromOwnSave)
        return;
    d->m_outside.ownWriteDone(*this, file->toLocalFile());
    if (hasUnsavedChanges()) {
        // Both documents changed the text: the next save here merges the two changes
        // from the last text they shared. The other document's text is kept as a
        // version too, for the case the user settles a conflict with their own.
        if (!d->m_mergeBase)
            d->m_mergeBase = common.value_or(QString());
        d->m_versions.snapshot(file->toLocalFile(), true);
        return;
    }
    // The other document's text replaces this one's through the door: keys this page took and
    // has not reported yet keep this note's text, to be merged with the other's.
    d->m_outside.door().enter(*this, NoteDoor::Replacement::writtenHere(file->toLocalFile(), write.text, common.value_or(QString())));
}

void DocumentManager::saveOrPrompt(std::function<void(bool)> done)
{
    // Keys typed for the note and not in it are asked about once the note is settled: also
    // those its editor left untaken while it was being settled (it stopped answering then).
    const QPointer<DocumentManager> self(this);
    done = [self, done = std::move(done)](bool settled) {
        if (self)
            self->settleKeysNotTaken(settled, done);
        else
            done(settled);
    };
    if (!d->m_hasDocument)
        setModified(false);
    if (!hasUnsavedChanges()) {
        if (mayHaveUnsavedChanges() && textProvider) {
            settleKeysNotYetReported(std::move(done));
            return;
        }
        done(true);
        return;
    }
    if (d->m_settings.value(AppSettings::keys().autoSaveEnabled) && fileURL()) {
        const quint64 edits = d->m_editCount;
        // Keys typed meanwhile wait for the question that may follow the save (in one box:
        // the completion is copied along the way).
        auto keysHeld = std::make_shared<std::shared_ptr<void>>(holdKeysForAQuestion());
        pullAndSave([self, done, edits, keysHeld] {
            if (!self) {
                done(false);
                return;
            }
            // Keys still coming in while the page's text was pulled (typing, then a click
            // elsewhere at once) are saved the same way, not asked about.
            if (self->hasUnsavedChanges() && self->d->m_editCount != edits) {
                self->saveOrPrompt(done);
                return;
            }
            if (self->hasUnsavedChanges()) {
                self->promptToSaveIfNeeded(done);
                return;
            }
            // No question follows: the keys typed meanwhile (after Wait at a quit, say) go on
            // to the note now, and the note is read again with them before it is settled.
            keysHeld->reset();
            if (self && self->pageTookKeysSinceItsTextWasRead())
                self->settleKeysNotYetReported(done);
            else
                done(true);
        });
        return;
    }
    promptToSaveIfNeeded(std::move(done));
}

void DocumentManager::settleKeysNotYetReported(std::function<void(bool)> done)
{
    // The page answers once it has taken in the keys it was handed: its text then says
    // whether they changed anything.
    const qint64 generation = d->m_documentGeneration;
    QPointer<DocumentManager> self(this);
    textProvider([self, generation, done](std::optional<QString> text) {
        if (!self || self->d->m_documentGeneration != generation) {
            done(true);
            return;
        }
        const std::optional<MarkdownDocument> &shown = self->d->m_currentDocument;
        const QString known = self->d->m_lastSavedText.value_or(shown ? shown->text : QString());
        if (text && *text != known && !self->hasUnsavedChanges())
            self->markModified();
        // Keys the page took while it was asked (typed on after Wait at a quit, say) are
        // read with its next text.
        if (self->hasUnsavedChanges())
            self->saveOrPrompt(done);
        else if (text && self->pageTookKeysSinceItsTextWasRead())
            self->settleKeysNotYetReported(done);
        else
            done(true);
    });
}

void DocumentManager::settleKeysNotTaken(bool settled, const std::function<void(bool)> &done)
{
    const QString missing = keysNotInTheNote();
    if (!settled || missing.isEmpty()) {
        done(settled);
        return;
    }
    if (!prompter().askToGoOnWithoutKeysNotTaken(documentName(), missing)) {
        done(false);
        return;
    }
    // The user goes on without them: asked once, whichever waits ends first.
    d->m_keysWaiting.clear();
    showUnansweredNotice();
    done(true);
}

std::shared_ptr<void> DocumentManager::holdKeysForAQuestion()
{
    // The question waits for the page's text: a page that does not answer holds nothing,
    // and one that stops answering ends the hold.
    if (!mayHaveUnsavedChanges() || !d->m_editorAnswering)
        return nullptr;
    std::shared_ptr<void> held = prompter().holdKeysForAQuestion();
    d->m_keysHeldForThePage = held;
    return held;
}

void DocumentManager::promptToSaveIfNeeded(std::function<void(bool)> done)
{
    if (!hasUnsavedChanges() || !d->m_currentDocument) {
        done(true);
        return;
    }
    const qint64 generation = d->m_documentGeneration;
    const quint64 edits = d->m_editCount;
    QPointer<DocumentManager> self(this);
    // Keys typed after the command that closes the note are for the question, not the
    // text the page is still handing over.
    std::shared_ptr<void> keysHeld = holdKeysForAQuestion();
    auto ask = [self, generation, edits, done, keysHeld](const QString &text) {
        if (!self) {
            done(false);
            return;
        }
        DocumentManager &manager = *self;
        if (manager.d->m_documentGeneration != generation) {
            done(true);
            return;
        }
        switch (manager.prompter().askToSaveChanges(manager.documentName())) {
        case DocumentPrompter::SaveAnswer::save: {
            const std::optional<QUrl> file = manager.fileURL();
            if ((manager.d->m_hasDocument && !file) || manager.d->m_renamedBeyondReach) {
                manager.setCurrentDocument(MarkdownDocument{text}, edits);
                manager.showSavePanel();
                done(self && self->fileURL().has_value() && !self->d->m_renamedBeyondReach);
                return;
            }
            // Asked about a change another program made: the close waits for that answer.
            if (!manager.d->m_outside.mayWriteOver(manager, file->toLocalFile())) {
                done(false);
                return;
            }
            manager.writeOver(file->toLocalFile(), text, edits, [self, done](Written written, bool) {
                if (self && written.error)
                    self->reportWriteFailure(*written.error, SaveReason::userSave);
                done(written.done);
            });
            return;
        }
        case DocumentPrompter::SaveAnswer::dontSave:
            manager.d->m_discardedAt = std::pair(manager.d->m_documentGeneration, manager.d->m_editCount);
            manager.setModified(false);
            done(true);
            return;
        case DocumentPrompter::SaveAnswer::cancel:
            done(false);
            return;
        }
    };
    if (!textProvider) {
        ask(d->m_currentDocument->text);
        return;
    }
    textProvider([self, ask, done](std::optional<QString> text) {
        if (!self) {
            done(false);
            return;
        }
        if (!text && self->d->m_editorStopped) {
            // Nothing will ever hand the text over: the user may leave without it.
            if (!self->prompter().askToGoOnWithoutLostChanges(self->documentName())) {
                done(false);
                return;
            }
            if (self) {
                self->d->m_discardedAt = std::pair(self->d->m_documentGeneration, self->d->m_editCount);
                self->setModified(false);
            }
            done(true);
            return;
        }
        if (!text) {
            self->prompter().showPullFailed(self->documentName());
            done(false);
            return;
        }
        ask(*text);
    });
}

void DocumentManager::saveOrShowPanel()
{
    if (d->m_isReadOnly)
        return;
    const std::optional<QUrl> file = fileURL();
    if ((d->m_hasDocument && !file) || d->m_renamedBeyondReach) {
        saveAs();
        return;
    }
    if (textProvider) {
        pullAndSave({}, SaveReason::userSave);
        return;
    }
    if (file) {
        if (const std::optional<DocumentError> error = saveDocument(*file))
            prompter().showSaveFailed(documentName(), *error);
    }
}

void DocumentManager::saveAs()
{
    if (d->m_isReadOnly)
        return;
    if (!textProvider) {
        showSavePanel();
        return;
    }
    QPointer<DocumentManager> self(this);
    const quint64 edits = d->m_editCount;
    textProvider([self, edits](std::optional<QString> text) {
        if (!self)
            return;
        if (!text) {
            self->prompter().showPullFailed(self->documentName());
            return;
        }
        self->setCurrentDocument(MarkdownDocument{*text}, edits);
        self->showSavePanel();
    });
}

void DocumentManager::showSavePanel()
{
    if (d->m_isReadOnly)
        return;
    const std::optional<QUrl> file = fileURL();
    QString proposed;
    if (d->m_hasDocument && !file && d->m_draftTitle) {
        proposed = QString(*d->m_draftTitle).replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'))
            + QStringLiteral(".md");
    } else if (file) {
        proposed = QFileInfo(file->toLocalFile()).fileName();
    } else {
        proposed = QStringLiteral("Untitled.md");
    }
    const QString folder = file ? QFileInfo(file->toLocalFile()).absolutePath() : QString();
    const std::optional<QString> chosen = prompter().chooseSaveLocation(proposed, folder);
    if (!chosen)
        return;
    if (const std::optional<DocumentError> error = saveDocument(QUrl::fromLocalFile(*chosen)))
        prompter().showSaveFailed(documentName(), *error);
}

} // namespace Tessaryn
