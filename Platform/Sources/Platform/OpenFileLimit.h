#pragma once

#include <QtGlobal>

namespace Platform::OpenFileLimit {

// Raises the number of files the process may have open at once (its soft limit) to
// the most the system allows it (the hard limit): a session may start programs with a
// low soft limit under a high hard one, and the web engine with its processes, the
// file watches and the documents need many. Answers the limit in force afterwards.
quint64 raise();

} // namespace Platform::OpenFileLimit
