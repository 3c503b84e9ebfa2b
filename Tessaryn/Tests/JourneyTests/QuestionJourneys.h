#pragma once

#include "JourneySuite.h"

// Every modal dialog of the application (a question, an alert, a sheet) is answered only by
// a key pressed at it on purpose, never by a key held down; what is typed at it and not taken
// goes on, in order, to where the answer leads. Real keys, another program rewriting files,
// every file compared byte for byte after Quit.
class QuestionJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void keysTypedAtTheMediaSheetGoOnToTheNote_data();
    void keysTypedAtTheMediaSheetGoOnToTheNote();
    void twoQuestionsAtOnceAreEachAnsweredByTheirKeys();
    void oneChangeOfANoteInTwoPanesAsksOnce();
    void lettersTypedAtAQuestionReachTheNoteItReloads();
    void aKeyHeldDownNeverAnswersAQuestion();
    void theNewerDatabaseAlertTakesTheKeyboard();
    void keysTypedAfterWaitAtTheQuitQuestionAreSaved();
};
