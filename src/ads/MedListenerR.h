#pragma once
// The rewarded loader of the mediation adapter.

#include "ads/MedListener.h"

namespace torqly {

class MedListenerR final : public MedListener {
public:
    static std::shared_ptr<MedListenerR> Create(std::shared_ptr<platform::IMediationSdk> sdk);

private:
    using MedListener::MedListener;
    void RequestFromSdk(const std::string& unitId) override { _sdk->LoadRewardedAd(unitId); }
    void OnDisplayFailedMain() override;
};

}  // namespace torqly
