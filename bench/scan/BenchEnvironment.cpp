/*
 * Prepares the environment variables that the web engine and Qt read at their start; one set to an
 * empty string counts as unset.
 */
#include "BenchEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

namespace Bench {

void prepareWebEngineRun(bool offscreen)
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    if (offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace Bench
