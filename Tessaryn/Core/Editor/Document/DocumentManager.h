#pragma once

#include "Core/Editor/Document/AutoSaveTimer.h"
#include "Core/Editor/Document/DocumentError.h"
#include "Core/Editor/Document/DocumentPrompter.h"
#include "Core/Editor/Document/DocumentText.h"
#include "Core/Editor/Document/NoteHold.h"
#include "Core/Models/MarkdownDocument.h"
#include "Platform/FileVersionStore.h"
#include "ZorvelKitCore/Broadcast.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Platform {
class FileSourceWatch;
struct FileStamp;
}

namespace Tessaryn {

class AppSettings;
class ChangeQuestions;
class DocumentManagerPrivate;
class DocumentServices;
class NoteDoor;
class OutsideChanges;
class VersionStore;

// One successful write of a document file by any document of the process.
struct DocumentWrite {
    QUrl url;
    QString text;
};

// The model of the one Markdown document shown in one editor tab (a note): which file it
// shows, its text as last read or written, the unsaved-changes and read-only flags, loading
// off the GUI thread, saving and autosave, and what the tab says about it (notices, the page's
// life).
//
// The editor page holds the live text; the manager asks the page for it through
// `textProvider` and tells it what to show through signals, which the document plugin carries
// to the page. Questions go to a DocumentPrompter, toasts out as `toastRequested`. Saves are
// atomic (a new file takes the old one's place) and write only over what the note expects
// there. What other programs do to the file (its watch, the questions about it) belongs to the
// application's one owner of files changed outside (OutsideChanges), and every replacement of
// the note's text goes through its one door (NoteDoor); the manager's methods for them pass
// the note on. GUI thread only.
class DocumentManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY hasDocumentChanged)
    Q_PROPERTY(bool isModified READ isModified NOTIFY isModifiedChanged)
    Q_PROPERTY(bool isReadOnly READ isReadOnly NOTIFY isReadOnlyChanged)
    Q_PROPERTY(bool showExternalChangeAlert READ showExternalChangeAlert WRITE setShowExternalChangeAlert NOTIFY showExternalChangeAlertChanged)
