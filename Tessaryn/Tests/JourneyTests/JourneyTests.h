#pragma once

#include "JourneySuite.h"

// The user's first journeys through the real application: a folder added, a note typed in
// and autosaved, two panes of one note, Quick Open and the keys typed right after it. Each
// leaves a screenshot of its last step under the build folder's journeys/.
class JourneyTests : public JourneySuite {
    Q_OBJECT
private slots:
    void firstRunAddsAFolderAndTheTreeShowsIt();
    void typedParagraphIsAutosavedAsOneBlock();
    void typingIntoAFileWithAByteOrderMarkKeepsItsBytes();
    void typingInTwoPanesOfOneFileKeepsBoth();
    void quickOpenSplitAndClosePane();
    void noteFoundByNameTakesTheKeysAtOnce();
    void keysTypedRightAfterQuickOpenReachIt_data();
    void keysTypedRightAfterQuickOpenReachIt();
    void editingKeysTypedRightAfterQuickOpenActOnce_data();
    void editingKeysTypedRightAfterQuickOpenActOnce();
};
