#pragma once
// Listener of rewarded ads: the ad events plus the reward.

#include "ads/IAdNtf.h"

namespace torqly {

class IRewardAdNtf : public virtual IAdNtf {
public:
    virtual void OnReward() = 0;
};

}  // namespace torqly
