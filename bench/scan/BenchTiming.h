#pragma once

#include <QList>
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

// Runs the event loop until `condition` holds; false once `timeoutMs` has passed.
bool waitFor(const std::function<bool()> &condition, int timeoutMs);

// The middle of `values` (the upper one of two for an even count); 0 when empty.
double median(QList<double> values);

// Prints one "name: value unit" line and flushes it.
void printValue(const char *name, double value, const char *unit);

} // namespace Bench
