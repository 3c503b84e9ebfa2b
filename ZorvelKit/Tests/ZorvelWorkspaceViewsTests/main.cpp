/*
 * Runs the listed test classes in one process under a single QApplication and returns the result
 * of runTests as the exit code.
 */
#include <QApplication>
#include <QTemporaryDir>
#include "TestSupport/RunTests.h"

#include "Platform/UserDefaults.h"

#include "IconViewTests.h"
#include "SidebarTests.h"
#include "WorkspaceTreeTests.h"
#include "WorkspaceViewTests.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The opener reads the standard user defaults: point them at a scratch file.
    QTemporaryDir defaultsFolder;
    // Set before any test starts. The folder object lives until main returns, so the file stays
    // usable throughout the run.
    Platform::UserDefaults::setStandardFilePath(defaultsFolder.filePath("defaults.json"));
    return TestSupport::runTests<
        SidebarTreeTests,
        SidebarMenuTests,
        SidebarCreateTests,
        SidebarDropTests,
        SidebarIconTests,
        IconViewTests,
        IconPickerViewTests,
        WorkspaceTreeTests,
        WorkspaceListTests,
        PlaceholderTests,
        WorkspaceTreeViewTests,
        WorkspaceSwitcherTests,
        WorkspaceFilmstripTests>(argc, argv);
}
