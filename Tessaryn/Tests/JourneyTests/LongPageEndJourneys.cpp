#include "LongPageEndJourneys.h"

#include "JourneySteps.h"
#include "PageEndSteps.h"

#include <QDir>
#include <QTest>

void LongPageEndJourneys::init()
{
    QVERIFY(m_files.isValid());
    QDir(m_files.path()).removeRecursively();
    writeNotes(notesFolder());
}

QString LongPageEndJourneys::notesFolder() const
{
    return m_files.filePath(QStringLiteral("Notes"));
}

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
