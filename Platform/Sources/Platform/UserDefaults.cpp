/*
 * Keeps typed settings in a JSON file and tells listeners when they change. UserDefaults objects
 * opened on the same path share one UserDefaultsFile, which holds the values in memory; reads are
 * answered from there, then from the fallbacks of the object asked. A change goes into memory
 * first, then the whole file is saved, then the attached objects announce it. The file watch
 * brings in writes of other processes: the bytes on disk are compared with those last read or
 * written here, and the keys that differ are announced.
 */
#include "Platform/UserDefaults.h"

#include "Platform/AppIdentity.h"
#include "Platform/AtomicFileWriter.h"
#include "Platform/DamagedFile.h"
#include "Platform/JsonNumbers.h"
#include "Platform/Log.h"
#include "Platform/StandardFolders.h"
#include "Platform/UserNotices.h"

#include <QCoreApplication>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPointer>
#include <QWeakPointer>

namespace Platform {

namespace UserDefaultsCoding {

// Each value is written as {"type": T, "value": V} so that reading gives back
// exactly the type that was stored (2 stays an integer, 2.0 a double).
QJsonValue encode(const QVariant &value)
{
    QJsonObject tagged;
    switch (value.typeId()) {
    case QMetaType::Bool:
        tagged[QStringLiteral("type")] = QStringLiteral("bool");
        tagged[QStringLiteral("value")] = value.toBool();
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        tagged[QStringLiteral("type")] = QStringLiteral("int");
        // Text keeps all 64 bits; a JSON number would round above 2^53.
        tagged[QStringLiteral("value")] = QString::number(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        tagged[QStringLiteral("type")] = QStringLiteral("double");
        tagged[QStringLiteral("value")] = value.toDouble();
        break;
    case QMetaType::QString:
        tagged[QStringLiteral("type")] = QStringLiteral("string");
        tagged[QStringLiteral("value")] = value.toString();
        break;
    case QMetaType::QStringList: {
        tagged[QStringLiteral("type")] = QStringLiteral("stringList");
        tagged[QStringLiteral("value")] = QJsonArray::fromStringList(value.toStringList());
        break;
    }
    case QMetaType::QByteArray:
        tagged[QStringLiteral("type")] = QStringLiteral("data");
        tagged[QStringLiteral("value")] = QString::fromLatin1(value.toByteArray().toBase64());
        break;
    case QMetaType::QVariantMap: {
        QJsonObject members;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            members[it.key()] = encode(it.value());
        tagged[QStringLiteral("type")] = QStringLiteral("map");
        tagged[QStringLiteral("value")] = members;
        break;
    }
    case QMetaType::QVariantList: {
        QJsonArray items;
        for (const QVariant &item : value.toList())
            items.append(encode(item));
        tagged[QStringLiteral("type")] = QStringLiteral("list");
        tagged[QStringLiteral("value")] = items;
        break;
    }
    // Undefined marks a type with no encoding; writeToDisk() leaves such a key out of the file,
    // while the value stays readable in memory.
    default:
        return QJsonValue(QJsonValue::Undefined);
    }
    return tagged;
}

// The tag and the JSON kind must agree, or the result is an invalid variant: {"type": "bool",
// "value": 1} decodes to nothing, not to true. Input that is no object ends there too, since
// toObject() then gives an empty object without a tag.
QVariant decode(const QJsonValue &json)
{
    const QJsonObject tagged = json.toObject();
    const QString type = tagged.value(QStringLiteral("type")).toString();
    const QJsonValue value = tagged.value(QStringLiteral("value"));
    if (type == QLatin1String("bool") && value.isBool())
        return value.toBool();
    if (type == QLatin1String("int")) {
        // encode() writes text; a bare JSON number is accepted as well. Text that is no whole
        // 64-bit number, such as "12x", gives an invalid variant.
        if (value.isString()) {
            bool ok = false;
            const qlonglong number = value.toString().toLongLong(&ok);
            return ok ? QVariant(number) : QVariant();
        }
        // A number no 64-bit integer can hold reads as none.
        const std::optional<qint64> number = value.isDouble() ? JsonNumbers::truncatedInteger(value.toDouble()) : std::nullopt;
        return number ? QVariant(qlonglong(*number)) : QVariant();
    }
    if (type == QLatin1String("double") && value.isDouble())
        return value.toDouble();
    if (type == QLatin1String("string") && value.isString())
        return value.toString();
    if (type == QLatin1String("stringList") && value.isArray()) {
        QStringList list;
        for (const QJsonValue &item : value.toArray())
            list.append(item.toString());
        return list;
    }
    if (type == QLatin1String("data") && value.isString())
        return QByteArray::fromBase64(value.toString().toLatin1());
    if (type == QLatin1String("map") && value.isObject()) {
        QVariantMap map;
        const QJsonObject members = value.toObject();
        for (auto it = members.begin(); it != members.end(); ++it) {
            // A member that cannot be decoded is dropped alone; the rest of the map survives.
            const QVariant member = decode(it.value());
            if (member.isValid())
                map.insert(it.key(), member);
        }
        return map;
    }
    if (type == QLatin1String("list") && value.isArray()) {
        // Here an undecodable item stays as an invalid variant, so the positions of the others
        // hold.
        QVariantList list;
        for (const QJsonValue &item : value.toArray())
            list.append(decode(item));
        return list;
    }
    return {};
}

} // namespace UserDefaultsCoding

// One defaults file as the process sees it: the values, the instances reading it,
// and the watch that notices writes made by other processes.
class UserDefaultsFile : public QObject {
public:
    // Starts empty when the file is missing or unreadable; readFromDisk() has then already dealt
    // with a damaged file. A file that does not exist yet cannot be watched, so writeToDisk() and
    // reloadFromDisk() add that watch later.
    explicit UserDefaultsFile(const QString &path)
        : m_path(path)
    {
        m_values = readFromDisk().value_or(QVariantMap());
        m_watcher.addPath(QFileInfo(path).absolutePath());
        if (QFileInfo::exists(path))
            m_watcher.addPath(path);
        // Saves replace the file by rename, so both the file and its folder are watched.
        connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { reloadFromDisk(); });
        connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { reloadFromDisk(); });
    }

