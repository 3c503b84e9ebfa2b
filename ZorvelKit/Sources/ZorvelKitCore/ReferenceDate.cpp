/*
 * Converts between QDateTime and stored seconds by way of Unix milliseconds, so results are
 * rounded to whole milliseconds and 0.0 corresponds to Unix second 978307200.
 */
#include "ZorvelKitCore/ReferenceDate.h"

#include <cmath>

namespace Zorvel::ReferenceDate {

double seconds(const QDateTime &dateTime)
{
    return static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0 - unixOffset;
}

QDateTime dateTime(double secondsSinceReferenceDate)
{
    const double unixMs = (secondsSinceReferenceDate + unixOffset) * 1000.0;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(unixMs)), Qt::UTC);
}

double now()
{
    return seconds(QDateTime::currentDateTimeUtc());
}

} // namespace Zorvel::ReferenceDate
