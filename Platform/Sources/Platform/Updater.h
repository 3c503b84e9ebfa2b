#pragma once

#include <QObject>
#include <QString>

namespace Platform {

// What the "Check for Updates…" item needs of a software updater: whether a
// user-initiated check may start now (announced on change, possibly from another
// thread), the check itself, and a sentence for the About box.
class Updater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool canCheckForUpdates() const = 0;
    virtual void checkForUpdates() = 0;
    // How this build gets its updates, for the About box.
    virtual QString statusText() const = 0;

signals:
    void canCheckForUpdatesChanged();
};

// The updater of this build: it never checks, downloads or runs anything, since
// new versions reach Linux through the system's package manager. Its check is never
// available.
class UnavailableUpdater : public Updater {
    Q_OBJECT
public:
    using Updater::Updater;

    bool canCheckForUpdates() const override { return false; }
    void checkForUpdates() override {}
    QString statusText() const override;
};

} // namespace Platform
