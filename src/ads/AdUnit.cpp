/*
 * Gives ad kinds and ad units their text form.
 */
#include "ads/AdUnit.h"

namespace torqly {

std::string AdTypeName(AdType type) {
    switch (type) {
        case AdType::Banner:
            return "Banner";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::Reward:
            return "Reward";
        case AdType::Feed:
            return "Feed";
    }
    // The empty unit has kind 0, which matches no case, so its ToString gives "AdUnit-0-".
    return std::to_string(static_cast<int>(type));
}

std::string AdUnit::ToString() const {
    return "AdUnit-" + AdTypeName(_adType) + "-" + _id;
}

}  // namespace torqly
