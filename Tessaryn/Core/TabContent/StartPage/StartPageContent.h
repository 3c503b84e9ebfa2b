#pragma once

#include <QCoreApplication>
#include <QKeySequence>
#include <QString>

namespace Tessaryn {

class StartPageModel;
struct KeyboardShortcut;

// The keys the start page's search field hands on.
enum class StartPageKey { submit, escape, up, down };

// The start page's texts and key handling, apart from its widgets.
class StartPageContent {
    Q_DECLARE_TR_FUNCTIONS(StartPageContent)
public:
    // The message under the results when none are shown.
    static QString emptyMessage(const QString &query, bool hasRoots);
    // The title of the row that creates a file named after the query.
    static QString createTitle(const QString &query);
    // A shortcut as the labels beside commands show it (Linux key names, "Ctrl+O").
    static QString shortcutLabel(const KeyboardShortcut &shortcut);
    static QString shortcutLabel(const QKeySequence &keys);

    // Return opens the highlighted row (or creates the query's file), Escape empties a
    // non-empty query, the arrows move the highlight.
    static void handleKey(StartPageModel &model, StartPageKey key);
    // The page's answer to a new query: the first row highlighted, the search run again.
    static void followQuery(StartPageModel &model);
};

} // namespace Tessaryn
