#include "Features/Settings/SettingsWindow.h"

#include "Core/Settings/AppSettings.h"
#include "Features/Settings/GeneralSettingsView.h"
#include "Features/Settings/ThemeSettingsView.h"
#include "Markloom/Settings/SettingsStore.h"
#include "Platform/SymbolIcons.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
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
    AppSettings &appSettings = services.appSettings ? *services.appSettings : AppSettings::standard();
    Markloom::SettingsStore &settings = services.settings ? *services.settings : Markloom::SettingsStore::shared();

    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    auto *generalScroll = new QScrollArea(m_tabs);
    generalScroll->setWidgetResizable(true);
    generalScroll->setFrameShape(QFrame::NoFrame);
    generalScroll->setWidget(new GeneralSettingsView(appSettings, settings, services.restartApp));
    m_tabs->addTab(generalScroll, Platform::SymbolIcons::icon(QStringLiteral("gearshape")), tr("General"));
    if (services.themeManager)
        m_tabs->addTab(new ThemeSettingsView(*services.themeManager, m_tabs),
                       Platform::SymbolIcons::icon(QStringLiteral("paintpalette")), tr("Theme"));
    layout->addWidget(m_tabs);
    setMinimumSize(700, 560);
    resize(780, 720);
}

SettingsWindow *SettingsWindow::current()
{
    return openWindow();
}

SettingsWindow *SettingsWindow::show(const Services &services)
{
    QPointer<SettingsWindow> &window = openWindow();
    if (!window) {
        window = new SettingsWindow(services);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = window->geometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->setGeometry(frame);
        }
    }
    window->QWidget::show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace Tessaryn
