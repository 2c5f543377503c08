#pragma once
// The adapter over the ad mediation SDK: initialises it, keeps one loader per ad kind loading
// ahead of time (again after every use, and RETRY_DELAY seconds after a failed load), reports the
// placement of each show and passes every SDK event to the game's listeners on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/IAdApt.h"
#include "ads/MedListenerI.h"
#include "ads/MedListenerR.h"
#include "framework/loop/CallbackList.h"
#include "platform/ads/IMediationSdk.h"

namespace torqly {

class MedApt final : public IAdApt {
public:
    enum class State { UnInit = 0, Initing = 1, Inited = 2 };

    // Run on the main thread when the SDK reports a rewarded ad's revenue; nothing in the game
    // subscribes.
    quorin::CallbackList<const platform::MedAdInfo&> onRewardedRevenue;
    static constexpr int RETRY_DELAY = MedListener::RETRY_DELAY;

    explicit MedApt(std::shared_ptr<platform::IMediationSdk> sdk);
    ~MedApt() override;

    // Once only: a second call changes nothing, not even the user id.
    void Init(const std::string& sdkKey, const std::string& userId, std::function<void()> onInitFinish);

    bool IsInited() const override { return _initState == State::Inited; }
    State initState() const { return _initState; }
    void Request(const AdUnit& adUnit) override;
    void ShowAd(const AdUnit& adUnit, std::shared_ptr<IAdNtf> adNotify) override;
    // subType empty: no placement; else subType + "_" + the serving network (or "empty_network").
    void ShowAd(const AdUnit& adUnit, std::shared_ptr<IAdNtf> adNotify, const std::string& subType);
    void CloseAd(const AdUnit& adUnit) override;
    void SetNotify(AdType adType, std::shared_ptr<IAdNtf> adNotify) override;
    void SetAlwayNotify(AdType adType, std::shared_ptr<IAdNtf> adNotify) override;
    bool IsAdReady(const AdUnit& adUnit) override;
    std::optional<platform::MedAdInfo> GetAdInfo(const AdUnit& adUnit) const;
    void Log(const std::string& info);

    // The placement a show with this subType would report now.
    std::optional<std::string> PlacementFor(AdType adType, const std::string& subType) const;

private:
    struct Alive;
    std::shared_ptr<platform::IMediationSdk> _sdk;
    std::shared_ptr<MedListenerR> _reward;
    std::shared_ptr<MedListenerI> _inters;
    State _initState = State::UnInit;
    std::shared_ptr<Alive> _alive;  // what the SDK's subscriptions reach; outlives nothing but this
};

}  // namespace torqly
