#pragma once

#include <QObject>
#include <QTemporaryDir>

// Every editor key of the Format and Insert menus typed in a note shown at launch and in
// one opened later, the file checked byte for byte. Each leaves a screenshot of its last
// step under the build folder's journeys/.
class MenuKeyJourneys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void everyEditorKeyOfTheMenusRunsItsCommand_data();
    void everyEditorKeyOfTheMenusRunsItsCommand();

private:
    QString note(const QByteArray &text) const;

    QTemporaryDir m_files;
};
