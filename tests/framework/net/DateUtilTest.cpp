#include "framework/net/DateUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "support/TimeZone.h"

namespace {

using quorin::DateTime;
using quorin::DateTimeKind;
using quorin::DateUtil;

using testsupport::ScopedTimeZone;

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, DateTimeKind kind = DateTimeKind::Utc) {
    return DateTime::FromCalendar(y, mo, d, h, mi, s, kind);
}

TEST(DateUtilTest, TimestampsRoundTripOverTheWholeCalendar) {
    EXPECT_EQ(DateUtil::GetTimestamp(DateUtil::DefaultUTC), 0);
    EXPECT_EQ(DateUtil::GetTimestamp(DateUtil::DefaultLocal), 0);
    EXPECT_EQ(DateUtil::GetTimestamp(DateUtil::DefaultUnspecified), 0);
    // The last two values are the first second of year 1 and the last second of year 9999. One
    // second beyond either end throws, as checked below.
    for (std::int64_t n : {0LL, 1LL, -1LL, 1'798'023'717LL, -62'135'596'800LL, 253'402'300'799LL}) {
        DateTime date = DateUtil::ToDateTime(n);
        EXPECT_EQ(date.kind(), DateTimeKind::Utc);
        EXPECT_EQ(DateUtil::GetTimestamp(date), n) << n;
    }
    EXPECT_EQ(DateUtil::ToDateTime(1'798'023'717).ToString(), "2026-12-23 11:01:57");
    EXPECT_EQ(DateUtil::ToDateTime(-62'135'596'800).ToString(), "0001-01-01 00:00:00");
    EXPECT_THROW(DateUtil::ToDateTime(253'402'300'800), std::out_of_range);
    EXPECT_THROW(DateUtil::ToDateTime(-62'135'596'801), std::out_of_range);
}

TEST(DateUtilTest, TimestampsRoundHalvesToEven) {
    struct Case {
        std::int64_t ticks;
        std::int64_t seconds;
    };
    constexpr std::int64_t S = DateTime::TICKS_PER_SECOND;
    // An exact half goes to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2 again.
    // One tick off the half decides by distance, so just under 3.5 gives 3 and just beyond -2.5
    // gives -3. Negative values mirror the positive ones.
    const Case cases[] = {
        {S / 2, 0},     {3 * S / 2, 2}, {5 * S / 2, 2},     {-S / 2, 0},          {-3 * S / 2, -2},
        {S / 2 - 1, 0}, {S / 2 + 1, 1}, {7 * S / 2 - 1, 3}, {-5 * S / 2 - 1, -3}, {S, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateUtil::GetTimestamp(DateTime(c.ticks, DateTimeKind::Utc)), c.seconds) << c.ticks;
}

TEST(DateUtilTest, LocalDatesCountLocalWallClockSeconds) {
    // In a POSIX zone string the sign is reversed: -2 means two hours east. No daylight rule is
    // given, so the offset is 7200 s all year.
    ScopedTimeZone zone("XST-2");  // two hours ahead of universal time
    DateTime local = DateUtil::ToDateTime(1000).ToLocalTime();
    EXPECT_EQ(local.kind(), DateTimeKind::Local);
    // GetTimestamp does not convert a local date back to universal time; it counts the seconds
    // shown on the local clock, here 8200.
    EXPECT_EQ(DateUtil::GetTimestamp(local), 1000 + 7200);
    EXPECT_EQ(DateUtil::GetTimestamp(local.ToUniversalTime()), 1000);
    // An unspecified date is taken as universal going local, and as local going universal.
    EXPECT_EQ(DateUtil::GetTimestamp(DateTime(0, DateTimeKind::Unspecified).ToLocalTime()), 7200);
    EXPECT_EQ(DateUtil::GetTimestamp(DateTime(0, DateTimeKind::Unspecified).ToUniversalTime()), -7200);
}

TEST(DateUtilTest, SameDayIgnoresTimeOfDayAndKind) {
    EXPECT_TRUE(
        DateUtil::IsSameDay(At(2026, 12, 23, 0, 0, 0), At(2026, 12, 23, 23, 59, 59, DateTimeKind::Local)));
    EXPECT_FALSE(DateUtil::IsSameDay(At(2026, 12, 23, 23, 59, 59), At(2026, 12, 24)));
    EXPECT_FALSE(DateUtil::IsSameDay(At(2026, 12, 23), At(2025, 12, 23)));
    // One tick before 1970 belongs to the previous day, so the day number has to be rounded down;
    // cutting towards zero would give 1 January.
    EXPECT_TRUE(DateUtil::IsSameDay(DateTime(-1, DateTimeKind::Utc), At(1969, 12, 31)));
}

TEST(DateUtilTest, WeeksRunFromMondayToSunday) {
    struct Case {
        DateTime start, end;
        bool same;
    };
    // 2026-12-21 is a Monday.
    const Case cases[] = {
        {At(2026, 12, 21), At(2026, 12, 27, 23, 59, 59), true},  // Monday .. following Sunday
        {At(2026, 12, 27), At(2026, 12, 28), false},             // Sunday .. following Monday
        {At(2026, 12, 23), At(2026, 12, 29), false},             // Wednesday .. next Tuesday
        {At(2026, 12, 23), At(2026, 12, 31), false},             // eight days apart
        {At(2026, 12, 23), At(2027, 1, 5), false},               // Wednesday .. Tuesday thirteen days later
        {At(2026, 12, 22), At(2026, 12, 26), true},              // Tuesday .. Saturday
        {At(2026, 12, 26), At(2026, 12, 27), true},              // Saturday .. Sunday
        {At(2026, 12, 27, 22), At(2026, 12, 27, 1), true},       // same Sunday
        {At(2026, 12, 26), At(2026, 12, 22), true},              // reversed order
        {At(2026, 12, 28), At(2027, 1, 3), true},                // across the new year
        {At(2026, 12, 21), At(2026, 12, 28), false},             // Monday .. next Monday
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateUtil::IsSameWeek(c.start, c.end), c.same)
            << c.start.ToString() << " .. " << c.end.ToString();
}

TEST(DateUtilTest, ReadsHttpDates) {
    const DateTime expected = At(1994, 11, 6, 8, 49, 37);
    // All spellings name the same instant, so offsets are subtracted: 09:49:37 +0100 and 03:19:37
    // -0530 both give 08:49:37. Letter case and outer spaces do not matter, and the form that
    // starts "Sun Nov" carries no zone and is read as UTC.
    for (const char* text :
         {"Sun, 06 Nov 1994 08:49:37 GMT", "Sun, 6 Nov 1994 08:49:37 UTC", "sun, 06 nov 1994 09:49:37 +0100",
          "Sun, 06 Nov 1994 03:19:37 -0530", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994",
          "  Sun, 06 Nov 1994 08:49:37 Z "}) {
        std::optional<DateTime> date = DateUtil::ParseHttpDate(text);
        ASSERT_TRUE(date) << text;
        EXPECT_EQ(*date, expected) << text;
        EXPECT_EQ(date->kind(), DateTimeKind::Utc);
    }
    // The century depends on the two digits: 26 becomes 2026, while 94 above became 1994.
    EXPECT_EQ(DateUtil::ParseHttpDate("Thursday, 01-Jan-26 00:00:00 GMT"), At(2026, 1, 1));
    // Rejected text gives an empty optional, not an exception. Among the cases are a day that
    // February lacks, hour 24, year 0, an unknown weekday name, missing seconds, and the comma
    // form without a zone.
    for (const char* text :
         {"", "yesterday", "Sun, 30 Feb 1994 08:49:37 GMT", "Sun, 06 Nov 1994 24:00:00 GMT",
          "Sun, 06 Nov 1994 08:49:37", "Sun, 06 Foo 1994 08:49:37 GMT", "Sun, 06 Nov 0000 08:49:37 GMT",
          "Xyz, 06 Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49 GMT", "Sun, 06 Nov 1994 08:49:37 +01"})
        EXPECT_FALSE(DateUtil::ParseHttpDate(text)) << text;
}

TEST(DateUtilTest, CalendarFieldsAndChecks) {
    DateTime date = At(2024, 2, 29, 13, 5, 9);
    EXPECT_EQ(date.Year(), 2024);
    EXPECT_EQ(date.Month(), 2);
    EXPECT_EQ(date.Day(), 29);
    EXPECT_EQ(date.DayOfWeek(), 4);  // Thursday
    EXPECT_EQ(date.Date().ToString(), "2024-02-29 00:00:00");
    // The fraction is printed only when there is one; whole seconds end without it, as in the line
    // above.
    EXPECT_EQ(date.AddSeconds(0.25).ToString(), "2024-02-29 13:05:09.250");
    // A date before 1970 has a negative day number, so the weekday needs a remainder that does not
    // go negative; this day was a Wednesday.
    EXPECT_EQ(At(1969, 12, 31, 23, 59, 59).DayOfWeek(), 3);
    EXPECT_THROW(At(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(At(2023, 13, 1), std::out_of_range);
    // Arithmetic is held to the same limits as construction: one second past the end of year 9999
    // throws.
    EXPECT_THROW(At(9999, 12, 31, 23, 59, 59).AddSeconds(1), std::out_of_range);
}

}  // namespace
