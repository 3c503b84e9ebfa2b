/*
 * Appends named moments to the trace file, all on the steady clock; both kinds of mark go through
 * one descriptor, and a negative one means tracing is off.
 */
#include "Platform/LaunchTrace.h"

#include <QByteArray>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Platform::LaunchTrace {
namespace {

int traceFile()
{
    // Opened once, on the first call; changing the variable later has no effect.
    static const int fd = [] {
        const QByteArray path = qgetenv("TESSARYN_LAUNCH_TRACE");
        return path.isEmpty() ? -1 : ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }();
    return fd;
}

void write(const char *name, std::chrono::steady_clock::duration at)
{
    char line[160];
    const int length = std::snprintf(line, sizeof line, "%s %lld\n", name,
                                     static_cast<long long>(std::chrono::nanoseconds(at).count()));
    // One write per line: lines of several threads or processes never interleave.
    if (length > 0 && ::write(traceFile(), line, size_t(qMin(length, int(sizeof line) - 1))) < 0)
        return;
}

} // namespace

bool enabled()
{
    return traceFile() >= 0;
}

void mark(const char *name)
{
    if (enabled())
        write(name, std::chrono::steady_clock::now().time_since_epoch());
}

void markAtEpochMs(const char *name, double epochMs)
{
    if (!enabled())
        return;
    // The wall clock only measures how long ago the moment was; that age is taken off the steady
    // time, so a moment 250 ms old is written as 250 ms before now.
    const double agoMs =
        std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count() - epochMs;
    write(name, std::chrono::steady_clock::now().time_since_epoch()
                    - std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double, std::milli>(agoMs)));
}

} // namespace Platform::LaunchTrace
