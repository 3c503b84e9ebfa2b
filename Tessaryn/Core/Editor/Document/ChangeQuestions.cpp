#include "Core/Editor/Document/ChangeQuestions.h"

#include "Core/Editor/Document/DocumentManager_p.h"
#include "Core/Editor/Document/NoteDoor.h"
#include "Core/Editor/Document/OutsideChanges.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/PathState.h"

#include <QMetaObject>

#include <utility>

namespace Tessaryn {

void ChangeQuestions::ask(DocumentManager &note)
{
    // Nothing is written while the question waits for its answer.
    note.d->m_autoSaveTimer.stop();
    m_due.removeIf([](const QPointer<DocumentManager> &due) { return !due || !due->d->m_showExternalChangeAlert; });
    if (!m_due.contains(&note))
        m_due << &note;
    note.setShowExternalChangeAlert(true);
}

void ChangeQuestions::forget(const DocumentManager &note)
{
    m_due.removeIf([&note](const QPointer<DocumentManager> &due) { return !due || due.data() == &note; });
}

void ChangeQuestions::present(DocumentManager &note)
{
    if (!note.d->m_showExternalChangeAlert)
        return;
    const std::optional<QUrl> file = note.fileURL();
    const QString path = file ? file->toLocalFile() : QString();
    // Another tab showing the file asks now: its answer is this one's too.
    if (m_asking.contains(path))
        return;
    m_asking.insert(path);
    const QPointer<DocumentManager> self(&note);
    const QList<QPointer<DocumentManager>> due = m_due;
    const auto others = [&](const std::function<bool(DocumentManager &)> &sameQuestion) {
        QList<DocumentManager *> found;
        for (const QPointer<DocumentManager> &document : due) {
            if (!file || !document || document == self || !document->d->m_showExternalChangeAlert || document->fileURL() != file)
                continue;
            if (sameQuestion(*document))
                found << document.data();
        }
        return found;
    };

    if (const std::optional<QByteArray> link = m_owner.linkInPlace(note)) {
        const QString pointsTo = Platform::PathState::linkTargetForUser(path, *link);
        const DocumentPrompter::LinkAnswer answer =
            note.prompter().askAboutLinkInPlace(note.documentName(), pointsTo, m_owner.wasOpenedThroughALink(note));
        m_asking.remove(path);
        if (self)
            answerLink(*self, answer);
        // Every other tab of the file asked about the same link takes the answer as its own.
        for (DocumentManager *document : others([&](DocumentManager &other) { return m_owner.linkInPlace(other) == link; }))
            answerLink(*document, answer);
        return;
    }

    const bool changesUnkept = note.d->m_reloadLosesChanges;
    const DocumentPrompter::ExternalChangeAnswer answer = note.prompter().askAboutExternalChange(note.documentName(), changesUnkept);
    m_asking.remove(path);
    if (self)
        this->answer(*self, answer);
    // Every other tab of the file takes the answer as its own: a reload keeps the text it
    // replaces as a version, Keep Mine writes that tab's text back, merged with the others'.
    // Text that cannot be kept is replaced only on a question that says so: such a tab asks.
    for (DocumentManager *document : others([&](DocumentManager &other) { return !m_owner.linkInPlace(other); })) {
        if (document->d->m_reloadLosesChanges && !changesUnkept)
            QMetaObject::invokeMethod(document, &DocumentManager::presentExternalChangeQuestion, Qt::QueuedConnection);
        else
            this->answer(*document, answer);
    }
}

void ChangeQuestions::answer(DocumentManager &note, DocumentPrompter::ExternalChangeAnswer answer)
{
    note.setShowExternalChangeAlert(false);
    switch (answer) {
    case DocumentPrompter::ExternalChangeAnswer::reload:
        reload(note, false);
        break;
    case DocumentPrompter::ExternalChangeAnswer::alwaysReload:
        reload(note, true);
        break;
    case DocumentPrompter::ExternalChangeAnswer::keepMine:
        note.d->m_reloadLosesChanges = false;
        note.d->m_mergeBase.reset(); // the user's text replaces the other document's
        m_owner.keepTheNotesText(note);
        note.scheduleAutoSave();
        break;
    }
}

void ChangeQuestions::answerLink(DocumentManager &note, DocumentPrompter::LinkAnswer answer)
{
    note.setShowExternalChangeAlert(false);
    note.d->m_reloadLosesChanges = false;
    switch (answer) {
    case DocumentPrompter::LinkAnswer::followLink:
        m_owner.followTheLink(note);
        break;
    case DocumentPrompter::LinkAnswer::keepMine:
        // The note's text goes in its own place with the next save, over the link, not
        // through it.
        note.d->m_mergeBase.reset();
        m_owner.keepTheNotesText(note);
        note.scheduleAutoSave();
        break;
    }
}

void ChangeQuestions::reload(DocumentManager &note, bool remember)
{
    if (remember)
        note.d->m_settings.setValue(AppSettings::keys().externalChangePolicy, QStringLiteral("reload"));
    // Asked with the warning that the changes could not be kept, the user chose to lose them.
    const bool lossConfirmed = std::exchange(note.d->m_reloadLosesChanges, false);
    if (const std::optional<QUrl> file = note.fileURL())
        m_owner.door().enter(note, NoteDoor::Replacement::fileText(file->toLocalFile(), lossConfirmed));
}

} // namespace Tessaryn
