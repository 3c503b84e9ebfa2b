/*
 * Empties and rebuilds one temporary folder before each test row, filled as the suite's
 * constructor argument asks.
 */
#include "JourneySuite.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QTest>

JourneySuite::JourneySuite(Start start) : m_start(start) {}

QString JourneySuite::filesFolder() const { return m_files.path(); }

QString JourneySuite::filePath(const QString &relativePath) const { return m_files.filePath(relativePath); }

QString JourneySuite::notesFolder() const { return m_files.filePath(QStringLiteral("Notes")); }

void JourneySuite::init()
{
    startTheRowsClock();
    // Must precede the removal: a temporary folder that could not be created has an empty path,
    // which QDir takes as the working directory.
    QVERIFY(m_files.isValid());
    QVERIFY(QDir(filesFolder()).removeRecursively());
    QVERIFY(QDir().mkpath(filesFolder()));
    switch (m_start) {
    case Start::SampleNotes:
        QVERIFY(QDir().mkpath(notesFolder()));
        writeNotes(notesFolder());
        break;
    case Start::EmptyNotesFolder:
        QVERIFY(QDir().mkpath(notesFolder()));
        break;
    case Start::EmptyFolder:
        // Here notesFolder() names a folder that does not exist yet.
        break;
    }
}
