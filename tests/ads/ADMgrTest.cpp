/*
 * Drives ADMgr's static interface against the fixture's desktop SDK and checks two records: the
 * SDK's list of calls, and the trace written by the notify's steps and the counter reset. SDK
 * events reach listeners only as frames run, so the tests call Frames() between an action and the
 * check of its events. The order of the trace entries matters as much as their presence.
 */
#include "ads/ADMgr.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ads/AdsFixture.h"
#include "ads/MedApt.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"

using namespace torqly;
using adstest::Kind;
using adstest::Outcome;
using Strings = std::vector<std::string>;

namespace {

class ADMgrTest : public adstest::AdsFixture {};

TEST_F(ADMgrTest, NothingCanShowUntilTheSdkIsInitialisedAndLoaded) {
    EXPECT_FALSE(ADMgr::IsCanShowAD(AdType::Reward));
    InitAds();
    // Init has returned, but no frame has run, so no ad is loaded yet. The refused request below
    // must also leave the waiting flag clear, or later requests would find a wait that no close
    // ends.
    EXPECT_FALSE(ADMgr::IsCanShowAD(AdType::Reward));
    EXPECT_FALSE(ADMgr::ShowAD(AdType::Reward, TracingNotify(), ADFrom::Relive));
    EXPECT_FALSE(ADMgr::IsWaitRewardedAd());
    Frames();
    EXPECT_TRUE(ADMgr::IsCanShowAD(AdType::Reward));
    EXPECT_TRUE(ADMgr::IsCanShowAD(AdType::Interstitial));
    // Both units are requested once initialisation finishes, rewarded first.
    Strings calls = sdk->calls();
    Strings expected = {"SetSdkKey", "SetUserId", "Initialize", "LoadRewardedAd(rewardunit000001)",
                        "LoadInterstitial(interunit0000001)"};
    EXPECT_EQ(calls, expected);
}

TEST_F(ADMgrTest, UnservedKindsGiveTheEmptyUnit) {
    InitAds();
    Frames();
    // A kind without a unit gets a value equal to a default AdUnit rather than an error, and its
    // show is simply refused.
    EXPECT_EQ(ADMgr::GetAdUnit(AdType::Banner), AdUnit());
    EXPECT_FALSE(ADMgr::IsCanShowAD(AdType::Banner));
    EXPECT_FALSE(ADMgr::ShowAD(AdType::Feed, nullptr, ADFrom::Test));
    EXPECT_EQ(ADMgr::GetAdUnit(AdType::Reward).ToString(), "AdUnit-Reward-rewardunit000001");
    EXPECT_EQ(AdUnit().ToString(), "AdUnit-0-");
}

TEST_F(ADMgrTest, TwoQuickRewardedRequestsShowOneAd) {
    InitAds();
    Frames();
    auto first = TracingNotify();
    auto second = TracingNotify();
    EXPECT_TRUE(ADMgr::ShowAD(AdType::Reward, first, ADFrom::Hammer));
    // Refused before any frame has run, so the refusal cannot depend on the first ad being on
    // screen already.
    EXPECT_FALSE(ADMgr::ShowAD(AdType::Reward, second, ADFrom::Hammer));
    EXPECT_TRUE(ADMgr::IsWaitRewardedAd());
    Frames();
    EXPECT_EQ(CountPrefix("ShowRewardedAd"), 1);
    EXPECT_TRUE(sdk->isShowing());
    // Both notifies write to the same trace, so a single "show" means that only one of them was
    // told.
    EXPECT_EQ(trace, Strings{"show"});
}

TEST_F(ADMgrTest, EarlyCloseRewardsBeforeThePermanentListenerResets) {
    InitAds();
    Frames();
    ASSERT_TRUE(ADMgr::ShowAD(AdType::Reward, TracingNotify(), ADFrom::Relive));
    Frames();
    ASSERT_GT(sdk->countdownLeft(), 0.0f);  // the player leaves before the close button appears
    // The reward hangs on the close, not on the countdown having run out.
    sdk->CloseShownAd();
    Frames();
    // The caller's reward step runs while the waiting flag is still set; the permanent listener
    // resets the counter and the flag after it.
    Strings expected = {"show", "reward while waiting", "close", "counter reset"};
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(ADMgr::IsWaitRewardedAd());
    // The next ad is asked for as soon as this one closed.
    EXPECT_EQ(Count("LoadRewardedAd(rewardunit000001)"), 2);
    // The reload has only been requested so far; its ad must arrive before the manager accepts
    // another show.
    Frames();
    EXPECT_TRUE(ADMgr::ShowAD(AdType::Reward, TracingNotify(), ADFrom::Relive));
}

TEST_F(ADMgrTest, ClosingFromTheCardButtonAfterTheCountdownRewards) {
    InitAds();
    Frames();
    ASSERT_TRUE(ADMgr::ShowAD(AdType::Reward, TracingNotify(), ADFrom::ClearCache));
    Frames();
    // Just past the fixture's countdown of 5 seconds, when the card's close button becomes active.
    Advance(5.1);
    EXPECT_EQ(sdk->countdownLeft(), 0.0f);
    engine::Node* close = scene().Find("AdCard/Close");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->activeSelf());
    // Takes the player's way out instead of CloseShownAd; the trace must come out the same as for
    // the early close.
    close->GetComponent<engine::Button>()->onClick.Invoke();
    Frames();
    EXPECT_FALSE(sdk->isShowing());
    Strings expected = {"show", "reward while waiting", "close", "counter reset"};
    EXPECT_EQ(trace, expected);
}

