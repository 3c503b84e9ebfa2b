#include "EditorTests.h"

#include <QApplication>
#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return TestSupport::runTests<MediaSchemeTests, MediaSettingsTests, MediaResolverTests, MediaResolverPluginTests, MediaSettingsDraftTests, MediaDropPluginTests, ExportServiceTests>(argc, argv);
}
