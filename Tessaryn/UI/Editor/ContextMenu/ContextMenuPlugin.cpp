/*
 * Thins out a context menu according to user settings. A table built once pairs each optional
 * entry with a boolean setting and a rule that recognises it, either by identifier or by the tags
 * inside its submenu. For each menu, the rules whose settings are off are collected and handed to
 * the pruning step, which removes the matching entries and then trims separators at the ends.
 * Entries that no such rule recognises stay.
 */
#include "UI/Editor/ContextMenu/ContextMenuPlugin.h"

#include "MarkloomViews/ContextMenuItems.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace Tessaryn {

// Recognises an entry in one of two ways. An identifier must be equal; a tag range looks only at
// the direct children of a submenu, so an entry without a submenu never matches it.
bool ContextMenuPlugin::Match::matches(const QAction *entry) const
{
    if (!entry || entry->isSeparator())
        return false;
    if (kind == Kind::identifier)
        return Markloom::ContextMenuItems::identifierOf(entry) == identifier;
    const QMenu *submenu = entry->menu();
    if (!submenu)
        return false;
    for (const QAction *child : submenu->actions()) {
        const int tag = Markloom::ContextMenuItems::tagOf(child);
        // One child in range is enough to claim the whole submenu: with 64 to 69, a child tagged
        // 66 matches and one tagged 70 does not. Zero is passed over even if a range were to
        // include it.
        if (tag != 0 && tag >= lowestTag && tag <= highestTag)
            return true;
    }
    return false;
}

// Returns the same table on each call; the first call builds it. Rows hold plain pointers to the
// settings, which is why both lists are static.
const QList<ContextMenuPlugin::OptionalItem> &ContextMenuPlugin::optionalItems()
{
    static const QList<OptionalItem> items = [] {
        // The settings live as long as the table; several rows share one setting.
        static std::vector<std::unique_ptr<Markloom::Setting<bool>>> settings;
        const auto setting = [](const char *key, bool fallback) {
            // Each setting is allocated on its own, so the pointers handed out stay valid when the
            // vector grows and moves its elements.
            settings.push_back(std::make_unique<Markloom::Setting<bool>>(QString::fromLatin1(key), fallback));
            return settings.back().get();
        };
        const auto id = [](const char *identifier) { return Match::byIdentifier(QString::fromLatin1(identifier)); };

        QList<OptionalItem> rows;
        const auto linkActions = setting("contextMenu.linkActions", false);
        rows << OptionalItem{linkActions, id("WKMenuItemIdentifierOpenLink")}
             << OptionalItem{linkActions, id("WKMenuItemIdentifierOpenLinkInNewWindow")}
             << OptionalItem{linkActions, id("WKMenuItemIdentifierDownloadLinkedFile")};
        const auto imageActions = setting("contextMenu.imageActions", false);
        rows << OptionalItem{imageActions, id("WKMenuItemIdentifierOpenImageInNewWindow")}
             << OptionalItem{imageActions, id("WKMenuItemIdentifierDownloadImage")}
             << OptionalItem{imageActions, id("WKMenuItemIdentifierRevealImage")}
             << OptionalItem{imageActions, id("WKMenuItemIdentifierOpenMediaInNewWindow")}
             << OptionalItem{imageActions, id("WKMenuItemIdentifierDownloadMedia")};
        const auto pageNavigation = setting("contextMenu.pageNavigation", false);
        rows << OptionalItem{pageNavigation, id("WKMenuItemIdentifierGoBack")}
             << OptionalItem{pageNavigation, id("WKMenuItemIdentifierGoForward")}
             << OptionalItem{pageNavigation, id("WKMenuItemIdentifierReload")}
             << OptionalItem{pageNavigation, id("WKMenuItemIdentifierOpenFrameInNewWindow")}
             // The engine's own page commands, which belong with these.
             << OptionalItem{pageNavigation, id("SavePage")}
             << OptionalItem{pageNavigation, id("ViewSource")};
        rows << OptionalItem{setting("contextMenu.summarize", false), id("WKMenuItemIdentifierSummarize")};
        const auto highlights = setting("contextMenu.highlights", false);
        rows << OptionalItem{highlights, id("WKMenuItemIdentifierCopyLinkWithHighlight")}
             << OptionalItem{highlights, id("WKMenuItemIdentifierAddHighlightToCurrentQuickNote")}
             << OptionalItem{highlights, id("WKMenuItemIdentifierAddHighlightToNewQuickNote")};
        rows << OptionalItem{setting("contextMenu.lookUp", false), id("WKMenuItemIdentifierLookUp")}
             << OptionalItem{setting("contextMenu.translate", false), id("WKMenuItemIdentifierTranslate")}
             << OptionalItem{setting("contextMenu.searchWithGoogle", false), id("WKMenuItemIdentifierSearchWeb")}
             << OptionalItem{setting("contextMenu.writingTools", false), id("WKMenuItemIdentifierWritingTools")}
             << OptionalItem{setting("contextMenu.proofread", false), id("WKMenuItemIdentifierProofread")}
             << OptionalItem{setting("contextMenu.rewrite", false), id("WKMenuItemIdentifierRewrite")}
             << OptionalItem{setting("contextMenu.spellingAndGrammar", true), id("WKMenuItemIdentifierSpellingMenu")}
             << OptionalItem{setting("contextMenu.substitutions", false), Match::byChildTags(64, 69)}
             << OptionalItem{setting("contextMenu.transformations", false), Match::byChildTags(71, 73)}
             << OptionalItem{setting("contextMenu.font", false), Match::byChildTags(41, 47)}
             << OptionalItem{setting("contextMenu.speech", false), id("WKMenuItemIdentifierSpeechMenu")}
             << OptionalItem{setting("contextMenu.paragraphDirection", false), Match::byChildTags(52, 54)}
             << OptionalItem{setting("contextMenu.selectionDirection", false), Match::byChildTags(59, 61)}
             << OptionalItem{setting("contextMenu.share", false), id("WKMenuItemIdentifierShareMenu")}
             << OptionalItem{setting("contextMenu.inspectElement", false), id("WKMenuItemIdentifierInspectElement")};
        return rows;
    }();
    return items;
}

// Asks the settings again for each menu instead of remembering the rules from the one before.
void ContextMenuPlugin::extendContextMenu(QMenu *menu)
{
    QList<Match> disabled;
    for (const OptionalItem &item : optionalItems()) {
        if (!item.setting->value())
            disabled.append(item.match);
    }
    prune(menu, disabled);
}

// Works in two passes, first deciding what stays and then removing the rest, because the end
// separators can only be judged once the matching entries are out. Back, separator, Copy,
// separator, Share with Back and Share disabled leaves separator, Copy, separator, and after
// trimming just Copy. Separators that meet in the middle are left as they are.
void ContextMenuPlugin::prune(QMenu *menu, const QList<Match> &disabled)
{
    if (!menu)
        return;
    const QList<QAction *> entries = menu->actions();
    QList<QAction *> kept;
    for (QAction *entry : entries) {
        const bool drop = std::any_of(disabled.begin(), disabled.end(), [entry](const Match &match) { return match.matches(entry); });
        if (!drop)
            kept.append(entry);
    }
    while (!kept.isEmpty() && kept.first()->isSeparator())
        kept.removeFirst();
    while (!kept.isEmpty() && kept.last()->isSeparator())
        kept.removeLast();
    // removeAction takes an entry out of the menu without deleting it. The loop runs over a copy
    // of the list, so the menu can change meanwhile.
    for (QAction *entry : entries) {
        if (!kept.contains(entry))
            menu->removeAction(entry);
    }
}

} // namespace Tessaryn
