#include "config/ID.h"

namespace torqly {

std::string ID::APPLE_ID_;
std::string ID::ATTR_KEY_;
std::string ID::CRASH_ID_;
std::string ID::PA_ID_D_;
std::string ID::PA_ID_R_;
std::string ID::PA_URL_;
std::string ID::VELMO_ANA_URL_;
std::string ID::VELMO_ANA_KEY_;
std::string ID::VELMO_ANA_SECRET_;
std::string ID::MED_KEY_;
std::string ID::MED_REWARD_;
std::string ID::MED_INTERSTITIAL_;
std::string ID::URL_PRIVACY_;
std::string ID::CONTACTUS_EMAIL_;
std::string ID::URL_CFG_;

void ID::ResetToDefaults() {
    // Harmless values of the specified form and length; addresses in the reserved .invalid
    // domain never reach anyone. The manifest address is empty: no remote catalogues.
    APPLE_ID_ = "abc";
    ATTR_KEY_ = "Attr0Key0Desktop000000";
    CRASH_ID_ = "0000000000";
    PA_ID_D_ = "00000000000000000000000000000000";
    PA_ID_R_ = "00000000000000000000000000000000";
    PA_URL_ = "https://analytics.torqly.invalid";
    VELMO_ANA_URL_ = "https://ana.torqly.invalid";
    VELMO_ANA_KEY_ = "DesktopAppKey000";
    VELMO_ANA_SECRET_ = "DesktopSigningSecret000000000000";
    MED_KEY_ = std::string(86, '0');
    MED_REWARD_ = "0000000000000000";
    MED_INTERSTITIAL_ = "0000000000000001";
    URL_PRIVACY_ = "https://privacy.torqly.invalid/";
    CONTACTUS_EMAIL_ = "support@torqly.invalid";
    URL_CFG_ = "";
}

namespace {
// Defaults are in place before main() runs anything that reads them.
const bool kDefaults = (ID::ResetToDefaults(), true);
}  // namespace

}  // namespace torqly
