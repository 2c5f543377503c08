/*
 * Creates the interstitial loader, which is already shared when its handlers are subscribed to the
 * SDK.
 */
#include "ads/MedListenerI.h"

namespace torqly {

std::shared_ptr<MedListenerI> MedListenerI::Create(std::shared_ptr<platform::IMediationSdk> sdk) {
    std::shared_ptr<MedListenerI> i(new MedListenerI(sdk));
    sdk->SubscribeInterstitial(i->Handlers());
    return i;
}

}  // namespace torqly
