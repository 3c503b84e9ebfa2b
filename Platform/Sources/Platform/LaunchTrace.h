#pragma once

#include <QtGlobal>

#include <chrono>

namespace Platform {

// The moments of a launch, for timing it: when the environment variable
// TESSARYN_LAUNCH_TRACE names a file, each mark appends one line "NAME NANOSECONDS"
// to it, on the system's monotonic clock (the one every process shares, so a
// benchmark can put the lines on its own time line). Without the variable a mark
// costs one test of a flag.
namespace LaunchTrace {

bool enabled();
// Marks `name` (no spaces) now.
void mark(const char *name);
// Marks `name` at a moment given on the wall clock, in milliseconds since the
// epoch (as a web page tells its times).
void markAtEpochMs(const char *name, double epochMs);

} // namespace LaunchTrace
} // namespace Platform
