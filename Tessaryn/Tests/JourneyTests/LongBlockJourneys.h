#pragma once

#include <QObject>
#include <QTemporaryDir>

// Journeys with notes whose blocks come near the longest a block may be: large pastes from
// another program's clipboard joined by Backspace, pastes into code (inside quotes, and of
// many short lines), Undo of a long paragraph deleted, an edit and Quit in the longest
// one-line note that opens, typing and a paste past the longest a block may be, a note with
// a longer block dropped onto another, and a Quit that waits for a save. Each quits as a
// user does; those that write a note open it again in a new launch. Each leaves a
// screenshot of its last step under the build folder's journeys/.
class LongBlockJourneys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void largePastesJoinedOpenAgain();
    void pasteIntoCodeIsCountedAsWritten_data();
    void pasteIntoCodeIsCountedAsWritten();
    void undoBringsBackALongParagraphDeleted();
    void editAndQuitInTheLongestOneLineNote();
    void typingPastTheLongestBlockKeepsWhatFits();
    void tooLongBlockDroppedOntoANoteIsToldAtOpen_data();
    void tooLongBlockDroppedOntoANoteIsToldAtOpen();
    void quitWaitingForASaveSaysWhichNote_data();
    void quitWaitingForASaveSaysWhichNote();

private:
    QString notesFolder() const { return m_files.filePath(QStringLiteral("notes")); }

    QTemporaryDir m_files;
};
