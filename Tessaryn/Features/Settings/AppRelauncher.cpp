/*
 * Carries one flag from a restart request to the quit's outcome: confirming clears it and launches
 * the program, cancelling just clears it.
 */
#include "Features/Settings/AppRelauncher.h"

#include "Platform/ProgramLauncher.h"

#include <QCoreApplication>

namespace Tessaryn {

AppRelauncher::AppRelauncher(Launcher launcher, QObject *parent)
    : QObject(parent)
    , m_launch(std::move(launcher))
{
    if (!m_launch)
        m_launch = &Platform::ProgramLauncher::startDetached;
}

QString AppRelauncher::program()
{
    return QCoreApplication::applicationFilePath();
}

QStringList AppRelauncher::arguments()
{
    return {};
}

void AppRelauncher::requestRestart()
{
    // Set before the signal, because a directly connected quit routine may confirm or cancel
    // before emit returns.
    m_requested = true;
    emit quitRequested();
}

void AppRelauncher::quitConfirmed()
{
    if (!m_requested)
        return;
    m_requested = false;
    m_launch(program(), arguments());
}

void AppRelauncher::quitCancelled()
{
    m_requested = false;
}

} // namespace Tessaryn
