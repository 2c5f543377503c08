#include "ads/MedListenerR.h"

namespace torqly {

std::shared_ptr<MedListenerR> MedListenerR::Create(std::shared_ptr<platform::IMediationSdk> sdk) {
    std::shared_ptr<MedListenerR> r(new MedListenerR(sdk));
    sdk->SubscribeRewarded(r->Handlers());
    return r;
}

void MedListenerR::OnDisplayFailedMain() {
    // A rewarded ad that never appeared still ends its request: the caller's listener gets its
    // close (without a reward) and the waiting state is left, so later requests can show.
    notifies().OnClose();
}

}  // namespace torqly
