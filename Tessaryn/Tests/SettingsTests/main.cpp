#include "SettingsTests.h"

#include "TestSupport/RunTests.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The system locale of this machine and of CI, C.UTF-8, whatever the shell running the
    // suite is set to: the language choice is tested against it.
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    return TestSupport::runTests<AppSettingsTests, ThemePaneWidgetTests, GeneralSettingsTests>(argc, argv);
}
