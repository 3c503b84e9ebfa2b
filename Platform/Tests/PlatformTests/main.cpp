#include <QCoreApplication>
#include "TestSupport/RunTests.h"

#include "AtomicFileWriterTests.h"
#include "FileEventStreamTests.h"
#include "PlatformTests.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return TestSupport::runTests<
        UserDefaultsTests,
        StandardFoldersTests,
        LogTests,
        ShortcutsTests,
        FileEventStreamTests,
        AtomicFileWriterTests,
        FileVersionStoreTests>(argc, argv);
}
