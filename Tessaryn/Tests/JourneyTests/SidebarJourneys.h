#pragma once

#include "JourneySuite.h"

// Journeys through the sidebar: notes renamed in the tree (onto a taken name too) and
// their new names in every tab, the tree's menu acting on the rows chosen, a workspace
// deleted while its note is open, and the file panels starting where the notes are. Each
// leaves a screenshot of its last step under the build folder's journeys/.
class SidebarJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void renameInTheTreeKeepsUnsavedEdits();
    void renameOntoATakenNameSaysSo();
    void deletingAWorkspaceAsksAboutItsOpenNoteAndKeepsTheWindow();
    void renamedNoteShowsItsNewNameInEveryTab();
    void treeMenuActsOnTheRowsTheUserChose();
    void filePanelsStartWhereTheNotesAre();
};
