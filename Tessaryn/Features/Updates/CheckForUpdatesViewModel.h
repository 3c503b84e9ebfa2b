#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>

#include "Platform/Updater.h"

namespace Tessaryn {

// Mirrors the updater's can-check flag for the menu item. The flag starts false and
// is read on the GUI thread once right after creation and then at every change the
// updater announces (from any thread); observers hear only real changes.
class CheckForUpdatesViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
public:
    explicit CheckForUpdatesViewModel(Platform::Updater &updater, QObject *parent = nullptr);

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    Platform::Updater *updater() const { return m_updater; }

signals:
    void canCheckForUpdatesChanged();

private:
    void readUpdater();

    bool m_canCheckForUpdates = false;
    QPointer<Platform::Updater> m_updater;
};

// The application menu's "Check for Updates…" item: enabled while the view model
// says a check may start, and starting the updater's check when chosen. Placed by
// the menus right after the About item.
class CheckForUpdatesAction : public QAction {
    Q_OBJECT
public:
    explicit CheckForUpdatesAction(Platform::Updater &updater, QObject *parent = nullptr);

    CheckForUpdatesViewModel &viewModel() const { return *m_viewModel; }

private:
    CheckForUpdatesViewModel *m_viewModel;
};

} // namespace Tessaryn
