#include "data/records/DeviceInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

#include "support/TimeZone.h"

using namespace std::chrono;
using testsupport::ScopedTimeZone;
using torqly::DeviceInfo;

namespace {

system_clock::time_point Utc(int y, unsigned m, unsigned d, int h, int min, int ms = 0) {
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + milliseconds{ms};
}

}  // namespace

TEST(DeviceInfoTest, UserIdCountsLocalWallClockMillisecondsFromSeptember2024) {
    {
        ScopedTimeZone utc("UTC");
        EXPECT_EQ(DeviceInfo::UserIdAt(Utc(2024, 9, 1, 0, 0)), 0);
        EXPECT_EQ(DeviceInfo::UserIdAt(Utc(2024, 9, 2, 0, 0, 1)), 86'400'001);
        EXPECT_EQ(DeviceInfo::UserIdAt(Utc(2024, 8, 31, 23, 59, 999)), -60'000 + 999);
    }
    {
        ScopedTimeZone berlin("Europe/Berlin");  // UTC+2 in September, UTC+1 from the end of October
        EXPECT_EQ(DeviceInfo::UserIdAt(Utc(2024, 8, 31, 22, 0)), 0);  // local midnight
        // 2024-11-01 00:00 local is 23:00 UTC; the hour the clocks went back does not count.
        EXPECT_EQ(DeviceInfo::UserIdAt(Utc(2024, 10, 31, 23, 0)), int64_t{61} * 86'400'000);
    }
}

TEST(DeviceInfoTest, CheckValueFillsOnlyMissingIdentity) {
    DeviceInfo fresh;
    auto before = DeviceInfo::UserIdAt(system_clock::now());
    fresh.CheckValue();
    auto after = DeviceInfo::UserIdAt(system_clock::now());
    ASSERT_TRUE(fresh.udid);
    EXPECT_TRUE(std::regex_match(*fresh.udid, std::regex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}")));
    EXPECT_GE(fresh.user_id, before);
    EXPECT_LE(fresh.user_id, after);

    DeviceInfo stored;
    stored.udid = "";
    stored.user_id = 42;
    stored.CheckValue();
    EXPECT_EQ(stored.udid->size(), 36u);  // an empty udid is replaced
    EXPECT_EQ(stored.user_id, 42);        // a set user_id is kept forever
    std::string id = *stored.udid;
    stored.CheckValue();
    EXPECT_EQ(stored.udid, id);
}
