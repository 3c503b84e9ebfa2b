/*
 * Checks the wording shown when a file operation is refused. Each row pairs a FileRefusal with the
 * headline and the smaller text expected from FileRefusalMessage::of. Both are compared in full,
 * so a change to a word, quotation mark or full stop must be made here too.
 */
#include "WorkspaceTests.h"

#include "ZorvelWorkspace/Plugins/FileRefusalMessage.h"

#include <QTest>

#include <cerrno>

using namespace Zorvel;

// The values in a refusal are, in order, the operation, the item names, the new name, the folder
// name, the system's reason and its error number. Parts an operation does not use stay empty, such
// as the folder for the Trash.
void FileRefusalMessageTests::texts_data()
{
    using Operation = FileRefusal::Operation;
    QTest::addColumn<FileRefusal>("refusal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("informative");
    const QString reason = "Operation not permitted";
    QTest::newRow("rename") << FileRefusal{Operation::rename, {"a.md"}, "b.md", "Notes", reason, EPERM}
                            << "“a.md” couldn’t be renamed to “b.md”." << reason;
    // EEXIST changes both texts: the headline names the taken name instead of the item, and advice
    // takes the place of the system's "File exists".
    QTest::newRow("rename onto a taken name") << FileRefusal{Operation::rename, {"a.md"}, "b.md", "Notes", "File exists", EEXIST}
                                              << "The name “b.md” is already taken." << "Please choose a different name.";
    QTest::newRow("new file") << FileRefusal{Operation::createFile, {}, {}, "Notes", reason, EPERM}
                              << "A new file couldn’t be created in “Notes”." << reason;
    QTest::newRow("new folder") << FileRefusal{Operation::createFolder, {}, {}, "Notes", reason, EPERM}
                                << "A new folder couldn’t be created in “Notes”." << reason;
    QTest::newRow("move") << FileRefusal{Operation::move, {"a.md"}, {}, "Inner", reason, EPERM}
                          << "“a.md” couldn’t be moved to “Inner”." << reason;
    // One item is quoted by name; with more, their number stands in its place, here 2.
    QTest::newRow("move of several") << FileRefusal{Operation::move, {"a.md", "b.md"}, {}, "Inner", reason, EPERM}
                                     << "2 items couldn’t be moved to “Inner”." << reason;
    // An error number of 0 does not suppress the reason: the text passed along is still shown.
    QTest::newRow("copy") << FileRefusal{Operation::copy, {"a.md"}, {}, "Inner", reason, 0}
                          << "“a.md” couldn’t be copied to “Inner”." << reason;
    QTest::newRow("to the Trash") << FileRefusal{Operation::trash, {"a.md"}, {}, {}, reason, 0}
                                  << "“a.md” couldn’t be moved to the Trash." << reason;
    QTest::newRow("several to the Trash") << FileRefusal{Operation::trash, {"a.md", "b.md", "c.md"}, {}, {}, reason, 0}
                                          << "3 items couldn’t be moved to the Trash." << reason;
    // The name looks like a QString::arg placeholder. It must come out as it went in and not be
    // filled by a later argument.
    QTest::newRow("delete") << FileRefusal{Operation::remove, {"%2.md"}, {}, {}, reason, EPERM}
                            << "“%2.md” couldn’t be deleted." << reason;
}

// The window says what could not be done and the system's reason; a taken name as such.
void FileRefusalMessageTests::texts()
{
    QFETCH(FileRefusal, refusal);
    QFETCH(QString, text);
    QFETCH(QString, informative);
    const FileRefusalMessage message = FileRefusalMessage::of(refusal);
    QCOMPARE(message.text, text);
    QCOMPARE(message.informativeText, informative);
}
