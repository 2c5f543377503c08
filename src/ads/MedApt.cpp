/*
 * Connects the mediation SDK to one loader for rewarded and one for interstitial ads. Init creates
 * the loaders, subscribes to the SDK and starts it; the SDK's report is queued through Loom and
 * moves the state from Initing to Inited on the main thread. Request, ShowAd and IsAdReady do
 * nothing or give false until then, and afterwards pick the loader or SDK call by the unit's kind.
 */
#include "ads/MedApt.h"

#include "ads/AdCallbackList.h"
#include "framework/loop/Loom.h"

namespace torqly {

// A small box pointing back at the adapter. Queued steps hold it weakly and so never keep the
// adapter alive or reach it once it is gone.
struct MedApt::Alive {
    MedApt* apt;
};

MedApt::MedApt(std::shared_ptr<platform::IMediationSdk> sdk)
    : _sdk(std::move(sdk)), _alive(std::make_shared<Alive>(Alive{this})) {}

MedApt::~MedApt() {
    // A step that has already locked the box keeps it past this point, so the pointer is cleared
    // too.
    _alive->apt = nullptr;
}

void MedApt::Init(const std::string& sdkKey, const std::string& userId, std::function<void()> onInitFinish) {
    // Only the first call gets through; a later one returns here and its onInitFinish is dropped.
    if (_initState != State::UnInit) return;
    _initState = State::Initing;
    _reward = MedListenerR::Create(_sdk);
    _inters = MedListenerI::Create(_sdk);
    std::weak_ptr<Alive> weak = _alive;
    _sdk->SubscribeInitialized([weak, onInitFinish](const platform::MedSdkConfiguration&) {
        quorin::Loom::QueueOnMainThread([weak, onInitFinish] {
            auto alive = weak.lock();
            if (!alive || !alive->apt) return;
            // Set before onInitFinish runs, since that step calls Request, which ignores calls
            // while not inited.
            alive->apt->_initState = State::Inited;
            RunGuarded("MedApt", onInitFinish);
        });
    });
    _sdk->SubscribeRewardedRevenuePaid([weak](const std::string&, const platform::MedAdInfo& info) {
        // info is captured by value, because the SDK's reference need not last until the queued
        // step runs.
        quorin::Loom::QueueOnMainThread([weak, info] {
            auto alive = weak.lock();
            if (!alive || !alive->apt || alive->apt->onRewardedRevenue.empty()) return;
            RunGuarded("MedApt", [&] { alive->apt->onRewardedRevenue.Invoke(info); });
        });
    });
    // Key, user id and both subscriptions come before Initialize, so that an early report finds
    // its subscriber.
    _sdk->SetSdkKey(sdkKey);
    _sdk->SetUserId(userId);
    _sdk->Initialize();
}

void MedApt::Request(const AdUnit& adUnit) {
    if (!IsInited()) return;
    if (adUnit.adType() == AdType::Reward) {
        _reward->LoadAd(adUnit);
    } else if (adUnit.adType() == AdType::Interstitial) {
        _inters->LoadAd(adUnit);
    }
}

std::optional<std::string> MedApt::PlacementFor(AdType adType, const std::string& subType) const {
    if (subType.empty()) return std::nullopt;
    const MedListener* loader = nullptr;
    if (adType == AdType::Reward) loader = _reward.get();
    if (adType == AdType::Interstitial) loader = _inters.get();
    std::optional<platform::MedAdInfo> info = loader ? loader->adInfo() : std::nullopt;
    // Subtype "14" with network "Net" gives "14_Net"; with no loaded ad info or an empty network
    // name it gives "14_empty_network".
    return subType + "_" + (info && !info->networkName.empty() ? info->networkName : "empty_network");
}

void MedApt::ShowAd(const AdUnit& adUnit, std::shared_ptr<IAdNtf> adNotify) {
    ShowAd(adUnit, std::move(adNotify), std::string());
}

void MedApt::ShowAd(const AdUnit& adUnit, std::shared_ptr<IAdNtf> adNotify, const std::string& subType) {
    if (!IsInited()) return;
    if (adUnit.adType() == AdType::Interstitial) {
        std::optional<std::string> placement = PlacementFor(AdType::Interstitial, subType);
        // The listener is in place before the SDK is asked to show, so it hears the first events
        // of this showing.
        _inters->SetNotify(std::move(adNotify));
        _sdk->ShowInterstitial(adUnit.id(), placement, std::nullopt);
    } else if (adUnit.adType() == AdType::Reward) {
        std::optional<std::string> placement = PlacementFor(AdType::Reward, subType);
        SetNotify(AdType::Reward, std::move(adNotify));
        _sdk->ShowRewardedAd(adUnit.id(), placement, std::nullopt);
    }
}

void MedApt::CloseAd(const AdUnit&) {}

void MedApt::SetNotify(AdType adType, std::shared_ptr<IAdNtf> adNotify) {
    if (adType == AdType::Reward && _reward) {
        // A listener that cannot take the reward is replaced by null, so a rewarded ad shown with
        // a plain AdNtf has no temporary listener; interstitials accept either kind.
        if (!std::dynamic_pointer_cast<IRewardAdNtf>(adNotify)) adNotify.reset();
        _reward->SetNotify(std::move(adNotify));
    } else if (adType == AdType::Interstitial && _inters) {
        _inters->SetNotify(std::move(adNotify));
    }
}

void MedApt::SetAlwayNotify(AdType adType, std::shared_ptr<IAdNtf> adNotify) {
    if (adType == AdType::Reward && _reward) {
        if (!std::dynamic_pointer_cast<IRewardAdNtf>(adNotify)) adNotify.reset();
        _reward->SetAlwayNotify(std::move(adNotify));
    } else if (adType == AdType::Interstitial && _inters) {
        _inters->SetAlwayNotify(std::move(adNotify));
    }
}

bool MedApt::IsAdReady(const AdUnit& adUnit) {
    if (!IsInited()) return false;
    if (adUnit.adType() == AdType::Interstitial) return _sdk->IsInterstitialReady(adUnit.id());
    if (adUnit.adType() == AdType::Reward) return _sdk->IsRewardedAdReady(adUnit.id());
    return false;
}

std::optional<platform::MedAdInfo> MedApt::GetAdInfo(const AdUnit& adUnit) const {
    if (!IsInited()) return std::nullopt;
    const MedListener* loader = nullptr;
    if (adUnit.adType() == AdType::Reward) loader = _reward.get();
    if (adUnit.adType() == AdType::Interstitial) loader = _inters.get();
    if (!loader) return std::nullopt;
    std::optional<platform::MedAdInfo> info = loader->adInfo();
    // The loader's info may belong to another unit of the same kind, so it is given out only when
    // the ids match.
    if (info && info->adUnitId == adUnit.id()) return info;
    return std::nullopt;
}

void MedApt::Log(const std::string&) {}

}  // namespace torqly