public:
    // Delays of the model; tests shorten them.
    struct Timings {
        int autoSaveMs = 500;            // after the last change
        int autoSaveLongestWaitMs = 3000; // after the first change still unsaved
        int saveRetryFirstMs = 2000;      // after a failed save, growing up to the longest
        int saveRetryLongestMs = 5000;
        int replaceRetryMs = 50;
        int replaceRetries = 10;
        int missingFileRecheckMs = 600;
    };
    struct Dependencies {
        AppSettings *settings = nullptr;            // the application's settings when absent
        VersionStore *versions = nullptr;           // the shared store when absent
        DocumentPrompter *prompter = nullptr;       // the application's prompter when absent
        DocumentServices *services = nullptr;       // no bookmarks, no file index when absent
        OutsideChanges *outside = nullptr;          // the application's owner of outside changes when absent
        Timings timings;
        AutoSaveTimer::Scheduler scheduler;         // the event loop's timers when absent
    };
    enum class SaveReason {
        autosave,
        userSave,
        retriedSave, // a save the user asked for that failed, tried again by itself
    };

    // What the user reads in the tab about its file: why it cannot be shown, or why the
    // text shown does not reach it.
    struct Notice {
        QString title;
        QString detail;
        friend bool operator==(const Notice &, const Notice &) = default;
    };

    using TextCompletion = std::function<void(std::optional<QString>)>;
    using ErrorCompletion = std::function<void(std::optional<DocumentError>)>;

    explicit DocumentManager(QObject *parent = nullptr);
    explicit DocumentManager(Dependencies dependencies, QObject *parent = nullptr);
    ~DocumentManager() override;

    // Every successful write of a document file in this process, as (url, text).
    static Zorvel::Broadcast<DocumentWrite> &writes();

    // --- Questions, answered by the window state and the document plugin ---------
    // The file an address names; none for an address that names no file.
    std::function<std::optional<QUrl>(const QUrl &address)> fileURLForAddress;
    // How a document file is read; called on a worker thread.
    std::function<DocumentText::ReadResult(const QString &path)> readFile;
    // The page's present text, handed to the completion (none: the page cannot say).
    std::function<void(TextCompletion)> textProvider;
    // Whether the page took keys since its text was last read: edits it may not have
    // reported yet (a page busy with a long block reports them late).
    std::function<bool()> pageTookKeysSinceRead;
    // The note's content is about to be replaced: what the user types from now on waits at
    // the note, and its caret where it is, until the hold is let go or the replacement sent
    // meanwhile (`contentToReplace`) has reached the page.
    std::function<NoteHold()> holdTheNote;

    // Its window is gone: what it still asks goes to the application's prompter.
    void leaveWindow();

    // --- State ---------------------------------------------------------------
    const std::optional<MarkdownDocument> &currentDocument() const;
    bool hasDocument() const;
    const std::optional<QUrl> &documentURL() const;
    bool isModified() const;
    bool isReadOnly() const;
    const std::optional<QString> &draftTitle() const;
    bool showExternalChangeAlert() const;
    void setShowExternalChangeAlert(bool show);
    const std::optional<QString> &lastSavedText() const;
    const std::optional<QString> &accessedPath() const;
    qint64 documentGeneration() const;
    bool isWatching() const;
    // The file vanished and did not come back; autosave leaves it gone until the
    // user saves.
    bool isFileMissing() const;
    // Its file vanished a moment ago and the document waits for one to appear at the
    // path again, as when another program replaces a file by deleting and writing it.
    bool isAwaitingFile() const;
    // Another program renamed the file to a name that is not UTF-8, which no path here
    // can name: nothing is written until the user chooses where in a save panel.
    bool isRenamedBeyondReach() const;
    // Modified and writable: closing or leaving the document would drop text.
    bool hasUnsavedChanges() const;
    // So, or writable with keys its page took since its text was last read, or with keys
    // typed at it that never reached it: closing or leaving the document must read the
    // page's text first and ask about what is missing (saveOrPrompt does).
    bool mayHaveUnsavedChanges() const;
    // Writable, with keys its page took since its text was last read.
    bool pageTookKeysSinceItsTextWasRead() const;
    // A draft whose text the user chose not to save, unchanged since: nothing of it is
    // to come back.
    bool isDiscardedDraft() const;
    bool isAutoSavePending() const;
    // Why no document is shown: the file asked for could not be read (too large, not
    // text, not readable). None while a document is shown, or when nothing failed.
    const std::optional<Notice> &loadFailure() const;
    // Why the text shown does not reach its file by itself, for as long as that lasts: the
    // file is gone, or renamed to a name no path here can hold, or the last save failed
    // (and is tried again by itself). None while saves reach the file.
    const std::optional<Notice> &unsavedNotice() const;
    // That the editor page showing the note ended and started again (or stopped being
    // started again), and whether text typed just before may be missing; said from then
    // until the tab leaves the note.
    const std::optional<Notice> &restartNotice() const;
    // That the editor page does not answer (or did not for a while), and what was typed
    // at the note meanwhile and never reached it; said from then until the tab leaves the
    // note, or the keys not taken are let go at a close or a quit.
    const std::optional<Notice> &unansweredNotice() const;

    std::optional<QUrl> fileURL() const;
    QString documentName() const;

    // --- Opening and loading ---------------------------------------------------
    // Where an opened note is shown: at its address's heading (its start without one), or
    // where the tab left it (a step back or forward through its history), which the
    // page is told by the lack of a heading to scroll to.
    enum class Arrival {
        atAddress,
        whereLeft,
    };
    void openDocument(const QUrl &url, ErrorCompletion done = {}, Arrival arrival = Arrival::atAddress);
    void loadDocument(const QUrl &url, ErrorCompletion done = {}, Arrival arrival = Arrival::atAddress);
    void newDocument(const QUrl &url);
    void closeDocument();
    void setReadOnly(bool readOnly);
    // The outline's headings as (level, text), in document order.
    void updateDraftTitle(const QList<std::pair<int, QString>> &headings);

    // The page left out a change the user made: it would have made a block hold more than
    // `limit` ("8 MB", "250,000 lines") as written. The user is told at once.
    void reportBlockTooLong(const QString &limit);

    // --- Saving ----------------------------------------------------------------
    void markModified();
    void scheduleAutoSave();
    // Starts an autosave when one is due; `done` runs when it has finished.
    bool autoSaveIfNeeded(std::function<void()> done = {});
    void pullAndSave(std::function<void()> done = {}, SaveReason reason = SaveReason::autosave);
    std::optional<DocumentError> saveDocument(const QUrl &url);
    void saveOrPrompt(std::function<void(bool)> done);
    // The note will be saved or asked about on a later turn (saveOrPrompt): what the user
    // types meanwhile waits for the question that may come, until the hold is let go.
    std::shared_ptr<void> holdKeysForAQuestion();
    void promptToSaveIfNeeded(std::function<void(bool)> done);
    void saveOrShowPanel();
    void saveAs();
    void showSavePanel();
    // Brings the version back: the file's text and the note's are kept as versions (unless one
    // holds them), and the version replaces both, as a reload does.
    void restoreVersion(const Platform::FileVersion &version, std::function<void()> done = {});

    // --- The editor page ------------------------------------------------------------
    // The editor page that held the live text ended (its process crashed or was killed):
    // it starts again with the text last known, and what was handed to it since is handed
    // to it again (`toHandAgain`, when some of it changed the text: what it typed, as the
    // user reads it), unless it could not be kept (`typedSince`: text typed just before may
    // be missing). The tab says so (`restartNotice`).
    void editorPageEnded(bool typedSince, const std::optional<QString> &toHandAgain = std::nullopt);
    // What was handed to the page before it ended could not all be handed to it again: `what`
    // ("a drop", "Undo") was left out, what followed it was handed. The tab says so.
    void editorInputNotHandedAgain(const QStringList &what);
    // The page ended too often in a row to be started again (until the user tries again):
    // the tab says so, and whether the file misses text typed.
    void editorPageStopped(bool stopped);
    // The page answers what it is asked again, or has left it unanswered too long: then
    // what waits for its text to ask a question keeps the window's keyboard no longer, and
    // the keys typed for that question are not taken (the tab says so).
    void editorAnswering(bool answering);
    // What the keys kept at the note for a page that may never take them (it does not
    // answer, or it stopped restarting) type (empty once none wait): the tab says so, and
    // closing or quitting asks before it goes on without them.
    void keysWaitingForTheEditor(const QString &text);

    // --- What other programs do to the file (OutsideChanges) ---------------------------
    // Ends the watch on the file and the pending autosave.
    void stopWatchingFile();
    // The file's text replaces the note's, which is kept as a version first (NoteDoor).
    void reloadFromDisk(const QString &path);
    void reloadExternalChange(bool remember);
    // Applies the user's answer to the external-change question and clears it.
    void answerExternalChange(DocumentPrompter::ExternalChangeAnswer answer);
    // Asks the question due (a file changed on disk, a link in the file's place) through the
    // prompter and applies the answer to every tab of the file.
    void presentExternalChangeQuestion();
    void handleFileRenamed(const QUrl &newURL);

