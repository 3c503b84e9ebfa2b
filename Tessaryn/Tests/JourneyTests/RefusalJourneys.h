#pragma once

#include "JourneySuite.h"

// Journeys where the system says no to the application: its database made unwritable
// under it or held by the instance of another login, a desktop that opens nothing, a
// runtime folder that cannot be used, a session that allows few open files, a folder
// that refuses every change asked of the tree. Each leaves a screenshot of its last step under
// the build folder's journeys/, where there is a window to show.
class RefusalJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void databaseMadeUnwritableWhileTypingKeepsTheAppAndTheText();
    void databaseHeldByAnotherLoginIsToldAtOnce();
    void whatTheDesktopCannotOpenIsNamed();
    void unusableRuntimeFolderKeepsOneInstance_data();
    void unusableRuntimeFolderKeepsOneInstance();
    void launchWithoutAnyPrivateFolderIsRefused();
    void lowOpenFileLimitIsRaisedAtStart();
    void programsTheAppStartsGetNothingOfIt();
    void treeOperationsTheSystemRefusesAreTold();
    void openFileLimitTooLowToRaiseIsToldAtStart();
};
