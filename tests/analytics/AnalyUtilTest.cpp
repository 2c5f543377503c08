/*
 * Checks which names and parameters reach the attribution, social and product analytics services
 * when game code logs an event. The fixture puts recording doubles into the process-wide
 * AnalyticsServices, so a static call such as AnalyUtil::Log ends up in a vector that the test
 * reads back. The PALog test stands outside the fixture because it needs a moment with no service
 * set, so it resets the shared registry itself at both ends.
 */
#include "analytics/AnalyUtil.h"

#include <gtest/gtest.h>

#include <memory>

#include "analytics/AnalyticsServices.h"
#include "analytics/FakeSdks.h"
#include "analytics/PALog.h"

using namespace torqly;

namespace {

class AnalyUtilTest : public ::testing::Test {
protected:
    // The member initialisers below have already run when this body starts, so the doubles exist
    // before they are handed over.
    AnalyUtilTest() {
        AnalyticsServices::ResetForTests();
        AnalyticsServices::UseAttribution(attribution);
        AnalyticsServices::UseSocial(social);
        AnalyticsServices::UseProductAnalytics(pa);
        // The query reads the member at every call, so a test can switch the social service on or
        // off midway by setting socialInited.
        AnalyticsServices::SetSocialInitedQuery([this] { return socialInited; });
    }
    ~AnalyUtilTest() override { AnalyticsServices::ResetForTests(); }

    std::shared_ptr<analyticstest::FakeAttribution> attribution =
        std::make_shared<analyticstest::FakeAttribution>();
    std::shared_ptr<analyticstest::FakeSocial> social = std::make_shared<analyticstest::FakeSocial>();
    std::shared_ptr<analyticstest::FakeProductAnalytics> pa =
        std::make_shared<analyticstest::FakeProductAnalytics>();
    bool socialInited = true;
};

// Each lower-case "credit" becomes "cr" and each "cash" becomes "cs", repeats included:
// "creditcredit_cashcash" gives "crcr_cscs". "Credit" with a capital stays as it is.
TEST_F(AnalyUtilTest, NamesShortenCreditAndCashCaseSensitively) {
    struct Case {
        const char* key;
        const char* sent;
    } cases[] = {
        {"buy_credit_cash", "buy_cr_cs"},
        {"creditcredit_cashcash", "crcr_cscs"},
        {"buy_Credit_Cash", "buy_Credit_Cash"},
        {"cashcredit", "cscr"},
        {"level_up", "level_up"},
    };
    for (const Case& c : cases) {
        AnalyUtil::Log(c.key);
        // The doubles keep the events of earlier cases, so the newest one is read with back(),
        // which needs a vector that is not empty.
        ASSERT_FALSE(attribution->events.empty());
        EXPECT_EQ(attribution->events.back().name, c.sent) << c.key;
        EXPECT_EQ(social->events.back().name, c.sent) << c.key;
    }
}

TEST_F(AnalyUtilTest, BothServicesGetTheParametersAsText) {
    AnalyUtil::Log("spend_credit", nlohmann::json{{"amount", 3}, {"item", "hammer"}, {"first", true}});
    ASSERT_EQ(attribution->events.size(), 1u);
    // Numbers and booleans turn into their text, 3 into "3" and true into "true", while a string
    // such as hammer gains no quotes.
    std::map<std::string, std::string> expected = {{"amount", "3"}, {"item", "hammer"}, {"first", "true"}};
    EXPECT_EQ(attribution->events[0].values, expected);
    ASSERT_EQ(social->events.size(), 1u);
    EXPECT_FALSE(social->events[0].valueToSum.has_value());
    EXPECT_EQ(social->events[0].parameters, nlohmann::json(expected));

    // Without parameters the attribution service gets none; the social one an empty map.
    AnalyUtil::Log("open");
    EXPECT_FALSE(attribution->events[1].values.has_value());
    EXPECT_EQ(social->events[1].parameters, nlohmann::json::object());
}

// The social service gates both receivers: the attribution double stays empty too. Once
// socialInited is true only "later" arrives, which shows that the earlier events were dropped and
// not queued.
TEST_F(AnalyUtilTest, NothingLeavesBeforeTheSocialServiceIsUpAndNothingIsKept) {
    socialInited = false;
    AnalyUtil::Log("buy_credit", AnalyUtil::TextMap{{"n", "1"}});
    AnalyUtil::Log("open");
    EXPECT_TRUE(attribution->events.empty());
    EXPECT_TRUE(social->events.empty());
    socialInited = true;
    AnalyUtil::Log("later");
    ASSERT_EQ(attribution->events.size(), 1u);
    EXPECT_EQ(attribution->events[0].name, "later");
}

TEST(PALogTest, EventsAndUserPropertiesReachTheDefaultInstanceUnchanged) {
    AnalyticsServices::ResetForTests();
    // If this event were kept and replayed, the count below would be 5 instead of 4.
    PALog::Track("dropped while no service is set");
    auto pa = std::make_shared<analyticstest::FakeProductAnalytics>();
    AnalyticsServices::UseProductAnalytics(pa);
    PALog::Track("game_start", {{"mission", 7}, {"mode", 2}});
    PALog::Track("game_pause");
    PALog::UserSet({{"level", 3}});
    PALog::UserSetOnce({{"first_day", "2026-12-23"}});
    ASSERT_EQ(pa->calls.size(), 4u);
    EXPECT_EQ(pa->calls[0].name, "game_start");
    EXPECT_EQ(pa->calls[0].properties, (nlohmann::json{{"mission", 7}, {"mode", 2}}));
    // Tracking without properties passes a JSON null, not an empty object.
    EXPECT_TRUE(pa->calls[1].properties.is_null());
    EXPECT_EQ(pa->calls[2].what, "set");
    EXPECT_EQ(pa->calls[3].what, "set_once");
    for (const auto& c : pa->calls)
        EXPECT_EQ(c.appId, "");
    AnalyticsServices::ResetForTests();
}

}  // namespace
