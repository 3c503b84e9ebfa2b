#pragma once

#include <QtGlobal>

namespace Platform::OpenFileLimit {

// Raises the number of files the process may have open at once (its soft limit) to
// the most the system allows it (the hard limit): a session may start programs with a
// low soft limit under a high hard one, and the web engine with its processes, the
// file watches and the documents need many. Answers the limit in force afterwards.
// Called once, first thing in main, before any thread starts.
quint64 raise();

// Gives the calling process back the limit the application was started with, before
// raise(): a program the application starts for the user (a document's default
// application) runs with the limits of the user's session, not with the application's
// own. For the child between fork and exec: it only calls setrlimit, which is
// async-signal-safe. Nothing where raise() changed nothing.
void restoreStartingLimit();

} // namespace Platform::OpenFileLimit
