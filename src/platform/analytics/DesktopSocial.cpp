/*
 * Init does no work itself: it sets a deadline from the last time Tick was given, and the first
 * Tick at or past it completes the start and runs the stored step. The logging calls do not wait
 * for that and go straight to Keep, which adds the record to the file and the in-memory list.
 */
#include "platform/analytics/DesktopSocial.h"

#include <exception>

#include "core/Log.h"
#include "platform/JsonLines.h"

namespace platform {

DesktopSocial::DesktopSocial(std::filesystem::path folder) : _folder(std::move(folder)) {}

void DesktopSocial::AttachTo(engine::Engine& engine) {
    _hook.Attach(engine, [this](double now) { Tick(now); });
}

void DesktopSocial::Init(std::function<void()> onInitComplete) {
    if (_initing || _initialized) return;
    _initing = true;
    _onInit = std::move(onInitComplete);
    _initAt = _now + INIT_DELAY;
}

void DesktopSocial::Tick(double now) {
    _now = now;
    if (!_initing || now < _initAt) return;
    _initing = false;
    _initialized = true;
    // The step leaves the member before it runs and the flags are already set, so a step that asks
    // IsInitialized gets true and one that calls Init again returns at once.
    auto step = std::move(_onInit);
    _onInit = nullptr;
    if (!step) return;
    try {
        step();
    } catch (const std::exception& e) {
        engine::Log::Exception(std::string("[Social] init step failed: ") + e.what());
    }
}

void DesktopSocial::ActivateApp() {
    Keep({{"kind", "activate"}});
}

void DesktopSocial::SetDataProcessingOptions(const std::vector<std::string>& options) {
    _options = options;
}

void DesktopSocial::LogAppEvent(const std::string& eventName, std::optional<float> valueToSum,
                                const nlohmann::json& parameters) {
    nlohmann::json r = {{"kind", "event"}, {"event", eventName}, {"parameters", parameters}};
    // Without a value the key is absent, which keeps "no sum" apart from a sum of 0.
    if (valueToSum) r["valueToSum"] = *valueToSum;
    Keep(std::move(r));
}

void DesktopSocial::LogPurchase(float amount, const std::string& currency) {
    Keep({{"kind", "purchase"}, {"amount", amount}, {"currency", currency}});
}

void DesktopSocial::Keep(nlohmann::json record) {
    // Stamped before the append, so file and memory hold the same time.
    record["time"] = JsonLines::NowMillis();
    JsonLines::Append(_folder / "events.jsonl", record);
    _records.push_back(std::move(record));
}

}  // namespace platform
