#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>

namespace Tessaryn {

// Records every exception that reaches the top of the program: those that escape an
// event handler (caught by the application object, which keeps running) and those
// nobody catches (the process then ends as it would have). Each one goes to the log
// at fault level and is appended to "exceptions.log" in the application's state
// folder, one entry per exception, so that a user can send it in. Shows nothing.
class UncaughtExceptionReporter {
public:
    UncaughtExceptionReporter() = delete;

    // Reports exceptions nobody caught before the process ends.
    static void install();

    // Reports the exception being handled (call from a catch block) or the given one.
    static void reportCurrentException();
    static void report(const std::exception_ptr &exception);
    static void report(const QString &name, const QString &reason, const QStringList &stack);

    // "Uncaught <name>: <reason>", a line feed, then the stack lines joined by line feeds.
    static QString message(const QString &name, const QString &reason, const QStringList &stack);
    // "[<UTC time, ISO 8601>] <message>" followed by an empty line.
    static QByteArray entry(const QDateTime &time, const QString &message);

    // <state home>/Tessaryn/exceptions.log, fixed on first use.
    static QString logFilePath();
    // Appends one entry to the file in one write, serialised with every other
    // append of the process; creates the folder and the file when missing. Errors
    // are swallowed: reporting never fails towards its caller.
    static void appendToFile(const QString &path, const QByteArray &entry);
};

} // namespace Tessaryn
