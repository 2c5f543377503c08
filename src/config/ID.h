#pragma once
// Identifiers of the outside services and the app's fixed addresses. Every value is deployment
// configuration: set once at start-up from the deploy file (see DeployConfig) over harmless
// defaults, read everywhere after. An empty service address turns that service's network part off.

#include <string>

namespace torqly {

struct ID {
    static std::string APPLE_ID_;
    static std::string ATTR_KEY_;
    static std::string CRASH_ID_;
    static std::string PA_ID_D_;
    static std::string PA_ID_R_;
    static std::string PA_URL_;
    static std::string VELMO_ANA_URL_;
    static std::string VELMO_ANA_KEY_;
    static std::string VELMO_ANA_SECRET_;
    static std::string MED_KEY_;
    static std::string MED_REWARD_;
    static std::string MED_INTERSTITIAL_;
    static std::string URL_PRIVACY_;
    static std::string CONTACTUS_EMAIL_;
    static std::string URL_CFG_;

    // Back to the compiled-in defaults; for tests.
    static void ResetToDefaults();
};

}  // namespace torqly
