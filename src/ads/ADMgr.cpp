/*
 * Keeps the ad state in one static State and passes requests on to the MedApt adapter. UseSdk
 * makes the adapter, Init names the two units and has them requested once the SDK is up, and
 * ShowAD checks the waiting flag and readiness before it shows. The flag set by ShowAD is cleared
 * by the permanent rewarded listener when the ad closes.
 */
#include "ads/ADMgr.h"

#include <stdexcept>

#include "ads/AdCallbackList.h"
#include "ads/AdNtf.h"
#include "ads/MedApt.h"
#include "ads/RewardAdNtf.h"
#include "framework/audio/AudioManager.h"

namespace torqly {
namespace {

struct State {
    bool isWaitRewardedAd = false;
    AdUnit adUnitReward;
    AdUnit adUnitInterstitial;
    std::unique_ptr<MedApt> apt;
    std::function<void()> resetAdCounter;
};

// Built on first use, so callers do not depend on the order in which static objects are
// initialised.
State& S() {
    static State state;
    return state;
}

// The permanent rewarded listener. A close that follows no show (the ad failed to display) only
// ends the waiting state: nothing was paused, and no ad was seen that should delay the next
// interstitial. The desktop window never leaves portrait, so there is no orientation to restore.
std::shared_ptr<RewardAdNtf> MakeRewardAlwayNotify() {
    auto ntf = std::make_shared<RewardAdNtf>();
    // Shared by the show and close steps, which outlive this function; it tells a real close from
    // one without a show.
    auto shown = std::make_shared<bool>(false);
    ntf->onAdShow.Add([shown] {
        *shown = true;
        quorin::AudioManager::PauseOrResumeAll(true);
    });
    ntf->onAdClose.Add([shown] {
        // Read and cleared first, so a second close without a new show neither resets the counter
        // nor resumes audio.
        bool wasShown = *shown;
        *shown = false;
        if (wasShown) RunGuarded("ADMgr", S().resetAdCounter);
        S().isWaitRewardedAd = false;
        if (wasShown) quorin::AudioManager::PauseOrResumeAll(false);
    });
    return ntf;
}

std::shared_ptr<AdNtf> MakeInterstitialAlwayNotify() {
    auto ntf = std::make_shared<AdNtf>();
    ntf->onAdShow.Add([] { quorin::AudioManager::PauseOrResumeAll(true); });
    ntf->onAdClose.Add([] { quorin::AudioManager::PauseOrResumeAll(false); });
    return ntf;
}

}  // namespace

void ADMgr::UseSdk(std::shared_ptr<platform::IMediationSdk> sdk) {
    S().apt = std::make_unique<MedApt>(std::move(sdk));
    // A show pending on the old adapter must not keep rewarded ads of the new one refused.
    S().isWaitRewardedAd = false;
}

void ADMgr::SetAdCounterReset(std::function<void()> reset) {
    S().resetAdCounter = std::move(reset);
}

void ADMgr::Init(const std::string& app_key, const std::string& reward_adunit,
                 const std::string& interstitial_adunit, const std::string& user_id) {
    State& s = S();
    if (!s.apt) throw std::logic_error("[ADMgr] Init before an ad SDK was given (UseSdk)");
    // Both units are set before the adapter starts, because the finish step below requests them
    // from the state.
    s.adUnitReward = AdUnit(AdType::Reward, reward_adunit);
    s.adUnitInterstitial = AdUnit(AdType::Interstitial, interstitial_adunit);
    s.apt->Init(app_key, user_id, [] {
        State& st = S();
        if (!st.apt) return;
        st.apt->Request(st.adUnitReward);
        st.apt->Request(st.adUnitInterstitial);
    });
    // Must follow the adapter's Init: that creates the loaders, and SetAlwayNotify drops a
    // listener whose loader does not exist.
    s.apt->SetAlwayNotify(AdType::Reward, MakeRewardAlwayNotify());
    s.apt->SetAlwayNotify(AdType::Interstitial, MakeInterstitialAlwayNotify());
}

AdUnit ADMgr::GetAdUnit(AdType adType) {
    if (adType == AdType::Interstitial) return S().adUnitInterstitial;
    if (adType == AdType::Reward) return S().adUnitReward;
    return AdUnit();
}

bool ADMgr::IsCanShowAD(AdType adType) {
    return S().apt && S().apt->IsAdReady(GetAdUnit(adType));
}

bool ADMgr::ShowAD(AdType adType, std::shared_ptr<IAdNtf> notify, ADFrom subType) {
    // The enum's number becomes the placement prefix: Relive is passed as 14 and reaches the
    // adapter as "14".
    return ShowAD(adType, std::move(notify), static_cast<int>(subType));
}

bool ADMgr::ShowAD(AdType adType, std::shared_ptr<IAdNtf> notify, int subType) {
    State& s = S();
    AdUnit unit = GetAdUnit(adType);
    bool rewarded = unit.adType() == AdType::Reward;
    if (rewarded && s.isWaitRewardedAd) return false;
    if (!s.apt || !s.apt->IsAdReady(unit)) return false;
    // Set only after the readiness check, so a refused request leaves no flag behind, and before
    // the show, so its close cannot be overwritten by a late set.
    if (rewarded) s.isWaitRewardedAd = true;
    s.apt->ShowAd(unit, std::move(notify), std::to_string(subType));
    return true;
}

void ADMgr::CloseAD(AdType adType) {
    if (S().apt) S().apt->CloseAd(GetAdUnit(adType));
}

bool ADMgr::IsWaitRewardedAd() {
    return S().isWaitRewardedAd;
}

const AdUnit& ADMgr::adUnitReward() {
    return S().adUnitReward;
}

const AdUnit& ADMgr::adUnitInterstitial() {
    return S().adUnitInterstitial;
}

MedApt* ADMgr::apt() {
    return S().apt.get();
}

void ADMgr::ResetForTests() {
    S() = State{};
}

}  // namespace torqly
