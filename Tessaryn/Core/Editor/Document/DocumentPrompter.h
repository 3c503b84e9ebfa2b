#pragma once

#include "Core/Editor/Document/DocumentError.h"

#include <QString>

#include <memory>
#include <optional>

namespace Tessaryn {

// The questions and alerts the document model puts to the user. The application
// installs modal dialogs as the process-wide prompter; tests answer directly.
class DocumentPrompter {
public:
    enum class SaveAnswer { save, dontSave, cancel };
    enum class ExternalChangeAnswer { reload, alwaysReload, keepMine };
    enum class LinkAnswer { followLink, keepMine };

    virtual ~DocumentPrompter() = default;

    // The prompter of models given none: the one the application installed, else
    // one that keeps everything as it is (cancels, keeps the user's text) and logs
    // the alerts, as suits a process without windows.
    static DocumentPrompter &applicationPrompter();
    // Installs the application's prompter (none: back to the headless one). The
    // prompter must outlive every model that uses it.
    static void setApplicationPrompter(DocumentPrompter *prompter);

    // A question may follow once the page has handed over the note's text: what the user
    // types from now on waits for it, and goes to it once it shows. Until the hold returned
    // is let go; when no question was asked by then, the keys go on where the keyboard is.
    virtual std::shared_ptr<void> holdKeysForAQuestion() { return nullptr; }
    // The question will not come in time (the page does not answer): the hold ends now,
    // whoever holds it, and what it kept goes on where the keyboard is (the note whose page
    // does not answer keeps it, as it keeps what is typed at it).
    virtual void letKeysGoOn(const std::shared_ptr<void> &) {}
    // "Do you want to save the changes made to “name”?" with Save / Don't Save / Cancel.
    virtual SaveAnswer askToSaveChanges(const QString &documentName) = 0;
    // "Unable to save “name”": the page did not hand over its text.
    virtual void showPullFailed(const QString &documentName) = 0;
    // The note's editor stopped restarting, its unsaved changes gone with it: whether to go
    // on without them (Don't Save) rather than stay (Cancel).
    virtual bool askToGoOnWithoutLostChanges(const QString &) { return false; }
    // Keys typed at the note that its editor did not take (it did not respond, or it stopped
    // restarting) never reached it (`typed` says what): whether to go on (close it, quit)
    // without them rather than stay.
    virtual bool askToGoOnWithoutKeysNotTaken(const QString &, const QString &) { return false; }
    // The save panel: the chosen file path, or none when cancelled.
    virtual std::optional<QString> chooseSaveLocation(const QString &proposedName, const QString &folder) = 0;
    // A write the user asked for failed.
    virtual void showSaveFailed(const QString &documentName, const DocumentError &error) = 0;
    // "File Changed on Disk". `changesUnkept`: the unsaved changes a reload replaces
    // could not be stored as a version, and the question says so.
    virtual ExternalChangeAnswer askAboutExternalChange(const QString &documentName, bool changesUnkept) = 0;
    // "File Replaced by a Link": another program put a link to `pointsTo` in the note's place
    // (`linkTurned`: the link the note was opened through now points there). Follow the Link
    // shows that file in the note and saves into it; Keep Mine (the default, and the answer
    // without a window) saves the note's text in its own place, over the link, leaving the
    // file it points to as it is.
    virtual LinkAnswer askAboutLinkInPlace(const QString &documentName, const QString &pointsTo, bool linkTurned)
    {
        Q_UNUSED(documentName)
        Q_UNUSED(pointsTo)
        Q_UNUSED(linkTurned)
        return LinkAnswer::keepMine;
    }
};

} // namespace Tessaryn