TEST_F(ADMgrTest, AThrowingRewardStepLosesNoClose) {
    InitAds();
    Frames();
    auto ntf = TracingNotify();
    // Sits between the notify's own reward step and a further one, so the trace shows that the
    // steps on both sides of the exception ran. The exception itself ends as a log line.
    ntf->onAdReward.Add([] { throw std::runtime_error("reward step failed"); });
    ntf->onAdReward.Add([this] { Note("second reward step"); });
    ASSERT_TRUE(ADMgr::ShowAD(AdType::Reward, ntf, ADFrom::Hole));
    Frames();
    sdk->CloseShownAd();
    Frames();
    Strings expected = {"show", "reward while waiting", "second reward step", "close", "counter reset"};
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(ADMgr::IsWaitRewardedAd());
    EXPECT_TRUE(log.Contains("reward step failed"));
}

TEST_F(ADMgrTest, DisplayFailureEndsTheWaitAndALaterRequestShows) {
    InitAds();
    Frames();
    sdk->ScriptDisplayFailure(Kind::Rewarded);
    // The request is still accepted, because the scripted failure comes later, as an event.
    ASSERT_TRUE(ADMgr::ShowAD(AdType::Reward, TracingNotify(), ADFrom::Relive));
    Frames();
    // The caller hears a close without a reward; no ad was seen, so the interstitial counter stays.
    Strings expected = {"skip", "close"};
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(ADMgr::IsWaitRewardedAd());
    EXPECT_FALSE(sdk->isShowing());
    // The ad that failed to display is replaced at once: one load from initialisation and one
    // after the failure.
    EXPECT_EQ(Count("LoadRewardedAd(rewardunit000001)"), 2);
    Frames();
    // Drops the failed round's entries, so the last check sees the second request alone.
    trace.clear();
    ASSERT_TRUE(ADMgr::ShowAD(AdType::Reward, TracingNotify(), ADFrom::Relive));
    Frames();
    EXPECT_TRUE(sdk->isShowing());
    EXPECT_EQ(trace, Strings{"show"});
}

