#pragma once

#include <QObject>
#include <QTemporaryDir>

// Journeys across a launch: a workspace database a newer version wrote. Each leaves a
// screenshot of its last step under the build folder's journeys/.
class RelaunchJourneys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void newerDatabaseIsToldAndLeftUntouched();

private:
    QString notesFolder() const;

    QTemporaryDir m_files;
};
