/*
 * Works out which items the status bar shows and the wording of each, from its arguments alone and
 * without keeping state. items() fixes the order and text() words the counts; the remaining
 * functions supply the task button's symbol and tooltip and the picker's label, which text() does
 * not give.
 */
#include "Core/Editor/StatusBar/StatusBarContent.h"

#include "Markloom/EditorAction.h"

#include <QCoreApplication>

namespace Tessaryn {

QList<StatusBarItem> StatusBarContent::items(bool showBlockTypePicker, const std::optional<StatusBarCounts> &counts)
{
    QList<StatusBarItem> items;
    if (showBlockTypePicker)
        items << StatusBarItem::blockTypePicker << StatusBarItem::separator;
    if (!counts)
        return items;
    items << StatusBarItem::words << StatusBarItem::separator << StatusBarItem::characters << StatusBarItem::separator
          << StatusBarItem::lines;
    if (counts->totalTasks >= 1)
        items << StatusBarItem::separator << StatusBarItem::taskButton;
    return items;
}

QString StatusBarContent::text(StatusBarItem item, const StatusBarCounts &counts)
{
    // Plain decimal numbers: %n, not the grouped %Ln.
    switch (item) {
    case StatusBarItem::separator:
        return QStringLiteral("\u2022");
    case StatusBarItem::words:
        // tr() takes its number as an int, hence the cast, and uses it to choose the plural form
        // in a translation.
        return tr("%n words", nullptr, int(counts.words));
    case StatusBarItem::characters:
        return tr("%n characters", nullptr, int(counts.characters));
    case StatusBarItem::lines:
        return tr("%n lines", nullptr, int(counts.lines));
    case StatusBarItem::taskButton:
        return taskText(counts);
    case StatusBarItem::blockTypePicker:
        break;
    }
    return {};
}

QString StatusBarContent::taskText(const StatusBarCounts &counts)
{
    // Each arg() fills the lowest marker left, so the order matters: 3 completed of 5 gives "3/5".
    return tr("%1/%2").arg(counts.completedTasks).arg(counts.totalTasks);
}

QString StatusBarContent::taskSymbol(bool hideCompletedTasks)
{
    return hideCompletedTasks ? QStringLiteral("checkmark.circle") : QStringLiteral("checkmark.circle.fill");
}

// The tooltip names the change on offer, so it reads opposite to the current state.
QString StatusBarContent::taskTooltip(bool hideCompletedTasks)
{
    return hideCompletedTasks ? tr("Show completed tasks") : tr("Hide completed tasks");
}

QString StatusBarContent::blockLabel(const QString &blockType, int level)
{
    for (const Markloom::EditorAction &action : Markloom::EditorAction::allBlockTypes()) {
        // A matchLevel of 0 accepts every level, while 2 accepts only level 2. The first match
        // wins, so the order of allBlockTypes() matters; actions without a matchType are skipped.
        if (action.matchType && *action.matchType == blockType && (action.matchLevel == 0 || action.matchLevel == level))
            return action.label;
    }
    const QList<Markloom::EditorAction> &paragraph = Markloom::EditorAction::paragraph();
    return paragraph.isEmpty() ? blockType : paragraph.first().label;
}

} // namespace Tessaryn
