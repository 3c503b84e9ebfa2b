#include "PageEndJourneys.h"

#include "JourneySteps.h"
#include "PageEndSteps.h"

#include <QDir>
#include <QTest>

void PageEndJourneys::init()
{
    QVERIFY(m_files.isValid());
    QDir(m_files.path()).removeRecursively();
    writeNotes(notesFolder());
}

QString PageEndJourneys::notesFolder() const
{
    return m_files.filePath(QStringLiteral("Notes"));
}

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
