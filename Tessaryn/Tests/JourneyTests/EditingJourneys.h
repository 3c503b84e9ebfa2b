#pragma once

#include "JourneySuite.h"

// Journeys that edit a note with the real keyboard and check the file on disk byte for
// byte: links made from the menus and by completion, edits beside Markdown they leave as
// written, and Undo and Redo wherever the caret is. Each leaves a screenshot of its last
// step under the build folder's journeys/.
class EditingJourneys : public JourneySuite {
    Q_OBJECT
public:
    EditingJourneys() : JourneySuite(Start::EmptyFolder) {}

private slots:
    void insertLinkInALinkOpensItAndANewLinkLeftEmptyGoes();
    void insertLinkOnAClickedWikiLinkOpensItAndWritesNothing();
    void insertWikilinkLinksANoteNotWrittenYet();
    void linkCompletionTakesWhatWasTypedBeforeTheKey_data();
    void linkCompletionTakesWhatWasTypedBeforeTheKey();
    void anEditLeavesWhatWasNotTouchedAsWritten_data();
    void anEditLeavesWhatWasNotTouchedAsWritten();
    void undoAndRedoWorkWhereverTheCaretIs_data();
    void undoAndRedoWorkWhereverTheCaretIs();
    void anItemTakenOutLeavesNoLineTheNoteDoesNotHold_data();
    void anItemTakenOutLeavesNoLineTheNoteDoesNotHold();

private:
    QString note(const QByteArray &text) const;
};
