#include "platform/notify/LocalTime.h"

#include <ctime>

namespace platform {

void RefreshTimeZone() {
    ::tzset();
}

int LocalSecondOfDay(WallClock::time_point t) {
    std::time_t secs = WallClock::to_time_t(t);
    std::tm local{};
    ::localtime_r(&secs, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

WallClock::time_point NextLocalTime(WallClock::time_point from, int secondOfDay) {
    std::time_t secs = WallClock::to_time_t(from);
    std::tm today{};
    ::localtime_r(&secs, &today);
    // Three days cover every case: tomorrow always has the wall time once mktime has normalised it.
    for (int day = 0; day < 3; ++day) {
        std::tm at = today;
        at.tm_mday += day;
        at.tm_hour = secondOfDay / 3600;
        at.tm_min = secondOfDay / 60 % 60;
        at.tm_sec = secondOfDay % 60;
        at.tm_isdst = -1;  // whatever offset the zone has on that day
        std::time_t t = ::mktime(&at);
        if (t == -1) continue;
        WallClock::time_point candidate = WallClock::from_time_t(t);
        if (candidate >= from) return candidate;
    }
    return from + std::chrono::seconds(SECONDS_PER_DAY);
}

}  // namespace platform
