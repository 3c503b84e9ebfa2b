#pragma once

#include "JourneySuite.h"

// Journeys made with the keyboard, with real keys in the real application: Tab in the
// text and the way out of the editor and back, a workspace switch, Escape from the side
// columns, Tab in the start page's search field, a click beside a note's text, the
// way back to the text from find and the version window's keys. Each checks the files
// on disk byte for byte and leaves a screenshot of its last step under the build
// folder's journeys/.
class KeyboardJourneys : public JourneySuite {
    Q_OBJECT
public:
    KeyboardJourneys() : JourneySuite(Start::EmptyFolder) {}

private slots:
    void tabKeepsTheCaretInTheTextAndCtrlTabLeavesIt();
    void workspaceSwitchGivesTheKeyboardToItsNote();
    void escapeFromTheTreeAndTheOutlineReturnsToTheCaret();
    void tabLeavesTheStartPageSearchAndTheArrowsWalkItsRows();
    void clickBesideTheTextPutsTheCaretAtTheNearestPlace_data();
    void clickBesideTheTextPutsTheCaretAtTheNearestPlace();
    void escapeFromFindLeavesTheCaretWhereTheSearchLeftIt_data();
    void escapeFromFindLeavesTheCaretWhereTheSearchLeftIt();
    void versionWindowClosesWithEscapeAndTakesTheApplicationsKeys();

private:
    QString folder(const QString &name) const;
};
