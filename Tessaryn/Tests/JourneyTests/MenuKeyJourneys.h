#pragma once

#include "JourneySuite.h"

// Every editor key of the Format and Insert menus typed in a note shown at launch and in
// one opened later, the file checked byte for byte. Each leaves a screenshot of its last
// step under the build folder's journeys/.
class MenuKeyJourneys : public JourneySuite {
    Q_OBJECT
public:
    MenuKeyJourneys() : JourneySuite(Start::EmptyFolder) {}

private slots:
    void everyEditorKeyOfTheMenusRunsItsCommand_data();
    void everyEditorKeyOfTheMenusRunsItsCommand();

private:
    QString note(const QByteArray &text) const;
};
