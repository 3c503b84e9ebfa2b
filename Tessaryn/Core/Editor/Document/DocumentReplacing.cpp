// The replacing side of DocumentManager: the one way the note's text gives way to another
// (the file's after another program changed it, a version restored), with the text the
// note showed kept as a version.
#include "Core/Editor/Document/DocumentManager_p.h"

#include "Core/Editor/Document/VersionStore.h"

#include <QFileInfo>
#include <QPointer>

namespace Tessaryn {

void DocumentManager::replaceShownText(std::function<void(ShownText shown)> replace, bool fileTextToo)
{
    // From now on what is typed waits for the text that replaces this one, and nothing is
    // saved in between.
    const std::shared_ptr<void> held = holdTheNote ? holdTheNote() : nullptr;
    d->m_autoSaveTimer.stop();
    const qint64 generation = d->m_documentGeneration;
    const QPointer<DocumentManager> self(this);
    auto keep = [self, generation, held, replace, fileTextToo](const std::optional<QString> &pulled) {
        if (!self || self->d->m_documentGeneration != generation || !self->d->m_currentDocument)
            return;
        const std::optional<QUrl> file = self->fileURL();
        // A page that cannot say (it ended) shows the text last known, at best.
        const QString &known = self->d->m_currentDocument->text;
        const QString shown = pulled.value_or(known);
        ShownText told;
        told.unsaved = self->d->m_isModified || shown != known;
        // The file's text first: the text shown, when it is the same, is then already held.
        VersionStore &versions = self->d->m_versions;
        const QString path = file ? file->toLocalFile() : QString();
        told.kept = file && (!fileTextToo || (QFileInfo(path).isFile() && versions.snapshot(path, true)))
            && (pulled || !told.unsaved) && versions.preserveText(path, shown);
        replace(told);
    };
    // The page answers once it has taken the keys handed to it before the hold.
    if (textProvider)
        textProvider(keep);
    else
        keep(std::nullopt);
}

void DocumentManager::reloadFromDisk(const QString &path)
{
    replaceWithTheFile(path, false);
}

void DocumentManager::replaceWithTheFile(const QString &path, bool lossConfirmed)
{
    if (!d->m_currentDocument)
        return;
    const QPointer<DocumentManager> self(this);
    replaceShownText([self, path, lossConfirmed](ShownText shown) {
        if (!shown.kept && shown.unsaved && !lossConfirmed) {
            // Nothing replaces changes that could not be kept without the user's word.
            self->d->m_reloadLosesChanges = true;
            self->askAboutExternalChange();
            return;
        }
        self->showFileText(path);
    });
}

void DocumentManager::showFileText(const QString &path)
{
    if (!d->m_currentDocument)
        return;
    const std::optional<Platform::FileStamp> stamp = Platform::FileStamp::of(path);
    const DocumentText::TextRead read = DocumentText::readTextFile(path);
    if (read.error) {
        // The page keeps its text. A file gone for the moment is for the missing-file
        // rules; any other failure is told, or a Reload would seem to do nothing.
        if (read.error->code != DocumentError::Code::fileReadNoSuchFile)
            reportFailedRead(path, *read.error);
        if (hasUnsavedChanges())
            scheduleAutoSave();
        return;
    }
    adoptFileText(read.text, stamp);
    setShowExternalChangeAlert(false);
    emit contentToReplace(read.text, path);
}

void DocumentManager::restoreVersion(const Platform::FileVersion &version, std::function<void()> done)
{
    // Told once the restore is over, whichever way it ended.
    const std::shared_ptr<void> finished(nullptr, [done = std::move(done)](void *) {
        if (done)
            done();
    });
    if (!fileURL() || d->m_isReadOnly)
        return;
    const QPointer<DocumentManager> self(this);
    replaceShownText([self, version, finished](ShownText shown) {
        // Text that could not be kept (nor read, from a page that cannot say) is not replaced,
        // nor a file gone since (it is not made again under its old name).
        const std::optional<QUrl> file = self->fileURL();
        if (!file || !shown.kept || !self->d->m_versions.replaceItem(file->toLocalFile(), version)) {
            self->showToast(tr("Couldn’t restore that version"));
            if (self->hasUnsavedChanges())
                self->scheduleAutoSave();
            return;
        }
        self->showFileText(file->toLocalFile());
    }, true);
}

} // namespace Tessaryn
