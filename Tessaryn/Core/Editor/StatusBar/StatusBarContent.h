#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

namespace Tessaryn {

// What the status bar under an editor shows, from left to right.
enum class StatusBarItem { blockTypePicker, separator, words, characters, lines, taskButton };

// The counts of the document statistics plugin the bar shows.
struct StatusBarCounts {
    qint64 words = 0;
    qint64 characters = 0;
    qint64 lines = 0;
    qint64 totalTasks = 0;
    qint64 completedTasks = 0;
};

class StatusBarContent {
    Q_DECLARE_TR_FUNCTIONS(StatusBarContent)
public:
    // The items in order: the picker and its separator when it is shown; the counts,
    // with separators, when there are statistics (none: no counts, no separators); the
    // task button behind a separator when the document has task items.
    static QList<StatusBarItem> items(bool showBlockTypePicker, const std::optional<StatusBarCounts> &counts);

    // The item's text; empty for the picker and the task button's symbol.
    static QString text(StatusBarItem item, const StatusBarCounts &counts);
    // "completed/total".
    static QString taskText(const StatusBarCounts &counts);
    // The task button's symbol name and tooltip for the state of "editor.hideCompletedTasks".
    static QString taskSymbol(bool hideCompletedTasks);
    static QString taskTooltip(bool hideCompletedTasks);

    // The picker's label for the block holding the caret (no selection plugin: a
    // paragraph): the first block-type action that matches, else "Paragraph".
    static QString blockLabel(const QString &blockType, int level);
};

} // namespace Tessaryn
