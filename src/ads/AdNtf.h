#pragma once
// An ad listener made of step lists: each event runs its list. Callers add steps to the lists they
// care about and hand the listener (shared) to ADMgr::ShowAD.

#include "ads/AdCallbackList.h"
#include "ads/IAdNtf.h"

namespace torqly {

class AdNtf : public virtual IAdNtf {
public:
    AdCallbackList onAdClick;
    AdCallbackList onAdClose;
    AdCallbackList onAdLoad;
    AdCallbackList onAdLoadFailed;
    AdCallbackList onAdShow;

    void OnClick() override { onAdClick.Invoke(); }
    void OnClose() override { onAdClose.Invoke(); }
    void OnLoad() override { onAdLoad.Invoke(); }
    void OnLoadFailed() override { onAdLoadFailed.Invoke(); }
    void OnShow() override { onAdShow.Invoke(); }
};

}  // namespace torqly
