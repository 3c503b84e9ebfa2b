#include <QApplication>
#include <QTemporaryDir>
#include "TestSupport/RunTests.h"

#include "Platform/UserDefaults.h"

#include "IconTests.h"
#include "SidebarTests.h"
#include "WorkspaceTests.h"
#include "WorkspaceTreeTests.h"
#include "WorkspaceViewTests.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The opener reads the standard user defaults: point them at a scratch file.
    QTemporaryDir defaultsFolder;
    Platform::UserDefaults::setStandardFilePath(defaultsFolder.filePath("defaults.json"));
    return TestSupport::runTests<
        OpenerTests,
        WorkspaceSchemaTests,
        WorkspaceStoreTests,
        RecentFilesTests,
        PinStoreTests,
        LegacyImportTests,
        SidebarTreeTests,
        SidebarMenuTests,
        SidebarCreateTests,
        SidebarDropTests,
        FileIconTests,
        SidebarIconTests,
        IconViewTests,
        IconPickerTests,
        WorkspaceTreeTests,
        WorkspaceListTests,
        SwitcherTests,
        PlaceholderTests,
        WorkspaceTreeViewTests,
        WorkspaceSwitcherTests,
        WorkspaceFilmstripTests>(argc, argv);
}
