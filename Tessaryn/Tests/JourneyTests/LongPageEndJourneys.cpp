/*
 * Runs endThePage in the notes folder once for each row that addPageEndRows adds, the row's
 * PageEnd choosing the case.
 */
#include "LongPageEndJourneys.h"

#include "JourneySteps.h"
#include "PageEndSteps.h"

#include <QDir>
#include <QTest>

void LongPageEndJourneys::keysTypedAsThePageEndsReachTheNoteWhenItComesBack_data()
{
    QTest::addColumn<PageEnd>("end");
    addPageEndRows(true);
}

void LongPageEndJourneys::keysTypedAsThePageEndsReachTheNoteWhenItComesBack()
{
    QFETCH(PageEnd, end);
    endThePage(end, notesFolder());
}
