#pragma once

// The document model's state. Private to the application core.

#include "Core/Editor/Document/DocumentManager.h"
#include "Platform/FileStamp.h"

namespace Tessaryn {

class DocumentManagerPrivate {
public:
    DocumentManagerPrivate(DocumentManager *manager, const DocumentManager::Dependencies &dependencies);

    AppSettings &m_settings;
    VersionStore &m_versions;
    DocumentPrompter *m_prompter;
    DocumentServices &m_services;
    OutsideChanges &m_outside;
    DocumentManager::Timings m_timings;

    std::optional<MarkdownDocument> m_currentDocument;
    bool m_hasDocument = false;
    std::optional<QUrl> m_documentURL;
    bool m_isModified = false;
    bool m_isReadOnly = false;
    std::optional<QString> m_draftTitle;
    bool m_showExternalChangeAlert = false;
    std::optional<DocumentManager::Notice> m_loadFailure;
    std::optional<DocumentManager::Notice> m_unsavedNotice;
    std::optional<DocumentManager::Notice> m_restartNotice;
    // The note the restart notice is about (its address without a heading), whether text
    // typed may be missing from it, and whether its editor stopped being restarted.
    std::optional<QUrl> m_restartNoticeFor;
    bool m_typedTextMayBeMissing = false;
    bool m_editorStopped = false;
    // What was typed before the page ended waits to be handed to it again (it is in no file
    // yet), and what of it could not be: the tab says so until it leaves the note.
    std::optional<QString> m_toHandAgain;
    QString m_notHandedAgain;
    // While the page does not answer or after it did not: what waits for it at the note
    // (the tab says it until it leaves the note, and closing or quitting asks), whether the
    // page answers now, and the keys held for a question that waits for the page's text.
    std::optional<DocumentManager::Notice> m_unansweredNotice;
    QString m_keysWaiting;
    bool m_editorAnswering = true;
    std::weak_ptr<void> m_keysHeldForThePage;
    // The address a load now running is to show, with the load's generation.
    std::optional<std::pair<qint64, QUrl>> m_opening;
    // The question due says that a reload loses unsaved changes: they could not be
    // stored as a version.
    bool m_reloadLosesChanges = false;
    std::optional<QString> m_accessedPath;
    bool m_suppressReloadFromOwnSave = false;
    // A save keeps the file's previous text as a version on a worker before it writes; saves
    // asked for meanwhile follow it, in their order.
    bool m_keepingBeforeSave = false;
    QList<std::function<void()>> m_savesAfterKeeping;
    AutoSaveTimer m_autoSaveTimer;
    std::optional<QString> m_lastSavedText;
    // The file's stamp while it is known to hold m_lastSavedText, or content that is not
    // text which the user chose to write over; none when unknown.
    std::optional<Platform::FileStamp> m_knownStamp;
    std::function<void()> m_unsubscribeWrite;
    qint64 m_documentGeneration = 0;
    // Counts the page's reported edits, so that a save of text pulled before the
    // latest edit does not mark the document saved.
    quint64 m_editCount = 0;
    quint64 m_editsInCurrentDocument = 0;
    // The document and edit the user answered Don't Save to; none until then.
    std::optional<std::pair<qint64, quint64>> m_discardedAt;
    // The file went and did not come back: autosave leaves it gone until the user saves.
    bool m_fileMissing = false;
    bool m_renamedBeyondReach = false;
    bool m_writeFailureShown = false;
    // A save the user asked for failed and is still due: it is retried also while
    // automatic saving is off.
    bool m_userSaveOwed = false;
    // The last text this document shared with its file, kept when another document
    // wrote the file while this one held unsaved changes: the next save merges both
    // changes from it.
    std::optional<QString> m_mergeBase;
};

} // namespace Tessaryn
