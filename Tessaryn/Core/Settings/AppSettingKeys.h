#pragma once

#include "Core/Settings/AppSetting.h"

namespace Tessaryn {

// Every key the application keeps, each declared once, here: one member is one row of
// the table, with its stored key, its fallback and its type. Start-up registers the
// fallbacks of the rows that say so; a reader sees the fallback even on a store where
// nothing was registered. Read, write and observe them through AppSettings:
//     settings.value(AppSettings::keys().autoSaveEnabled)
struct AppSettingKeys : AppSettingTable {
    AppSetting<bool> autoSaveEnabled{*this, QStringLiteral("autoSaveEnabled"), true};
    AppSetting<QString> externalChangePolicy{*this, QStringLiteral("externalChangePolicy"),
                                             QStringLiteral("ask")}; // "ask", "reload" or "keepLocal"
    AppSetting<bool> openLinksInNewTab{*this, QStringLiteral("openLinksInNewTab"), true};
    AppSetting<bool> virtualCursor; // the editor library's "labs.virtualCursor"
    AppSetting<bool> linkPopoverModeBar{*this, QStringLiteral("labs.linkPopoverModeBar"), true};
    AppSetting<bool> webviewPrewarm{*this, QStringLiteral("labs.webviewPrewarm"), true};
    AppSetting<bool> prefillHeading{*this, QStringLiteral("prefillHeading"), true};
    AppSetting<bool> hideMarkdownExtensions{*this, QStringLiteral("hideMarkdownExtensions"), false};
    AppSetting<QString> titleBinding{*this, QStringLiteral("titleBinding"),
                                     QStringLiteral("onCreation")}; // "never", "onCreation" or "always"
    AppSetting<bool> sidebarVisible{*this, QStringLiteral("sidebarVisible"), false};
    AppSetting<bool> workspaceNamesOnHover{*this, QStringLiteral("workspaceNamesOnHover"), true};
    AppSetting<QString> navButtonPlacement{*this, QStringLiteral("labs.navButtonPlacement"),
                                           QStringLiteral("inSidebar")}; // "beforeTitle" or "inSidebar"
    AppSetting<bool> outlineFollowsCursor; // the editor library's "outlineFollowsCursor"
    AppSetting<bool> blockTypePicker{*this, QStringLiteral("statusBar.blockTypePicker"), true};
    AppSetting<bool> keepVersionHistory{*this, QStringLiteral("keepVersionHistory"), true};
    AppSetting<qint64> versionRetentionDays{*this, QStringLiteral("versionRetentionDays"),
                                            7}; // 0: kept until removed by hand
    // Kept by the system's toolbar menu and key-equivalent preferences; nothing registered.
    AppSetting<QString> toolbarStyle{*this, QStringLiteral("toolbarStyle"), QString(), Registration::none};
    AppSetting<QVariantMap> userKeyEquivalents{*this, QStringLiteral("NSUserKeyEquivalents"), {},
                                               Registration::none}; // menu item title → key equivalent text
    // Which media kinds the sidebar lists and the Open panel offers; any stored value
    // reads as Qt converts it to a Boolean.
    AppSetting<bool> appAllowsImages{*this, QStringLiteral("labs.appAllowsImages"), true, Registration::atStartUp,
                                     FlagReading::anyValue};
    AppSetting<bool> appAllowsVideo{*this, QStringLiteral("labs.appAllowsVideo"), true, Registration::atStartUp,
                                    FlagReading::anyValue};
    AppSetting<bool> appAllowsPDFs{*this, QStringLiteral("labs.appAllowsPDFs"), true, Registration::atStartUp,
                                   FlagReading::anyValue};
    // Written false at every start-up; nothing registered.
    AppSetting<bool> quitAlwaysKeepsWindows{*this, QStringLiteral("NSQuitAlwaysKeepsWindows"), false,
                                            Registration::none};
    // The interface languages chosen in the general pane, first one first; nothing
    // registered. Empty unless a list of texts is stored; storing an empty list removes the key.
    AppSetting<QStringList> preferredLanguages{*this, QStringLiteral("AppleLanguages"), {}, Registration::none};

    // The one table, made on first use.
    static const AppSettingKeys &instance();

private:
    // Fills in the rows whose key and fallback the editor library declares.
    AppSettingKeys();
};

} // namespace Tessaryn
