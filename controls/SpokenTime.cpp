/*
 * Turns a signed millisecond count into words: hours, minutes, and seconds with three decimals,
 * with "minus " in front of a negative value.
 */
#include "SpokenTime.h"

#include <QStringList>

namespace {

QString Count(int64_t value, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(value).arg(QLatin1String(value == 1 ? one : many));
}

}  // namespace

QString SpokenTime(int64_t ms) {
    const bool negative = ms < 0;
    // Negating in unsigned arithmetic also handles INT64_MIN, whose magnitude no int64_t can hold.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(ms) : uint64_t(ms);
    const int64_t hours = int64_t(magnitude / 3600000);
    const int64_t minutes = int64_t(magnitude / 60000 % 60);
    // Example: 3723500 ms gives 1 hour, 2 minutes and 3500 remaining ms, said as "1 hour 2 minutes
    // 3.500 seconds".
    const int64_t millis = int64_t(magnitude % 60000);
    QStringList parts;
    if (hours > 0) parts << Count(hours, "hour", "hours");
    if (hours > 0 || minutes > 0) parts << Count(minutes, "minute", "minutes");
    // Seconds always carry their three decimals, so they are always plural.
    parts << QStringLiteral("%1.%2 seconds")
                 .arg(millis / 1000)
                 .arg(millis % 1000, 3, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("minus ") : QString()) + parts.join(QLatin1Char(' '));
}