signals:
    void hasDocumentChanged();
    void documentURLChanged();
    void isModifiedChanged();
    void isReadOnlyChanged();
    void draftTitleChanged();
    void showExternalChangeAlertChanged();
    void loadFailureChanged();
    void unsavedNoticeChanged();
    void restartNoticeChanged();
    void unansweredNoticeChanged();
    // The document followed its file to a new path (a rename or move).
    void fileMoved(const QString &fromPath, const QString &toPath);
    // The wait for a vanished file ended without one: it is gone for good. Told before
    // the document marks its text unsaved, so that the owner of a document without
    // changes can close it (the document then stops watching and does nothing more).
    void fileStayedAway();
    // A draft or a Save As went to a file of a new address.
    void savedToNewURL(const QUrl &url);
    // Something for the user to read in the window's toasts.
    void toastRequested(const QString &title, const std::optional<QString> &detail);

    // What the editor page is to do; the document plugin carries it to the page.
    void markdownToShow(const QString &markdown, const QString &filePath, const std::optional<QString> &anchor);
    // `markdown`: none for the same text, its file moved to `filePath`.
    void contentToReplace(const std::optional<QString> &markdown, const QString &filePath);
    void headingToScrollTo(const QString &anchor);
    void readOnlyToApply(bool readOnly);

