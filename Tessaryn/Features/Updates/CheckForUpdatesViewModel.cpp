#include "Features/Updates/CheckForUpdatesViewModel.h"

#include "Platform/Updater.h"

namespace Tessaryn {

CheckForUpdatesViewModel::CheckForUpdatesViewModel(Platform::Updater &updater, QObject *parent)
    : QObject(parent)
    , m_updater(&updater)
{
    // Queued: the updater may announce from any thread, and the flag is only ever
    // written on this object's thread; a call still queued when the view model goes
    // away is dropped with it.
    connect(&updater, &Platform::Updater::canCheckForUpdatesChanged, this, &CheckForUpdatesViewModel::readUpdater,
            Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &CheckForUpdatesViewModel::readUpdater, Qt::QueuedConnection);
}

void CheckForUpdatesViewModel::readUpdater()
{
    const bool canCheck = m_updater && m_updater->canCheckForUpdates();
    if (canCheck == m_canCheckForUpdates)
        return;
    m_canCheckForUpdates = canCheck;
    emit canCheckForUpdatesChanged();
}

CheckForUpdatesAction::CheckForUpdatesAction(Platform::Updater &updater, QObject *parent)
    : QAction(tr("Check for Updates…"), parent)
    , m_viewModel(new CheckForUpdatesViewModel(updater, this))
{
    setMenuRole(QAction::ApplicationSpecificRole);
    setEnabled(false);
    connect(m_viewModel, &CheckForUpdatesViewModel::canCheckForUpdatesChanged, this,
            [this] { setEnabled(m_viewModel->canCheckForUpdates()); });
    connect(this, &QAction::triggered, this, [this] {
        if (Platform::Updater *target = m_viewModel->updater())
            target->checkForUpdates();
    });
}

} // namespace Tessaryn
