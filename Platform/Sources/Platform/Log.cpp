/*
 * Keeps one logging category per full name in a process-wide table, from which each logger takes a
 * reference once, at construction, and then writes through it without another lookup.
 */
#include "Platform/Log.h"

#include <QHash>
#include <QMutex>
#include <memory>

namespace Platform {
namespace {

// QLoggingCategory keeps a pointer to its name, so names are stored beside the categories.
struct CategoryEntry {
    QByteArray name;
    std::unique_ptr<QLoggingCategory> category;
};

} // namespace

const QLoggingCategory &logCategory(const QString &subsystem, const QString &category)
{
    static QMutex mutex;
    static QHash<QByteArray, CategoryEntry *> categories;

    const QByteArray name = (subsystem + QLatin1Char('.') + category).toUtf8();
    // Held over lookup and insertion, so two threads asking for the same new name get one
    // category.
    QMutexLocker lock(&mutex);
    if (CategoryEntry *entry = categories.value(name))
        return *entry->category;
    // The table holds pointers, so an entry keeps its address when the table grows and references
    // already handed out stay valid.
    auto *entry = new CategoryEntry{name, nullptr}; // lives for the process
    entry->category = std::make_unique<QLoggingCategory>(entry->name.constData());
    categories.insert(name, entry);
    return *entry->category;
}

Logger::Logger(const QString &subsystem, const QString &category)
    : m_category(logCategory(subsystem, category))
{
}

// Without noquote the stream would put the string in quotes and escape it.
void Logger::debug(const QString &message) const { qCDebug(m_category).noquote() << message; }
void Logger::info(const QString &message) const { qCInfo(m_category).noquote() << message; }
void Logger::error(const QString &message) const { qCWarning(m_category).noquote() << message; }
void Logger::fault(const QString &message) const { qCCritical(m_category).noquote() << message; }

} // namespace Platform
