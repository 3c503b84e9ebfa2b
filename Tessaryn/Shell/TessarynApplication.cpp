#include "Shell/TessarynApplication.h"

#include "Shell/UncaughtExceptionReporter.h"

namespace Tessaryn {

TessarynApplication::TessarynApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TessarynApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        UncaughtExceptionReporter::reportCurrentException();
        return false;
    }
}

} // namespace Tessaryn
