#pragma once
// Kinds of advertisement. Only Interstitial and Reward are served; the others give an empty unit.

#include <string>

namespace torqly {

enum class AdType {
    Banner = 1,
    Interstitial = 2,
    Reward = 3,
    Feed = 4,
};

// "Banner", "Interstitial", "Reward", "Feed"; the number for anything else.
std::string AdTypeName(AdType type);

}  // namespace torqly
