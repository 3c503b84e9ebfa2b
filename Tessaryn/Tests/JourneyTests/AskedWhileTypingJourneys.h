#pragma once

#include "JourneySuite.h"

// Questions the window asks while the user types (a draft's save question, File Changed on
// Disk): keys typed on never answer them, and reach the note in order once the question
// is answered; every file of the folder is checked byte for byte once the application has
// ended.
class AskedWhileTypingJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void keysTypedAtAQuestionNeverAnswerIt_data();
    void keysTypedAtAQuestionNeverAnswerIt();
};
