/*
 * Hosts the settings tabs in a top-level window that show() makes once and reuses while it is
 * open. Closing deletes the window, which empties the shared pointer, so the next show() builds a
 * new one. Requests from the tabs and the command keys leave as the window's own signals.
 */
#include "Features/Settings/SettingsWindow.h"

#include "Core/Settings/AppSettings.h"
#include "Features/ApplicationKeys.h"
#include "Features/Settings/SettingsView.h"
#include "Markloom/Settings/SettingsStore.h"
#include "ZorvelLayoutViews/WindowScreenFit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace Tessaryn {

namespace {
QPointer<SettingsWindow> &openWindow()
{
    static QPointer<SettingsWindow> window;
    return window;
}
} // namespace

SettingsWindow::SettingsWindow(const Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("Settings"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A missing settings service falls back on the process-wide one. A missing theme manager is
    // passed on as null, and the tabs then leave out "Theme".
    AppSettings &appSettings = services.appSettings ? *services.appSettings : AppSettings::standard();
    Markloom::SettingsStore &settings = services.settings ? *services.settings : Markloom::SettingsStore::shared();

    auto *layout = new QVBoxLayout(this);
    m_tabs = new SettingsView(appSettings, settings, services.themeManager, this);
    connect(m_tabs, &SettingsView::restartRequested, this, &SettingsWindow::restartRequested);
    layout->addWidget(m_tabs);
    setMinimumSize(700, 560);
    resize(780, 720);

    connect(new ApplicationKeys(this), &ApplicationKeys::triggered, this, &SettingsWindow::applicationCommandRequested);
}

void SettingsWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

SettingsWindow *SettingsWindow::current()
{
    return openWindow();
}

SettingsWindow *SettingsWindow::show(const Services &services)
{
    QPointer<SettingsWindow> &window = openWindow();
    // The services count only when a window is made: with one already open, the ones passed are
    // not looked at, and the window stays where the user put it instead of being centred again.
    if (!window) {
        window = new SettingsWindow(services);
        Zorvel::WindowScreenFit::of(window)->centreOn(QGuiApplication::primaryScreen());
    }
    window->QWidget::show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace Tessaryn
