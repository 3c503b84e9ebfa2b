/*
 * Hands the listed test classes to a shared runner together with the command line and returns its
 * result as the exit status. A class takes part only if it is in the list.
 */
#include <QGuiApplication>
#include "TestSupport/RunTests.h"

#include "AtomicFileWriterTests.h"
#include "FileEventStreamTests.h"
#include "PlatformTests.h"

int main(int argc, char **argv)
{
    // A GUI application: the symbol icons render pixmaps.
    QGuiApplication app(argc, argv);
    return TestSupport::runTests<
        UserDefaultsTests,
        StandardFoldersTests,
        LocalSocketPathTests,
        LogTests,
        ShortcutsTests,
        FileEventStreamTests,
        AtomicFileWriterTests,
        FileVersionStoreTests,
        SymbolIconsTests,
        FileManagerTests,
        DefaultApplicationsTests,
        LaunchTraceTests,
        RegularFileTests>(argc, argv);
}
