#pragma once

#include <QStringList>

// Relative file paths shaped like a JavaScript dependency tree (scoped and nested
// packages, source and build folders, many small files), the same for the same seed.
QStringList generateDependencyTreePaths(int count, quint32 seed);
