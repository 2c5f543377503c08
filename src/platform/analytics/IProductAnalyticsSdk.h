#pragma once
// The product-analytics SDK: started with an app id and a receiver, it tracks events and user
// properties of the logged-in user. An empty app id selects the default instance.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class IProductAnalyticsSdk {
public:
    enum class Mode { Normal, Debug, DebugOff };

    virtual ~IProductAnalyticsSdk() = default;
    virtual void EnableLog(bool enable) = 0;
    // timeZone: an IANA name or "UTC".
    virtual void Start(const std::string& appId, const std::string& serverUrl, Mode mode,
                       const std::string& timeZone) = 0;
    // Every automatic event the SDK knows (app start, app end, app install).
    virtual void EnableAutoTrack() = 0;
    virtual void Login(const std::string& userId) = 0;
    // properties: a JSON object (or null) of texts, numbers and booleans.
    virtual void Track(const std::string& eventName, const nlohmann::json& properties,
                       const std::string& appId) = 0;
    virtual void UserSet(const nlohmann::json& properties, const std::string& appId) = 0;
    virtual void UserSetOnce(const nlohmann::json& properties, const std::string& appId) = 0;
};

}  // namespace platform
