// What a later launch hands the running process over its local socket, and the
// command line that launch was given (the desktop, a file manager or a shell
// composes it).
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Shell/SingleInstance.h"

#include <QDir>
#include <QtEndian>

namespace {

void checkHandOver(const QByteArray &message)
{
    using Tessaryn::SingleInstance;
    const std::optional<QList<QUrl>> files = SingleInstance::decode(message);
    if (!files)
        return;
    // Only absolute local paths are taken, and they travel again unchanged.
    for (const QUrl &file : *files)
        FUZZ_CHECK(file.isLocalFile() && QDir::isAbsolutePath(file.toLocalFile()));
    const std::optional<QList<QUrl>> again = SingleInstance::decode(SingleInstance::encode(*files));
    FUZZ_CHECK(again && *again == *files);
}

} // namespace

FUZZ_TARGET("instance-handover")
{
    using Tessaryn::SingleInstance;
    checkHandOver(input);
    // The body alone, with the header a sender writes for it.
    QByteArray framed(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(input.size()), framed.data());
    checkHandOver(framed + input);

    for (const QString &text : Fuzz::textsOf(input)) {
        const QStringList arguments = text.split(QLatin1Char('\n'));
        for (const QUrl &file : SingleInstance::localFiles(arguments, QStringLiteral("/home/user/notes")))
            FUZZ_CHECK(file.isLocalFile());
    }
}
