#pragma once

#include <QObject>
#include <QTemporaryDir>

// Journeys with notes whose blocks come near the longest a block may be: large pastes from
// another program's clipboard joined by Backspace, a paste into code inside quotes, Undo of
// a long paragraph deleted. Each quits as a user does and opens the note again in a new
// launch; each leaves a screenshot of its last step under the build folder's journeys/.
class LongBlockJourneys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void largePastesJoinedOpenAgain();
    void pasteIntoCodeInsideQuotesCountsTheirMarkers_data();
    void pasteIntoCodeInsideQuotesCountsTheirMarkers();
    void undoBringsBackALongParagraphDeleted();

private:
    QString notesFolder() const { return m_files.filePath(QStringLiteral("notes")); }

    QTemporaryDir m_files;
};
