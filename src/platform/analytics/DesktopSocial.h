#pragma once
// The desktop social service: initialises INIT_DELAY seconds after Init and then runs the
// completion step; records app activations, app events and purchases as JSON lines
// ("events.jsonl" in its folder) and in memory. Main thread; time from Tick.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/FrameHook.h"
#include "platform/analytics/ISocialSdk.h"

namespace platform {

class DesktopSocial final : public ISocialSdk {
public:
    static constexpr double INIT_DELAY = 0.3;

    explicit DesktopSocial(std::filesystem::path folder);

    void AttachTo(engine::Engine& engine);
    void Tick(double now);
    // Every record, in order: {"kind": "activate" | "event" | "purchase", ...}.
    const std::vector<nlohmann::json>& records() const { return _records; }

    void Init(std::function<void()> onInitComplete) override;
    bool IsInitialized() const override { return _initialized; }
    void ActivateApp() override;
    void SetDataProcessingOptions(const std::vector<std::string>& options) override;
    void LogAppEvent(const std::string& eventName, std::optional<float> valueToSum,
                     const nlohmann::json& parameters) override;
    void LogPurchase(float amount, const std::string& currency) override;

private:
    void Keep(nlohmann::json record);

    std::filesystem::path _folder;
    std::function<void()> _onInit;
    std::vector<nlohmann::json> _records;
    std::vector<std::string> _options;
    bool _initing = false;
    bool _initialized = false;
    double _now = 0;
    double _initAt = 0;
    FrameHook _hook;
};

}  // namespace platform