TEST_F(ADMgrTest, LoadFailuresRetryEveryRetryDelay) {
    // Each call scripts one load, so the first three fail and the fourth gets the test mode's
    // normal instant result.
    for (int i = 0; i < 3; ++i)
        sdk->ScriptLoad(Kind::Rewarded, Outcome::NetworkError);
    InitAds();
    // The time of every load request, seen frame by frame.
    std::vector<double> requests;
    // At 60 frames a second this is 40 seconds: room for the three delays, with time left in which
    // an unwanted fifth request would show up.
    for (int frame = 0; frame < 40 * 60; ++frame) {
        Frame();
        // A loop rather than a single check, so that several requests within one frame would each
        // get an entry and the final count stays true.
        while (static_cast<int>(requests.size()) < sdk->loadRequests(Kind::Rewarded))
            requests.push_back(engine::Time::unscaledTime());
    }
    // Three failures, three reloads, each RETRY_DELAY after the failure (a frame or two for the
    // hops); the fourth load brings an ad and nothing more is asked.
    ASSERT_EQ(requests.size(), 4u);
    for (std::size_t i = 1; i < requests.size(); ++i) {
        double gap = requests[i] - requests[i - 1];
        EXPECT_GE(gap, MedApt::RETRY_DELAY) << "reload " << i;
        // The margin of 0.1 s is six frames, enough for the hops between SDK and main thread.
        EXPECT_LT(gap, MedApt::RETRY_DELAY + 0.1) << "reload " << i;
    }
    EXPECT_TRUE(ADMgr::IsCanShowAD(AdType::Reward));
}

TEST_F(ADMgrTest, ListenersHearEventsOnlyOnTheMainThread) {
    std::vector<std::thread::id> sdkThreads;
    platform::MedAdEvents raw;
    raw.onLoaded = [&](const std::string&, const platform::MedAdInfo&) {
        sdkThreads.push_back(std::this_thread::get_id());
    };
    // Subscribes to the SDK directly, past the manager, to learn which thread it calls from. Done
    // before InitAds so that the first load is caught.
    sdk->SubscribeRewarded(raw);
    InitAds();
    Frames();
    auto ntf = TracingNotify();
    ntf->onAdLoad.Add([this] { Note("load"); });
    ASSERT_TRUE(ADMgr::ShowAD(AdType::Reward, ntf, ADFrom::Relive));
    Frames();
    sdk->ClickShownAd();
    sdk->CloseShownAd();
    Frames();
    ASSERT_FALSE(sdkThreads.empty());
    for (auto id : sdkThreads)
        EXPECT_EQ(id, sdk->workerThreadId());
    EXPECT_NE(sdk->workerThreadId(), mainThread);
    // Show, reward, close and counter reset make four, whether or not a "load" joins them. Without
    // this check the empty off-thread list would also pass if nothing had been heard at all.
    EXPECT_GE(trace.size(), 4u);
    EXPECT_TRUE(offMainThread.empty());
}

TEST_F(ADMgrTest, SecondInitChangesNothingButThePermanentListeners) {
    InitAds();
    // The key and the user differ from the first call while the units stay the same; the first
    // call's user must remain.
    ADMgr::Init("other", "rewardunit000001", "interunit0000001", "user-2");
    Frames();
    EXPECT_EQ(sdk->userId(), "user-1");
    EXPECT_EQ(Count("Initialize"), 1);
    EXPECT_EQ(Count("LoadRewardedAd(rewardunit000001)"), 1);
    // The replaced permanent listener is gone: a close resets the counter once.
    ASSERT_TRUE(ADMgr::ShowAD(AdType::Reward, nullptr, ADFrom::Relive));
    Frames();
    sdk->CloseShownAd();
    Frames();
    // No notify was passed, so the trace holds the manager's own reset alone; two permanent
    // listeners would write it twice.
    EXPECT_EQ(trace, Strings{"counter reset"});
}

TEST_F(ADMgrTest, InitWithoutAnSdkIsAProgrammingError) {
    // The fixture has already handed over an SDK; the reset drops it, so Init finds none.
    ADMgr::ResetForTests();
    EXPECT_THROW(InitAds(), std::logic_error);
    EXPECT_FALSE(ADMgr::IsCanShowAD(AdType::Reward));
}

}  // namespace
