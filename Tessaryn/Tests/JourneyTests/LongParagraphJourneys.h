#pragma once

#include <QObject>
#include <QTemporaryDir>

// Journeys with one paragraph near the longest a block may be: typing and a paste past the
// longest a block may be, and Undo of such a paragraph deleted. Each quits as a user does
// and opens the note it wrote again in a new launch, and leaves a screenshot of its last
// step under the build folder's journeys/.
class LongParagraphJourneys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void undoBringsBackALongParagraphDeleted();
    void typingPastTheLongestBlockKeepsWhatFits();

private:
    QString notesFolder() const { return m_files.filePath(QStringLiteral("notes")); }

    QTemporaryDir m_files;
};
