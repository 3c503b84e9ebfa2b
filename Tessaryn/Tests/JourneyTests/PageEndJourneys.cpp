/*
 * Runs one journey per data row: the _data slot supplies the page ends, and the test passes each
 * to endThePage.
 */
#include "PageEndJourneys.h"

#include "JourneySteps.h"
#include "PageEndSteps.h"

#include <QDir>
#include <QTest>

void PageEndJourneys::keysTypedAsThePageEndsReachTheNoteWhenItComesBack_data()
{
    QTest::addColumn<PageEnd>("end");
    addPageEndRows(false);
}

void PageEndJourneys::keysTypedAsThePageEndsReachTheNoteWhenItComesBack()
{
    QFETCH(PageEnd, end);
    endThePage(end, notesFolder());
}
