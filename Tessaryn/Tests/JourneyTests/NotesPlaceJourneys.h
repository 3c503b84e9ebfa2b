#pragma once

#include "JourneySuite.h"

// What other programs put in an open note's place, as a hostile world would: a symbolic link
// (to a file outside the notes, to another note, or the link a note was opened through turned
// elsewhere) is asked about, saying where it points, and never read, copied into the history
// or written through unasked, while a note opened through a link on purpose saves through it
// as ever; a note moved into another folder is followed by its identity; another program's
// write between the check before a save and the save taking the file's place is asked about,
// its text kept; Reload with the history full never drops text that only the screen holds;
// and another pane's save replaces a note's text only through the one way every replacement
// takes, so that nothing typed meanwhile is lost. Real keys, the files and the history
// checked after Quit.
class NotesPlaceJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void aLinkInTheNotesPlaceIsAskedAbout_data();
    void aLinkInTheNotesPlaceIsAskedAbout();
    void aNoteOpenedThroughALinkSavesThroughIt();
    void aNoteMovedIntoAnotherFolderIsFollowed();
    void aWriteBetweenTheCheckAndTheSaveIsAsked();
    void reloadWithTheHistoryFullKeepsWhatOnlyTheScreenHolds();
    void aSaveInTheOtherPaneLosesNoKeyTypedHere();
};
