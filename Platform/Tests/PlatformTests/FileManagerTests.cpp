/*
 * Checks which menu wording goes with which desktop. The desktop's name is passed in, so the
 * session running the tests has no influence.
 */
#include "PlatformTests.h"

#include "Platform/FileManager.h"

#include <QTest>

void FileManagerTests::revealTitleFollowsTheDesktop_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("title");
    QTest::newRow("GNOME") << "GNOME" << "Show in Files";
    // The desktop name may be a list separated by colons; GNOME counts in second place too.
    QTest::newRow("Ubuntu's list") << "ubuntu:GNOME" << "Show in Files";
    QTest::newRow("KDE") << "KDE" << "Open Containing Folder";
    QTest::newRow("Xfce") << "XFCE" << "Show in Folder";
    QTest::newRow("unknown") << "" << "Show in Folder";
}

void FileManagerTests::revealTitleFollowsTheDesktop()
{
    QFETCH(QString, desktop);
    QFETCH(QString, title);
    QCOMPARE(Platform::FileManager::revealTitle(desktop), title);
}
