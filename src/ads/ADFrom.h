#pragma once
// The placement that asks for an ad. Its number leads the placement name reported to the
// mediation service ("14_" + network for a relive ad).

namespace torqly {

enum class ADFrom {
    Test = 0,          // nobody
    Interstitial = 1,  // the interstitial at the start of a game
    Hole = 10,         // the extra-hole prop
    SwitchBox = 11,    // the box-switch prop
    Hammer = 12,       // the hammer prop
    UnlockBox = 13,    // the button that unlocks another tool box
    Relive = 14,       // the relive dialog
    ClearCache = 15,   // the clear-cache dialog
};

}  // namespace torqly
