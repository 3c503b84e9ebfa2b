#pragma once

#include <QObject>
#include <QTemporaryDir>

// Journeys with code blocks near the longest a block may be: pastes into code (inside
// quotes, and of many short lines) counted as written, and a note with a longer block
// dropped onto another, told at open. Each quits as a user does; those that write a note
// open it again in a new launch. Each leaves a screenshot of its last step under the build
// folder's journeys/.
class LongCodeJourneys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void pasteIntoCodeIsCountedAsWritten_data();
    void pasteIntoCodeIsCountedAsWritten();
    void tooLongBlockDroppedOntoANoteIsToldAtOpen_data();
    void tooLongBlockDroppedOntoANoteIsToldAtOpen();

private:
    QString notesFolder() const { return m_files.filePath(QStringLiteral("notes")); }

    QTemporaryDir m_files;
};