    // Hands out one shared object per absolute path, so that two UserDefaults on the same file see
    // each other's changes at once. The table holds weak pointers: the object goes away with its
    // last user, and the next call finds an expired entry, reads the file anew and replaces it.
    static std::shared_ptr<UserDefaultsFile> forPath(const QString &path)
    {
        static QHash<QString, std::weak_ptr<UserDefaultsFile>> files;
        const QString key = QFileInfo(path).absoluteFilePath();
        if (auto existing = files.value(key).lock())
            return existing;
        auto file = std::make_shared<UserDefaultsFile>(key);
        files.insert(key, file);
        return file;
    }

    QString path() const { return m_path; }

    QVariant value(const QString &key) const
    {
        QMutexLocker lock(&m_mutex);
        return m_values.value(key);
    }
    bool contains(const QString &key) const
    {
        QMutexLocker lock(&m_mutex);
        return m_values.contains(key);
    }
    QStringList keys() const
    {
        QMutexLocker lock(&m_mutex);
        return m_values.keys();
    }

    // Stores a key or, given an invalid value, removes it, and returns whether the save went
    // through. A call that changes nothing returns true with no save and no announcement.
    bool write(const QString &key, const QVariant &value)
    {
        {
            QMutexLocker lock(&m_mutex);
            if (!value.isValid()) {
                if (!m_values.contains(key))
                    return true;
                m_values.remove(key);
            } else {
                // QVariant compares 2 and 2.0 as equal, so the type is checked too; otherwise
                // replacing one by the other would be lost.
                if (m_values.contains(key) && m_values.value(key) == value
                    && m_values.value(key).typeId() == value.typeId())
                    return true;
                m_values.insert(key, value);
            }
        }
        // The lock is released by now: writeToDisk() takes the same non-recursive mutex, and
        // handlers run by announce() read values through it.
        const bool saved = writeToDisk();
        // Announced even after a failed save, because the new value is already in use in memory.
        announce({key});
        return saved;
    }

