#pragma once

#include <QLoggingCategory>
#include <QString>

namespace Platform {

// Returns the process-wide logging category named "<subsystem>.<category>".
// Categories are created on first use and live for the process, so callers can
// keep the reference.
const QLoggingCategory &logCategory(const QString &subsystem, const QString &category);

// A logger bound to one subsystem and category, with the levels the system uses:
// error-level messages go out as warnings, faults as criticals.
class Logger {
public:
    Logger(const QString &subsystem, const QString &category);

    void debug(const QString &message) const;
    void info(const QString &message) const;
    void error(const QString &message) const;
    void fault(const QString &message) const;

    const QLoggingCategory &category() const { return m_category; }

private:
    const QLoggingCategory &m_category;
};

} // namespace Platform
