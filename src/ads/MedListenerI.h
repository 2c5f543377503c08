#pragma once
// The interstitial loader of the mediation adapter.

#include "ads/MedListener.h"

namespace torqly {

class MedListenerI final : public MedListener {
public:
    static std::shared_ptr<MedListenerI> Create(std::shared_ptr<platform::IMediationSdk> sdk);

private:
    using MedListener::MedListener;
    void RequestFromSdk(const std::string& unitId) override { _sdk->LoadInterstitial(unitId); }
};

}  // namespace torqly
