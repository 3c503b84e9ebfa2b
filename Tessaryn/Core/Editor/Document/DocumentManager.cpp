/*
 * Holds one tab's note: its text, its address, whether it is modified, and the notices shown about
 * it. Opening a file first settles unsaved changes, then reads and decodes on a worker thread and
 * takes the result over on the manager's own thread. A generation counter, raised when a load
 * starts, text is adopted, a draft begins or the note closes, tells late results that something
 * newer took their place. Reloads, renames, restores and page restarts are passed to the note
 * door, and questions about outside changes to their shared owner.
 */
#include "Core/Editor/Document/DocumentManager_p.h"

#include "Core/Editor/Document/ChangeQuestions.h"
#include "Core/Editor/Document/DocumentServices.h"
#include "Core/Editor/Document/NoteDoor.h"
#include "Core/Editor/Document/OutsideChanges.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Core/Models/TabAddress.h"
#include "Platform/AtomicFileWriter.h"
#include "Platform/LaunchTrace.h"
#include "ZorvelFiles/PathUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

namespace Tessaryn {
namespace {

// A file URL shows the file without its fragment; every other address shows none.
std::optional<QUrl> defaultFileURL(const QUrl &address)
{
    if (!address.isLocalFile())
        return std::nullopt;
    return address.adjusted(QUrl::RemoveFragment);
}

} // namespace

// One broadcast for the whole process, created at first use. Each manager subscribes in its
// constructor, so what is sent here reaches the other tabs too.
Zorvel::Broadcast<DocumentWrite> &DocumentManager::writes()
{
    static Zorvel::Broadcast<DocumentWrite> broadcast;
    return broadcast;
}

DocumentManager::DocumentManager(QObject *parent)
    : DocumentManager(Dependencies{}, parent)
{
}

DocumentManager::DocumentManager(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , fileURLForAddress(defaultFileURL)
    , readFile([](const QString &path) { return DocumentText::readFile(path); })
    , d(std::make_unique<DocumentManagerPrivate>(this, dependencies))
{
    // Held weakly, so a write delivered to a subscription whose manager is gone does nothing.
    QPointer<DocumentManager> self(this);
    d->m_unsubscribeWrite = writes().subscribe([self](const DocumentWrite &write) {
        if (self)
            self->handleWrite(write);
    });
}

namespace {

// The context object ties the timer to the manager: Qt drops a single shot whose context was
// destroyed before it fired, and runs the action in the context's thread.
AutoSaveTimer::Scheduler eventLoopTimers(QObject *context)
{
    return [context](int delayMs, std::function<void()> action) { QTimer::singleShot(delayMs, context, std::move(action)); };
}

} // namespace

// Members are initialised in the order of their declaration, so m_timings must stay declared ahead
// of m_autoSaveTimer, which reads it. The timer's callback may hold the plain manager pointer
// because the timer lives inside this object, which the manager owns, and scheduled actions hold
// the timer's state only weakly.
DocumentManagerPrivate::DocumentManagerPrivate(DocumentManager *manager, const DocumentManager::Dependencies &dependencies)
    : m_settings(dependencies.settings ? *dependencies.settings : AppSettings::standard())
    , m_versions(dependencies.versions ? *dependencies.versions : VersionStore::shared())
    , m_prompter(dependencies.prompter)
    , m_services(dependencies.services ? *dependencies.services : DocumentServices::none())
    , m_outside(dependencies.outside ? *dependencies.outside : OutsideChanges::shared())
    , m_timings(dependencies.timings)
    , m_autoSaveTimer({m_timings.autoSaveMs, m_timings.autoSaveLongestWaitMs, m_timings.saveRetryFirstMs,
                       m_timings.saveRetryLongestMs},
                      dependencies.scheduler ? dependencies.scheduler : eventLoopTimers(manager),
                      [manager] { manager->saveWhenDue(); })
{
}

DocumentManager::~DocumentManager()
{
    // The weak pointer in the subscription is cleared only in QObject's destructor, after this
    // class's members are gone, so the subscription has to end here.
    if (d->m_unsubscribeWrite)
        d->m_unsubscribeWrite();
    d->m_outside.forget(*this);
    stopAccess();
}

void DocumentManager::leaveWindow()
{
    // From here on prompter() falls back to the application's prompter, so questions that come up
    // later no longer go to the window left.
    d->m_prompter = nullptr;
}

DocumentPrompter &DocumentManager::prompter()
{
    return d->m_prompter ? *d->m_prompter : DocumentPrompter::applicationPrompter();
}

// --- Observed state --------------------------------------------------------------

void DocumentManager::setCurrentDocument(std::optional<MarkdownDocument> document, std::optional<quint64> editsIncluded)
{
    d->m_currentDocument = std::move(document);
    // Without a count from the caller, the text is taken to contain every edit counted so far.
    d->m_editsInCurrentDocument = editsIncluded.value_or(d->m_editCount);
    const bool has = d->m_currentDocument.has_value();
    // A tab shows either a document or the reason why it has none, so setting a document takes the
    // failure down.
    if (has)
        setLoadFailure(std::nullopt);
    // The signal marks the step between no document and some document; replacing one text with
    // another emits nothing here.
    if (has != d->m_hasDocument) {
        d->m_hasDocument = has;
        emit hasDocumentChanged();
    }
}

void DocumentManager::setDocumentURL(std::optional<QUrl> url)
{
    const bool changed = url != d->m_documentURL; // fragments count
    d->m_documentURL = std::move(url);
    // The tab left the note the editor restarted with: that is said no more.
    if (d->m_restartNotice && (!d->m_documentURL || withoutFragment(*d->m_documentURL) != d->m_restartNoticeFor))
        setRestartNotice(std::nullopt);
    // Keys that never reached the note left are that note's: no other note counts them.
    if (changed && !keysNotInTheNote().isEmpty()) {
        d->m_keysWaiting.clear();
        showUnansweredNotice();
    }
    // Emitted last, so that listeners find the restart notice and the waiting keys of the note
    // left already cleared.
    if (changed)
        emit documentURLChanged();
}

void DocumentManager::setModified(bool modified)
{
    if (modified == d->m_isModified)
        return;
    d->m_isModified = modified;
    emit isModifiedChanged();
}

void DocumentManager::setDraftTitle(std::optional<QString> title)
{
    if (title == d->m_draftTitle)
        return;
    d->m_draftTitle = std::move(title);
    emit draftTitleChanged();
}

void DocumentManager::setLoadFailure(std::optional<Notice> failure)
{
    if (failure == d->m_loadFailure)
        return;
    d->m_loadFailure = std::move(failure);
    emit loadFailureChanged();
}

const std::optional<DocumentManager::Notice> &DocumentManager::loadFailure() const
{
    return d->m_loadFailure;
}

void DocumentManager::setUnsavedNotice(std::optional<Notice> notice)
{
    if (notice == d->m_unsavedNotice)
        return;
    d->m_unsavedNotice = std::move(notice);
    emit unsavedNoticeChanged();
}

const std::optional<DocumentManager::Notice> &DocumentManager::unsavedNotice() const
{
    return d->m_unsavedNotice;
}

void DocumentManager::setRestartNotice(std::optional<Notice> notice)
{
    if (notice == d->m_restartNotice)
        return;
    d->m_restartNotice = std::move(notice);
    emit restartNoticeChanged();
}

const std::optional<DocumentManager::Notice> &DocumentManager::restartNotice() const
{
    return d->m_restartNotice;
}

// Passes the restart to the door, then builds the notice from what the page could not keep. The
// text to be handed to the page again is remembered, because the notice quotes it if the editor
// later stops restarting.
void DocumentManager::editorPageEnded(bool typedSince, const std::optional<QString> &toHandAgain)
{
    // A page that starts again is one more replacement of the note's content.
    d->m_outside.door().enter(*this, NoteDoor::Replacement::pageRestarted());
    // The note shown, or the one being opened: the page started again for it.
    const std::optional<QUrl> note = d->m_opening ? std::optional<QUrl>(d->m_opening->second) : d->m_documentURL;
    // With no note shown or on its way there is nothing that could be missing, so no notice is
    // raised.
    if (!note)
        return;
    // Edits the page made since the text last known that it is not handed again went with
    // it (its plugin knows); a notice that said so already keeps saying it, and what could
    // not be handed again before.
    if (!d->m_restartNotice)
        d->m_notHandedAgain.clear();
    // The doubt stays while the notice stands: if the first restart came with typedSince true and
    // the second with false, the flag is still true after the second. Once the notice is gone,
    // only the latest restart counts.
    d->m_typedTextMayBeMissing = typedSince || (d->m_restartNotice && d->m_typedTextMayBeMissing);
    d->m_toHandAgain = toHandAgain;
    d->m_editorStopped = false;
    d->m_restartNoticeFor = withoutFragment(*note);
    showRestartNotice();
}

void DocumentManager::editorInputNotHandedAgain(const QStringList &what)
{
    if (!d->m_restartNotice || what.isEmpty())
        return;
    // Each report becomes a sentence of its own, added after the earlier ones: "a" and "b" in one
    // call give "Not done again: a, b.", and a second call appends another sentence.
    const QString told = tr("Not done again: %1.").arg(what.join(QStringLiteral(", ")));
    d->m_notHandedAgain = d->m_notHandedAgain.isEmpty() ? told : d->m_notHandedAgain + QLatin1Char(' ') + told;
    // With this input reported as not done, the stopped notice must not go on offering to type it
    // in.
    d->m_toHandAgain.reset();
    showRestartNotice();
}

void DocumentManager::editorPageStopped(bool stopped)
{
    // A stop counts only while a restart notice stands, as it changes that notice's wording.
    if (!d->m_restartNotice || stopped == d->m_editorStopped)
        return;
    d->m_editorStopped = stopped;
    showRestartNotice();
    // The waiting keys move between the two notices: while the editor is stopped the restart
    // notice quotes them, otherwise this one does.
    showUnansweredNotice();
}

const std::optional<DocumentManager::Notice> &DocumentManager::unansweredNotice() const
{
    return d->m_unansweredNotice;
}

void DocumentManager::editorAnswering(bool answering)
{
    if (answering == d->m_editorAnswering)
        return;
    d->m_editorAnswering = answering;
    if (!answering) {
        // The question that waits for the page's text may never come: the window takes its
        // keys again, and those typed for the question go on where the keyboard is (this
        // note keeps them while its page does not answer, as it keeps its own).
        // A hold points at nothing: only whether it still runs counts.
        if (!d->m_keysHeldForThePage.expired())
            prompter().letKeysGoOn(d->m_keysHeldForThePage.lock());
        d->m_keysHeldForThePage.reset();
    }
    showUnansweredNotice();
}

void DocumentManager::keysWaitingForTheEditor(const QString &text)
{
    if (text == d->m_keysWaiting)
        return;
    d->m_keysWaiting = text;
    // Either notice may quote the waiting keys, depending on whether the editor has stopped, so
    // both are built again.
    if (d->m_restartNotice)
        showRestartNotice();
    showUnansweredNotice();
}

QString DocumentManager::keysNotInTheNote() const
{
    return d->m_keysWaiting;
}

void DocumentManager::showUnansweredNotice()
{
    QStringList told;
    // What waits for an editor that stopped restarting is told with that.
    if (!d->m_keysWaiting.isEmpty() && !d->m_editorStopped)
        told << tr("Typed and waiting for it: “%1”.").arg(d->m_keysWaiting);
    // Three outcomes: an editor that does not answer is named in the present tense, with the
    // waiting keys or a general hint. One that answers again while keys still wait is named in the
    // past tense. With neither, the empty optional takes the notice down.
    std::optional<Notice> notice;
    if (!d->m_editorAnswering)
        notice = Notice{tr("The editor is not responding"),
                        told.isEmpty() ? tr("What is typed at the note waits until it responds.") : told.join(QLatin1Char(' '))};
    else if (!told.isEmpty())
        notice = Notice{tr("The editor did not respond for a while"), told.join(QLatin1Char(' '))};
    if (notice == d->m_unansweredNotice)
        return;
    d->m_unansweredNotice = std::move(notice);
    emit unansweredNoticeChanged();
}

void DocumentManager::showRestartNotice()
{
    if (!d->m_editorStopped) {
        QStringList told;
        if (d->m_typedTextMayBeMissing)
            told << tr("Text typed just before may be missing.");
        if (!d->m_notHandedAgain.isEmpty())
            told << d->m_notHandedAgain;
        // If nothing is known to be missing, the detail is an empty string and the title says it
        // alone.
        setRestartNotice(Notice{tr("The editor had to restart"), told.join(QLatin1Char(' '))});
        return;
    }
    // m_toHandAgain counts here by being set, even to an empty string; the quoted part below
    // appears only when there is text to quote.
    QString detail = d->m_typedTextMayBeMissing || d->m_toHandAgain
        ? tr("It ended each time it showed this note. The file keeps the text last saved; text typed since is not in it.")
        : tr("It ended each time it showed this note. The file keeps everything typed.");
    // What the page took before it ended, to be handed to it again, was typed before what
    // waits at the note.
    const QString waiting = d->m_toHandAgain.value_or(QString()) + d->m_keysWaiting;
    if (!waiting.isEmpty())
        detail += QLatin1Char(' ') + tr("Typed since and waiting for it: “%1”; Try Again types it in.").arg(waiting);
    setRestartNotice(Notice{tr("The editor stopped restarting"), detail});
}

void DocumentManager::setShowExternalChangeAlert(bool show)
{
    if (show == d->m_showExternalChangeAlert)
        return;
    d->m_showExternalChangeAlert = show;
    emit showExternalChangeAlertChanged();
}

std::optional<QUrl> DocumentManager::fileURL() const
{
    // The mapping is a replaceable function and may be empty; the note then counts as having no
    // file, as a draft does.
    if (!d->m_documentURL || !fileURLForAddress)
        return std::nullopt;
    return fileURLForAddress(*d->m_documentURL);
}

QString DocumentManager::documentName() const
{
    if (const std::optional<QUrl> file = fileURL()) {
        const QString path = file->toLocalFile();
        return Zorvel::PathUtils::deletingPathExtension(Zorvel::PathUtils::lastPathComponent(path)).toString();
    }
    if (d->m_draftTitle)
        return *d->m_draftTitle;
    return tr("Untitled");
}

void DocumentManager::showToast(const QString &title, const std::optional<QString> &detail)
{
    emit toastRequested(title, detail);
}

// --- Opening and loading -------------------------------------------------------------

void DocumentManager::openDocument(const QUrl &url, ErrorCompletion done, Arrival arrival)
{
    // From here on done can be called on each path without a test.
    if (!done)
        done = [](std::optional<DocumentError>) {};
    const std::optional<QUrl> mapped = fileURLForAddress ? fileURLForAddress(url) : std::nullopt;
    const std::optional<QUrl> current = fileURL();
    // With note.md shown, opening note.md#intro maps to the same file under the default mapping:
    // nothing is saved, asked or read again, and unsaved edits stay in place.
    if (d->m_hasDocument && mapped && current && *mapped == *current) {
        // Only the position within the same file changes.
        ++d->m_documentGeneration;
        // The tab may have stopped following its file, so asking for the file again takes that up
        // anew.
        if (!isWatching())
            d->m_outside.followAt(*this, mapped->toLocalFile());
        setDocumentURL(url);
        setReadOnly(false);
        // An address without a fragment leaves the reader's position alone.
        if (url.hasFragment())
            emit headingToScrollTo(url.fragment(QUrl::FullyDecoded));
        done(std::nullopt);
        return;
    }
    // The answer may come after the manager is gone; done is then not called at all.
    QPointer<DocumentManager> self(this);
    saveOrPrompt([self, url, done, arrival](bool proceed) {
        if (!self)
            return;
        // On a cancel the tab keeps its note and address, and the caller can tell it from a failed
        // read by the code.
        if (!proceed) {
            done(DocumentError::make(DocumentError::Code::userCancelled));
            return;
        }
        self->loadDocument(url, done, arrival);
    });
}

// Loads without looking at unsaved changes; openDocument settles those first. The text shown stays
// until the read succeeds, and done gets no error when a newer action overtook this load.
void DocumentManager::loadDocument(const QUrl &url, ErrorCompletion done, Arrival arrival)
{
    if (!done)
        done = [](std::optional<DocumentError>) {};
    const std::optional<QString> fragment = url.hasFragment() ? std::optional<QString>(url.fragment(QUrl::FullyDecoded)) : std::nullopt;
    const std::optional<QUrl> file = fileURLForAddress ? fileURLForAddress(url) : std::nullopt;
    if (!file) {
        done(DocumentError::make(DocumentError::Code::fileReadUnsupportedScheme));
        return;
    }
    const QString path = file->toLocalFile();
    // This also stops the autosave timer, so a save already scheduled for the old note does not
    // fall due during the read.
    stopWatchingFile();
    startAccess(path);
    // The token marks this load. Whatever raises the generation before the read ends makes the
    // token stale, and the text read is then dropped.
    const qint64 token = ++d->m_documentGeneration;
    d->m_opening = {token, url};

    // A copy, so that the worker thread does not touch the manager, which may be destroyed while
    // the read runs.
    auto read = readFile;
    struct StampedRead {
        OutsideChanges::Opened opened;
        std::optional<Platform::FileStamp> stamp;
        std::optional<DocumentError> readError;
        DocumentText::TextRead text;
    };
    Platform::LaunchTrace::mark("document.reading");
    // The continuation is bound to this object: it runs in the object's thread, and not at all
    // once the object is destroyed, which is why it can use the plain this pointer.
    QtConcurrent::run([read, path] {
        // A save killed mid-write may have left its hidden temporary file beside the document.
        Platform::AtomicFileWriter::removeStaleTemporaries(path);
        StampedRead stamped;
        // What the path reaches as the note opens it (through a link too: on purpose), held by
        // its identity, then its state and text.
        stamped.opened = OutsideChanges::open(path);
        // Taken before the text is read: a write in between leaves a stamp older than the text,
        // not one that vouches for text that was not read.
        stamped.stamp = Platform::FileStamp::of(path);
        const DocumentText::ReadResult result = read(path);
        stamped.readError = result.error;
        // Decoded here too: a long text takes a while, which the window need not wait for.
        if (!result.error)
            stamped.text = DocumentText::decodeRead(result);
        Platform::LaunchTrace::mark("document.read");
        return stamped;
    })
        .then(this, [this, url, path, fragment, token, done, arrival](const StampedRead &stamped) {
            // A newer load has put its own entry here by now; only the entry of this load is
            // removed.
            if (d->m_opening && d->m_opening->first == token)
                d->m_opening.reset();
            // A read error is reported before the token is checked, so the caller learns of it
            // even if the load was overtaken; failLoad checks the token itself before it touches
            // the note shown.
            if (stamped.readError) {
                failLoad(path, *stamped.readError, token);
                done(stamped.readError);
                return;
            }
            if (d->m_documentGeneration != token) {
                done(std::nullopt); // another open, load, draft, close or reload won
                return;
            }
            const DocumentText::TextRead &text = stamped.text;
            if (text.error) {
                failLoad(path, *text.error, token);
                done(text.error);
                return;
            }
            adoptFileText(text.text, stamped.stamp);
            setDocumentURL(url);
            d->m_fileMissing = false;
            d->m_renamedBeyondReach = false;
            setReadOnly(false);
            // Passes on what the path reached when the text was read, so that following starts
            // from that file and not from a second look at the path.
            d->m_outside.follow(*this, path, stamped.opened);
            // "note.md" gives "top" and "note.md#intro" gives "intro"; a tab that returns to where
            // it was left gets no anchor, whatever its fragment.
            const std::optional<QString> anchor =
                arrival == Arrival::whereLeft ? std::nullopt : std::optional<QString>(fragment.value_or(QStringLiteral("top")));
            emit markdownToShow(text.text, path, anchor);
            done(std::nullopt);
        });
}

void DocumentManager::adoptFileText(const QString &text, const std::optional<Platform::FileStamp> &stamp)
{
    // Anything begun against the text shown so far is stale from here on.
    ++d->m_documentGeneration;
    d->m_reloadLosesChanges = false;
    d->m_userSaveOwed = false; // the text it was to write is replaced
    d->m_writeFailureShown = false;
    setUnsavedNotice(std::nullopt);
    setCurrentDocument(MarkdownDocument{text});
    setLastSavedText(text, stamp);
    d->m_mergeBase.reset();
    setModified(false);
}

void DocumentManager::setLastSavedText(std::optional<QString> text, const std::optional<Platform::FileStamp> &stamp)
{
    d->m_lastSavedText = std::move(text);
    // A stamp describes the file state that belongs to the saved text, so without such a text none
    // is kept.
    d->m_knownStamp = d->m_lastSavedText ? stamp : std::nullopt;
}

void DocumentManager::failLoad(const QString &path, const DocumentError &error, qint64 token)
{
    reportFailedRead(path, error);
    // Three cases end here: a missing file may be back in a moment and is checked again later, an
    // overtaken load has no say over the tab, and a tab without a document was given the failure
    // by reportFailedRead.
    if (error.code == DocumentError::Code::fileReadNoSuchFile || d->m_documentGeneration != token || !d->m_hasDocument)
        return;
    // The tab now names the file it could not open: the text it showed before goes, once
    // its edits are saved, and the tab says why in its place. Going back loads it again.
    const Notice failure = readFailure(path, error);
    QPointer<DocumentManager> self(this);
    saveOrPrompt([self, token, failure](bool settled) {
        // Settling the edits can take a while, so the token is checked again: a note opened in the
        // meantime must not be closed.
        if (!self || !settled || self->d->m_documentGeneration != token)
            return;
        // closeDocument does nothing while unsaved changes remain, and clears the load failure
        // when it does close. The failure is therefore set afterwards, and only if the document is
        // gone.
        self->closeDocument();
        if (!self->d->m_hasDocument)
            self->setLoadFailure(failure);
    });
}

DocumentManager::Notice DocumentManager::readFailure(const QString &path, const DocumentError &error)
{
    return {tr("Can’t open “%1”").arg(QFileInfo(path).fileName()), error.description};
}

void DocumentManager::reportFailedRead(const QString &path, const DocumentError &error)
{
    if (error.code != DocumentError::Code::fileReadNoSuchFile) {
        const Notice failure = readFailure(path, error);
        showToast(failure.title, failure.detail);
        // A tab that shows no document says why for as long as it shows nothing.
        if (!d->m_hasDocument)
            setLoadFailure(failure);
        return;
    }
    // An atomic save by another program removes the file for a moment: speak only
    // when it is still gone a little later and the tab still wants it.
    const qint64 generation = d->m_documentGeneration;
    QPointer<DocumentManager> self(this);
    DocumentServices *services = &d->m_services;
    // The timer hangs on the application, not on this manager, so the services hear of a vanished
    // file even when the tab has closed by then. The toast needs the manager alive and its
    // generation unchanged.
    QTimer::singleShot(d->m_timings.missingFileRecheckMs, QCoreApplication::instance(), [self, services, path, generation] {
        if (QFileInfo::exists(path))
            return;
        if (self && self->d->m_documentGeneration == generation)
            self->showToast(missingFileNotice(path).title);
        const std::optional<QString> bookmarked = services->resolvedBookmarkPath(path);
        // A bookmark that resolves to a different path means the file can still be reached there,
        // so it is not reported as deleted.
        if (!bookmarked || *bookmarked == path)
            services->fileDidDelete(path);
    });
}

void DocumentManager::reportBlockTooLong(const QString &limit)
{
    showToast(tr("Can’t make a block of “%1” longer").arg(documentName()),
              tr("As written, it would hold more than %1, and the note could not be opened again.").arg(limit));
}

DocumentManager::Notice DocumentManager::missingFileNotice(const QString &path, const QString &detail)
{
    return {tr("“%1” no longer exists").arg(QFileInfo(path).fileName()), detail};
}

// Puts a fresh draft in place of the note shown without looking at unsaved changes, so a caller
// must have settled them before.
void DocumentManager::newDocument(const QUrl &url)
{
    d->m_opening.reset();
    stopWatchingFile();
    d->m_outside.forget(*this);
    stopAccess();
    // The prefilled text is an empty first-level heading; what the user types into it becomes the
    // draft's title through updateDraftTitle.
    const QString initial = d->m_settings.value(AppSettings::keys().prefillHeading) ? QStringLiteral("# \n") : QString();
    setCurrentDocument(MarkdownDocument{initial});
    // A draft has no text on disk to compare with, so neither a saved text nor a stamp is kept.
    setLastSavedText(std::nullopt, std::nullopt);
    d->m_mergeBase.reset();
    setDocumentURL(url);
    setModified(false);
    setDraftTitle(std::nullopt);
    d->m_fileMissing = false;
    d->m_renamedBeyondReach = false;
    d->m_writeFailureShown = false;
    setUnsavedNotice(std::nullopt);
    // A load still running finds its token stale and leaves the draft alone.
    ++d->m_documentGeneration;
    setReadOnly(false);
    emit markdownToShow(initial, QString(), std::nullopt);
}

void DocumentManager::closeDocument()
{
    // The refusal is silent; a caller finds out by asking for the document afterwards, as failLoad
    // does. A modified note that is read-only does not count as unsaved and is closed.
    if (hasUnsavedChanges())
        return; // unsaved changes are never dropped this way
    d->m_opening.reset();
    stopWatchingFile();
    d->m_outside.forget(*this);
    stopAccess();
    ++d->m_documentGeneration;
    setCurrentDocument(std::nullopt);
    setLastSavedText(std::nullopt, std::nullopt);
    d->m_mergeBase.reset();
    setDocumentURL(std::nullopt);
    setDraftTitle(std::nullopt);
    d->m_fileMissing = false;
    d->m_renamedBeyondReach = false;
    d->m_writeFailureShown = false;
    setUnsavedNotice(std::nullopt);
    // Dropping the document does not clear the failure by itself, since setCurrentDocument does so
    // only when it is given one.
    setLoadFailure(std::nullopt);
}

void DocumentManager::setReadOnly(bool readOnly)
{
    if (readOnly != d->m_isReadOnly) {
        d->m_isReadOnly = readOnly;
        emit isReadOnlyChanged();
    }
    // Sent even when the value is the same, so the receiver is told the state again with each note
    // shown, while isReadOnlyChanged reports real changes only.
    emit readOnlyToApply(readOnly);
}

void DocumentManager::updateDraftTitle(const QList<std::pair<int, QString>> &headings)
{
    // Only a draft takes its title from its headings, and only with the prefill switch on; a note
    // with a file is named after the file.
    if (!d->m_hasDocument || fileURL() || !d->m_settings.value(AppSettings::keys().prefillHeading))
        return;
    for (const auto &[level, text] : headings) {
        // The first level 1 heading with text wins: from (2, "Aims"), (1, ""), (1, "Plan") the
        // title becomes "Plan". If there is none, the title is cleared below.
        if (level == 1 && !text.isEmpty()) {
            setDraftTitle(text);
            return;
        }
    }
    setDraftTitle(std::nullopt);
}

void DocumentManager::startAccess(const QString &path)
{
    stopAccess();
    const std::optional<QString> resolved = d->m_services.resolvedBookmarkPath(path);
    // A path without a bookmark leaves no accessed path, and the load goes on regardless.
    if (!resolved)
        return;
    // Linux has no sandbox scope to enter; holding the resolved path keeps the
    // bookkeeping balanced and renews a stale bookmark.
    d->m_accessedPath = resolved;
    d->m_services.refreshBookmarkIfStale(path);
}

void DocumentManager::stopAccess()
{
    d->m_accessedPath.reset();
}

// --- State accessors ---------------------------------------------------------

const std::optional<MarkdownDocument> & DocumentManager::currentDocument() const
{
    return d->m_currentDocument;
}

const std::optional<QUrl> & DocumentManager::documentURL() const
{
    return d->m_documentURL;
}

const std::optional<QString> & DocumentManager::draftTitle() const
{
    return d->m_draftTitle;
}

const std::optional<QString> & DocumentManager::lastSavedText() const
{
    return d->m_lastSavedText;
}

const std::optional<QString> & DocumentManager::accessedPath() const
{
    return d->m_accessedPath;
}

bool DocumentManager::hasDocument() const
{
    return d->m_hasDocument;
}

bool DocumentManager::isModified() const
{
    return d->m_isModified;
}

bool DocumentManager::isReadOnly() const
{
    return d->m_isReadOnly;
}

bool DocumentManager::showExternalChangeAlert() const
{
    return d->m_showExternalChangeAlert;
}

qint64 DocumentManager::documentGeneration() const
{
    return d->m_documentGeneration;
}

bool DocumentManager::isWatching() const
{
    return d->m_outside.isWatching(*this);
}

bool DocumentManager::isFileMissing() const
{
    return d->m_fileMissing;
}

bool DocumentManager::isAwaitingFile() const
{
    return d->m_outside.isAwaitingFile(*this);
}

bool DocumentManager::isRenamedBeyondReach() const
{
    return d->m_renamedBeyondReach;
}

bool DocumentManager::hasUnsavedChanges() const
{
    return d->m_isModified && !d->m_isReadOnly;
}

bool DocumentManager::mayHaveUnsavedChanges() const
{
    // Wider than hasUnsavedChanges: it also counts keys still waiting at the note and keys the
    // page took after its text was last read, neither of which has set the modified flag through
    // that text yet.
    return hasUnsavedChanges() || (d->m_hasDocument && !d->m_isReadOnly && !keysNotInTheNote().isEmpty())
        || pageTookKeysSinceItsTextWasRead();
}

bool DocumentManager::pageTookKeysSinceItsTextWasRead() const
{
    // The callback is optional; without one the page is taken to have nothing new.
    return d->m_hasDocument && !d->m_isReadOnly && pageTookKeysSinceRead && pageTookKeysSinceRead();
}

bool DocumentManager::isDiscardedDraft() const
{
    // The discard is tied to one generation and edit count: marked at (4, 12), it no longer holds
    // at (4, 13) or (5, 12), so a draft edited afterwards counts as live again.
    return d->m_hasDocument && !fileURL() && d->m_discardedAt == std::pair(d->m_documentGeneration, d->m_editCount);
}

bool DocumentManager::isAutoSavePending() const
{
    return d->m_autoSaveTimer.isActive();
}

// --- What other programs do to the file: passed on to the owner ------------------------

void DocumentManager::stopWatchingFile()
{
    // The autosave stops together with the watch, including a pending retry after a failed save.
    d->m_autoSaveTimer.stop();
    d->m_outside.stopWatching(*this);
}

void DocumentManager::reloadFromDisk(const QString &path)
{
    // Reloads take the same door as renames, restores and page restarts, so replacements of a
    // note's content are handled in one place.
    d->m_outside.door().enter(*this, NoteDoor::Replacement::fileText(path));
}

void DocumentManager::reloadExternalChange(bool remember)
{
    d->m_outside.questions().reload(*this, remember);
}

void DocumentManager::answerExternalChange(DocumentPrompter::ExternalChangeAnswer answer)
{
    d->m_outside.questions().answer(*this, answer);
}

void DocumentManager::presentExternalChangeQuestion()
{
    d->m_outside.questions().present(*this);
}

void DocumentManager::handleFileRenamed(const QUrl &newURL)
{
    d->m_outside.door().enter(*this, NoteDoor::Replacement::moved(newURL.toLocalFile()));
}

void DocumentManager::restoreVersion(const Platform::FileVersion &version, std::function<void()> done)
{
    const std::optional<QUrl> file = fileURL();
    // Built before the checks so that the refusal below can report through the same done; the
    // empty path of a draft does not get as far as the door.
    NoteDoor::Replacement restore = NoteDoor::Replacement::restore(file ? file->toLocalFile() : QString(), version);
    // Told once the restore is over, whichever way it ended.
    restore.done = [done = std::move(done)](bool) {
        if (done)
            done();
    };
    // A draft has no file to restore and a read-only note must not change, but done still runs so
    // that the caller is not left waiting.
    if (!file || d->m_isReadOnly) {
        restore.done(false);
        return;
    }
    d->m_outside.door().enter(*this, std::move(restore));
}

} // namespace Tessaryn
