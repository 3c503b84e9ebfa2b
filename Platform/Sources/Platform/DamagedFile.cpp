#include "Platform/DamagedFile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Platform::DamagedFile {

namespace {

bool taken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The first free name for the file and all of its side files.
QString freeName(const QString &path, const QStringList &sideSuffixes)
{
    const QString base = path + QStringLiteral(".damaged-") + QDate::currentDate().toString(Qt::ISODate);
    for (int attempt = 1;; ++attempt) {
        const QString candidate = attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
        bool free = !taken(candidate);
        for (const QString &suffix : sideSuffixes)
            free = free && !taken(candidate + suffix);
        if (free)
            return candidate;
    }
}

// rename(2) rather than QFile::rename, which copies and removes when renaming fails.
bool move(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

std::optional<QString> keepAside(const QString &path, const QStringList &sideSuffixes, QString *error)
{
    const QString kept = freeName(path, sideSuffixes);
    // Side files first: a side file left behind would otherwise meet the new file.
    QStringList moved;
    const auto putBack = [&] {
        for (const QString &back : std::as_const(moved))
            move(kept + back, path + back, nullptr);
    };
    for (const QString &suffix : sideSuffixes) {
        if (!taken(path + suffix))
            continue;
        if (!move(path + suffix, kept + suffix, error)) {
            putBack();
            return std::nullopt;
        }
        moved << suffix;
    }
    if (!move(path, kept, error)) {
        putBack();
        return std::nullopt;
    }
    return kept;
}

} // namespace Platform::DamagedFile
