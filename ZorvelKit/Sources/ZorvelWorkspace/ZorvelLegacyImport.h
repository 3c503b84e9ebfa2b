#pragma once

#include "ZorvelWorkspace/Plugins/FilePinSchema.h"
#include "ZorvelWorkspace/WorkspaceSchema.h"

#include "ZorvelPersistence/DatabaseWriter.h"

#include <QByteArray>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace Platform {
class UserDefaults;
}

namespace Zorvel {

class BookmarkStore;

// Copies the workspace state that older versions kept in the user-defaults store
// into the workspace tables, once per database (marker "user-defaults"). The old
// keys are only read. Every error is dropped; an undecodable manifest or a failed
// write leaves no marker, so the import is tried again at the next launch.
class ZorvelLegacyImport {
public:
    ZorvelLegacyImport() = delete;

    // `bookmarks` none: BookmarkStore::shared().
    static void runIfNeeded(const std::shared_ptr<DatabaseWriter> &database, BookmarkStore *bookmarks,
                            Platform::UserDefaults &defaults);

    // The rows gathered before anything is written.
    struct Plan {
        std::vector<SpaceRecord> spaces;
        std::vector<RootRecord> roots;
        std::vector<PinRecord> pins;
        std::vector<TreeStateRecord> treeState;
        std::vector<RecentRecord> recents;
    };

private:
    struct Located {
        QUrl url;
        std::optional<std::int64_t> bookmarkID;
    };

    static std::optional<Plan> plan(BookmarkStore &bookmarks, Platform::UserDefaults &defaults,
                                    DatabaseWriter &database);
    static std::vector<RootRecord> roots(const QString &id, BookmarkStore &bookmarks,
                                         Platform::UserDefaults &defaults);
    static std::vector<PinRecord> pins(const QString &id, BookmarkStore &bookmarks,
                                       Platform::UserDefaults &defaults);
    static std::vector<TreeStateRecord> treeState(const QString &id, Platform::UserDefaults &defaults);
    static std::vector<RecentRecord> recents(const QString &id, BookmarkStore &bookmarks,
                                             Platform::UserDefaults &defaults);
    static void flatRecents(Plan &into, const QString &firstSpaceID, bool perSpaceFound,
                            BookmarkStore &bookmarks, Platform::UserDefaults &defaults,
                            DatabaseWriter &database);
    static std::optional<Located> locate(const QByteArray &data, BookmarkStore &bookmarks);
    static std::vector<Located> located(const QList<QByteArray> &data, BookmarkStore &bookmarks);
};

} // namespace Zorvel
