#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace Platform {

class UserDefaultsFile;

// The user-defaults store: typed values (bool, integer, double, text, text list,
// data, map, list) persisted in a JSON file with their types, a layer of registered
// fallbacks, and change signals for every write — including writes made by another
// UserDefaults on the same file, in this process (at once) or another one (when the
// file changes on disk).
//
// All instances on one file in a process share one in-memory copy, so a write is
// visible to every reader immediately. Reads are safe from any thread; writes and
// signals belong to the thread that owns the object (the GUI thread).
class UserDefaults : public QObject {
    Q_OBJECT
public:
    explicit UserDefaults(const QString &filePath, QObject *parent = nullptr);
    ~UserDefaults() override;

    // The application's store: <config home>/Tessaryn/defaults.json unless
    // setStandardFilePath() named another file before the first call.
    static UserDefaults &standard();
    static void setStandardFilePath(const QString &filePath);

    QString filePath() const;

    // Registers fallbacks that reads return while no value is stored for the key.
    // Fallbacks are held in memory only, per instance, like the platform's.
    void registerDefaults(const QVariantMap &fallbacks);

    // The stored value, else the registered fallback, else an invalid QVariant.
    QVariant object(const QString &key) const;
    bool hasStoredValue(const QString &key) const;
    QStringList storedKeys() const;

    bool boolValue(const QString &key) const;      // false when absent or not convertible
    qint64 integer(const QString &key) const;      // 0 when absent
    double doubleValue(const QString &key) const;  // 0 when absent
    QString string(const QString &key) const;      // null when absent or not text
    QStringList stringList(const QString &key) const;
    QByteArray data(const QString &key) const;
    QVariantMap map(const QString &key) const;

    // Stores the value (an invalid QVariant removes the key). Returns false when the
    // file could not be written; the in-memory value is kept either way.
    bool set(const QString &key, const QVariant &value);
    bool remove(const QString &key);

signals:
    // The value under key changed (stored value added, replaced or removed).
    void valueChanged(const QString &key);
    // Something in the store changed; emitted once after the per-key signals.
    void changed();

private:
    friend class UserDefaultsFile;
    void announce(const QStringList &keys);

    std::shared_ptr<UserDefaultsFile> m_file;
    QVariantMap m_fallbacks;
};

// The typed JSON form of one value, as written to the defaults file. Exposed for tests.
namespace UserDefaultsCoding {
QJsonValue encode(const QVariant &value);
QVariant decode(const QJsonValue &json);
} // namespace UserDefaultsCoding

} // namespace Platform
