#pragma once
// The one entry point for ads: holds the rewarded and the interstitial unit, hides the mediation
// adapter, refuses a second rewarded ad while one is under way, and installs one permanent
// listener per ad kind that silences the game while an ad is on screen. Class-wide; main thread.
//
// The app hands it an SDK (UseSdk) before Init; until the SDK reports that it is initialised and
// an ad has loaded, IsCanShowAD and ShowAD give false.

#include <functional>
#include <memory>
#include <string>

#include "ads/ADFrom.h"
#include "ads/AdType.h"
#include "ads/AdUnit.h"
#include "ads/IAdNtf.h"

namespace platform {
class IMediationSdk;
}

namespace torqly {

class MedApt;

class ADMgr {
public:
    // The SDK the adapter is made with; replaces the adapter (and its state) when called again.
    static void UseSdk(std::shared_ptr<platform::IMediationSdk> sdk);
    // The step that sets the interstitial pacing counter back to 1 when a rewarded ad closes
    // (G::gameCountForAD, owned by the rules above this layer).
    static void SetAdCounterReset(std::function<void()> reset);

    // Once at start-up; a second call leaves the adapter as it is and replaces the permanent
    // listeners. Raises std::logic_error when no SDK was given.
    static void Init(const std::string& app_key, const std::string& reward_adunit,
                     const std::string& interstitial_adunit, const std::string& user_id);

    // The interstitial unit for Interstitial, the rewarded unit for Reward, the empty unit else.
    static AdUnit GetAdUnit(AdType adType);
    static bool IsCanShowAD(AdType adType);
    // False for a rewarded request while another rewarded ad is under way, or when no ad is
    // ready; else shows the ad with notify as the current listener of its kind.
    static bool ShowAD(AdType adType, std::shared_ptr<IAdNtf> notify, ADFrom subType);
    static bool ShowAD(AdType adType, std::shared_ptr<IAdNtf> notify, int subType);
    static void CloseAD(AdType adType);
    // A rewarded ad was sent to be shown and has not closed yet.
    static bool IsWaitRewardedAd();

    static const AdUnit& adUnitReward();
    static const AdUnit& adUnitInterstitial();
    // The adapter; nullptr before UseSdk.
    static MedApt* apt();

    // Drops the adapter, the SDK, the units, the waiting flag and the counter step; for tests.
    static void ResetForTests();
};

}  // namespace torqly
