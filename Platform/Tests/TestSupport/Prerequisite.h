#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>

namespace TestSupport {

// Whether the tests run in continuous integration (CI set to anything but "0" or "false").
// There every test must run: a missing tool, right or display is a fault of the machine's
// set-up, not a reason to count a test as passed.
inline bool runsInContinuousIntegration()
{
    const QByteArray value = qgetenv("CI").trimmed().toLower();
    return !value.isEmpty() && value != "0" && value != "false";
}

} // namespace TestSupport

// Ends the calling test when `available` is false because a tool, a right or a display it
// needs is missing: on a developer's machine as a skip, under CI as a failure that names what
// is missing.
#define REQUIRE_PREREQUISITE(available, missing)                                                                      \
    do {                                                                                                              \
        if (!(available)) {                                                                                           \
            if (TestSupport::runsInContinuousIntegration())                                                           \
                QFAIL(qPrintable(QStringLiteral("Cannot run under CI, missing: ") + QString(missing)));               \
            QSKIP(qPrintable(QString(missing)));                                                                      \
        }                                                                                                             \
    } while (false)
