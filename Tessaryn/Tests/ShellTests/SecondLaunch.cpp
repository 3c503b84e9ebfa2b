// A later launch of the application as the hand-over test runs it: hands its file
// arguments to the instance listening on the given socket. Exits 0 when the running
// instance took them, 1 when none answered.
#include "Shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return 2;
    const QString socketPath = arguments.takeFirst();
    Tessaryn::SingleInstance instance(socketPath);
    const QList<QUrl> files = Tessaryn::SingleInstance::localFiles(arguments, QDir::currentPath());
    return instance.forwardToRunningInstance(files) == Tessaryn::SingleInstance::HandOver::handedOver ? 0 : 1;
}
