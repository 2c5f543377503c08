#pragma once
// A rewarded ad listener. Being shown already earns the reward (the SDK's reward event sets the
// same flag again); the close then runs onAdReward, or onAdSkip when nothing was earned, and
// onAdClose after either.

#include "ads/AdNtf.h"
#include "ads/IRewardAdNtf.h"

namespace torqly {

class RewardAdNtf : public AdNtf, public IRewardAdNtf {
public:
    AdCallbackList onAdReward;
    AdCallbackList onAdSkip;

    void OnReward() override { _isRewarded = true; }
    void OnShow() override;
    void OnClose() override;

    bool isRewarded() const { return _isRewarded; }

private:
    bool _isRewarded = false;
};

}  // namespace torqly
