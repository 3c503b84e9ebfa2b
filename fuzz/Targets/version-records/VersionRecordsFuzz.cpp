// The version history kept for a file: the records beside each stored copy, which a
// damaged disk, another version or a hand edit may leave in any state, and the
// identity a file carries in an extended attribute, which files copied from
// elsewhere bring along.
//
// An input is the file's identity attribute on its first line, then one or more
// records separated by empty lines; the whole input is also the stored copy's bytes.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Core/Editor/Document/VersionStore.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/FileVersionStore.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/xattr.h>

namespace {

struct History {
    QTemporaryDir folder;
    QString root = folder.filePath(QStringLiteral("Versions"));
    QString document = folder.filePath(QStringLiteral("note.md"));
    Platform::UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    Tessaryn::AppSettings settings{defaults};
    Tessaryn::VersionStore store{Platform::FileVersionStore(root), settings};

    History() { Fuzz::writeFile(document, "# Note\n"); }
};

} // namespace

FUZZ_TARGET("version-records")
{
    static History history;
    const qsizetype firstLine = input.indexOf('\n');
    const QByteArray identity = firstLine < 0 ? input : input.left(firstLine);
    const QByteArray body = firstLine < 0 ? QByteArray() : input.mid(firstLine + 1);
    const QByteArray attribute = QByteArrayLiteral("user.org.tessaryn.Tessaryn.versions");
    if (identity.isEmpty() || identity.size() > 128)
        ::removexattr(QFile::encodeName(history.document).constData(), attribute.constData());
    else
        ::setxattr(QFile::encodeName(history.document).constData(), attribute.constData(), identity.constData(),
                   size_t(identity.size()), 0);

    // The records land where the store looks for the file's history.
    const QString folder = history.root + QLatin1Char('/') + Platform::FileVersionStore::identity(history.document);
    FUZZ_CHECK(QFileInfo(folder).absolutePath() == QFileInfo(history.root).absoluteFilePath());
    QDir().mkpath(folder);
    // Up to four records, one per piece between empty lines.
    QList<QByteArray> records;
    for (qsizetype start = 0; start <= body.size() && records.size() < 4;) {
        qsizetype end = body.indexOf("\n\n", start);
        if (end < 0)
            end = body.size();
        records << body.mid(start, end - start);
        start = end + 2;
    }
    int number = 0;
    for (const QByteArray &record : records) {
        Fuzz::writeFile(folder + QStringLiteral("/%1.json").arg(++number), record);
        const QString id = QJsonDocument::fromJson(record).object().value(QStringLiteral("id")).toString();
        if (!id.isEmpty() && !id.contains(QLatin1Char('/')) && id.size() < 100)
            Fuzz::writeFile(folder + QLatin1Char('/') + id + QStringLiteral(".version"), input);
    }

    const QList<Platform::FileVersion> versions = history.store.versions(history.document);
    for (const Platform::FileVersion &version : versions) {
        // A record never names a copy outside the file's own folder.
        FUZZ_CHECK(QFileInfo(version.storedPath).absolutePath() == QFileInfo(folder).absoluteFilePath());
        (void)Tessaryn::VersionStore::capturedDate(version);
    }
    (void)history.store.newestSurvivor(history.document);
    (void)history.store.holdsVersion(QString::fromUtf8(input), history.document);
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addDays(-30);
    (void)history.store.removeStale(versions, cutoff);
    QDir(history.root).removeRecursively();
}
