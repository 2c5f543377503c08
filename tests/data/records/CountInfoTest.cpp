/*
 * Checks when a CountInfo record counts a new day and how the date text behind that decision is
 * made. The fixture replaces the date source, so a test moves to another day by assigning a
 * string; the last test uses the real formatting instead. Days are compared as text, so a
 * different format of the same date also counts as a change.
 */
#include "data/records/CountInfo.h"

#include <gtest/gtest.h>

#include <locale.h>

using torqly::CountInfo;

namespace {

// Replaces today's date text for one test.
class CountInfoDayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads the member at each call, so a later assignment to it takes effect at
        // once. It holds this, so TearDown must remove it before the fixture is destroyed.
        CountInfo::SetDateSource([this] { return today; });
    }
    void TearDown() override { CountInfo::SetDateSource(nullptr); }
    std::string today = "9/1/2024";
};

}  // namespace

TEST_F(CountInfoDayTest, NewDayResetsOnlyTheGameCountOfTheDay) {
    CountInfo c;
    EXPECT_FALSE(c.date);
    c.CheckDayPass();  // a new record has no date: today is a new day
    EXPECT_EQ(c.date, "9/1/2024");
    EXPECT_EQ(c.gameEndlessCountToday, 0);

    c.gameEndlessCountToday = 5;
    c.reliveNumToday = 2;
    c.clearNumToday = 1;
    c.CheckDayPass();  // same day: nothing changes
    EXPECT_EQ(c.gameEndlessCountToday, 5);

    today = "9/2/2024";
    c.CheckDayPass();
    EXPECT_EQ(c.date, "9/2/2024");
    EXPECT_EQ(c.gameEndlessCountToday, 0);
    EXPECT_EQ(c.reliveNumToday, 2);
    EXPECT_EQ(c.clearNumToday, 1);
}

TEST_F(CountInfoDayTest, ChangedDateFormatCountsAsANewDay) {
    CountInfo c;
    c.CheckDayPass();
    c.gameEndlessCountToday = 3;
    today = "01.09.2024";  // the same day after a region change
    c.CheckDayPass();
    EXPECT_EQ(c.gameEndlessCountToday, 0);
    EXPECT_EQ(c.date, "01.09.2024");
}

TEST(CountInfoTest, DefaultTodayIsTheLocalDateInTheLocalesShortFormat) {
    std::tm noon{};
    // tm_year counts from 1900 and tm_mon from 0, so 124, 8 and 1 mean 1 September 2024.
    noon.tm_year = 124;
    noon.tm_mon = 8;
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    std::time_t t = std::mktime(&noon);
    EXPECT_EQ(CountInfo::ShortDate(t, "C"), "09/01/24");
    EXPECT_EQ(CountInfo::ShortDate(t, "no_SUCH.locale"), "09/01/24");  // unknown: the portable format
    locale_t german = newlocale(LC_TIME_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    // A null result means the system lacks this locale, and the German format is then not checked.
    if (german) {
        freelocale(german);
        EXPECT_EQ(CountInfo::ShortDate(t, "de_DE.UTF-8"), "01.09.2024");
    }
    EXPECT_EQ(CountInfo::Today(), CountInfo::ShortDate(std::time(nullptr)));
}
