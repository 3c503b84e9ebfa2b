/*
 * Runs four test classes in one process under a single shared QApplication.
 */
#include "AppTests.h"

#include <QApplication>
#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return TestSupport::runTests<WindowPartsTests, MainWindowTests, QuestionKeysTests, WindowKeyboardTests>(argc, argv);
}
