#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace Bench {

// Seconds taken by `program arguments` as a whole process, its output sent to
// /dev/null; the best of `runs` after one warm-up run.
double timeProcess(const QString &program, const QStringList &arguments, int runs);

// Seconds taken by `work`, the best of `runs` after one warm-up run.
double timeBest(const std::function<void()> &work, int runs);

// Resident memory of this process in bytes.
qint64 residentBytes();

void printValue(const char *name, double value, const char *unit);

} // namespace Bench
