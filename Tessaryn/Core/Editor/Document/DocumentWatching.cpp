// The file side of DocumentManager: the watch on the open file, the check of a
// change made by another program and the user's answer to it, and following a moved file.
#include "Core/Editor/Document/DocumentManager_p.h"

#include "Core/Editor/Document/DocumentServices.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/FileSourceWatch.h"
#include "Platform/FileStamp.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <utility>

#include <unistd.h>

namespace Tessaryn {

namespace {

// The documents whose question about another program's change is due, and the files asked
// about now: one change of a file shown in several tabs is asked about once, and the answer
// is every one's.
QList<QPointer<DocumentManager>> &questionsDue()
{
    static QList<QPointer<DocumentManager>> due;
    return due;
}

QSet<QString> &filesAskedAbout()
{
    static QSet<QString> asked;
    return asked;
}

} // namespace

void DocumentManager::startWatchingFile(const QString &path)
{
    stopWatchingFile();
    watchWithoutStoppingAutosave(path);
}

void DocumentManager::watchWithoutStoppingAutosave(const QString &path)
{
    d->m_watch.reset();
    QPointer<DocumentManager> self(this);
    d->m_watch = Platform::FileSourceWatch::start(path, [self](int events, const std::optional<QByteArray> &movedTo) {
        if (self)
            self->handleFileSystemEvent(events, movedTo);
    });
}

void DocumentManager::followOwnReplacement(const QString &path)
{
    // A save of this process renamed a new file over the path. A document that was
    // watching (or waiting for its vanished file) moves its watch to the new file at
    // once, without the pause an outside replacement gets, and without dropping a
    // pending autosave. One whose owner stopped watching stays unwatched.
    if (!d->m_watch && !d->m_fileMissing)
        return;
    d->m_fileMissing = false;
    watchWithoutStoppingAutosave(path);
    // Another program may have written the new file between the rename and the new
    // watch, which then tells of nothing: the file is looked at once the watch is on.
    checkForExternalChange(path);
}

void DocumentManager::stopWatchingFile()
{
    d->m_autoSaveTimer.stop();
    d->m_watch.reset();
    d->m_awaitingFile = false;
}

void DocumentManager::handleFileSystemEvent(int events, const std::optional<QByteArray> &movedTo)
{
    const std::optional<QUrl> file = fileURL();
    if (!file)
        return;
    if (events & (Platform::FileSourceWatch::remove | Platform::FileSourceWatch::rename))
        handleAtomicReplace(file->toLocalFile(), 0, movedTo);
    else if (events & Platform::FileSourceWatch::write)
        checkForExternalChange(file->toLocalFile());
}

void DocumentManager::handleAtomicReplace(const QString &path, int attempt, const std::optional<QByteArray> &movedTo)
{
    if (attempt == 0) {
        stopWatchingFile();
        d->m_awaitingFile = true;
    } else if (!d->m_awaitingFile) {
        return; // the owner stopped watching the file
    }
    if (QFileInfo::exists(path)) {
        d->m_fileMissing = false;
        startWatchingFile(path);
        d->m_services.refreshBookmark(path);
        // A new file with the text already known leaves unsaved edits due as they were.
        if (checkForExternalChange(path) && hasUnsavedChanges())
            scheduleAutoSave();
        return;
    }
    if (attempt >= d->m_timings.replaceRetries) {
        // A rename is followed only now: programs that save by renaming the old file
        // aside put a new one in its place, and the document stays with that.
        if (movedTo && ::access(movedTo->constData(), F_OK) == 0) {
            d->m_awaitingFile = false;
            const QString to = QFile::decodeName(*movedTo);
            if (QFile::encodeName(to) == *movedTo) {
                followMove(path, to);
                return;
            }
            // A name that is not UTF-8 has no path here to name it. The file is not gone,
            // so its old name is never made again: the user chooses where a save goes.
            d->m_renamedBeyondReach = true;
            const Notice renamed{tr("“%1” was renamed").arg(QFileInfo(path).fileName()),
                                 tr("Its new name, “%1”, is not valid UTF-8 and can’t be used here. Its text stays open; "
                                    "saving asks where to keep it.")
                                     .arg(QFileInfo(to).fileName())};
            setUnsavedNotice(renamed);
            showToast(renamed.title, renamed.detail);
            return;
        }
        // Gone for good. The owner may close a document without changes now; one that
        // stopped watching meanwhile is left as it is.
        QPointer<DocumentManager> self(this);
        emit fileStayedAway();
        if (!self || !d->m_awaitingFile)
            return;
        d->m_awaitingFile = false;
        // The text stays in the tab and counts as unsaved; the tab says why.
        d->m_fileMissing = true;
        setModified(true);
        const Notice gone = missingFileNotice(path, tr("Its text stays open here; saving writes the file again."));
        setUnsavedNotice(gone);
        showToast(gone.title, gone.detail);
        return;
    }
    QPointer<DocumentManager> self(this);
    QTimer::singleShot(d->m_timings.replaceRetryMs, this, [self, path, attempt, movedTo] {
        if (!self)
            return;
        const std::optional<QUrl> file = self->fileURL();
        if (file && file->toLocalFile() == path)
            self->handleAtomicReplace(path, attempt + 1, movedTo);
    });
}

void DocumentManager::followMove(const QString &from, const QString &to)
{
    // The file index hears of the move too, so that the tab, the recent files and the
    // bookmarks follow it as they follow a move inside a workspace folder.
    handleFileRenamed(QUrl::fromLocalFile(to));
    d->m_services.fileDidMove(from, to);
}

bool DocumentManager::checkForExternalChange(const QString &path)
{
    const std::optional<Platform::FileStamp> stamp = Platform::FileStamp::of(path);
    const DocumentText::TextRead read = DocumentText::readTextFile(path);
    if (read.error)
        return checkForUnreadableChange(path, *read.error, stamp);
    const QString &text = read.text;
    if (d->m_lastSavedText && *d->m_lastSavedText == text) {
        d->m_knownStamp = stamp;
        return true; // what this document last loaded or wrote (its own saves end here)
    }
    if (d->m_versions.holdsVersion(text, path)) {
        setLastSavedText(text, stamp);
        reloadFromDisk(path);
        return false;
    }
    d->m_versions.snapshot(path, true);
    if (!applyExternalChangePolicy(path))
        return false;
    // The user's text is written over this change ("keepLocal"): it counts as seen.
    setLastSavedText(text, stamp);
    d->m_mergeBase.reset();
    return true;
}

bool DocumentManager::checkForUnreadableChange(const QString &path, const DocumentError &error,
                                               const std::optional<Platform::FileStamp> &stamp)
{
    if (error.code == DocumentError::Code::fileReadNoSuchFile)
        return true; // gone for the moment: the missing-file rules decide
    if (stamp && stamp == d->m_knownStamp)
        return true; // content the user already chose to write over
    // Another program left something this document cannot take as its text (not text,
    // too large to edit, not readable). It is a change all the same, and one no reload
    // can take in: unless the policy keeps the local text, the user is asked before
    // anything is written over it (under "reload" too), and a Reload answer says why
    // the file cannot be shown.
    d->m_versions.snapshot(path, true);
    if (d->m_settings.value(AppSettings::keys().externalChangePolicy) == QLatin1String("keepLocal")) {
        d->m_knownStamp = stamp;
        d->m_mergeBase.reset();
        return true;
    }
    askAboutExternalChange();
    return false;
}

bool DocumentManager::applyExternalChangePolicy(const QString &path)
{
    // The policy holds for documents without changes too: only "reload" replaces the
    // page's text unasked.
    const QString policy = d->m_settings.value(AppSettings::keys().externalChangePolicy);
    if (policy == QLatin1String("reload")) {
        replaceWithTheFile(path, false);
        return false;
    }
    if (policy == QLatin1String("keepLocal"))
        return true;
    askAboutExternalChange();
    return false;
}

void DocumentManager::askAboutExternalChange()
{
    // Nothing is written while the question waits for its answer.
    d->m_autoSaveTimer.stop();
    QList<QPointer<DocumentManager>> &due = questionsDue();
    due.removeIf([](const QPointer<DocumentManager> &document) { return !document || !document->d->m_showExternalChangeAlert; });
    if (!due.contains(this))
        due << this;
    setShowExternalChangeAlert(true);
}

bool DocumentManager::holdForUnseenChange(const QString &path)
{
    // The watch tells of a change a moment after it happened, and not at all without a
    // watch: the file is checked once more right before it is written over.
    const std::optional<Platform::FileStamp> stamp = Platform::FileStamp::of(path);
    if (!stamp || !d->m_lastSavedText || stamp == d->m_knownStamp)
        return false; // a file gone is for the missing-file rules
    return !checkForExternalChange(path);
}

void DocumentManager::acknowledgeFileText(const QString &path)
{
    const std::optional<Platform::FileStamp> stamp = Platform::FileStamp::of(path);
    const DocumentText::TextRead read = DocumentText::readTextFile(path);
    if (!read.error)
        setLastSavedText(read.text, stamp);
    else if (read.error->code != DocumentError::Code::fileReadNoSuchFile)
        d->m_knownStamp = stamp; // content that is not text: the user writes over it knowingly
}

void DocumentManager::reloadExternalChange(bool remember)
{
    if (remember)
        d->m_settings.setValue(AppSettings::keys().externalChangePolicy, QStringLiteral("reload"));
    // Asked with the warning that the changes could not be kept, the user chose to lose them.
    const bool lossConfirmed = std::exchange(d->m_reloadLosesChanges, false);
    if (const std::optional<QUrl> file = fileURL())
        replaceWithTheFile(file->toLocalFile(), lossConfirmed);
}

void DocumentManager::answerExternalChange(DocumentPrompter::ExternalChangeAnswer answer)
{
    setShowExternalChangeAlert(false);
    switch (answer) {
    case DocumentPrompter::ExternalChangeAnswer::reload:
        reloadExternalChange(false);
        break;
    case DocumentPrompter::ExternalChangeAnswer::alwaysReload:
        reloadExternalChange(true);
        break;
    case DocumentPrompter::ExternalChangeAnswer::keepMine:
        d->m_reloadLosesChanges = false;
        d->m_mergeBase.reset(); // the user's text replaces the other document's
        if (const std::optional<QUrl> file = fileURL())
            acknowledgeFileText(file->toLocalFile());
        scheduleAutoSave();
        break;
    }
}

void DocumentManager::presentExternalChangeQuestion()
{
    if (!d->m_showExternalChangeAlert)
        return;
    const std::optional<QUrl> file = fileURL();
    const QString path = file ? file->toLocalFile() : QString();
    // Another tab showing the file asks now: its answer is this one's too.
    if (filesAskedAbout().contains(path))
        return;
    filesAskedAbout().insert(path);
    const bool changesUnkept = d->m_reloadLosesChanges;
    const QPointer<DocumentManager> self(this);
    const DocumentPrompter::ExternalChangeAnswer answer = prompter().askAboutExternalChange(documentName(), changesUnkept);
    filesAskedAbout().remove(path);
    if (self)
        answerExternalChange(answer);
    // Every other tab of the file takes the answer as its own: a reload keeps the text it
    // replaces as a version, Keep Mine writes that tab's text back, merged with the others'.
    // Text that cannot be kept is replaced only on a question that says so: such a tab asks.
    const QList<QPointer<DocumentManager>> due = questionsDue();
    for (const QPointer<DocumentManager> &document : due) {
        if (!file || !document || document == self || !document->d->m_showExternalChangeAlert || document->fileURL() != file)
            continue;
        if (document->d->m_reloadLosesChanges && !changesUnkept)
            QMetaObject::invokeMethod(document, &DocumentManager::presentExternalChangeQuestion, Qt::QueuedConnection);
        else
            document->answerExternalChange(answer);
    }
}

void DocumentManager::handleFileRenamed(const QUrl &newURL)
{
    const std::optional<QUrl> before = fileURL();
    // What is typed while the note follows its file waits until the page has it there.
    const std::shared_ptr<void> held = holdTheNote ? holdTheNote() : nullptr;
    stopWatchingFile();
    QUrl address = newURL;
    if (d->m_documentURL && d->m_documentURL->hasFragment())
        address.setFragment(d->m_documentURL->fragment());
    setDocumentURL(address);
    // The file is found again under its new name.
    const bool wasLost = std::exchange(d->m_fileMissing, false) | std::exchange(d->m_renamedBeyondReach, false);
    if (wasLost)
        setUnsavedNotice(std::nullopt);
    startWatchingFile(newURL.toLocalFile());
    if (hasUnsavedChanges())
        scheduleAutoSave();
    if (before && before->toLocalFile() != newURL.toLocalFile()) {
        emit contentToReplace(std::nullopt, newURL.toLocalFile());
        emit fileMoved(before->toLocalFile(), newURL.toLocalFile());
    }
}

} // namespace Tessaryn
