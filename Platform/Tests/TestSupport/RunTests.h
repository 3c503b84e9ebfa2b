#pragma once

#include <QTest>

namespace TestSupport {

template <typename TestClass>
int runTestClass(int argc, char **argv)
{
    TestClass tests;
    return QTest::qExec(&tests, argc, argv);
}

// Runs each QtTest class in turn, in the order given, and folds their results into
// one exit status, so one executable can hold a module's test classes.
template <typename... TestClasses>
int runTests(int argc, char **argv)
{
    int status = 0;
    ((status |= runTestClass<TestClasses>(argc, argv)), ...);
    return status;
}

} // namespace TestSupport
