/*
 * Fills the tab widget with a scrolling general pane and, only when a theme manager was given, a
 * theme pane, and passes the general pane's restart request on as its own signal so that the owner
 * has one place to connect to.
 */
#include "Features/Settings/SettingsView.h"

#include "Features/Settings/GeneralSettingsView.h"
#include "Features/Settings/ThemeSettingsView.h"
#include "Platform/SymbolIcons.h"

#include <QScrollArea>

namespace Tessaryn {

SettingsView::SettingsView(AppSettings &appSettings, Markloom::SettingsStore &settings, ThemeManager *themeManager,
                           QWidget *parent)
    : QTabWidget(parent)
{
    auto *generalScroll = new QScrollArea(this);
    generalScroll->setWidgetResizable(true);
    generalScroll->setFrameShape(QFrame::NoFrame);
    auto *general = new GeneralSettingsView(appSettings, settings);
    connect(general, &GeneralSettingsView::restartRequested, this, &SettingsView::restartRequested);
    // The scroll area takes ownership here, which is why the pane was made without a parent.
    generalScroll->setWidget(general);
    addTab(generalScroll, Platform::SymbolIcons::icon(QStringLiteral("gearshape")), tr("General"));
    if (themeManager)
        addTab(new ThemeSettingsView(*themeManager, this), Platform::SymbolIcons::icon(QStringLiteral("paintpalette")),
               tr("Theme"));
}

} // namespace Tessaryn