    void attach(UserDefaults *instance) { m_instances.append(instance); }
    void detach(UserDefaults *instance) { m_instances.removeAll(instance); }

private:
    // The values in the file: none when they could not be read, and the file is then
    // kept aside, so that no later save replaces the settings it holds.
    std::optional<QVariantMap> readFromDisk()
    {
        QFile file(m_path);
        if (!file.exists())
            return QVariantMap();
        QByteArray text;
        QString problem;
        if (file.open(QIODevice::ReadOnly)) {
            text = file.readAll();
            // A read can fail partway, and the shortened text must not be taken for the whole.
            if (file.error() != QFileDevice::NoError)
                problem = file.errorString();
        } else {
            problem = file.errorString();
        }
        // Every save writes at least "{}": an empty file was cut short by something
        // else, and reading it as "nothing stored" would drop every setting.
        if (problem.isEmpty() && text.trimmed().isEmpty())
            problem = QStringLiteral("the file is empty");
        QJsonDocument document;
        if (problem.isEmpty()) {
            QJsonParseError error;
            document = QJsonDocument::fromJson(text, &error);
            if (error.error != QJsonParseError::NoError)
                problem = error.errorString();
            else if (!document.isObject())
                problem = QStringLiteral("the file holds no settings object");
        }
        if (!problem.isEmpty()) {
            keepUnreadableFileAside(problem);
            return std::nullopt;
        }
        // A readable file ends the hold on saves, and its bytes become the reference for
        // changedByAnotherWriter().
        m_writesHeld = false;
        m_knownText = text;
        QVariantMap values;
        const QJsonObject object = document.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QVariant value = UserDefaultsCoding::decode(it.value());
            if (value.isValid())
                values.insert(it.key(), value);
        }
        return values;
    }

    // Moves the damaged file out of the way and tells the user. If the move works, the path is
    // free and later saves create a new file; if not, m_writesHeld makes writeToDisk() refuse
    // until a later read succeeds.
    void keepUnreadableFileAside(const QString &problem)
    {
        if (m_writesHeld)
            return; // the file that could not be moved was reported already
        const Logger log(QLatin1String(appIdentifier), QStringLiteral("defaults"));
        QString error;
        const std::optional<QString> kept = DamagedFile::keepAside(m_path, {}, &error);
        if (!kept) {
            // Never written over: this session's changes stay in memory.
            m_writesHeld = true;
            log.error(QStringLiteral("Could not read the defaults file %1 (%2) nor move it aside (%3); "
                                     "settings changed in this session will not be kept")
                          .arg(m_path, problem, error));
            UserNotices::post(settingsNoticeTitle(),
                              QCoreApplication::translate("Platform",
                                                          "The settings file “%1” could not be read (%2). It was "
                                                          "left as it is, so settings changed now will not be kept.")
                                  .arg(m_path, problem));
            return;
        }
        log.error(QStringLiteral("Could not read the defaults file %1 (%2); kept it as %3").arg(m_path, problem, *kept));
        UserNotices::post(settingsNoticeTitle(),
                          QCoreApplication::translate("Platform",
                                                      "The settings file “%1” could not be read (%2). It was kept "
                                                      "as “%3”, and a new settings file takes its place.")
                              .arg(m_path, problem, *kept));
    }

    static QString settingsNoticeTitle()
    {
        return QCoreApplication::translate("Platform", "Settings Could Not Be Read");
    }

    // Writes all values, not just the changed one, and returns false when saving is held or fails.
    // Must be called without m_mutex held.
    bool writeToDisk()
    {
        if (m_writesHeld)
            return false;
        QJsonObject object;
        {
            QMutexLocker lock(&m_mutex);
            for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
                const QJsonValue encoded = UserDefaultsCoding::encode(it.value());
                if (!encoded.isUndefined())
                    object[it.key()] = encoded;
            }
        }
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
        const AtomicFileWriter::Result written = AtomicFileWriter::write(m_path, text);
        if (written) {
            // With the reference updated, the watcher's notice of this save finds equal bytes and
            // causes no reload.
            m_knownText = text;
            m_writeFailureTold = false;
        } else {
            reportFailedWrite(written.errorString);
        }
        // A watch on a file ends when the file is replaced or removed, so it is renewed after a
        // save.
        if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
            m_watcher.addPath(m_path);
        return bool(written);
    }

    // The file keeps the settings it had; the values in memory stay in use and go
    // to the file with the next write that succeeds. Said once until one does.
    void reportFailedWrite(const QString &problem)
    {
        Logger(QLatin1String(appIdentifier), QStringLiteral("defaults"))
            .error(QStringLiteral("Could not write the defaults file %1: %2").arg(m_path, problem));
        if (m_writeFailureTold)
            return;
        m_writeFailureTold = true;
        UserNotices::post(QCoreApplication::translate("Platform", "Settings Could Not Be Saved"),
                          QCoreApplication::translate("Platform",
                                                      "The settings could not be saved in “%1” (%2). The file "
                                                      "keeps the settings it had; settings changed now apply "
                                                      "until you quit and are saved with the next change that "
                                                      "can be written.")
                              .arg(m_path, problem));
    }

    // Whether the file holds other bytes than those last read or written here: only
    // then did another writer change it. A failed write of ours leaves it as it was.
    bool changedByAnotherWriter() const
    {
        QFile file(m_path);
        if (!file.exists())
            return !m_knownText.isEmpty(); // removed, or never there
        // A file that cannot be opened counts as changed, so that readFromDisk() meets the problem
        // and handles it.
        if (!file.open(QIODevice::ReadOnly))
            return true;
        return file.readAll() != m_knownText || file.error() != QFileDevice::NoError;
    }

    // Runs on notices for the file and for its folder, so it is also called for unrelated files
    // and for saves made here; the byte comparison filters those out. Values in memory stay
    // untouched until the new ones are completely read.
    void reloadFromDisk()
    {
        // Renewed ahead of the early return, so a replaced file does not go unwatched.
        if (QFileInfo::exists(m_path) && !m_watcher.files().contains(m_path))
            m_watcher.addPath(m_path);
        if (!changedByAnotherWriter())
            return;
        std::optional<QVariantMap> read = readFromDisk();
        if (!read) {
            // The settings in use take the place of the file kept aside.
            writeToDisk();
            return;
        }
        QVariantMap fresh = std::move(*read);
        // With {a: 1, b: 2} in memory and {a: 1, c: 3} in the file, the first loop finds c as new
        // and the second finds b as gone; a is left out.
        QStringList changedKeys;
        {
            QMutexLocker lock(&m_mutex);
            for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
                if (!m_values.contains(it.key()) || m_values.value(it.key()) != it.value())
                    changedKeys.append(it.key());
            }
            for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
                if (!fresh.contains(it.key()))
                    changedKeys.append(it.key());
            }
            m_values = std::move(fresh);
        }
        if (!changedKeys.isEmpty())
            announce(changedKeys);
    }

    // Passes the keys to the instances attached at this moment. The list is copied first, because
    // a handler that creates or destroys a UserDefaults changes m_instances during the loop; one
    // created meanwhile is not told of this change.
    void announce(const QStringList &keys)
    {
        // Guard against instances destroyed by a handler during delivery.
        QList<QPointer<UserDefaults>> recipients;
        for (UserDefaults *instance : std::as_const(m_instances))
            recipients.append(instance);
        for (const QPointer<UserDefaults> &instance : recipients) {
            if (instance)
                instance->announce(keys);
        }
    }

    QString m_path;
    // Guards m_values alone; mutable so that the const readers can lock it.
    mutable QMutex m_mutex;
    QVariantMap m_values;
    QList<UserDefaults *> m_instances;
    QFileSystemWatcher m_watcher;
    // Set when a damaged file could not be moved from m_path, so that no save replaces it.
    bool m_writesHeld = false;
    bool m_writeFailureTold = false;
    // The file's content as last read or written by this process.
    QByteArray m_knownText;
};

