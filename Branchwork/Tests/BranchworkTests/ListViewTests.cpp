#include "BranchworkTests.h"
void ListViewTests::inlineEditHandOverAndWriteBack() {}
void ListViewTests::inlineEditorFollowsTheState() {}
void ListViewTests::clicksToggleContainersAndSections() {}
void ListViewTests::doubleClickTogglesAndReports() {}
void ListViewTests::sectionCollapseIsRecorded() {}
void ListViewTests::hostedRowsAreCachedAndReused() {}
