#pragma once

#include "JourneySuite.h"

// A question is answered only on purpose, whichever window it is asked over: one that comes
// up by itself while the user types takes no Space typed on at it, and one over the settings
// window no Return typed as it comes. What is typed at it and not taken goes on to where the
// user was. Real keys, another program changing the note, every file compared byte for byte
// after Quit, the exit status read.
class OnPurposeJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void aSpaceAtAQuestionThatCameByItselfIsForTheNote_data();
    void aSpaceAtAQuestionThatCameByItselfIsForTheNote();
    void aReturnAsRestartRequiredComesDoesNotRestart_data();
    void aReturnAsRestartRequiredComesDoesNotRestart();
};
