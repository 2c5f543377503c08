/*
 * Checks that initialisation completes once after its delay, and that activations, events and
 * purchases are kept in memory and in a file alike. Time is passed in through Tick.
 */
#include "platform/analytics/DesktopSocial.h"

#include <gtest/gtest.h>

#include "platform/JsonLines.h"
#include "support/TempDir.h"

namespace {

using platform::DesktopSocial;

TEST(DesktopSocialTest, InitialisesAfterItsDelayAndRecordsActivationsEventsAndPurchases) {
    testsupport::TempDir dir;
    DesktopSocial social(dir.path());
    int completions = 0;
    social.Init([&] { ++completions; });
    // Adding 10 instead of 1 shows which callback ran: 1 means only the first.
    social.Init([&] { completions += 10; });  // a second start changes nothing
    social.Tick(DesktopSocial::INIT_DELAY / 2);
    EXPECT_FALSE(social.IsInitialized());
    social.Tick(DesktopSocial::INIT_DELAY);
    // One more tick after completion must not call back again.
    social.Tick(1);
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_EQ(completions, 1);
    social.ActivateApp();
    social.LogAppEvent("buy_cr", std::nullopt, {{"n", "1"}});
    social.LogPurchase(0.99f, "USD");
    ASSERT_EQ(social.records().size(), 3u);
    EXPECT_EQ(social.records()[1]["event"], "buy_cr");
    EXPECT_EQ(social.records()[2]["currency"], "USD");
    EXPECT_EQ(platform::JsonLines::ReadLines(dir.path() / "events.jsonl").size(), 3u);
}

}  // namespace
