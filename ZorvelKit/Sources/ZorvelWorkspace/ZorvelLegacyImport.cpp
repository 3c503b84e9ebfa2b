/*
 * Copies workspaces, roots, pins, tree state and recents from user defaults into the database,
 * guarded by an ImportRecord marker. runIfNeeded tests the marker, has plan build the rows in
 * memory, then inserts them and the marker in a single write. The decode and read helpers answer
 * none for a value of the wrong shape. An undecodable manifest postpones the import, while an
 * absent or empty one completes it with nothing to add. Bookmark data passes through locate, whose
 * URL and bookmark id feed the root, pin and recent rows.
 */
#include "ZorvelWorkspace/ZorvelLegacyImport.h"

#include "ZorvelWorkspace/ImportSchema.h"
#include "ZorvelWorkspace/StoredURL.h"

#include "ZorvelPersistence/Bookmark/BookmarkData.h"
#include "ZorvelPersistence/Bookmark/BookmarkStore.h"

#include "ZorvelFiles/PathUtils.h"
#include "ZorvelKitCore/ReferenceDate.h"
#include "ZorvelKitCore/UUIDText.h"

#include "Platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Zorvel {
namespace {

constexpr int flatRecentsCap = 20;

// --- Decoding the older JSON records. Every listed key is required and must have
// its type; unlisted keys are ignored; data is Base64 text; dates are seconds since
// 2001-01-01; a UUID is hyphenated text of either case. ---

struct LegacyWorkspace {
    QUuid id;
    QString name;
    QString icon;
};

struct LegacyRecent {
    QByteArray bookmark;
    double lastOpened = 0;
};

std::optional<QByteArray> decodeData(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    // The strict option turns one bad character into a refusal instead of skipping it; characters
    // outside Latin-1 become "?" and are refused too.
    const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<QString> decodeString(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QJsonValue> parseJSON(const QByteArray &data)
{
    QJsonParseError error{};
    // Wrapped so that a top-level array or object parses alike.
    const QJsonDocument document = QJsonDocument::fromJson("[" + data + "]", &error);
    // The size test refuses what the wrapping alone would let through: empty input becomes "[]"
    // with size 0, and "1,2" becomes "[1,2]" with size 2.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

// All or nothing: one entry with a bad id, name or icon refuses the whole manifest. An empty list
// is a valid result and differs from none, as plan acts on the two differently.
std::optional<std::vector<LegacyWorkspace>> decodeManifest(const QByteArray &data)
{
    const std::optional<QJsonValue> json = parseJSON(data);
    if (!json || !json->isObject())
        return std::nullopt;
    const QJsonValue list = json->toObject().value(QStringLiteral("workspaces"));
    if (!list.isArray())
        return std::nullopt;
    std::vector<LegacyWorkspace> workspaces;
    for (const QJsonValue &entry : list.toArray()) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonObject object = entry.toObject();
        const std::optional<QString> idText = decodeString(object, QStringLiteral("id"));
        const std::optional<QUuid> id = idText ? UUIDText::parse(*idText) : std::nullopt;
        const std::optional<QString> name = decodeString(object, QStringLiteral("name"));
        const std::optional<QString> icon = decodeString(object, QStringLiteral("icon"));
        if (!id || !name || !icon)
            return std::nullopt;
        workspaces.push_back({*id, *name, *icon});
    }
    return workspaces;
}

// One undecodable entry refuses the tree, and that workspace is then imported without roots. Data
// that decodes but cannot be located is merely skipped later, in located.
std::optional<QList<QByteArray>> decodeTree(const QByteArray &data)
{
    const std::optional<QJsonValue> json = parseJSON(data);
    if (!json || !json->isObject())
        return std::nullopt;
    const QJsonValue list = json->toObject().value(QStringLiteral("fileRootBookmarks"));
    if (!list.isArray())
        return std::nullopt;
    QList<QByteArray> bookmarks;
    for (const QJsonValue &entry : list.toArray()) {
        const std::optional<QByteArray> bookmark = decodeData(entry);
        if (!bookmark)
            return std::nullopt;
        bookmarks << *bookmark;
    }
    return bookmarks;
}

std::optional<std::vector<LegacyRecent>> decodeRecents(const QByteArray &data)
{
    const std::optional<QJsonValue> json = parseJSON(data);
    if (!json || !json->isArray())
        return std::nullopt;
    std::vector<LegacyRecent> recents;
    for (const QJsonValue &entry : json->toArray()) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonObject object = entry.toObject();
        const std::optional<QByteArray> bookmark = decodeData(object.value(QStringLiteral("bookmark")));
        const QJsonValue lastOpened = object.value(QStringLiteral("lastOpened"));
        // isDouble holds for whole JSON numbers too; a missing date or bad bookmark refuses the
        // entire list.
        if (!bookmark || !lastOpened.isDouble())
            return std::nullopt;
        recents.push_back({*bookmark, lastOpened.toDouble()});
    }
    return recents;
}

// --- Reading the user-defaults values by kind. ---

std::optional<QByteArray> readData(Platform::UserDefaults &defaults, const QString &key)
{
    const QVariant value = defaults.object(key);
    // The stored type itself is tested because toByteArray would also convert a string or a
    // number.
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

// An array whose every element is data; none when missing or any element is not.
std::optional<QList<QByteArray>> readDataArray(Platform::UserDefaults &defaults, const QString &key)
{
    const QVariant value = defaults.object(key);
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<QByteArray> result;
    for (const QVariant &element : value.toList()) {
        if (element.typeId() != QMetaType::QByteArray)
            return std::nullopt;
        result << element.toByteArray();
    }
    return result;
}

std::optional<QStringList> readStringArray(Platform::UserDefaults &defaults, const QString &key)
{
    const QVariant value = defaults.object(key);
    // QVariant distinguishes a QStringList from a generic list holding strings, so both shapes are
    // accepted; in the generic one a single non-string element refuses the array.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList result;
    for (const QVariant &element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        result << element.toString();
    }
    return result;
}

QString spaceKey(const QString &id, const char *suffix)
{
    return QStringLiteral("zorvel.") + id + QLatin1Char('.') + QLatin1String(suffix);
}

} // namespace

void ZorvelLegacyImport::runIfNeeded(const std::shared_ptr<DatabaseWriter> &database,
                                     BookmarkStore *bookmarks, Platform::UserDefaults &defaults)
{
    BookmarkStore &store = bookmarks ? *bookmarks : BookmarkStore::shared();
    const QString marker = ImportRecord::userDefaultsKey();
    try {
        if (database->read([&](DatabaseConnection &db) { return ImportRecord::exists(db, marker); }))
            return;
    } catch (const std::exception &) {
        return; // the marker cannot be tested (missing table): try again next launch
    }

    // Built outside the write below, because plan itself reads the database and calls the bookmark
    // store. None leaves the marker unset, so the next launch retries; an empty plan still goes on
    // to record it.
    const std::optional<Plan> rows = plan(store, defaults, *database);
    if (!rows)
        return;

    try {
        database->write([&](DatabaseConnection &db) {
            std::int64_t offset = 0;
            // The next free position: -1 + 1 = 0 in an empty table, 5 when the highest is 4, so
            // imported positions 0, 1, 2 become 5, 6, 7 after the existing workspaces.
            db.query("SELECT coalesce(max(position), -1) + 1 FROM zorvel_spaces",
                     [&](const SQLite::Statement &row) { offset = Sql::optionalInteger(row, 0).value_or(0); });
            // Taken by value because position is shifted and the plan is const. Workspaces precede
            // the root, tree state and recent rows, which reference them.
            for (SpaceRecord space : rows->spaces) {
                space.position += offset;
                // An id already stored keeps its row, name and icon; the imported roots, pins and
                // other rows are then merged into that workspace, again without replacing what is
                // there.
                space.insert(db, OnConflict::ignore);
            }
            for (const RootRecord &root : rows->roots)
                root.insert(db, OnConflict::ignore);
            for (const PinRecord &pin : rows->pins)
                pin.insert(db, OnConflict::ignore);
            for (const TreeStateRecord &state : rows->treeState)
                state.insert(db, OnConflict::ignore);
            for (const RecentRecord &recent : rows->recents)
                recent.insert(db, OnConflict::ignore);
            ImportRecord{marker}.insert(db);
        });
    } catch (const std::exception &) {
        // rolled back, marker included: the import runs again at the next launch
    }
}

std::optional<ZorvelLegacyImport::Plan> ZorvelLegacyImport::plan(BookmarkStore &bookmarks,
                                                                 Platform::UserDefaults &defaults,
                                                                 DatabaseWriter &database)
{
    Plan result;
    const std::optional<QByteArray> manifestData = readData(defaults, QStringLiteral("zorvel.workspaces"));
    // Without a manifest the flat recent list is not read either, as there is no workspace to hold
    // it.
    if (!manifestData)
        return result;
    const std::optional<std::vector<LegacyWorkspace>> manifest = decodeManifest(*manifestData);
    if (!manifest)
        return std::nullopt;
    if (manifest->empty())
        return result;

    for (std::size_t index = 0; index < manifest->size(); ++index) {
        const LegacyWorkspace &workspace = (*manifest)[index];
        // This formatted text, not the manifest's own spelling, is both the row id and part of the
        // defaults keys read below, such as "zorvel.ID.tree".
        const QString id = UUIDText::format(workspace.id);
        result.spaces.push_back({id, workspace.name, workspace.icon, std::int64_t(index)});
        for (RootRecord &root : roots(id, bookmarks, defaults))
            result.roots.push_back(std::move(root));
        for (PinRecord &pin : pins(id, bookmarks, defaults))
            result.pins.push_back(std::move(pin));
        for (TreeStateRecord &state : treeState(id, defaults))
            result.treeState.push_back(std::move(state));
        for (RecentRecord &recent : recents(id, bookmarks, defaults))
            result.recents.push_back(std::move(recent));
    }
    // Runs after the loop, since the flat list counts only when no workspace had recents of its
    // own; the first workspace in the manifest receives it.
    flatRecents(result, UUIDText::format(manifest->front().id), !result.recents.empty(), bookmarks,
                defaults, database);
    return result;
}

std::optional<ZorvelLegacyImport::Located> ZorvelLegacyImport::locate(const QByteArray &data,
                                                                       BookmarkStore &bookmarks)
{
    // adopt gives a URL with a bookmark id; failing that, the path recorded in the data still
    // yields a URL, without an id. Data giving neither is dropped by the callers.
    if (const std::optional<BookmarkStore::Adopted> adopted = bookmarks.adopt(data))
        return Located{adopted->url, adopted->id};
    if (const std::optional<QString> path = BookmarkData::recordedPath(data))
        return Located{QUrl::fromLocalFile(*path), std::nullopt};
    return std::nullopt;
}

std::vector<ZorvelLegacyImport::Located> ZorvelLegacyImport::located(const QList<QByteArray> &data,
                                                                     BookmarkStore &bookmarks)
{
    std::vector<Located> result;
    for (const QByteArray &element : data) {
        // Skipped elements close up: of three with the second unlocatable, two results remain, and
        // roots and pins number them 0 and 1.
        if (std::optional<Located> found = locate(element, bookmarks))
            result.push_back(std::move(*found));
    }
    return result;
}

std::vector<RootRecord> ZorvelLegacyImport::roots(const QString &id, BookmarkStore &bookmarks,
                                                  Platform::UserDefaults &defaults)
{
    const std::optional<QByteArray> data = readData(defaults, spaceKey(id, "tree"));
    const std::optional<QList<QByteArray>> tree = data ? decodeTree(*data) : std::nullopt;
    if (!tree)
        return {};
    std::vector<RootRecord> rows;
    for (const Located &root : located(*tree, bookmarks)) {
        // Roots are folders, so the canonical path is rebuilt as a directory URL and
        // absoluteString keeps its trailing slash. Other schemes pass unchanged.
        const QUrl url = root.url.isLocalFile()
            ? PathUtils::fileURL(PathUtils::canonicalize(root.url).toLocalFile(), true)
            : root.url;
        rows.push_back({id, std::int64_t(rows.size()), StoredURL::absoluteString(url), root.bookmarkID});
    }
    return rows;
}

std::vector<PinRecord> ZorvelLegacyImport::pins(const QString &id, BookmarkStore &bookmarks,
                                                Platform::UserDefaults &defaults)
{
    const std::optional<QList<QByteArray>> data = readDataArray(defaults, spaceKey(id, "pinned"));
    if (!data)
        return {};
    std::vector<PinRecord> rows;
    for (const Located &pin : located(*data, bookmarks)) {
        // Unlike a root, a pin is not forced into directory form.
        rows.push_back({id, std::int64_t(rows.size()),
                        StoredURL::absoluteString(PathUtils::canonicalize(pin.url)), pin.bookmarkID});
    }
    return rows;
}

std::vector<TreeStateRecord> ZorvelLegacyImport::treeState(const QString &id, Platform::UserDefaults &defaults)
{
    std::vector<TreeStateRecord> rows;
    // Each word serves twice, as defaults key suffix and as the kind column, whose CHECK admits
    // just these two.
    for (const char *kind : {"expanded", "selection"}) {
        const std::optional<QStringList> keys = readStringArray(defaults, spaceKey(id, kind));
        for (const QString &key : keys.value_or(QStringList()))
            rows.push_back({id, QString::fromLatin1(kind), key});
    }
    return rows;
}

std::vector<RecentRecord> ZorvelLegacyImport::recents(const QString &id, BookmarkStore &bookmarks,
                                                      Platform::UserDefaults &defaults)
{
    const std::optional<QByteArray> data = readData(defaults, QStringLiteral("recentFiles.") + id);
    const std::optional<std::vector<LegacyRecent>> entries = data ? decodeRecents(*data) : std::nullopt;
    if (!entries)
        return {};
    std::vector<RecentRecord> rows;
    for (const LegacyRecent &entry : *entries) {
        // The URL is stored as located, without canonicalizing. If two entries give the same URL,
        // the ignoring insert keeps the one earlier in the list.
        if (const std::optional<Located> file = locate(entry.bookmark, bookmarks))
            rows.push_back({id, StoredURL::absoluteString(file->url), entry.lastOpened, file->bookmarkID});
    }
    return rows;
}

void ZorvelLegacyImport::flatRecents(Plan &into, const QString &firstSpaceID, bool perSpaceFound,
                                     BookmarkStore &bookmarks, Platform::UserDefaults &defaults,
                                     DatabaseWriter &database)
{
    std::int64_t stored = 0;
    try {
        // Recents already in the database also rule out the flat list, whichever workspace they
        // belong to.
        stored = database.read([](DatabaseConnection &db) { return RecentRecord::countAll(db); });
    } catch (const std::exception &) {
        stored = 0;
    }
    if (perSpaceFound || stored > 0)
        return;
    const std::optional<QList<QByteArray>> data = readDataArray(defaults, QStringLiteral("recentFiles"));
    if (!data || data->isEmpty())
        return;
    const double now = ReferenceDate::now();
    int added = 0;
    // index and added advance separately: unlocatable entries use up an index but not the cap, so
    // 25 entries with 5 unlocatable still give 20 rows.
    for (qsizetype index = 0; index < data->size() && added < flatRecentsCap; ++index) {
        if (const std::optional<Located> file = locate(data->at(index), bookmarks)) {
            // The flat list carries no dates, so one second is subtracted per index to keep its
            // order under the newest-first fetch: with entry 1 unlocatable, entries 0 and 2 get
            // now and now - 2.
            into.recents.push_back({firstSpaceID, StoredURL::absoluteString(file->url), now - double(index),
                                    file->bookmarkID});
            ++added;
        }
    }
}

} // namespace Zorvel
