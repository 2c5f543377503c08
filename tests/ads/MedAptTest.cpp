#include "ads/MedApt.h"

#include <gtest/gtest.h>

#include "ads/AdsFixture.h"

using namespace torqly;

namespace {

class MedAptTest : public adstest::AdsFixture {};

TEST_F(MedAptTest, PlacementsNameTheServingNetwork) {
    InitAds();
    MedApt& apt = *ADMgr::apt();
    const AdUnit inter = ADMgr::adUnitInterstitial();
    // Not initialised yet: nothing is shown, no placement reported.
    apt.ShowAd(inter, nullptr, "1");
    EXPECT_EQ(CountPrefix("ShowInterstitial"), 0);
    // Still in time after InitAds: the load requests go out only once frames have finished the
    // initialisation, so the first interstitial load meets NoFill.
    sdk->ScriptLoad(adstest::Kind::Interstitial, adstest::Outcome::NoFill);
    Frames();
    ASSERT_TRUE(apt.IsInited());
    apt.ShowAd(inter, nullptr, "1");  // nothing loaded: no network to name
    apt.ShowAd(inter, nullptr, "");   // no placement at all
    apt.ShowAd(inter, nullptr);
    // Two frames for the events plus eight seconds at 60 frames a second, which outlasts the retry
    // delay.
    Frames(2 + 8 * 60);  // the retry loads an ad
    ASSERT_TRUE(ADMgr::IsCanShowAD(AdType::Interstitial));
    std::string network = apt.GetAdInfo(inter)->networkName;
    ASSERT_FALSE(network.empty());
    ASSERT_TRUE(ADMgr::ShowAD(AdType::Interstitial, nullptr, ADFrom::Interstitial));
    Frames();
    sdk->CloseShownAd();
    Frames();
    ASSERT_TRUE(ADMgr::ShowAD(AdType::Reward, TracingNotify(), ADFrom::Relive));
    // Read before another frame runs, so the info still belongs to the ad just requested.
    std::string rewardNetwork = apt.GetAdInfo(ADMgr::adUnitReward())->networkName;

    std::vector<std::string> shows;
    for (const std::string& c : sdk->calls())
        if (c.rfind("Show", 0) == 0) shows.push_back(c);
    // The part before the underscore is the caller's placement, for ADMgr the number of the
    // ADFrom: 1 for Interstitial, 14 for Relive. An empty or absent placement is recorded as "-".
    // The call made before initialisation has no entry.
    std::vector<std::string> expected = {
        "ShowInterstitial(interunit0000001, 1_empty_network)",
        "ShowInterstitial(interunit0000001, -)",
        "ShowInterstitial(interunit0000001, -)",
        "ShowInterstitial(interunit0000001, 1_" + network + ")",
        "ShowRewardedAd(rewardunit000001, 14_" + rewardNetwork + ")",
    };
    EXPECT_EQ(shows, expected);
}

TEST_F(MedAptTest, AdInfoOnlyForTheUnitThatLoadedIt) {
    InitAds();
    Frames();
    MedApt& apt = *ADMgr::apt();
    EXPECT_TRUE(apt.GetAdInfo(ADMgr::adUnitReward()).has_value());
    // The kind matches but the id does not, so the kind alone must not be enough to find the info.
    EXPECT_FALSE(apt.GetAdInfo(AdUnit(AdType::Reward, "someotherunit000")).has_value());
    EXPECT_FALSE(apt.GetAdInfo(AdUnit()).has_value());
}

TEST_F(MedAptTest, RewardedRevenueReachesItsListOnTheMainThread) {
    InitAds();
    Frames();
    MedApt& apt = *ADMgr::apt();
    std::vector<double> revenue;
    engine::Registration onRevenue = apt.onRewardedRevenue.Add([&](const platform::MedAdInfo& info) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        revenue.push_back(info.revenue);
    });
    ASSERT_TRUE(ADMgr::ShowAD(AdType::Reward, nullptr, ADFrom::Relive));
    Frames();
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_GT(revenue[0], 0.0);
}

}  // namespace
