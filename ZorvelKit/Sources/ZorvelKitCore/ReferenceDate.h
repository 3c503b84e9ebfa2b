#pragma once

#include <QDateTime>

namespace Zorvel::ReferenceDate {

// Times are stored as seconds since 2001-01-01 00:00:00 UTC (a double). These
// two functions are the only conversion between that form and QDateTime.
inline constexpr double unixOffset = 978307200.0;

double seconds(const QDateTime &dateTime);
QDateTime dateTime(double secondsSinceReferenceDate);

// The current time in stored form.
double now();

} // namespace Zorvel::ReferenceDate
