#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/Settings/Setting.h"
#include "Markloom/WebViewProviders.h"

#include <QList>
#include <QString>

class QAction;
class QMenu;

namespace Tessaryn {

// Prunes the web view's own context menu: every group of browser-style entries is
// removed unless the user turned its "contextMenu." setting on (only spelling is on
// by default), and separators left at either end go. Installed before the plugins
// that add entries of their own, which it therefore never removes.
class ContextMenuPlugin : public Markloom::BasePlugin, public Markloom::ContextMenuProvider {
    Q_OBJECT
public:
    // How an entry of the menu is recognised.
    struct Match {
        enum class Kind { identifier, childTags };
        Kind kind = Kind::identifier;
        QString identifier;  // Kind::identifier: the entry's identifier
        int lowestTag = 0;   // Kind::childTags: a submenu holding a non-zero tag in
        int highestTag = 0;  // [lowestTag, highestTag]

        static Match byIdentifier(QString identifier) { return {Kind::identifier, std::move(identifier), 0, 0}; }
        static Match byChildTags(int lowest, int highest) { return {Kind::childTags, {}, lowest, highest}; }
        // Separators never match.
        bool matches(const QAction *entry) const;
    };

    struct OptionalItem {
        const Markloom::Setting<bool> *setting;
        Match match;
    };

    using BasePlugin::BasePlugin;

    // The groups that can be switched on, row by row in table order.
    static const QList<OptionalItem> &optionalItems();

    void extendContextMenu(QMenu *menu) override;

    // Drops the entries matching any of `disabled`, then the separators at both ends.
    static void prune(QMenu *menu, const QList<Match> &disabled);
};

} // namespace Tessaryn
