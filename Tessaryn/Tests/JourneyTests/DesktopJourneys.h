#pragma once

#include "JourneySuite.h"

// Journeys through the desktop around the application: the real pointer dragging a tab
// between panes and dropping files on a note, an image on the system clipboard, a PDF
// written and opened again, the termination signal and Quit whatever windows are open, and
// dialogs opening over their window. Each leaves a screenshot of its last step under the
// build folder's journeys/.
class DesktopJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void tabDraggedToTheOtherPane();
    void pasteImageFollowLinkExportAndViewPdf();
    void terminateSignalQuitsAsQuitDoes();
    void quitEndsCleanlyWhateverWindowsAreOpen_data();
    void quitEndsCleanlyWhateverWindowsAreOpen();
    void filesDroppedOnANoteLandUnderThePointer();
    void dialogsOpenOverTheirWindow_data();
    void dialogsOpenOverTheirWindow();
};
