/*
 * Turns an exception into a name, a reason and a stack, then sends them to the log and to a file.
 * Two ways lead in: reportCurrentException, called from a catch block, and the terminate handler
 * that install sets. Both end in the report that takes strings, which logs before it touches the
 * file.
 */
#include "Shell/UncaughtExceptionReporter.h"

#include "Platform/AppIdentity.h"
#include "Platform/Log.h"
#include "Platform/StandardFolders.h"

#include <QDir>
#include <QFileInfo>

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <typeinfo>

namespace Tessaryn {
namespace {

const Platform::Logger &reporterLog()
{
    // Made on first use, so a report does not depend on the order in which static objects are
    // built.
    static const Platform::Logger log(QLatin1String(Platform::appIdentifier), QStringLiteral("uncaught-exception"));
    return log;
}

std::mutex &fileMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString demangled(const char *name)
{
    if (!name)
        return QStringLiteral("unknown exception");
    int status = 0;
    char *readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // A name that cannot be demangled is shown as it is. The readable one, such as
    // std::runtime_error for St13runtime_error, is allocated with malloc, hence the free below,
    // which accepts null.
    const QString result = QString::fromUtf8(status == 0 && readable ? readable : name);
    std::free(readable);
    return result;
}

// The call stack of the reporting thread, innermost first, without this reporter's
// own frames.
QStringList callStack()
{
    void *frames[64];
    const int count = backtrace(frames, 64);
    char **symbols = backtrace_symbols(frames, count);
    QStringList stack;
    if (symbols) {
        // Entries 0 and 1 stand for this function and the report that called it. The frames are
        // those of the place that reports: in a catch block, the frames between it and the throw
        // are already unwound.
        for (int i = 2; i < count; ++i)
            stack << QString::fromLocal8Bit(symbols[i]);
        // One block holds the array and its strings, so a single free releases both, after the
        // strings were copied.
        std::free(symbols);
    }
    return stack;
}

void onTerminate()
{
    // Terminate can also be called with no exception in flight, as when a joinable std::thread is
    // destroyed. Then only the abort is left, since a terminate handler must not return.
    if (const std::exception_ptr exception = std::current_exception())
        UncaughtExceptionReporter::report(exception);
    std::abort();
}

} // namespace

void UncaughtExceptionReporter::install()
{
    // A handler set before is replaced; the process still ends after the report.
    std::set_terminate(onTerminate);
}

void UncaughtExceptionReporter::reportCurrentException()
{
    report(std::current_exception());
}

void UncaughtExceptionReporter::report(const std::exception_ptr &exception)
{
    if (!exception)
        return;
    // This name serves exceptions not derived from std::exception: a thrown 42 is reported as
    // "int" with an empty reason. For the others the rethrow below gives the dynamic type and the
    // text of what().
    QString name = demangled(abi::__cxa_current_exception_type() ? abi::__cxa_current_exception_type()->name() : nullptr);
    QString reason;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &error) {
        name = demangled(typeid(error).name());
        reason = QString::fromUtf8(error.what());
    } catch (...) {
    }
    report(name, reason, callStack());
}

void UncaughtExceptionReporter::report(const QString &name, const QString &reason, const QStringList &stack)
{
    const QString text = message(name, reason, stack);
    reporterLog().fault(text);
    appendToFile(logFilePath(), entry(QDateTime::currentDateTimeUtc(), text));
}

QString UncaughtExceptionReporter::message(const QString &name, const QString &reason, const QStringList &stack)
{
    return QStringLiteral("Uncaught ") + name + QStringLiteral(": ") + reason + QLatin1Char('\n')
        + stack.join(QLatin1Char('\n'));
}

QByteArray UncaughtExceptionReporter::entry(const QDateTime &time, const QString &message)
{
    const QString stamp = time.toUTC().toString(Qt::ISODate);
    return (QLatin1Char('[') + stamp + QStringLiteral("] ") + message + QStringLiteral("\n\n")).toUtf8();
}

QString UncaughtExceptionReporter::logFilePath()
{
    static const QString path = Platform::StandardFolders::stateHome() + QLatin1Char('/')
        + QLatin1String(Platform::appName) + QStringLiteral("/exceptions.log");
    return path;
}

void UncaughtExceptionReporter::appendToFile(const QString &path, const QByteArray &entry)
{
    if (path.isEmpty() || entry.isEmpty())
        return;
    const std::lock_guard<std::mutex> lock(fileMutex());
    QDir().mkpath(QFileInfo(path).absolutePath());
    // O_APPEND with one write: an entry is never split or interleaved with another,
    // also with entries written by another process.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const char *data = entry.constData();
    qsizetype left = entry.size();
    // A write may take fewer bytes than asked: if 200 of 300 are taken, the next round starts at
    // byte 200 with 100 left. An interrupted call is repeated; any other error ends the loop.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= written;
    }
    ::close(fd);
}

} // namespace Tessaryn
