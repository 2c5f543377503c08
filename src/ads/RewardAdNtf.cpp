/*
 * Turns show and close into callbacks, clearing the earned flag before onAdClose so the next show
 * starts fresh.
 */
#include "ads/RewardAdNtf.h"

namespace torqly {

void RewardAdNtf::OnShow() {
    onAdShow.Invoke();
    _isRewarded = true;
}

void RewardAdNtf::OnClose() {
    if (_isRewarded) {
        onAdReward.Invoke();
    } else {
        onAdSkip.Invoke();
    }
    _isRewarded = false;
    onAdClose.Invoke();
}

}  // namespace torqly
