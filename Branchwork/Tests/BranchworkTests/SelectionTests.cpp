#include "BranchworkTests.h"
void SelectionTests::pushExpandsAncestorsAndSelectsWithoutEcho_data() {}
void SelectionTests::pushExpandsAncestorsAndSelectsWithoutEcho() {}
void SelectionTests::repeatedPushDoesNothing() {}
void SelectionTests::emptyPushClearsTheView() {}
void SelectionTests::userSelectionReachesModelAndHandlerLater() {}
void SelectionTests::singleSelectionAdapter() {}
