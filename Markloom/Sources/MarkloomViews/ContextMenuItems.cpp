/*
 * Tags the entries of a context menu with string identifiers, kept as dynamic properties on each
 * QAction, so that later readers can tell them apart without comparing texts. identify() walks the
 * menu once and writes the property with the names identifier() gives; identifierOf() and tagOf()
 * only read back what is stored.
 */
#include "MarkloomViews/ContextMenuItems.h"

#include <QAction>
#include <QMenu>
#include <QWebEngineContextMenuRequest>

namespace Markloom::ContextMenuItems {

// Several actions can share one identifier: new window, new tab and background tab all give the
// same string, so a result cannot always be turned back into a single action.
QString identifier(QWebEnginePage::WebAction action)
{
    switch (action) {
    case QWebEnginePage::Back:
        return QStringLiteral("WKMenuItemIdentifierGoBack");
    case QWebEnginePage::Forward:
        return QStringLiteral("WKMenuItemIdentifierGoForward");
    case QWebEnginePage::Reload:
    case QWebEnginePage::ReloadAndBypassCache:
        return QStringLiteral("WKMenuItemIdentifierReload");
    case QWebEnginePage::OpenLinkInThisWindow:
        return QStringLiteral("WKMenuItemIdentifierOpenLink");
    case QWebEnginePage::OpenLinkInNewWindow:
    case QWebEnginePage::OpenLinkInNewTab:
    case QWebEnginePage::OpenLinkInNewBackgroundTab:
        return QStringLiteral("WKMenuItemIdentifierOpenLinkInNewWindow");
    case QWebEnginePage::DownloadLinkToDisk:
        return QStringLiteral("WKMenuItemIdentifierDownloadLinkedFile");
    case QWebEnginePage::DownloadImageToDisk:
        return QStringLiteral("WKMenuItemIdentifierDownloadImage");
    case QWebEnginePage::DownloadMediaToDisk:
        return QStringLiteral("WKMenuItemIdentifierDownloadMedia");
    case QWebEnginePage::InspectElement:
        return QStringLiteral("WKMenuItemIdentifierInspectElement");
    // Browser page commands the engine adds that the editor's standard menu lacks.
    case QWebEnginePage::SavePage:
        return QStringLiteral("SavePage");
    case QWebEnginePage::ViewSource:
        return QStringLiteral("ViewSource");
    case QWebEnginePage::Undo:
        return QStringLiteral("Undo");
    case QWebEnginePage::Redo:
        return QStringLiteral("Redo");
    default:
        return {};
    }
}

void identify(QMenu *menu, QWebEnginePage *page, const QWebEngineContextMenuRequest *request)
{
    // Without a request there are no suggestions, and only page actions get marked.
    const QStringList suggestions = request ? request->spellCheckerSuggestions() : QStringList();
    for (QAction *entry : menu->actions()) {
        if (entry->isSeparator())
            continue;
        bool isPageAction = false;
        for (int action = 0; action < QWebEnginePage::WebActionCount && !isPageAction; ++action) {
            if (page->action(QWebEnginePage::WebAction(action)) != entry)
                continue;
            // Set even when the action has no identifier, so a page action whose text happens to
            // equal a suggestion is not marked as a spelling entry.
            isPageAction = true;
            const QString name = identifier(QWebEnginePage::WebAction(action));
            if (!name.isEmpty())
                entry->setProperty(identifierProperty, name);
        }
        if (!isPageAction && suggestions.contains(entry->text()))
            entry->setProperty(identifierProperty, QStringLiteral("WKMenuItemIdentifierSpellingMenu"));
    }
}

QString identifierOf(const QAction *action)
{
    // A property that was never set reads as an empty string.
    return action->property(identifierProperty).toString();
}

int tagOf(const QAction *action)
{
    // A missing tag reads as 0, the same as a tag of 0.
    return action->property(tagProperty).toInt();
}

} // namespace Markloom::ContextMenuItems
