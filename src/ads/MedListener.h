#pragma once
// What the two loaders of the mediation adapter share: the listeners of their ad kind, the unit
// last asked to load, the last loaded ad's information, and the SDK event handlers. Handlers run
// on the SDK's thread; everything that reaches a listener or the SDK hops to the main thread.

#include <memory>
#include <mutex>
#include <optional>

#include "ads/AdNtfs.h"
#include "ads/AdUnit.h"
#include "platform/ads/IMediationSdk.h"

namespace torqly {

class MedListener : public std::enable_shared_from_this<MedListener> {
public:
    // Seconds between a failed load and the next load request.
    static constexpr int RETRY_DELAY = 8;

    virtual ~MedListener() = default;

    void SetNotify(std::shared_ptr<IAdNtf> adNotify) { _notifies.SetNotify(std::move(adNotify)); }
    void SetAlwayNotify(std::shared_ptr<IAdNtf> adNotify) { _notifies.SetAlwayNotify(std::move(adNotify)); }
    // Remembers the unit and asks the SDK for an ad of it; main thread.
    void LoadAd(const AdUnit& adUnit);
    std::optional<platform::MedAdInfo> adInfo() const;
    const AdUnit& adUnit() const { return _adUnit; }
    AdNtfs& notifies() { return _notifies; }

protected:
    explicit MedListener(std::shared_ptr<platform::IMediationSdk> sdk) : _sdk(std::move(sdk)) {}
    // The SDK event handlers; the factory subscribes them once the object is shared.
    platform::MedAdEvents Handlers();
    virtual void RequestFromSdk(const std::string& unitId) = 0;
    // What a failed display does on the main thread, after the next load was asked for.
    virtual void OnDisplayFailedMain() {}

    std::shared_ptr<platform::IMediationSdk> _sdk;

private:
    // Queues step on the main thread (after delay seconds when > 0), guarded, and only while this
    // loader lives.
    void Queue(void (MedListener::*step)(), float delay = 0);
    void LoadRemembered() { LoadAd(_adUnit); }
    void NotifyLoad() { _notifies.OnLoad(); }
    void NotifyLoadFailed() { _notifies.OnLoadFailed(); }
    void NotifyShow() { _notifies.OnShow(); }
    void NotifyClick() { _notifies.OnClick(); }
    void NotifyClose() { _notifies.OnClose(); }
    void NotifyReward() { _notifies.OnReward(); }
    void DisplayFailed() { OnDisplayFailedMain(); }

    AdNtfs _notifies;
    AdUnit _adUnit;  // main thread
    mutable std::mutex _infoLock;
    std::optional<platform::MedAdInfo> _adInfo;  // written on the SDK's thread
};

}  // namespace torqly
