#pragma once
// A headless engine with the framework's queues, the ad manager on a desktop ad SDK in test mode
// (instant loads, scripted outcomes), ticked by the frame loop.

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/ADMgr.h"
#include "ads/RewardAdNtf.h"
#include "framework/Framework.h"
#include "platform/ads/DesktopAdSdk.h"
#include "support/EngineFixture.h"

namespace adstest {

using Kind = platform::DesktopAdSdk::AdKind;
using Outcome = platform::DesktopAdSdk::LoadOutcome;

class AdsFixture : public testsupport::EngineFixture {
protected:
    AdsFixture() {
        quorin::Framework::ResetForTests();
        quorin::Framework::Init();
        torqly::ADMgr::ResetForTests();
        platform::DesktopAdSdk::Settings settings;
        settings.countdownSeconds = 5;
        sdk = std::make_shared<platform::DesktopAdSdk>(settings);
        sdk->EnableTestMode();
        sdk->AttachTo(eng());
        torqly::ADMgr::UseSdk(sdk);
        torqly::ADMgr::SetAdCounterReset([this] { trace.push_back("counter reset"); });
        mainThread = std::this_thread::get_id();
    }
    ~AdsFixture() override {
        torqly::ADMgr::ResetForTests();
        quorin::Framework::ResetForTests();
    }

    void InitAds() { torqly::ADMgr::Init("key", "rewardunit000001", "interunit0000001", "user-1"); }
    // Enough frames for a queued event to reach the listeners (tick, then the queue drains).
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : sdk->calls())
            n += c == call;
        return n;
    }
    int CountPrefix(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : sdk->calls())
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
    // A rewarded listener that writes its events into the trace.
    std::shared_ptr<torqly::RewardAdNtf> TracingNotify() {
        auto ntf = std::make_shared<torqly::RewardAdNtf>();
        ntf->onAdShow.Add([this] { Note("show"); });
        ntf->onAdReward.Add([this] {
            Note(torqly::ADMgr::IsWaitRewardedAd() ? "reward while waiting" : "reward after waiting");
        });
        ntf->onAdSkip.Add([this] { Note("skip"); });
        ntf->onAdClose.Add([this] { Note("close"); });
        return ntf;
    }
    void Note(const std::string& what) {
        if (std::this_thread::get_id() != mainThread) offMainThread.push_back(what);
        trace.push_back(what);
    }

    std::shared_ptr<platform::DesktopAdSdk> sdk;
    std::vector<std::string> trace;
    std::vector<std::string> offMainThread;
    std::thread::id mainThread;
};

}  // namespace adstest
