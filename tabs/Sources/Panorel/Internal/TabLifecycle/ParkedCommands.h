#pragma once

#include "Panorel/Public/Types/TabID.h"

#include <QHash>
#include <QSet>
#include <QUrl>
#include <functional>
#include <optional>

namespace Panorel {

// A command refused by the delegate, replayed once the tab has settled.
struct ParkedCommand
{
    enum class Kind { GoBack, GoForward, Navigate, Close };
    Kind kind = Kind::Close;
    TabID tab;
    bool droppingOrigin = false; // GoBack
    QUrl url;                    // Navigate

    static ParkedCommand goBack(const TabID &tab, bool droppingOrigin)
    {
        return {Kind::GoBack, tab, droppingOrigin, {}};
    }
    static ParkedCommand goForward(const TabID &tab) { return {Kind::GoForward, tab, false, {}}; }
    static ParkedCommand navigate(const TabID &tab, const QUrl &url) { return {Kind::Navigate, tab, false, url}; }
    static ParkedCommand close(const TabID &tab) { return {Kind::Close, tab, false, {}}; }

    friend bool operator==(const ParkedCommand &, const ParkedCommand &) = default;
};

// At most one parked command per tab (the latest), and the tabs whose settle is running.
struct ParkedCommands
{
    QHash<TabID, ParkedCommand> commands;
    QSet<TabID> settling;

    // Stores the command, replacing an earlier one; true exactly when no settle was running
    // for the tab (it is then marked settling and a settle must start).
    bool park(const ParkedCommand &command, const TabID &tab);
    // Re-aims parked navigations whose URL the closure maps to a new one.
    void rewriteNavigateURLs(const std::function<std::optional<QUrl>(const QUrl &)> &rewrite);
};

} // namespace Panorel
