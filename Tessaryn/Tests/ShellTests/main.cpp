#include "ShellTests.h"

#include "Shell/TessarynApplication.h"

#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    // The application object itself, so that its event-handler guard is under test.
    Tessaryn::TessarynApplication app(argc, argv);
    return TestSupport::runTests<StartupTests, QuitTests, FocusedValuesTests, AlertWidthsTests, MenuTests, WindowCommandsTests,
                                 ExceptionReporterTests, GlassBackdropTests, SingleInstanceTests, WindowAppearanceTests>(argc, argv);
}
