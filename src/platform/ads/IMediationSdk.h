#pragma once
// The ad mediation SDK as the ad adapter sees it: initialise with a key and a user id, load, ask
// readiness and show rewarded and interstitial ads by unit id, and receive their events. Events
// may arrive on any thread; subscribers must hop to their own thread themselves.

#include <functional>
#include <optional>
#include <string>

namespace platform {

// What the SDK tells about one loaded or shown ad.
struct MedAdInfo {
    std::string adUnitId;
    std::string networkName;  // the network that served the ad; empty when unknown
    std::string placement;    // the placement it was shown under; empty when none
    double revenue = 0;       // US dollars paid for this impression
};

struct MedError {
    int code = 0;
    std::string message;
};

struct MedReward {
    std::string label;
    int amount = 0;
};

struct MedSdkConfiguration {
    std::string countryCode;
};

// The events of one ad kind. Any member may be left empty.
struct MedAdEvents {
    std::function<void(const std::string& unitId, const MedAdInfo&)> onLoaded;
    std::function<void(const std::string& unitId, const MedError&)> onLoadFailed;
    std::function<void(const std::string& unitId, const MedAdInfo&)> onDisplayed;
    std::function<void(const std::string& unitId, const MedAdInfo&)> onClicked;
    std::function<void(const std::string& unitId, const MedAdInfo&)> onHidden;
    std::function<void(const std::string& unitId, const MedError&, const MedAdInfo&)> onDisplayFailed;
    // Rewarded ads only.
    std::function<void(const std::string& unitId, const MedReward&, const MedAdInfo&)> onRewardReceived;
};

class IMediationSdk {
public:
    virtual ~IMediationSdk() = default;

    virtual void SubscribeInitialized(std::function<void(const MedSdkConfiguration&)> step) = 0;
    virtual void SubscribeRewardedRevenuePaid(
        std::function<void(const std::string& unitId, const MedAdInfo&)> step) = 0;
    virtual void SubscribeRewarded(MedAdEvents events) = 0;
    virtual void SubscribeInterstitial(MedAdEvents events) = 0;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void Initialize() = 0;

    virtual void LoadRewardedAd(const std::string& unitId) = 0;
    virtual void LoadInterstitial(const std::string& unitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& unitId) = 0;
    virtual bool IsInterstitialReady(const std::string& unitId) = 0;
    virtual void ShowRewardedAd(const std::string& unitId, const std::optional<std::string>& placement,
                                const std::optional<std::string>& customData) = 0;
    virtual void ShowInterstitial(const std::string& unitId, const std::optional<std::string>& placement,
                                  const std::optional<std::string>& customData) = 0;
};

}  // namespace platform
