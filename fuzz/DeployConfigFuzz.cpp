// Feeds arbitrary text to the deployment file reader. A refused text must leave every value at its
// default and say why; an accepted one must keep the desktop ad numbers in their ranges. Anything
// else (an escaping exception, a crash) is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/DeployConfig.h"
#include "config/ID.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using torqly::DeployConfig;
    DeployConfig::ResetForTests();
    const std::string defaultKey = torqly::ID::MED_KEY_;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!DeployConfig::ApplyText(text, "fuzz", error)) {
        if (error.empty() || torqly::ID::MED_KEY_ != defaultKey) __builtin_trap();
        return 0;
    }
    const torqly::DesktopAdsConfig& ads = DeployConfig::desktopAds();
    for (float seconds : {ads.initDelay, ads.loadDelay, ads.countdownSeconds})
        if (!(seconds >= 0 && seconds <= 3600)) __builtin_trap();
    for (float rate : {ads.fillRate, ads.loadFailureRate, ads.displayFailureRate})
        if (!(rate >= 0 && rate <= 1)) __builtin_trap();
    return 0;
}
