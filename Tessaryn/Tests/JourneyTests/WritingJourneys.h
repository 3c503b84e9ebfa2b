#pragma once

#include "JourneySuite.h"

// Journeys that write a note with the real keyboard in the real application and check
// the file on disk byte for byte: keys typed as the window shows and while a long note
// loads, commands over the whole of a note still arriving, characters beyond the basic
// plane, task and nested lists, formulas and prices, code, the line after the last block.
// Each leaves a screenshot of its last step under the build folder's journeys/.
class WritingJourneys : public JourneySuite {
    Q_OBJECT
public:
    WritingJourneys() : JourneySuite(Start::EmptyFolder) {}

private slots:
    void keysTypedAsTheWindowShowsReachTheNote_data();
    void keysTypedAsTheWindowShowsReachTheNote();
    void keysTypedWhileALongNoteLoadsReachItInOrder();
    void keysWaitingForTheRestOfALongNoteAreTold();
    void commandsOverTheWholeNoteWaitForAllOfIt_data();
    void commandsOverTheWholeNoteWaitForAllOfIt();
    void aMenuCommandAfterCtrlAComesAfterIt();
    void typedEmojiReachesTheFileWhole();
    void newTaskAfterATickedOneStartsOpen();
    void tabAndShiftTabKeepTheListTightAndItsBullet();
    void formulasAreWrittenAndChangedWithTheKeyboard();
    void loadedPricesStayText();
    void codeTurnedOnAtTheCaretCodesAllThatIsTyped();
    void aLineMadeAfterTheLastBlockIsNoEdit_data();
    void aLineMadeAfterTheLastBlockIsNoEdit();
    void codeIsNeverSpellChecked();

private:
    QString note(const QByteArray &text) const;
};
