#include "SettingsTests.h"

#include "TestSupport/RunTests.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return TestSupport::runTests<AppSettingsTests, ThemePaneWidgetTests, GeneralSettingsTests>(argc, argv);
}