private:
    // `editsIncluded`: the edit count the text reflects (page text pulled earlier may
    // miss later edits); the present count when absent.
    void setCurrentDocument(std::optional<MarkdownDocument> document, std::optional<quint64> editsIncluded = std::nullopt);
    void setDocumentURL(std::optional<QUrl> url);
    void setModified(bool modified);
    void setDraftTitle(std::optional<QString> title);
    void showUnansweredNotice();
    // What was typed for the note and is not in it: waiting for a page that does not answer.
    QString keysNotInTheNote() const;
    // Asks, once the rest of the note is settled, before a close or a quit goes on without
    // keys typed at it that never reached it.
    void settleKeysNotTaken(bool settled, const std::function<void(bool)> &done);
    // The file's text becomes the document's text, as last saved and unmodified.
    // `stamp`: the file's, taken before the text was read.
    void adoptFileText(const QString &text, const std::optional<Platform::FileStamp> &stamp);
    // What this document knows the file to hold; `stamp`, when known, vouches for it
    // without a read.
    void setLastSavedText(std::optional<QString> text, const std::optional<Platform::FileStamp> &stamp);
    void startAccess(const QString &path);
    void stopAccess();
    void reportFailedRead(const QString &path, const DocumentError &error);
    // A load begun as `token` could not read `path`: reported, and the document shown
    // before is given up for the reason once its edits are saved, while the tab still wants `path`.
    void failLoad(const QString &path, const DocumentError &error, qint64 token);
    static Notice readFailure(const QString &path, const DocumentError &error);
    void setLoadFailure(std::optional<Notice> failure);
    void setUnsavedNotice(std::optional<Notice> notice);
    void setRestartNotice(std::optional<Notice> notice);
    void showRestartNotice();
    static Notice missingFileNotice(const QString &path, const QString &detail = {});
    void showToast(const QString &title, const std::optional<QString> &detail = std::nullopt);
    DocumentPrompter &prompter();

    // How a write of the note's text over its file went.
    struct Written {
        bool done = false;
        // Not written: the file changed unseen, or something else stands in its place; that is
        // looked at (and asked about) as another program's change.
        bool held = false;
        std::optional<DocumentError> error;
    };
    Written writeStep(const QString &path, const QString &text, quint64 editsAtPull);
    // Keeps the file's content as a version when one is due (read and compared on a worker),
    // then writes the text over it with writeStep.
    void keepThenWrite(const QString &path, const QString &text, quint64 editsAtPull, std::function<void(Written)> done);
    // Writes the text over the note's own file, over what the note expects there only; `held`:
    // something else stood there, and is looked at as another program's change.
    std::optional<DocumentError> writeOverItsFile(const QString &path, const QString &text, bool *held);
    // Writes the page's text (pulled as `editsAtPull` edits) over the note's file, merged first
    // with what another tab wrote meanwhile: the merged text reaches the page through the door
    // before it is written. `waits`: nothing is written now (the merge waits for the next save).
    void writeOver(const QString &path, const QString &pageText, quint64 editsAtPull,
                   std::function<void(Written written, bool waits)> done);
    // Edits were reported while a save pulled the page's text, and no automatic save
    // follows: the page's text is asked for again and the note counts as saved when it is
    // what was written (the report of an edit may come after the text that holds it).
    void settleModifiedAfterRacingEdits();
    // Not modified, but the page took keys since its text was read: its text is read,
    // and a text that differs from the file's is saved or asked about as an edit is.
    void settleKeysNotYetReported(std::function<void(bool)> done);
    void reportWriteFailure(const DocumentError &error, SaveReason reason);
    // The autosave timer ran out: an autosave, or the retry of a failed save the user asked for.
    void saveWhenDue();
    // A write succeeded: no failure is pending any more.
    void noteWriteSucceeded();
    void handleWrite(const DocumentWrite &write);

    friend class ChangeQuestions;
    friend class NoteDoor;
    friend class OutsideChanges;
    friend class DocumentManagerPrivate;
    std::unique_ptr<DocumentManagerPrivate> d;
};

} // namespace Tessaryn
