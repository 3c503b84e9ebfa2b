#pragma once

#include <QObject>
#include <QTemporaryDir>

// Journeys where the system says no to the application: its database made unwritable
// under it. Each leaves a screenshot of its last step under the build folder's
// journeys/.
class RefusalJourneys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void databaseMadeUnwritableWhileTypingKeepsTheAppAndTheText();

private:
    QString notesFolder() const;

    QTemporaryDir m_files;
};
