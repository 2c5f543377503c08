#pragma once
// The social SDK: initialised once, it records app activations, app events and purchases.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;
    // onInitComplete runs on the main thread once initialisation has ended (check IsInitialized).
    virtual void Init(std::function<void()> onInitComplete) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;
    virtual void SetDataProcessingOptions(const std::vector<std::string>& options) = 0;
    // parameters: a JSON object of texts and numbers (or null).
    virtual void LogAppEvent(const std::string& eventName, std::optional<float> valueToSum,
                             const nlohmann::json& parameters) = 0;
    virtual void LogPurchase(float amount, const std::string& currency) = 0;
};

}  // namespace platform
