/*
 * Supplies the start page's wording and turns its keys into calls on the StartPageModel passed in,
 * keeping no state itself. The query, the results and the selection live in that model.
 */
#include "Core/TabContent/StartPage/StartPageContent.h"

#include "Core/Workspace/StartPageModel.h"
#include "Core/Workspace/TabMenuCommand.h"

namespace Tessaryn {

QString StartPageContent::emptyMessage(const QString &query, bool hasRoots)
{
    // The query is tested first, so a search without results gets the same message with or without
    // roots.
    if (!query.isEmpty())
        return tr("No matching files");
    if (hasRoots)
        return tr("Nothing opened yet — type to find a file.");
    return tr("Open a folder to start — Tessaryn edits the markdown files already on your disk.");
}

QString StartPageContent::createTitle(const QString &query)
{
    return tr("Create “%1”").arg(query);
}

QString StartPageContent::shortcutLabel(const KeyboardShortcut &shortcut)
{
    return shortcutLabel(shortcut.keySequence());
}

QString StartPageContent::shortcutLabel(const QKeySequence &keys)
{
    return keys.toString(QKeySequence::NativeText);
}

void StartPageContent::handleKey(StartPageModel &model, StartPageKey key)
{
    switch (key) {
    case StartPageKey::submit:
        model.openSelected();
        break;
    case StartPageKey::escape:
        // With an empty query Escape does nothing.
        if (!model.query().isEmpty())
            model.setQuery(QString());
        break;
    case StartPageKey::up:
        model.moveSelection(-1);
        break;
    case StartPageKey::down:
        model.moveSelection(+1);
        break;
    }
}

void StartPageContent::followQuery(StartPageModel &model)
{
    // The old index belonged to the previous query's results, so the highlight returns to row 0.
    model.setSelectedIndex(0);
    model.rescore();
}

} // namespace Tessaryn
