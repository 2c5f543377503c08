#pragma once
// Process-wide globals of one launch, never persisted: the current game's controller and counters.

#include <cstdint>
#include <memory>

#include "rules/TQCtrl.h"

namespace torqly {

class G {
public:
    static G& Get();
    // Back to the launch state (no controller, counters 0, flags false); for tests.
    static void Reset();

    // The current game; stays after game over until the next. Readers that may outlive it (a closing
    // dialog, a screw still flying) keep a copy of this pointer, which keeps the old game readable.
    std::shared_ptr<TQCtrl> tqCtrl;
    std::int32_t gameCountEndlessAfterLaunch = 0;  // games started since launch
    std::int32_t gameCountForAD = 0;               // game starts since the last interstitial or rewarded ad
    std::int32_t reliveNumAfterLaunch = 0;         // relives granted since launch
    std::int32_t clearNumAfterLaunch = 0;          // cache clears granted since launch
    bool IsSocialInited = false;                   // the social SDK has finished initialising
    bool isShowAllPropInEndless = false;           // show props in endless games too (nothing sets it)
};

}  // namespace torqly