namespace {
// A function-local static exists from its first use, whatever order static objects are initialised
// in. Empty means the usual place.
QString &standardPathOverride()
{
    static QString path;
    return path;
}
} // namespace

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_file(UserDefaultsFile::forPath(filePath))
{
    m_file->attach(this);
}

UserDefaults::~UserDefaults()
{
    // The shared object may live on with other users and must not keep a pointer to this one.
    m_file->detach(this);
}

// The path is settled at the first call and the object is never deleted, so no destructor runs for
// it at exit.
UserDefaults &UserDefaults::standard()
{
    static UserDefaults *instance = [] {
        QString path = standardPathOverride();
        if (path.isEmpty())
            path = StandardFolders::configHome() + QLatin1Char('/') + QLatin1String(appName)
                + QStringLiteral("/defaults.json");
        return new UserDefaults(path); // lives for the process
    }();
    return *instance;
}

// Must come before the first call of standard(), which reads the path a single time; later calls
// change nothing in use.
void UserDefaults::setStandardFilePath(const QString &filePath)
{
    standardPathOverride() = filePath;
}

QString UserDefaults::filePath() const { return m_file->path(); }

// Fallbacks live in this object alone: they are neither saved nor announced, and hasStoredValue()
// and storedKeys() do not count them. Registering a key again replaces its fallback.
void UserDefaults::registerDefaults(const QVariantMap &fallbacks)
{
    for (auto it = fallbacks.cbegin(); it != fallbacks.cend(); ++it)
        m_fallbacks.insert(it.key(), it.value());
}

