/*
 * Checks how the next fire time is worked out from the wall clock of the process's time zone.
 * Inputs and expected results are written as local times and turned into moments by the test
 * support, so a clock change between the two shows up as a different real distance. The zone under
 * test must be in force while the code being tested runs.
 */
#include "platform/notify/LocalTime.h"

#include <gtest/gtest.h>

#include "platform/notify/LocalNotificationDesktop.h"
#include "platform/notify/NotifyTestSupport.h"

namespace {

using namespace notifytest;
using platform::LocalNotificationDesktop;

struct FireCase {
    const char* zone;
    const char* now;       // local
    const char* expected;  // local
};

TEST(LocalTimeTest, FireTimeIsTheNextTwentyOClockOfTheLocalWallClock) {
    // The hour itself still counts as next: 20:00:00 gives the same day, 20:00:01 the following
    // one.
    const FireCase cases[] = {
        {"Europe/Berlin", "2026-06-10 19:59:00", "2026-06-10 20:00:00"},
        {"Europe/Berlin", "2026-06-10 20:00:01", "2026-06-11 20:00:00"},
        {"Europe/Berlin", "2026-06-10 20:00:00", "2026-06-10 20:00:00"},
        {"Europe/Berlin", "2026-06-10 00:00:00", "2026-06-10 20:00:00"},
        {"Europe/Berlin", "2026-12-31 21:00:00", "2027-01-01 20:00:00"},
        // The night clocks go forward and the night they go back: still 20:00 on the wall.
        {"Europe/Berlin", "2026-03-28 20:30:00", "2026-03-29 20:00:00"},
        {"Europe/Berlin", "2026-10-24 20:30:00", "2026-10-25 20:00:00"},
        {"America/New_York", "2026-03-07 23:00:00", "2026-03-08 20:00:00"},
        {"Australia/Lord_Howe", "2026-04-04 20:00:01", "2026-04-05 20:00:00"},
        {"Asia/Kolkata", "2026-06-10 19:59:59", "2026-06-10 20:00:00"},
    };
    for (const FireCase& c : cases) {
        WallClock::time_point now = Local(c.zone, c.now);
        WallClock::time_point expected = Local(c.zone, c.expected);
        // FireTime takes no zone, so TZ has to hold the case's zone during the call; Local put the
        // former one back when it returned.
        ScopedTimeZone tz(c.zone);
        EXPECT_EQ(Utc(LocalNotificationDesktop::FireTime(20, now)), Utc(expected)) << c.zone << " " << c.now;
    }
}

TEST(LocalTimeTest, APartOfASecondPastTheHourIsAlreadyPast) {
    ScopedTimeZone tz("Europe/Berlin");
    // No clock change falls between these two June days, so the next 20:00 is exactly 24 hours on.
    WallClock::time_point eight = Local("Europe/Berlin", "2026-06-10 20:00:00");
    EXPECT_EQ(LocalNotificationDesktop::FireTime(20, eight + std::chrono::milliseconds(1)),
              eight + std::chrono::hours(24));
}

TEST(LocalTimeTest, DaysAcrossAClockChangeAreNotTwentyFourHoursApart) {
    ScopedTimeZone tz("Europe/Berlin");
    WallClock::time_point before = Local("Europe/Berlin", "2026-03-28 20:00:00");
    // The extra second steps past 20:00, which would otherwise be returned itself. Berlin goes
    // from UTC+1 to UTC+2 that night: 19:00Z to 18:00Z the next day is 23 hours.
    WallClock::time_point after = platform::NextLocalTime(before + std::chrono::seconds(1), 20 * 3600);
    EXPECT_EQ(after - before, std::chrono::hours(23));
    EXPECT_EQ(platform::LocalSecondOfDay(after), 20 * 3600);
}

}  // namespace
