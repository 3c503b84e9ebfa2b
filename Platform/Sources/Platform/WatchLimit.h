#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace Platform {

// The process's inotify watches: how many are placed, and the one-time notice
// that the kernel's watch table (fs.inotify.max_user_watches) is full.
class WatchLimit : public QObject {
    Q_OBJECT
public:
    static WatchLimit &instance();

    // Watches held by all inotify descriptors of this process (from /proc/self/fdinfo).
    static int processWatchCount();
    // The setting that bounds the watch table, as sysctl names it.
    static QString settingName() { return QStringLiteral("fs.inotify.max_user_watches"); }

    // Called for every folder refused with ENOSPC; announces only the first one.
    void reportFull(const QString &folder);
    // The folder of the first refusal, once there was one.
    const std::optional<QString> &firstRefusedFolder() const { return m_firstRefused; }

signals:
    // At most once per process.
    void tableFull(const QString &folder);

private:
    WatchLimit() = default;
    std::optional<QString> m_firstRefused;
};

} // namespace Platform
