/*
 * Turns the SDK's ad events into main-thread steps and keeps a next ad loading. A load goes
 * through LoadAd to the subclass's RequestFromSdk, and its outcome comes back through the handlers
 * built here, which queue their steps with Queue. A failed load, a failed display and a closed ad
 * lead back to LoadAd with the remembered unit.
 */
#include "ads/MedListener.h"

#include "ads/AdCallbackList.h"
#include "framework/loop/Loom.h"

namespace torqly {

void MedListener::LoadAd(const AdUnit& adUnit) {
    // LoadRemembered passes _adUnit itself, so this can be a self-assignment.
    _adUnit = adUnit;
    RequestFromSdk(adUnit.id());
}

std::optional<platform::MedAdInfo> MedListener::adInfo() const {
    std::lock_guard g(_infoLock);
    return _adInfo;
}

void MedListener::Queue(void (MedListener::*step)(), float delay) {
    std::weak_ptr<MedListener> self = weak_from_this();
    auto action = [self, step] {
        if (auto me = self.lock()) RunGuarded("MedApt", [&] { ((*me).*step)(); });
    };
    if (delay > 0) {
        quorin::Loom::QueueOnMainThread(action, delay);
    } else {
        quorin::Loom::QueueOnMainThread(action);
    }
}

// Must run after a shared_ptr owns the object: before that weak_from_this() is empty and each
// handler would return at once.
platform::MedAdEvents MedListener::Handlers() {
    std::weak_ptr<MedListener> weak = weak_from_this();
    platform::MedAdEvents e;
    // None of the handlers looks at the unit id the event carries.
    e.onLoaded = [weak](const std::string&, const platform::MedAdInfo& info) {
        auto me = weak.lock();
        if (!me) return;
        {
            // Stored before the step is queued, so OnLoad can already read it; the lock guards
            // against adInfo() reading from another thread.
            std::lock_guard g(me->_infoLock);
            me->_adInfo = info;
        }
        me->Queue(&MedListener::NotifyLoad);
    };
    e.onLoadFailed = [weak](const std::string&, const platform::MedError&) {
        auto me = weak.lock();
        if (!me) return;
        me->Queue(&MedListener::NotifyLoadFailed);
        // The failure is reported without delay; only the new request waits.
        me->Queue(&MedListener::LoadRemembered, static_cast<float>(RETRY_DELAY));
    };
    e.onDisplayed = [weak](const std::string&, const platform::MedAdInfo&) {
        if (auto me = weak.lock()) me->Queue(&MedListener::NotifyShow);
    };
    e.onDisplayFailed = [weak](const std::string&, const platform::MedError&, const platform::MedAdInfo&) {
        auto me = weak.lock();
        if (!me) return;
        me->Queue(&MedListener::LoadRemembered);
        me->Queue(&MedListener::DisplayFailed);
    };
    e.onClicked = [weak](const std::string&, const platform::MedAdInfo&) {
        if (auto me = weak.lock()) me->Queue(&MedListener::NotifyClick);
    };
    e.onHidden = [weak](const std::string&, const platform::MedAdInfo&) {
        auto me = weak.lock();
        if (!me) return;
        me->Queue(&MedListener::NotifyClose);
        me->Queue(&MedListener::LoadRemembered);
    };
    // Only rewarded ads raise it.
    e.onRewardReceived = [weak](const std::string&, const platform::MedReward&, const platform::MedAdInfo&) {
        if (auto me = weak.lock()) me->Queue(&MedListener::NotifyReward);
    };
    return e;
}

}  // namespace torqly