QVariant UserDefaults::object(const QString &key) const
{
    // An invalid variant can stand for "not stored", because write() turns invalid values into
    // removal and readFromDisk() skips them.
    const QVariant stored = m_file->value(key);
    return stored.isValid() ? stored : m_fallbacks.value(key);
}

bool UserDefaults::hasStoredValue(const QString &key) const { return m_file->contains(key); }
QStringList UserDefaults::storedKeys() const { return m_file->keys(); }

bool UserDefaults::boolValue(const QString &key) const
{
    const QVariant value = object(key);
    // Text is judged here because QVariant would take "no" for true. "YES" and "2" give true;
    // "no", "0" and other words give false, as toInt() yields 0 for them.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().toLower();
        return text == QLatin1String("yes") || text == QLatin1String("true") || text.toInt() != 0;
    }
    return value.toBool();
}

qint64 UserDefaults::integer(const QString &key) const { return object(key).toLongLong(); }
double UserDefaults::doubleValue(const QString &key) const { return object(key).toDouble(); }

QString UserDefaults::string(const QString &key) const
{
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    // Numbers are given as text, 2 as "2"; booleans, lists and data give a null string.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return {};
    }
}

QStringList UserDefaults::stringList(const QString &key) const
{
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    // A general list passes when all its items are strings; a single other item makes the whole
    // result empty.
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList list;
        for (const QVariant &item : value.toList()) {
            if (item.typeId() != QMetaType::QString)
                return {};
            list.append(item.toString());
        }
        return list;
    }
    return {};
}

QByteArray UserDefaults::data(const QString &key) const
{
    const QVariant value = object(key);
    // The type is checked because toByteArray() would also convert text to bytes.
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QVariantMap UserDefaults::map(const QString &key) const
{
    const QVariant value = object(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

// False means the save failed; the value is in use all the same.
bool UserDefaults::set(const QString &key, const QVariant &value) { return m_file->write(key, value); }
bool UserDefaults::remove(const QString &key) { return m_file->write(key, QVariant()); }

void UserDefaults::announce(const QStringList &keys)
{
    // Two changed keys give two valueChanged() signals and then one changed(), so a listener to
    // the whole store reacts once.
    for (const QString &key : keys)
        emit valueChanged(key);
    emit changed();
}

} // namespace Platform
