/*
 * Keeps two per-tab tables: the address last announced for a mounted tab, and the latest command
 * parked while a settle runs.
 */
#include "Panorel/Internal/TabLifecycle/MountedPairs.h"
#include "Panorel/Internal/TabLifecycle/ParkedCommands.h"

namespace Panorel {

bool MountedPairs::isMounted(const QUuid &tab, const std::optional<QUrl> &url) const
{
    const auto it = byTab.constFind(tab);
    return it != byTab.constEnd() && it->url == url;
}

bool MountedPairs::recordMount(const QUuid &tab, const std::optional<QUrl> &url, bool isSelected)
{
    const auto it = byTab.find(tab);
    if (it != byTab.end()) {
        if (it->url == url)
            return false;
        it->url = url;
        return true;
    }
    if (!isSelected)
        return false;
    byTab.insert(tab, Address{url});
    return true;
}

void MountedPairs::syncAddress(const QUuid &tab, const std::optional<QUrl> &url)
{
    // Never adds a record: one made here for a background tab would make recordMount find an equal
    // address and skip the tab's first announcement.
    const auto it = byTab.find(tab);
    if (it != byTab.end())
        it->url = url;
}

bool ParkedCommands::park(const ParkedCommand &command, const TabID &tab)
{
    // Stored before the settling check, so a Close parked while a GoBack waits replaces it,
    // although the answer is then false.
    commands.insert(tab, command);
    if (settling.contains(tab))
        return false;
    settling.insert(tab);
    return true;
}

void ParkedCommands::rewriteNavigateURLs(const std::function<std::optional<QUrl>(const QUrl &)> &rewrite)
{
    for (ParkedCommand &command : commands) {
        if (command.kind != ParkedCommand::Kind::Navigate)
            continue;
        if (const auto url = rewrite(command.url))
            command.url = *url;
    }
}

} // namespace Panorel
