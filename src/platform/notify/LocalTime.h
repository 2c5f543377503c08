#pragma once
// Local wall-clock arithmetic in the process's time zone (TZ, else the system zone), read afresh
// on every call so that a zone change made while running is seen.

#include "platform/notify/Notification.h"

namespace platform {

constexpr int SECONDS_PER_DAY = 24 * 60 * 60;

// The first moment not earlier than `from` at which the local clock reads `secondOfDay` (seconds
// after local midnight, 0 .. 86399). A wall time skipped by a daylight-saving change resolves the
// way mktime moves it (to the same offset past the gap).
WallClock::time_point NextLocalTime(WallClock::time_point from, int secondOfDay);

// Seconds after local midnight that the local clock reads at `t` (whole seconds).
int LocalSecondOfDay(WallClock::time_point t);

// Re-reads the process's time zone (TZ and the system zone file).
void RefreshTimeZone();

}  // namespace platform
