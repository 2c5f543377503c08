#include "platform/ads/DesktopAdSdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::DesktopAdSdk;

// Every event of a run with the SDK time it arrived at, in order.
std::vector<std::string> RecordRun(DesktopAdSdk::Settings settings, double seconds) {
    DesktopAdSdk sdk(settings);
    std::mutex lock;
    std::vector<std::string> events;
    double now = 0;
    auto note = [&](std::string what) {
        std::lock_guard g(lock);
        EXPECT_EQ(std::this_thread::get_id(), sdk.workerThreadId());
        events.push_back(std::to_string(static_cast<int>(now * 60)) + " " + what);
    };
    platform::MedAdEvents e;
    e.onLoaded = [&](const std::string& unit, const platform::MedAdInfo& info) {
        note("loaded " + unit + " " + info.networkName);
    };
    e.onLoadFailed = [&](const std::string& unit, const platform::MedError& err) {
        note("failed " + unit + " " + std::to_string(err.code));
        // The next try is asked for from the main thread in the next frame, as the adapter does.
    };
    sdk.SubscribeRewarded(e);
    sdk.SubscribeInitialized([&](const platform::MedSdkConfiguration&) { note("initialised"); });
    sdk.Initialize();
    sdk.LoadRewardedAd("unit");
    for (int frame = 0; now < seconds; ++frame) {
        now = frame / 60.0;
        sdk.Tick(now);
        if (!sdk.IsRewardedAdReady("unit")) sdk.LoadRewardedAd("unit");
    }
    return events;
}

TEST(DesktopAdSdkTest, ARunIsReproducibleForItsSeedAndFollowsTheClock) {
    DesktopAdSdk::Settings settings;
    settings.initDelay = 1.0f;
    settings.loadDelay = 0.5f;
    settings.fillRate = 0.5f;
    settings.loadFailureRate = 0.3f;
    settings.seed = 42;
    std::vector<std::string> first = RecordRun(settings, 6);
    std::vector<std::string> second = RecordRun(settings, 6);
    EXPECT_EQ(first, second);
    ASSERT_FALSE(first.empty());
    // Nothing arrives before its delay has passed on the SDK clock.
    EXPECT_EQ(first[0].rfind("30 ", 0), 0u) << first[0];
    EXPECT_NE(std::find(first.begin(), first.end(), "60 initialised"), first.end());
    settings.seed = 7;
    EXPECT_NE(RecordRun(settings, 6), first);
}

}  // namespace
