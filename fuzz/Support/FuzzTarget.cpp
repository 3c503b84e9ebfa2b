#include "FuzzTarget.h"

#include <QApplication>
#include <QFile>
#include <QMap>

namespace Fuzz {
namespace {

QMap<QByteArray, TargetFunction> &registry()
{
    static QMap<QByteArray, TargetFunction> targets;
    return targets;
}

} // namespace

Registration::Registration(const char *name, TargetFunction function)
{
    registry().insert(QByteArray(name), std::move(function));
}

const TargetFunction *target(const QByteArray &name)
{
    const auto found = registry().constFind(name);
    return found == registry().cend() ? nullptr : &found.value();
}

QList<QByteArray> targetNames()
{
    return registry().keys();
}

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tessaryn-fuzz";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole process, like the fuzzer
    // The targets' log lines (unreadable files, missing media) are expected here, a
    // million times over; only the driver's own report is printed.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

QList<QString> textsOf(const QByteArray &input)
{
    QList<QString> texts{QString::fromUtf8(input), QString::fromLatin1(input)};
    if (input.size() >= 2)
        texts << QString::fromUtf16(reinterpret_cast<const char16_t *>(input.constData()), input.size() / 2);
    return texts;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace Fuzz
