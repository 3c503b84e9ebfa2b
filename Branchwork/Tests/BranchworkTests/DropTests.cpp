#include "BranchworkTests.h"
void DropTests::retargeting_data() {}
void DropTests::retargeting() {}
void DropTests::feedbackStyleFollowsThePrivateFlag() {}
void DropTests::hoverExpansionOnlyWhenAccepted() {}
void DropTests::dropsWithoutURLsOrCallbacksAreRefused() {}
void DropTests::acceptUsesTheRetargetedDrop() {}
void DropTests::pasteboardWriterOnlyForItemRows() {}
