/*
 * Fills an empty windows table from one JSON text in the user defaults. An existing window, a
 * missing text, a failed decode or a session without windows ends the run before anything is
 * written. The rest goes into one transaction: each window row, then its layouts, then their tab
 * histories. Layouts and histories have savepoints of their own, so a failing one costs only
 * itself, whereas a window row that fails twice undoes the whole import.
 */
#include "ZorvelLayout/LayoutLegacyImport.h"

#include "ZorvelLayout/LayoutTree.h"
#include "ZorvelLayout/ProcessTabHistory.h"
#include "ZorvelLayout/WindowSessionStore.h"

#include "ZorvelKitCore/UUIDText.h"

#include "Platform/UserDefaults.h"

namespace Zorvel {

void LayoutLegacyImport::runIfNeeded(const std::shared_ptr<DatabaseWriter> &database,
                                     const Platform::UserDefaults &defaults)
{
    try {
        const std::optional<std::int64_t> windows = database->read([](DatabaseConnection &db) {
            return LayoutSql::integer(db, "SELECT COUNT(*) FROM zorvel_layout_windows", {});
        });
        if (windows.value_or(0) > 0)
            return;
    } catch (const std::exception &) {
        // An unreadable count is taken as an empty table.
    }
    const QString stored = defaults.string(QString::fromLatin1(legacyKey));
    if (stored.isNull())
        return;
    LegacySession session;
    try {
        session = LegacySession::fromJson(stored.toUtf8());
    } catch (const DecodingError &) {
        return;
    }
    if (session.windows.isEmpty())
        return;
    try {
        database->write([&](DatabaseConnection &db) { write(db, session); });
    } catch (const std::exception &) {
        // Rolled back whole: the next launch tries again.
    }
}

// The order in the session becomes the window's position, starting at 0.
void LayoutLegacyImport::write(DatabaseConnection &db, const LegacySession &session)
{
    for (qsizetype index = 0; index < session.windows.size(); ++index) {
        const LegacyWindow &window = session.windows[index];
        const bool isLastActive = session.lastActiveID && *session.lastActiveID == window.session.id;
        WindowRecord row = WindowSessionStore::row(window.session, index, isLastActive);
        try {
            Records<WindowRecord>::insert(db, row, OnConflict::ignore);
        } catch (const std::exception &) {
            // Most often a workspace that no longer exists: keep the window without it.
            row.activeSpaceID.reset();
            // This second attempt is not guarded: its exception leaves write() and rolls back the
            // windows already inserted.
            Records<WindowRecord>::insert(db, row, OnConflict::ignore);
        }

        for (const auto &entry : window.layouts) {
            const QUuid &space = entry.first;
            const LegacyLayout &layout = entry.second;
            const Panorel::ExternalTreeNode tree = layout.tree.toExternal();
            // The older form has no layout id, so a new one is made; window and workspace ids are
            // carried over.
            const LayoutRecord record{UUIDText::format(QUuid::createUuid()), UUIDText::format(window.session.id),
                                      UUIDText::format(space)};
            // Each layout and each tab's history is written whole or not at all.
            try {
                LayoutSql::inSavepoint(db, [&] {
                    WindowSessionStore::writeLayout(db, record, LayoutTree(tree, layout.focusedPaneId));
                });
            } catch (const std::exception &) {
            }
            for (const Panorel::ExternalTab &tab : LayoutTree::tabs(tree)) {
                if (!tab.history || tab.history->isEmpty())
                    continue;
                // Without a stored index the cursor stands on the newest entry: 2 for a history of
                // three.
                const qsizetype cursor = tab.historyIndex.value_or(tab.history->size() - 1);
                try {
                    // Runs outside the layout's savepoint, so a failing history leaves the layout
                    // in place.
                    LayoutSql::inSavepoint(
                        db, [&] { ProcessTabStore::History::writeStack(*tab.history, cursor, tab.id, db); });
                } catch (const std::exception &) {
                }
            }
        }
    }
}

} // namespace Zorvel
